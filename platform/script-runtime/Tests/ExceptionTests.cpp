// Script exceptions: classes, messages, stack traces and the C++ carrier.

#include "platform/script-runtime/Tests/TestClasses.h"

#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
using namespace ztest;

zrt::Exception* Catch(const std::function<void()>& raise)
{
    try
    {
        raise();
    }
    catch (const zrt::ManagedException& managed)
    {
        return managed.GetException();
    }
    return nullptr;
}

TEST(ScriptExceptions, RaisingFunctionsUseTheirClassesAndMessages)
{
    const zrt::CoreClasses& core = zrt::GetCoreClasses();
    struct Case
    {
        std::function<void()> raise;
        zrt::Class* klass;
        const char* message;
    };
    const Case cases[] = {
        {[] { zrt::RaiseNullReferenceException("object %d is gone", 12); }, core.nullReferenceException,
         "object 12 is gone"},
        {[] { zrt::RaiseArgumentException("bad %s", "size"); }, core.argumentException, "bad size"},
        {[] { zrt::RaiseSecurityException("no access"); }, core.securityException, "no access"},
        {[] { zrt::RaiseZemraException("engine %s", "says no"); }, zrt::ClassOf<ZemraException>(),
         "engine says no"},
        {[] { zrt::RaiseIfNull(nullptr); }, core.nullReferenceException, "(null)"},
        {[] { zrt::RaiseNullExceptionObject(); }, core.nullReferenceException, ""},
        {[] { zrt::RaiseExceptionByName(kTestImage, "Tests", "Missing", "fallback"); }, core.exception,
         "fallback"},
    };
    for (const Case& c : cases)
    {
        zrt::Exception* exception = Catch(c.raise);
        ASSERT_NE(nullptr, exception) << c.message;
        EXPECT_EQ(c.klass, exception->GetClass()) << c.message;
        EXPECT_EQ(c.message, exception->GetMessage());
        ASSERT_NE(nullptr, exception->message); // an empty message is still a string
    }
    EXPECT_NO_THROW(zrt::RaiseIfNull(&core));
    EXPECT_EQ("System.Security.SecurityException", zrt::ClassOf<zrt::SecurityException>()->GetFullName());
    EXPECT_TRUE(zrt::ClassOf<ZemraException>()->IsSubclassOf(core.exception));
}

TEST(ScriptExceptions, LongMessagesAreCutTo5119Bytes)
{
    const std::string text(6000, 'x');
    zrt::Exception* exception = Catch([&] { zrt::RaiseNullReferenceException("%s", text.c_str()); });
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ(5119u, exception->GetMessage().size());
}

TEST(ScriptExceptions, WhatNamesClassAndMessage)
{
    try
    {
        zrt::RaiseArgumentException("wrong");
        FAIL();
    }
    catch (const std::exception& exception)
    {
        EXPECT_STREQ("System.ArgumentException: wrong", exception.what());
    }
}

// An exception raised again, by a caller rethrowing it, keeps the trace of where it was first
// raised.
TEST(ScriptExceptions, RaisingAgainKeepsTheFirstStackTrace)
{
    zrt::Class* animalClass = zrt::ClassOf<Animal>();
    zrt::Object* thrown = nullptr;
    zrt::Invoke(animalClass->GetMethodFromName("Fail", 0), zrt::New<Animal>(), nullptr, &thrown);
    ASSERT_NE(nullptr, thrown);
    auto* exception = static_cast<zrt::Exception*>(thrown);
    const std::string first = exception->GetStackTrace();
    ASSERT_NE(std::string::npos, first.find("Tests.Animal:Fail ()"));
    zrt::detail::FrameScope caller(animalClass->GetMethodFromName("Nothing", 0));
    EXPECT_EQ(exception, Catch([exception] { zrt::Raise(exception); }));
    EXPECT_EQ(first, exception->GetStackTrace());
}

TEST(ScriptExceptions, CarrierKeepsTheExceptionAliveAcrossCollections)
{
    zrt::ManagedException carrier(zrt::NewException(zrt::GetCoreClasses().argumentException, "kept"));
    for (int i = 0; i < 20000; ++i)
        zrt::String::New("churn churn churn");
    zrt::Collect();
    zrt::ManagedException copy = carrier;
    EXPECT_EQ("kept", copy.GetException()->GetMessage());
    EXPECT_EQ(carrier.GetException(), copy.GetException());
}

TEST(ScriptExceptions, NewExceptionRefusesOtherClasses)
{
    LogCapture log;
    EXPECT_EQ(nullptr, zrt::NewException(zrt::ClassOf<Animal>(), "no"));
    EXPECT_TRUE(log.Contains(LogModeError, "'Tests.Animal' is not an exception class"));
    zrt::Exception* plain = zrt::NewException(zrt::GetCoreClasses().exception, nullptr);
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(nullptr, plain->message); // a null message stays null
}

// Raising with a class that is no exception class still raises, a System.Exception with the
// message; raising without a message leaves it null, and the description names the class alone.
TEST(ScriptExceptions, RaisingWithAClassThatIsNoExceptionOrWithoutAMessage)
{
    LogCapture log;
    zrt::Exception* exception = Catch([] { zrt::RaiseException(zrt::ClassOf<Animal>(), "kept %d", 7); });
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ(zrt::GetCoreClasses().exception, exception->GetClass());
    EXPECT_EQ("kept 7", exception->GetMessage());
    try
    {
        zrt::RaiseException(zrt::GetCoreClasses().invalidOperationException, nullptr);
        FAIL();
    }
    catch (const zrt::ManagedException& managed)
    {
        EXPECT_EQ(nullptr, managed.GetException()->message);
        EXPECT_STREQ("System.InvalidOperationException", managed.what());
    }
}

// A logged exception carries the trace of where it was raised.
TEST(ScriptExceptions, LoggedExceptionsShowTheirStackTrace)
{
    zrt::Object* thrown = nullptr;
    zrt::Invoke(zrt::ClassOf<Animal>()->GetMethodFromName("Fail", 0), zrt::New<Animal>(), nullptr, &thrown);
    ASSERT_NE(nullptr, thrown);
    LogCapture log;
    zrt::LogException(thrown);
    EXPECT_TRUE(log.Contains(LogModeError, "System.ArgumentException: bad input"));
    EXPECT_TRUE(log.ContainsText("Tests.Animal:Fail ()"));
}
} // namespace
