// Calling methods through their metadata: the pointer-array convention, boxed
// results, argument conversion and the exception slot.

#include "platform/script-runtime/Tests/TestClasses.h"

#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using namespace ztest;

zrt::Method* AnimalMethod(const char* name, int32_t count)
{
    zrt::Method* method = zrt::ClassOf<Animal>()->GetMethodFromName(name, count);
    EXPECT_NE(nullptr, method) << name;
    return method;
}

TEST(ScriptInvoke, ValueArgumentsByPointerAndBoxedResults)
{
    Animal* animal = zrt::New<Animal>();
    int32_t a = 40, b = 2;
    void* args[] = {&a, &b};
    zrt::Object* exception = reinterpret_cast<zrt::Object*>(1);
    zrt::Object* result = zrt::Invoke(AnimalMethod("Add", 2), animal, args, &exception);
    EXPECT_EQ(nullptr, exception); // cleared on success
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(zrt::GetCoreClasses().int32, result->GetClass());
    EXPECT_EQ(42, zrt::Unbox<int32_t>(result));

    // Static: no object.
    int32_t value = 21;
    void* staticArgs[] = {&value};
    EXPECT_EQ(42,
              zrt::Unbox<int32_t>(zrt::Invoke(AnimalMethod("Twice", 1), nullptr, staticArgs, &exception)));

    // Void gives null; a struct result comes back boxed in its own class.
    float amount = 2.5f;
    void* feedArgs[] = {&amount};
    EXPECT_EQ(nullptr, zrt::Invoke(AnimalMethod("Feed", 1), animal, feedArgs, &exception));
    EXPECT_FLOAT_EQ(2.5f, animal->weight);
    animal->position = Vector3{1, 2, 3};
    zrt::Object* position = zrt::Invoke(AnimalMethod("GetPosition", 0), animal, nullptr, &exception);
    ASSERT_NE(nullptr, position);
    EXPECT_EQ(zrt::ClassOf<Vector3>(), position->GetClass());
    EXPECT_FLOAT_EQ(3.0f, zrt::Unbox<Vector3>(position).z);
    // A value-type argument passes by the address of its data.
    Vector3 target{7, 8, 9};
    void* setArgs[] = {&target};
    zrt::Invoke(AnimalMethod("SetPosition", 1), animal, setArgs, &exception);
    EXPECT_FLOAT_EQ(8.0f, animal->position.y);
    EXPECT_EQ(nullptr, exception);
}

TEST(ScriptInvoke, ReferenceAndByReferenceArguments)
{
    Animal* animal = zrt::New<Animal>();
    zrt::String* name = zrt::String::New("Rex");
    void* args[] = {name}; // a reference passes as itself
    zrt::Object* exception = nullptr;
    zrt::Invoke(AnimalMethod("Rename", 1), animal, args, &exception);
    EXPECT_EQ(name, animal->name);

    zrt::String* out = nullptr;
    void* outArgs[] = {&out}; // by reference: the address of the variable
    zrt::Invoke(AnimalMethod("TryGetName", 1), animal, outArgs, &exception);
    EXPECT_EQ(name, out);

    zrt::Object* named = zrt::Invoke(AnimalMethod("IsNamed", 0), animal, nullptr, &exception);
    EXPECT_TRUE(zrt::Unbox<bool>(named));
}

