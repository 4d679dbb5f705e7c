// Images, class records, fields, methods and type records made by the registration
// macros.

#include "platform/script-runtime/Tests/TestClasses.h"

#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace
{
using namespace ztest;

std::vector<std::string> FieldNames(const zrt::Class* klass)
{
    std::vector<std::string> names;
    for (const zrt::Field* field : klass->GetFields())
        names.push_back(field->GetName());
    return names;
}

TEST(ScriptMetadata, ImagesHoldTheirClassesByNamespaceAndName)
{
    zrt::Image* tests = zrt::OpenImage(kTestImage);
    ASSERT_NE(nullptr, tests);
    EXPECT_EQ(zrt::ClassOf<Animal>(), tests->ClassFromName("Tests", "Animal"));
    EXPECT_EQ(nullptr, tests->ClassFromName("", "Animal"));      // the namespace counts
    EXPECT_EQ(nullptr, tests->ClassFromName("Tests", "animal")); // and the case

    zrt::Image* engine = zrt::OpenImage(zrt::kEngineAssemblyName);
    ASSERT_NE(nullptr, engine);
    EXPECT_EQ(zrt::ClassOf<EngineObject>(), engine->ClassFromName("ZemraEngine", "Object"));
    EXPECT_EQ(nullptr, zrt::OpenImage("Missing.dll"));
    EXPECT_EQ(nullptr, zrt::ClassFromName(nullptr, "Tests", "Animal"));

    zrt::Image* corlib = zrt::GetCorlibImage();
    ASSERT_NE(nullptr, corlib);
    EXPECT_STREQ("mscorlib.dll", corlib->GetName());
    struct Core
    {
        const char* nameSpace;
        const char* name;
    };
    for (Core core : {Core{"System", "Object"}, Core{"System", "String"}, Core{"System", "Int32"},
                      Core{"System", "Single"}, Core{"System", "Boolean"}, Core{"System", "IntPtr"},
                      Core{"System", "Enum"}, Core{"System", "MulticastDelegate"},
                      Core{"System.Collections", "IEnumerator"}, Core{"System", "IDisposable"},
                      Core{"System", "NullReferenceException"}, Core{"System", "ArgumentException"},
                      Core{"System.Security", "SecurityException"}, Core{"System", "Type"}})
        EXPECT_NE(nullptr, corlib->ClassFromName(core.nameSpace, core.name)) << core.name;

    // FindClass: the core library first, then every image.
    EXPECT_EQ(zrt::GetCoreClasses().string, zrt::FindClass("System", "String"));
    EXPECT_EQ(zrt::ClassOf<Dog>(), zrt::FindClass("Tests", "Dog"));
}

TEST(ScriptMetadata, ClassRecordDescribesTheClass)
{
    zrt::Class* animal = zrt::ClassOf<Animal>();
    EXPECT_STREQ("Animal", animal->GetName());
    EXPECT_STREQ("Tests", animal->GetNamespace());
    EXPECT_EQ("Tests.Animal", animal->GetFullName());
    EXPECT_EQ(zrt::GetCoreClasses().object, animal->GetParent());
    EXPECT_EQ(animal, zrt::ClassOf<Dog>()->GetParent());
    EXPECT_EQ(int32_t(sizeof(Animal)), animal->GetInstanceSize());
    EXPECT_TRUE(animal->GetFlags() & zrt::kTypeSerializable);
    EXPECT_TRUE(animal->HasAttribute(zrt::ClassOf<SerializeField>()));
    EXPECT_FALSE(zrt::ClassOf<Dog>()->HasAttribute(zrt::ClassOf<SerializeField>())); // not inherited
    EXPECT_FALSE(animal->IsValueType());
    EXPECT_FALSE(animal->IsEnum());

    zrt::Class* iterator = zrt::GetCoreClasses().coroutineIterator;
    EXPECT_TRUE(iterator->IsSubclassOf(zrt::GetCoreClasses().ienumerator)); // interfaces count
    EXPECT_TRUE(zrt::GetCoreClasses().ienumerator->IsInterface());
    EXPECT_TRUE(zrt::GetCoreClasses().ienumerator->IsAbstract());
    EXPECT_TRUE(zrt::ClassOf<Dog>()->IsSubclassOf(animal));
    EXPECT_TRUE(animal->IsSubclassOf(animal));
    EXPECT_FALSE(animal->IsSubclassOf(zrt::ClassOf<Dog>()));

    zrt::Class* vector = zrt::ClassOf<Vector3>();
    EXPECT_TRUE(vector->IsValueType());
    EXPECT_EQ(zrt::GetCoreClasses().valueType, vector->GetParent());
    EXPECT_EQ(16 + 12, vector->GetInstanceSize());
    EXPECT_EQ(12, vector->GetArrayElementSize());
    EXPECT_EQ(8, animal->GetArrayElementSize());
}

TEST(ScriptMetadata, EnumsKnowTheirBaseType)
{
    zrt::Class* mood = zrt::ClassOf<Mood>();
    EXPECT_TRUE(mood->IsEnum());
    EXPECT_TRUE(mood->IsValueType());
    EXPECT_EQ(zrt::GetCoreClasses().enumClass, mood->GetParent());
    ASSERT_NE(nullptr, mood->GetEnumBaseType());
    EXPECT_EQ(zrt::kTypeI4, mood->GetEnumBaseType()->GetCode());
    EXPECT_EQ(zrt::kTypeU1, zrt::ClassOf<Tiny>()->GetEnumBaseType()->GetCode());
    EXPECT_EQ(nullptr, zrt::ClassOf<Animal>()->GetEnumBaseType());
    EXPECT_EQ((std::vector<std::string>{"value__", "Calm", "Angry"}), FieldNames(mood));
    const zrt::Field* angry = mood->GetFieldFromName("Angry");
    EXPECT_TRUE(angry->IsStatic());
    EXPECT_EQ(int32_t(Mood::Angry), *static_cast<const int32_t*>(angry->GetStaticAddress()));
    EXPECT_EQ(16, mood->GetFieldFromName("value__")->GetOffset());
}

TEST(ScriptMetadata, FieldsInDeclarationOrderWithTypesOffsetsAndFlags)
{
    zrt::Class* animal = zrt::ClassOf<Animal>();
    EXPECT_EQ((std::vector<std::string>{"legs", "weight", "name", "scores", "friends", "secret", "mood",
                                        "position", "s_Registry", "s_Count"}),
              FieldNames(animal));
    struct Expected
    {
        const char* name;
        zrt::ElementType code;
        int32_t offset;
    };
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    const Expected expected[] = {
        {"legs", zrt::kTypeI4, int32_t(offsetof(Animal, legs))},
        {"weight", zrt::kTypeR4, int32_t(offsetof(Animal, weight))},
        {"name", zrt::kTypeString, int32_t(offsetof(Animal, name))},
        {"scores", zrt::kTypeSZArray, int32_t(offsetof(Animal, scores))},
        {"friends", zrt::kTypeGenericInst, int32_t(offsetof(Animal, friends))},
        {"secret", zrt::kTypeI8, int32_t(offsetof(Animal, secret))},
        {"mood", zrt::kTypeValueType, int32_t(offsetof(Animal, mood))},
        {"position", zrt::kTypeValueType, int32_t(offsetof(Animal, position))},
        {"s_Registry", zrt::kTypeGenericInst, 0},
        {"s_Count", zrt::kTypeI4, 0},
    };
#pragma GCC diagnostic pop
    for (const Expected& e : expected)
    {
        const zrt::Field* field = animal->GetFieldFromName(e.name);
        ASSERT_NE(nullptr, field) << e.name;
        EXPECT_EQ(e.code, field->GetType()->GetCode()) << e.name;
        EXPECT_EQ(e.offset, field->GetOffset()) << e.name;
        EXPECT_EQ(animal, field->GetParent()) << e.name;
    }
    EXPECT_TRUE(zrt::Field::IsPublic(animal->GetFieldFromName("legs")->GetFlags()));
    EXPECT_FALSE(zrt::Field::IsPublic(animal->GetFieldFromName("weight")->GetFlags()));
    EXPECT_TRUE(animal->GetFieldFromName("weight")->HasAttribute(zrt::ClassOf<SerializeField>()));
    EXPECT_TRUE(animal->GetFieldFromName("secret")->GetFlags() & zrt::kFieldNotSerialized);
    EXPECT_TRUE(animal->GetFieldFromName("s_Registry")->GetFlags() & zrt::kFieldStatic);
    EXPECT_EQ(&Animal::s_Count, animal->GetFieldFromName("s_Count")->GetStaticAddress());
    // Element classes of arrays and the class of each type.
    EXPECT_EQ(zrt::GetCoreClasses().int32, animal->GetFieldFromName("scores")->GetType()->GetElementClass());
    EXPECT_EQ(zrt::ClassOf<Mood>(), animal->GetFieldFromName("mood")->GetType()->GetClass());
    // Parents are searched; the class's own list holds only its own fields.
    EXPECT_EQ(animal->GetFieldFromName("legs"), zrt::ClassOf<Dog>()->GetFieldFromName("legs"));
    EXPECT_TRUE(zrt::ClassOf<Dog>()->GetFields().empty());
    EXPECT_EQ(nullptr, animal->GetFieldFromName("missing"));

    // A field's storage through its offset.
    Animal* instance = zrt::New<Animal>();
    *static_cast<int32_t*>(animal->GetFieldFromName("legs")->GetAddress(instance)) = 4;
    EXPECT_EQ(4, instance->legs);
}

TEST(ScriptMetadata, TypeNamesArePrintable)
{
    zrt::Class* animal = zrt::ClassOf<Animal>();
    EXPECT_EQ("System.Int32", animal->GetFieldFromName("legs")->GetType()->GetName());
    EXPECT_EQ("System.Int32[]", animal->GetFieldFromName("scores")->GetType()->GetName());
    EXPECT_EQ("System.Collections.Generic.List`1<Tests.Wrapper>",
              animal->GetFieldFromName("friends")->GetType()->GetName());
    EXPECT_EQ("Tests.Mood", animal->GetFieldFromName("mood")->GetType()->GetName());
    zrt::Method* tryGet = animal->GetMethodFromName("TryGetName", 1);
    ASSERT_NE(nullptr, tryGet);
    EXPECT_TRUE(tryGet->GetParamType(0)->byRef);
    EXPECT_EQ("System.String&", tryGet->GetParamType(0)->GetName());
}

TEST(ScriptMetadata, MethodsInDeclarationOrderWithSignatures)
{
    zrt::Class* animal = zrt::ClassOf<Animal>();
    std::vector<std::string> names;
    for (const zrt::Method* method : animal->GetMethods())
        names.push_back(method->GetName());
    EXPECT_EQ((std::vector<std::string>{".ctor", "Add", "Twice", "Speak", "Feed", "Feed", "GetWeight",
                                        "GetPosition", "SetPosition", "Rename", "TryGetName", "IsNamed",
                                        "Nothing", "Sum10", "Mix", "Fail", "FailNative", "Walk"}),
              names);
    zrt::Method* add = animal->GetMethodFromName("Add", 2);
    ASSERT_NE(nullptr, add);
    EXPECT_TRUE(add->IsInstance());
    EXPECT_EQ(animal, add->GetClass());
    EXPECT_EQ(zrt::kTypeI4, add->GetReturnType()->GetCode());
    EXPECT_EQ(zrt::kTypeI4, add->GetParamType(1)->GetCode());
    EXPECT_EQ(nullptr, add->GetParamType(2));
    EXPECT_EQ(nullptr, add->GetParamType(-1));
    EXPECT_FALSE(animal->GetMethodFromName("Twice", 1)->IsInstance());
    EXPECT_EQ(zrt::kTypeVoid, animal->GetMethodFromName("Nothing", 0)->GetReturnType()->GetCode());
    EXPECT_EQ(zrt::GetCoreClasses().ienumerator,
              animal->GetMethodFromName("Walk", 1)->GetReturnType()->GetClass());
    EXPECT_TRUE(animal->GetMethodFromName("Rename", 1)->HasAttribute(zrt::ClassOf<SerializeField>()));
    EXPECT_EQ("Tests.Animal:Add ()", add->GetFullName());
}

TEST(ScriptMetadata, MethodSearchByNameCountAndFlags)
{
    zrt::Class* dog = zrt::ClassOf<Dog>();
    zrt::Class* animal = zrt::ClassOf<Animal>();
    zrt::Method* staticBark = dog->GetMethods()[2];
    zrt::Method* instanceBark = dog->GetMethods()[3];
    ASSERT_TRUE(staticBark->IsStatic());
    ASSERT_TRUE(instanceBark->IsInstance());
    struct Case
    {
        const char* name;
        int32_t count;
        int32_t flags;
        zrt::Method* expected;
    };
    const Case cases[] = {
        {"Bark", -1, 0, staticBark},  // first in declaration order
        {"Bark", 0, 0, instanceBark}, // count 0: only parameterless
        {"Bark", 1, 0, staticBark},
        {"Bark", -1, zrt::kSearchInstanceOnly, instanceBark}, // flag 1 skips the static one
        {"Bark", -1, zrt::kSearchStaticOnly, staticBark},     // flag 2 skips the instance one
        {"Bark", -1, zrt::kSearchNoParameters, instanceBark}, // flag 4
        {"Bark", 2, 0, nullptr},
        {"bark", -1, 0, nullptr},                           // case-sensitive
        {"Add", 2, 0, animal->GetMethodFromName("Add", 2)}, // found in the parent
        {"Add", 2, zrt::kSearchNoParents, nullptr},         // flag 8 stays in the class
        {"Speak", 0, zrt::kSearchNoParents, dog->GetMethods()[0]},
        {"Feed", 2, 0, animal->GetMethods()[5]},
        {"Wag", -1, zrt::kSearchInstanceOnly, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, dog->GetMethodFromName(c.name, c.count, c.flags))
            << c.name << " count " << c.count << " flags " << c.flags;
}

TEST(ScriptMetadata, VirtualMethodOfAnObjectsClass)
{
    Dog* dog = zrt::New<Dog>();
    zrt::Method* animalSpeak = zrt::ClassOf<Animal>()->GetMethodFromName("Speak", 0);
    zrt::Method* dogSpeak = zrt::ClassOf<Dog>()->GetMethodFromName("Speak", 0, zrt::kSearchNoParents);
    EXPECT_EQ(dogSpeak, zrt::ObjectGetVirtualMethod(dog, animalSpeak));
    EXPECT_EQ(animalSpeak, zrt::ObjectGetVirtualMethod(zrt::New<Animal>(), animalSpeak));
    // Interface members resolve to the implementing class's method.
    zrt::Method* moveNext = zrt::GetCoreClasses().ienumerator->GetMethodFromName("MoveNext", 0);
    Countdown* countdown = zrt::New<Countdown>();
    EXPECT_EQ(zrt::ClassOf<Countdown>()->GetMethodFromName("MoveNext", 0),
              zrt::ObjectGetVirtualMethod(countdown, moveNext));
    // A C++ function registered under its script name.
    zrt::Method* reset = zrt::ClassOf<Countdown>()->GetMethodFromName("Reset", 0);
    ASSERT_NE(nullptr, reset);
    EXPECT_EQ(zrt::kMethodPrivate, reset->GetFlags() & 0x7);
    countdown->left = 3;
    zrt::Object* exception = nullptr;
    zrt::Invoke(zrt::GetCoreClasses().ienumerator->GetMethodFromName("Reset", 0), countdown, nullptr,
                &exception);
    EXPECT_EQ(0, countdown->left);
    zrt::Method* twice = zrt::ClassOf<Animal>()->GetMethodFromName("Twice", 1);
    EXPECT_EQ(twice, zrt::ObjectGetVirtualMethod(dog, twice)); // static methods unchanged
    // Of overloads, the one with the method's parameter count.
    for (int32_t count : {1, 2})
    {
        zrt::Method* feed = zrt::ClassOf<Animal>()->GetMethodFromName("Feed", count);
        ASSERT_NE(nullptr, feed);
        EXPECT_EQ(feed, zrt::ObjectGetVirtualMethod(dog, feed)) << count;
    }
}

// A class outside any namespace is named by its name alone, and it is an instance of the
// interfaces its interfaces extend.
TEST(ScriptMetadata, ClassesWithoutANamespaceAndInterfacesOfInterfaces)
{
    zrt::Class* parrot = zrt::ClassOf<Parrot>();
    EXPECT_EQ("Parrot", parrot->GetFullName());
    EXPECT_EQ("Parrot", parrot->GetType()->GetName());
    EXPECT_EQ("Parrot[]", parrot->GetArrayClass(1)->GetType()->GetName());
    EXPECT_EQ(parrot, zrt::OpenImage(kTestImage)->ClassFromName("", "Parrot"));
    Parrot* instance = zrt::New<Parrot>();
    EXPECT_TRUE(instance->IsInstanceOf(zrt::ClassOf<ILoudGreeter>()));
    EXPECT_TRUE(instance->IsInstanceOf(zrt::ClassOf<IGreeter>()));
    EXPECT_TRUE(zrt::ClassOf<ILoudGreeter>()->IsSubclassOf(zrt::ClassOf<IGreeter>()));
    EXPECT_FALSE(zrt::ClassOf<IGreeter>()->IsSubclassOf(zrt::ClassOf<ILoudGreeter>()));
    EXPECT_FALSE(zrt::New<Animal>()->IsInstanceOf(zrt::ClassOf<IGreeter>()));
}

// A value type is kept unscanned only when its registered fields cover all its bytes and none
// holds a reference, however deep.
TEST(ScriptMetadata, ValueTypesAreUnscannedOnlyWhenNoReferenceCanHideInThem)
{
    const struct
    {
        const char* name;
        zrt::Class* klass;
        bool scanned;
    } cases[] = {
        {"plain numbers", zrt::ClassOf<Vector3>(), false},
        {"a reference", zrt::ClassOf<Hit>(), true},
        {"a value holding a reference", zrt::ClassOf<Nest>(), true},
        {"bytes no registered field covers", zrt::ClassOf<Partial>(), true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.scanned, c.klass->m_HasReferences) << c.name;
        EXPECT_EQ(c.scanned, c.klass->GetArrayClass(1)->m_HasReferences) << c.name << " in an array";
    }
}

TEST(ScriptMetadata, SystemTypeObjectPerClass)
{
    zrt::Class* animal = zrt::ClassOf<Animal>();
    zrt::Object* type = animal->GetTypeObject();
    ASSERT_NE(nullptr, type);
    EXPECT_EQ(type, animal->GetTypeObject());
    EXPECT_EQ(zrt::GetCoreClasses().systemType, type->GetClass());
    EXPECT_EQ(animal, zrt::Class::FromTypeObject(type));
    EXPECT_NE(type, zrt::ClassOf<Dog>()->GetTypeObject());
    EXPECT_EQ(nullptr, zrt::Class::FromTypeObject(nullptr));
    EXPECT_EQ(nullptr, zrt::Class::FromTypeObject(zrt::String::New("not a type")));
    zrt::Collect();
    EXPECT_EQ(animal, zrt::Class::FromTypeObject(animal->GetTypeObject())); // never collected
}

TEST(ScriptMetadata, ArrayClassesAndGenericInstances)
{
    zrt::Class* floatArray = zrt::GetCoreClasses().single->GetArrayClass(1);
    ASSERT_NE(nullptr, floatArray);
    EXPECT_EQ(floatArray, zrt::ClassOf<zrt::Array<float>>());
    EXPECT_TRUE(floatArray->IsArray());
    EXPECT_EQ(zrt::GetCoreClasses().single, floatArray->GetElementClass());
    EXPECT_EQ(zrt::kTypeSZArray, floatArray->GetType()->GetCode());
    EXPECT_STREQ("Single[]", floatArray->GetName());
    EXPECT_TRUE(floatArray->IsSubclassOf(zrt::GetCoreClasses().array));
    {
        LogCapture log;
        EXPECT_EQ(nullptr, zrt::GetCoreClasses().single->GetArrayClass(2));
        EXPECT_TRUE(log.Contains(LogModeError, "rank 2"));
    }
    zrt::Class* wrappers = zrt::ClassOf<zrt::List<Wrapper*>>();
    EXPECT_NE(wrappers, zrt::ClassOf<zrt::List<int32_t>>());
    EXPECT_EQ(std::vector<zrt::Class*>{zrt::ClassOf<Wrapper>()}, wrappers->GetGenericArguments());
    // Instances are not found by name; the definition is.
    EXPECT_EQ(zrt::GetCoreClasses().listDefinition, zrt::FindClass("System.Collections.Generic", "List`1"));
}

// A generic script class of one element type, as toolkit code declares its own.
zrt::Class* PairDefinition()
{
    static zrt::Class* const s_Definition =
        zrt::detail::CreateGenericDefinition(kTestImage, "Tests", "Pair`1", zrt::GetCoreClasses().object, 16);
    return s_Definition;
}

template <class T> class Pair : public zrt::Object
{
public:
    using Super = zrt::Object;
    using ZrtSelf = Pair;
    static zrt::Class* StaticClass()
    {
        static std::atomic<zrt::Class*> s_Class{nullptr};
        return zrt::detail::ObtainGenericClass<Pair>(s_Class, PairDefinition(),
                                                     zrt::ClassOf<typename zrt::detail::Referent<T>::type>());
    }
    static void ZrtDescribe(zrt::ClassBuilder<Pair>& builder)
    {
        builder.Field("first", &Pair::first);
        builder.Field("second", &Pair::second);
    }
    T first{};
    T second{};
};

TEST(ScriptMetadata, GenericScriptClassesHaveOneInstancePerArgument)
{
    zrt::Class* numbers = zrt::ClassOf<Pair<int32_t>>();
    zrt::Class* animals = zrt::ClassOf<Pair<Animal*>>();
    EXPECT_NE(numbers, animals);
    EXPECT_EQ(numbers, Pair<int32_t>::StaticClass()) << "made once";
    EXPECT_EQ(PairDefinition(), numbers->GetGenericDefinition());
    EXPECT_EQ(std::vector<zrt::Class*>{zrt::ClassOf<Animal>()}, animals->GetGenericArguments());
    EXPECT_EQ("Tests.Pair`1<System.Int32>", numbers->GetType()->GetName());
    EXPECT_EQ(zrt::kTypeGenericInst, numbers->GetType()->GetCode());
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), FieldNames(animals));
    EXPECT_EQ(24, animals->GetFieldFromName("second")->GetOffset());
    // The definition is found by name; its instances are not.
    EXPECT_EQ(PairDefinition(), zrt::FindClass("Tests", "Pair`1"));
    EXPECT_TRUE(PairDefinition()->IsAbstract());
    Pair<int32_t>* pair = zrt::New<Pair<int32_t>>();
    EXPECT_EQ(numbers, pair->GetClass());
}

TEST(ScriptMetadata, NewMakesInstancesAndRefusesInterfaces)
{
    zrt::Object* plain = zrt::GetCoreClasses().object->New();
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(zrt::GetCoreClasses().object, plain->GetClass());
    zrt::Object* animal = zrt::ClassOf<Animal>()->New();
    EXPECT_EQ(0, static_cast<Animal*>(animal)->constructed); // no script constructor yet
    EXPECT_EQ(0, static_cast<Animal*>(animal)->legs);
    LogCapture log;
    EXPECT_EQ(nullptr, zrt::GetCoreClasses().ienumerator->New());
    EXPECT_TRUE(log.Contains(LogModeError, "System.Collections.IEnumerator"));
}
} // namespace
