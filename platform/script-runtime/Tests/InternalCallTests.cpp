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
    zrt::AddInternalCall("ZemraEngine.Behaviour::get_enabled", &GetEnabled);
    zrt::AddInternalCall("System.Array::GetLength(System.Int32)", &GetLength);
    using Fn = zrt::InternalCallFunction;
    // The engine's names carry no parameter list: found through the prefix.
    EXPECT_EQ(reinterpret_cast<Fn>(&GetEnabled),
              zrt::ResolveInternalCall("ZemraEngine.Behaviour::get_enabled()"));
    EXPECT_EQ(reinterpret_cast<Fn>(&GetEnabled),
              zrt::ResolveInternalCall("ZemraEngine.Behaviour::get_enabled"));
    // The class library's names carry it: found whole, not without it.
    EXPECT_EQ(reinterpret_cast<Fn>(&GetLength),
              zrt::ResolveInternalCall("System.Array::GetLength(System.Int32)"));
    EXPECT_EQ(nullptr, zrt::ResolveInternalCall("System.Array::GetLength"));
    EXPECT_EQ(nullptr, zrt::ResolveInternalCall("ZemraEngine.Behaviour::get_Enabled")); // case-sensitive
    EXPECT_EQ(nullptr, zrt::ResolveInternalCall("ZemraEngine.Nothing::Here"));
    EXPECT_EQ(nullptr, zrt::ResolveInternalCall(nullptr));

    // Registering again replaces.
    const size_t count = zrt::InternalCallCount();
    zrt::AddInternalCall("ZemraEngine.Behaviour::get_enabled", &GetEnabledReplacement);
    EXPECT_EQ(count, zrt::InternalCallCount());
    EXPECT_EQ(reinterpret_cast<Fn>(&GetEnabledReplacement),
              zrt::ResolveInternalCall("ZemraEngine.Behaviour::get_enabled()"));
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
    zrt::AddInternalCall("Tests.Api::Twice", &Double);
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
} // namespace