TEST(ScriptInvoke, TenParametersAndTheArgsHelper)
{
    int32_t values[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    void* args[10];
    for (int i = 0; i < 10; ++i)
        args[i] = &values[i];
    zrt::Object* exception = nullptr;
    EXPECT_EQ(55, zrt::Unbox<int32_t>(zrt::Invoke(AnimalMethod("Sum10", 10), nullptr, args, &exception)));

    Animal* animal = zrt::New<Animal>();
    EXPECT_EQ(5, zrt::Unbox<int32_t>(zrt::InvokeArgs(AnimalMethod("Add", 2), animal, &exception, 2, 3)));
    zrt::InvokeArgs(AnimalMethod("Rename", 1), animal, &exception, zrt::String::New("Ada"));
    EXPECT_EQ("Ada", zrt::String::ToUTF8(animal->name));
}

TEST(ScriptInvoke, VirtualAndInterfaceDispatch)
{
    zrt::Object* exception = nullptr;
    Dog* dog = zrt::New<Dog>();
    // The C++ override runs even through the base class's method record.
    zrt::Object* sound = zrt::Invoke(AnimalMethod("Speak", 0), dog, nullptr, &exception);
    EXPECT_EQ("Woof", zrt::String::ToUTF8(static_cast<zrt::String*>(sound)));

    // An interface member runs the implementing class's method.
    Countdown* countdown = zrt::New<Countdown>();
    countdown->left = 1;
    zrt::Method* moveNext = zrt::GetCoreClasses().ienumerator->GetMethodFromName("MoveNext", 0);
    EXPECT_TRUE(zrt::Unbox<bool>(zrt::Invoke(moveNext, countdown, nullptr, &exception)));
    EXPECT_FALSE(zrt::Unbox<bool>(zrt::Invoke(moveNext, countdown, nullptr, &exception)));
    EXPECT_EQ(nullptr, exception);

    // An object without the member: MissingMethodException in the slot.
    zrt::Invoke(moveNext, zrt::New<Animal>(), nullptr, &exception);
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ(zrt::GetCoreClasses().missingMethodException, exception->GetClass());
}

TEST(ScriptInvoke, ExceptionsLandInTheSlotAndNeverLeave)
{
    Animal* animal = zrt::New<Animal>();
    zrt::Object* exception = nullptr;

    // A script exception.
    EXPECT_NO_THROW(EXPECT_EQ(nullptr, zrt::Invoke(AnimalMethod("Fail", 0), animal, nullptr, &exception)));
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ(zrt::GetCoreClasses().argumentException, exception->GetClass());
    EXPECT_EQ("bad input", static_cast<zrt::Exception*>(exception)->GetMessage());
    EXPECT_NE(std::string::npos,
              static_cast<zrt::Exception*>(exception)->GetStackTrace().find("Tests.Animal:Fail ()"));

    // A C++ exception becomes System.Exception with its text.
    exception = nullptr;
    EXPECT_NO_THROW(zrt::Invoke(AnimalMethod("FailNative", 0), animal, nullptr, &exception));
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ(zrt::GetCoreClasses().exception, exception->GetClass());
    EXPECT_EQ("native failure", static_cast<zrt::Exception*>(exception)->GetMessage());

    // A call that succeeds empties a slot an earlier failure left filled, on each entry.
    EXPECT_EQ(nullptr, zrt::Invoke(AnimalMethod("Nothing", 0), nullptr, nullptr, &exception));
    EXPECT_EQ(nullptr, exception);
    zrt::Invoke(AnimalMethod("Fail", 0), animal, nullptr, &exception);
    ASSERT_NE(nullptr, exception);
    EXPECT_FALSE(zrt::InvokeBool(AnimalMethod("IsNamed", 0), animal, nullptr, &exception));
    EXPECT_EQ(nullptr, exception);

    // An instance method on null raises NullReferenceException into the slot.
    zrt::Invoke(AnimalMethod("Add", 2), nullptr, nullptr, &exception);
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ(zrt::GetCoreClasses().nullReferenceException, exception->GetClass());

    // Without a slot the exception is logged, still not thrown.
    LogCapture log;
    EXPECT_NO_THROW(zrt::Invoke(AnimalMethod("Fail", 0), animal, nullptr, nullptr));
    EXPECT_TRUE(log.Contains(LogModeError, "System.ArgumentException: bad input"));

    // The call stack is empty again afterwards.
    EXPECT_EQ("", zrt::CurrentStackTrace());
}

// The typed entry: arguments passed as they are, results unboxed, the box path's guard and frame.
TEST(ScriptInvoke, TypedMethodsCallWithoutBoxes)
{
    Animal* animal = zrt::New<Animal>();
    zrt::Object* exception = reinterpret_cast<zrt::Object*>(1);
    const zrt::TypedMethod<int32_t(int32_t, int32_t)> add(AnimalMethod("Add", 2));
    ASSERT_TRUE(add);
    EXPECT_EQ(42, add.Invoke(animal, &exception, 40, 2));
    EXPECT_EQ(nullptr, exception);
    EXPECT_EQ(20,
              zrt::TypedMethod<int32_t(int32_t)>(AnimalMethod("Twice", 1)).Invoke(nullptr, &exception, 10));
    EXPECT_EQ(2027.5, (zrt::TypedMethod<double(int64_t, double, Mood, bool)>(AnimalMethod("Mix", 4))
                           .Invoke(nullptr, &exception, 1000, 20.5, Mood::Angry, true)));
    // Structs by value (a const T& parameter is passed as T), references as themselves, by-reference
    // parameters as references.
    zrt::TypedMethod<void(Vector3)>(AnimalMethod("SetPosition", 1))
        .Invoke(animal, &exception, Vector3{7, 8, 9});
    EXPECT_FLOAT_EQ(9.0f,
                    zrt::TypedMethod<Vector3()>(AnimalMethod("GetPosition", 0)).Invoke(animal, &exception).z);
    zrt::String* name = zrt::String::New("Rex");
    zrt::TypedMethod<void(zrt::String*)>(AnimalMethod("Rename", 1)).Invoke(animal, &exception, name);
    zrt::String* out = nullptr;
    zrt::TypedMethod<void(zrt::String*&)>(AnimalMethod("TryGetName", 1)).Invoke(animal, &exception, out);
    EXPECT_EQ(name, out);
    EXPECT_TRUE(zrt::TypedMethod<bool()>(AnimalMethod("IsNamed", 0)).Invoke(animal, &exception));
    EXPECT_EQ(nullptr, exception);

    // A call that allocates nothing in script starts no collection: a million calls whose boxed
    // answers would fill the heap many times over.
    const size_t collections = zrt::GetCollectionCount();
    int32_t sum = 0;
    for (int32_t i = 0; i < 1000000; ++i)
        sum += add.Invoke(animal, &exception, i & 1, 0);
    EXPECT_EQ(500000, sum);
    EXPECT_EQ(collections, zrt::GetCollectionCount());

    // Not callable: another signature, an abstract method, no method. Calling raises as a missing
    // method does, into the slot, with the result's zero value.
    const zrt::TypedMethod<int64_t(int32_t, int32_t)> wrongResult(AnimalMethod("Add", 2));
    const zrt::TypedMethod<int32_t(int32_t, int32_t&)> wrongParameter(AnimalMethod("Add", 2));
    const zrt::TypedMethod<bool()> abstract(
        zrt::GetCoreClasses().ienumerator->GetMethodFromName("MoveNext", 0));
    for (bool callable :
         {bool(wrongResult), bool(wrongParameter), bool(abstract), bool(zrt::TypedMethod<void()>())})
        EXPECT_FALSE(callable);
    EXPECT_EQ(0, wrongResult.Invoke(animal, &exception, 1, 2));
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ(zrt::GetCoreClasses().missingMethodException, exception->GetClass());
    EXPECT_FALSE(abstract.Invoke(zrt::New<Countdown>(), &exception));
    EXPECT_EQ(zrt::GetCoreClasses().missingMethodException, exception->GetClass());
    // The override found first is callable.
    Countdown* countdown = zrt::New<Countdown>();
    countdown->left = 1;
    const zrt::TypedMethod<bool()> moveNext(zrt::ObjectGetVirtualMethod(countdown, abstract.GetMethod()));
    EXPECT_TRUE(moveNext.Invoke(countdown, &exception));
    EXPECT_FALSE(moveNext.Invoke(countdown, &exception));

    // Exceptions: a script one and a C++ one land in the slot; a null object raises
    // NullReferenceException; Call lets them through.
    EXPECT_NO_THROW(zrt::TypedMethod<void()>(AnimalMethod("Fail", 0)).Invoke(animal, &exception));
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ(zrt::GetCoreClasses().argumentException, exception->GetClass());
    EXPECT_NE(std::string::npos,
              static_cast<zrt::Exception*>(exception)->GetStackTrace().find("Tests.Animal:Fail ()"));
    zrt::TypedMethod<void()>(AnimalMethod("FailNative", 0)).Invoke(animal, &exception);
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ("native failure", static_cast<zrt::Exception*>(exception)->GetMessage());
    EXPECT_EQ(0, add.Invoke(nullptr, &exception, 1, 2));
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ(zrt::GetCoreClasses().nullReferenceException, exception->GetClass());
    EXPECT_THROW(add.Call(nullptr, 1, 2), zrt::ManagedException);
    EXPECT_EQ("", zrt::CurrentStackTrace());
}

TEST(ScriptInvoke, ConvertArgsConvertsBoxedPrimitives)
{
    zrt::Method* mix = AnimalMethod("Mix", 4); // (int64, double, Mood, bool)
    zrt::Object* exception = nullptr;
    zrt::Object* args[] = {zrt::Box<int32_t>(5), zrt::Box<float>(0.5f), zrt::Box<int32_t>(7),
                           zrt::Box<bool>(true)};
    zrt::Object* result = zrt::InvokeConvertArgs(mix, nullptr, args, 4, &exception, true);
    ASSERT_EQ(nullptr, exception);
    EXPECT_DOUBLE_EQ(1012.5, zrt::Unbox<double>(result));

    // A null value argument counts as zero.
    zrt::Object* zeros[] = {nullptr, nullptr, nullptr, nullptr};
    EXPECT_DOUBLE_EQ(0.0,
                     zrt::Unbox<double>(zrt::InvokeConvertArgs(mix, nullptr, zeros, 4, &exception, true)));

    // References are checked against the parameter class.
    Animal* animal = zrt::New<Animal>();
    zrt::Object* wrong[] = {zrt::New<Wrapper>()};
    zrt::InvokeConvertArgs(AnimalMethod("Rename", 1), animal, wrong, 1, &exception, true);
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ(zrt::GetCoreClasses().argumentException, exception->GetClass());
    // A wrong argument count as well.
    zrt::InvokeConvertArgs(mix, nullptr, args, 3, &exception, true);
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ(zrt::GetCoreClasses().argumentException, exception->GetClass());

    // Without the flag the array is the pointer array itself.
    int32_t two = 2, three = 3;
    zrt::Object* raw[] = {reinterpret_cast<zrt::Object*>(&two), reinterpret_cast<zrt::Object*>(&three)};
    EXPECT_EQ(5, zrt::Unbox<int32_t>(
                     zrt::InvokeConvertArgs(AnimalMethod("Add", 2), animal, raw, 2, &exception, false)));
}

// Conversions as a cast makes them, where a careless one would go wrong: a fraction is a true
// flag, a 64-bit value keeps its high bits, and a real past the integers' range gives 0.
TEST(ScriptInvoke, ConvertArgsAtTheEdgesOfTheConversions)
{
    zrt::Method* mix = AnimalMethod("Mix", 4); // (int64, double, Mood, bool): a + b + mood + 1000 if flag
    const struct
    {
        const char* name;
        zrt::Object* integer;
        zrt::Object* flag;
        double expected;
    } cases[] = {
        {"a fraction as the flag", zrt::Box<int32_t>(0), zrt::Box<double>(0.5), 1000.0},
        {"a negative fraction as the flag", zrt::Box<int32_t>(0), zrt::Box<float>(-0.25f), 1000.0},
        {"zero as the flag", zrt::Box<int32_t>(0), zrt::Box<double>(0.0), 0.0},
        {"a 64-bit unsigned value", zrt::Box<uint64_t>(uint64_t(1) << 40), zrt::Box<bool>(false),
         1099511627776.0},
        {"a real past the 64-bit range", zrt::Box<double>(1e30), zrt::Box<bool>(false), 0.0},
        {"a real below the 64-bit range", zrt::Box<float>(-1e30f), zrt::Box<bool>(false), 0.0},
        {"a real in range, cut toward zero", zrt::Box<double>(-7.9), zrt::Box<bool>(false), -7.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        zrt::Object* exception = nullptr;
        zrt::Object* args[] = {c.integer, zrt::Box<double>(0.0), zrt::Box<int32_t>(0), c.flag};
        zrt::Object* result = zrt::InvokeConvertArgs(mix, nullptr, args, 4, &exception, true);
        ASSERT_EQ(nullptr, exception);
        EXPECT_DOUBLE_EQ(c.expected, zrt::Unbox<double>(result));
    }

    // A by-reference parameter gets the slot of the argument array, which holds what it wrote.
    Animal* animal = zrt::New<Animal>();
    animal->name = zrt::String::New("Rex");
    zrt::Object* out[] = {nullptr};
    zrt::Object* exception = nullptr;
    zrt::InvokeConvertArgs(AnimalMethod("TryGetName", 1), animal, out, 1, &exception, true);
    ASSERT_EQ(nullptr, exception);
    EXPECT_EQ(static_cast<zrt::Object*>(animal->name), out[0]);
}

TEST(ScriptInvoke, ObjectInitRunsTheScriptConstructor)
{
    zrt::Object* animal = zrt::ClassOf<Animal>()->New();
    zrt::Object* exception = nullptr;
    EXPECT_TRUE(zrt::ObjectInit(animal, &exception));
    EXPECT_EQ(1, static_cast<Animal*>(animal)->constructed);
    // Inherited by a class without its own.
    zrt::Object* dog = zrt::ClassOf<Dog>()->New();
    zrt::ObjectInitLogException(dog);
    EXPECT_EQ(1, static_cast<Dog*>(dog)->constructed);
    // No constructor at all is fine; null is skipped.
    EXPECT_TRUE(zrt::ObjectInit(zrt::New<Wrapper>(), &exception));
    EXPECT_TRUE(zrt::ObjectInit(nullptr, &exception));
    zrt::ObjectInitLogException(nullptr);

    // A constructor that raises: false, with its exception in the slot (or in the log).
    zrt::Object* stubborn = zrt::ClassOf<Stubborn>()->New();
    EXPECT_FALSE(zrt::ObjectInit(stubborn, &exception));
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ(zrt::GetCoreClasses().argumentException, exception->GetClass());
    EXPECT_EQ("no construction", static_cast<zrt::Exception*>(exception)->GetMessage());
    EXPECT_FALSE(zrt::ObjectInit(stubborn, nullptr));
    LogCapture log;
    zrt::ObjectInitLogException(stubborn);
    EXPECT_TRUE(log.Contains(LogModeError, "System.ArgumentException: no construction"));
    // A later constructor that succeeds empties the slot again.
    EXPECT_TRUE(zrt::ObjectInit(animal, &exception));
    EXPECT_EQ(nullptr, exception);
}
} // namespace
