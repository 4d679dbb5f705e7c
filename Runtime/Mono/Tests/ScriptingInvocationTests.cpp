// Invocations: arguments, checks, results, and exceptions kept and logged once.

#include "testing/script-bridge/MonoTestFixture.h"

#include "Runtime/Mono/ScriptingInvocation.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"

namespace
{
ScriptingMethodPtr PlayerMethod(const char* name)
{
    return GameImage::Player::StaticClass()->GetMethodFromName(name, -1, 0);
}

TEST_F(MonoTest, ArgumentsFillValueSlotsAndPointers)
{
    ScriptingArguments arguments;
    arguments.AddBoolean(true);
    arguments.AddFloat(0.5f);
    zrt::Object* object = zrt::String::New("x");
    arguments.AddObject(object);
    EXPECT_EQ(arguments.GetCount(), 3);
    EXPECT_EQ(arguments.arguments[0], &arguments.values[0]);
    EXPECT_EQ(arguments.arguments[1], &arguments.values[1]);
    EXPECT_EQ(arguments.values[0].intValue, 1);
    EXPECT_EQ(arguments.values[1].floatValue, 0.5f);
    EXPECT_EQ(arguments.arguments[2], object);
    EXPECT_EQ((std::vector<int32_t>{arguments.kinds[0], arguments.kinds[1], arguments.kinds[2]}),
              (std::vector<int32_t>{0, 2, 4}));
    arguments.Clear();
    EXPECT_EQ(arguments.GetCount(), 0);
    EXPECT_EQ(arguments.arguments[0], nullptr);
}

TEST_F(MonoTest, ArgumentCountIsCheckedOnlyWhenAskedAndCanBeAdjusted)
{
    ASSERT_NE(LoadMonoManager(), nullptr);
    auto* player = zrt::New<GameImage::Player>();
    player->speed = 3.0f;
    ScriptingInvocation hit(PlayerMethod("Hit"));
    hit.object = player;
    hit.Arguments().AddFloat(1.0f);
    hit.Arguments().AddFloat(100.0f);
    EXPECT_FALSE(hit.CheckArguments());
    EXPECT_EQ(hit.CheckAndInvoke(), nullptr);
    EXPECT_EQ(player->speed, 3.0f); // nothing ran
    hit.AdjustArgumentCount();
    EXPECT_TRUE(hit.CheckArguments());
    hit.CheckAndInvoke();
    EXPECT_EQ(player->speed, 2.0f); // the dropped argument was not passed

    ScriptingInvocation add = ScriptingInvocation::ByName(GameImage::FastPlayer::StaticClass(), "Add");
    add.object = player;
    add.Arguments().AddInt(2);
    add.Arguments().AddInt(3);
    zrt::Object* sum = add.Invoke();
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(zrt::Unbox<int32_t>(sum), 5);
    zrt::Object* again = add.Invoke(); // the arguments stay for repeated calls
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(zrt::Unbox<int32_t>(again), 5);

    ScriptingInvocation rename("Assembly-CSharp.dll", "", "Player", "Rename");
    rename.object = player;
    rename.Arguments().AddString("Ada");
    EXPECT_EQ(rename.Invoke(), nullptr); // no result
    EXPECT_EQ(zrt::String::ToUTF8(player->lastName), "Ada");

    ScriptingInvocation isFast(PlayerMethod("IsFast"));
    isFast.object = player;
    EXPECT_TRUE(isFast.InvokeBool());
    player->speed = 0.5f;
    EXPECT_FALSE(isFast.InvokeBool());
}

TEST_F(MonoTest, ThrowingInvocationKeepsTheExceptionAndLogsOneRecord)
{
    ASSERT_NE(LoadMonoManager(), nullptr);
    auto* player = zrt::New<GameImage::Player>();
    LogCapture log;
    ScriptingInvocation fail(PlayerMethod("Fail"));
    fail.object = player;
    fail.logInstanceID = 1234;
    EXPECT_EQ(fail.Invoke(), nullptr);
    ASSERT_NE(fail.lastException, nullptr);
    EXPECT_EQ(fail.lastException->GetClass(), zrt::ArgumentException::StaticClass());
    const std::vector<CapturedLogEntry> entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].mode, 0x20104);
    EXPECT_EQ(entries[0].instanceId, 1234);
    EXPECT_EQ(entries[0].text.rfind("ArgumentException: bad move\n", 0), 0u) << entries[0].text;
    EXPECT_NE(entries[0].text.find("Player:Fail ()"), std::string::npos) << entries[0].text;

    // The caller's slot gets it as well; InvokeBool is false.
    zrt::Object* slot = nullptr;
    EXPECT_FALSE(fail.InvokeBoolWithExceptionOut(&slot));
    EXPECT_EQ(slot != nullptr && slot->GetClass() == zrt::ArgumentException::StaticClass(), true);

    // With logging off, nothing is printed and the exception is still kept.
    log.Clear();
    ScriptingInvocation quiet(PlayerMethod("Fail"));
    quiet.object = player;
    quiet.logException = false;
    EXPECT_EQ(quiet.Invoke(), nullptr);
    EXPECT_NE(quiet.lastException, nullptr);
    EXPECT_EQ(log.Count(), 0u);

    // A prefix goes straight in front of the message.
    LogScriptingException(quiet.lastException, 7, "In Start: ");
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].text.rfind("In Start: ArgumentException: bad move\n", 0), 0u);
    EXPECT_EQ(log.Entries()[0].instanceId, 7);
}
} // namespace
