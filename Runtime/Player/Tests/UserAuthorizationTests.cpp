// Permission requests: the kinds granted at start, requests for others pending until the
// shell's prompt or the user's reply answers them.

#include "Runtime/Player/UserAuthorization.h"
#include "base/Utilities/Settings.h"
#include "platform/shell/ShellAuthorization.h"
#include "platform/shell/ShellState.h"
#include "testing/SettingOverrides.h"
#include "testing/StateStepRun.h"

#include <gtest/gtest.h>

namespace
{
class UserAuthorizationTest : public ::testing::Test
{
protected:
    void TearDown() override { SettingsTesting::Clear(); }
    // The prompt lives in the shell's state: each test starts with none.
    StateStepRun m_Shell{&RegisterShellStartup};
};

TEST_F(UserAuthorizationTest, GrantedKindsCompleteAtOnceAndOthersWaitForTheShellsAnswer)
{
    {
        UserAuthorizationManager manager; // both kinds granted at start
        EXPECT_EQ(manager.GetAuthorizedModes(), 3);
        int completions = 0;
        manager.RequestUserAuthorization(kUserAuthorizationWebCam, [&] { ++completions; });
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(manager.GetRequestedModes(), 0);
        EXPECT_FALSE(IsShellAuthorizationPending());
    }
    struct Case
    {
        const char* granted; // the user's answer: the kinds the prompt allows
        int32_t requested;
        int32_t authorized;
    };
    const Case cases[] = {{"3", 3, 3}, {"1", 3, 0}, {"1", 1, 1}, {"2", 2, 2}, {"0", 1, 0}};
    SettingsTesting::Set("authorization.initially_granted", "0");
    SettingsTesting::Set("authorization.answer_frames", "2");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.granted);
        SettingsTesting::Set("authorization.granted", c.granted);
        UserAuthorizationManager manager;
        EXPECT_EQ(manager.GetAuthorizedModes(), 0);
        int completions = 0;
        manager.RequestUserAuthorization(c.requested, [&] { ++completions; });
        EXPECT_EQ(manager.GetRequestedModes(), c.requested);
        EXPECT_TRUE(IsShellAuthorizationPending());
        manager.Update();
        EXPECT_EQ(completions, 0) << "still pending";
        manager.Update();
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(manager.GetRequestedModes(), 0);
        EXPECT_EQ(manager.GetAuthorizedModes(), c.authorized);
    }
}

TEST_F(UserAuthorizationTest, TheUsersReplyAnswersAndTheShellsPromptGoes)
{
    SettingsTesting::Set("authorization.initially_granted", "0");
    UserAuthorizationManager manager;
    manager.ReplyToRequest(true); // nothing requested: nothing granted
    EXPECT_EQ(manager.GetAuthorizedModes(), 0);
    int completions = 0;
    manager.RequestUserAuthorization(kUserAuthorizationMicrophone, [&] { ++completions; });
    manager.ReplyToRequest(true);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(manager.HasUserAuthorization(kUserAuthorizationMicrophone));
    EXPECT_FALSE(manager.HasUserAuthorization(kUserAuthorizationWebCam));
    EXPECT_FALSE(IsShellAuthorizationPending());
}

TEST_F(UserAuthorizationTest, AManagerThatEndsWithARequestPendingTakesTheShellsPromptAway)
{
    SettingsTesting::Set("authorization.initially_granted", "0");
    int completions = 0;
    {
        UserAuthorizationManager manager;
        manager.RequestUserAuthorization(kUserAuthorizationWebCam, [&] { ++completions; });
        EXPECT_TRUE(IsShellAuthorizationPending());
    }
    EXPECT_FALSE(IsShellAuthorizationPending());
    EXPECT_EQ(completions, 0);
}
} // namespace
