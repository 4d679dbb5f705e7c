// The internal-call table and the lazy slots of API wrappers.

#include "platform/script-runtime/Tests/TestClasses.h"

#include <gtest/gtest.h>

namespace
{
int32_t GetEnabled(zrt::Object*)
{
    return 1;
}
int32_t GetEnabledReplacement(zrt::Object*)
{
    return 2;
}
int32_t GetLength(zrt::Object*, int32_t dimension)
{
    return 100 + dimension;
}

TEST(ScriptInternalCalls, WholeNameFirstThenThePrefixBeforeTheParenthesis)
{
    zrt::AddInternalCall("ZemraEngine.Behaviour::get_enabled", ZRT_INTERNAL_CALL(GetEnabled));
    zrt::AddInternalCall("System.Array::GetLength(System.Int32)", ZRT_INTERNAL_CALL(GetLength));
    const auto found = [](const char* name) { return zrt::FindInternalCall(name).function; };
    // The engine's names carry no parameter list: found through the prefix.
    EXPECT_EQ(ZRT_INTERNAL_CALL(GetEnabled).function, found("ZemraEngine.Behaviour::get_enabled()"));
    EXPECT_EQ(ZRT_INTERNAL_CALL(GetEnabled).function, found("ZemraEngine.Behaviour::get_enabled"));
    // The class library's names carry it: found whole, not without it.
    EXPECT_EQ(ZRT_INTERNAL_CALL(GetLength).function, found("System.Array::GetLength(System.Int32)"));
    EXPECT_EQ(nullptr, found("System.Array::GetLength"));
    EXPECT_EQ(nullptr, found("ZemraEngine.Behaviour::get_Enabled")); // case-sensitive
    EXPECT_EQ(nullptr, found("ZemraEngine.Nothing::Here"));
    EXPECT_EQ(nullptr, found(nullptr));
    EXPECT_STREQ("i(p)", zrt::FindInternalCall("ZemraEngine.Behaviour::get_enabled").signature);
    EXPECT_STREQ("i(p,i)", zrt::FindInternalCall("System.Array::GetLength(System.Int32)").signature);

    // Registering again replaces.
    const size_t count = zrt::InternalCallCount();
    zrt::AddInternalCall("ZemraEngine.Behaviour::get_enabled", ZRT_INTERNAL_CALL(GetEnabledReplacement));
    EXPECT_EQ(count, zrt::InternalCallCount());
    EXPECT_EQ(ZRT_INTERNAL_CALL(GetEnabledReplacement).function,
              found("ZemraEngine.Behaviour::get_enabled()"));
}

// Both sides' types reduce to one form: a script wrapper's class pointer and the native side's
// object pointer are both pointers, an enumeration is its integer, a value type of the same size
// and alignment is the same block of bytes, whatever the classes are called on either side.
enum class Mode : int32_t
{
    Off,
    On = 7
};
struct NativeVector
{
    float x, y, z;
};
struct ScriptVector
{
    float x, y, z;
};
struct Wide
{
    double a, b;
};
NativeVector Scale(const NativeVector* v, int32_t factor)
{
    return {v->x * float(factor), v->y * float(factor), v->z * float(factor)};
}

TEST(ScriptInternalCalls, SignaturesAreTheCanonicalFormOfBothSides)
{
    using zrt::InternalCall;
    EXPECT_STREQ("v()", InternalCall<void()>::Signature());
    EXPECT_STREQ("i(p,i)", InternalCall<int32_t(zrt::Object*, Mode)>::Signature());
    EXPECT_STREQ(
        "b(C,s,I,l,L,f,d)",
        InternalCall<bool(unsigned char, short, uint32_t, long long, uint64_t, float, double)>::Signature());
    EXPECT_STREQ("p(p,p,p)",
                 InternalCall<zrt::String*(const char*, int32_t&, zrt::Object* const)>::Signature());
    EXPECT_STREQ("B12.4(p,i)", InternalCall<ScriptVector(const ScriptVector*, int32_t)>::Signature());
    EXPECT_STREQ("v(B16.8)", InternalCall<void(Wide)>::Signature());
    EXPECT_STRNE(InternalCall<float()>::Signature(), InternalCall<int32_t()>::Signature());
    EXPECT_STRNE(InternalCall<int64_t()>::Signature(), InternalCall<int32_t()>::Signature());

    // A vector of the script's type reaches a native function taking the native type.
    zrt::AddInternalCall("Tests.Vectors::Scale", ZRT_INTERNAL_CALL(Scale));
    const ScriptVector v{1, 2, 3};
    const ScriptVector scaled =
        zrt::ResolveInternalCall<ScriptVector(const ScriptVector*, int32_t)>("Tests.Vectors::Scale")(&v, 2);
    EXPECT_EQ(2.0f, scaled.x);
    EXPECT_EQ(4.0f, scaled.y);
    EXPECT_EQ(6.0f, scaled.z);
}

int32_t Double(int32_t value)
{
    return value * 2;
}

// A scripting-API class whose methods bind to internal calls.
class Api : public zrt::Object
{
    ZRT_CLASS(Api, zrt::Object)
public:
    static int32_t Twice(int32_t value)
    {
        static zrt::InternalCall<int32_t(int32_t)> s_Call("Tests.Api::Twice(System.Int32)");
        return s_Call(value);
    }
    static void Missing()
    {
        static zrt::InternalCall<void()> s_Call("Tests.Api::Missing()");
        s_Call();
    }
};

ZRT_BEGIN_CLASS(Api, ztest::kTestImage, "Tests")
    ZRT_METHOD(Twice);
    ZRT_METHOD(Missing);
ZRT_END_CLASS()

TEST(ScriptInternalCalls, LazySlotCallsThroughOrRaisesMissingMethod)
{
    zrt::AddInternalCall("Tests.Api::Twice", ZRT_INTERNAL_CALL(Double));
    EXPECT_EQ(42, Api::Twice(21));
    EXPECT_EQ(8, Api::Twice(4)); // the slot is filled now

    // A call name nobody registered raises instead of calling through null.
    zrt::Object* exception = nullptr;
    zrt::Invoke(zrt::ClassOf<Api>()->GetMethodFromName("Missing", 0), nullptr, nullptr, &exception);
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ(zrt::GetCoreClasses().missingMethodException, exception->GetClass());
    EXPECT_NE(std::string::npos,
              static_cast<zrt::Exception*>(exception)->GetMessage().find("Tests.Api::Missing()"));
    EXPECT_THROW(Api::Missing(), zrt::ManagedException);
}

float Half(int32_t value)
{
    return float(value) / 2;
}

TEST(ScriptInternalCalls, ASlotOfAnotherSignatureRaisesInsteadOfCalling)
{
    // Registered returning float; asked for as returning an integer, or with a parameter more.
    zrt::AddInternalCall("Tests.Mistyped::Half", ZRT_INTERNAL_CALL(Half));
    zrt::InternalCall<int32_t(int32_t)> wrongReturn("Tests.Mistyped::Half");
    try
    {
        wrongReturn(4);
        FAIL() << "a mistyped slot called through";
    }
    catch (const zrt::ManagedException& raised)
    {
        zrt::Exception* exception = raised.GetException();
        ASSERT_NE(nullptr, exception);
        EXPECT_EQ(zrt::GetCoreClasses().missingMethodException, exception->GetClass());
        EXPECT_EQ("The internal call 'Tests.Mistyped::Half' is registered as f(i) but called as i(i)",
                  exception->GetMessage());
    }
    auto extraParameter = zrt::ResolveInternalCall<float(int32_t, int32_t)>("Tests.Mistyped::Half");
    EXPECT_FALSE(extraParameter);
    EXPECT_THROW(extraParameter(1, 2), zrt::ManagedException);
    // The right signature calls through.
    EXPECT_EQ(2.5f, zrt::ResolveInternalCall<float(int32_t)>("Tests.Mistyped::Half")(5));
}
} // namespace
