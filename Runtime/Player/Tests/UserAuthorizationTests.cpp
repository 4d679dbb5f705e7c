// Permission requests: nothing granted at start, answered at once from the setting.

#include "Runtime/Player/UserAuthorization.h"
#include "base/Utilities/Settings.h"

#include <gtest/gtest.h>

namespace
{
TEST(UserAuthorizationTest, RequestsAreRefusedUnlessTheSettingGrantsEveryKindAskedFor)
{
    struct Case
    {
        const char* setting; // nullptr: unset
        int32_t requested;
        int32_t granted;
    };
    const Case cases[] = {
        {nullptr, kUserAuthorizationWebCam, 0},
        {"3", kUserAuthorizationWebCam | kUserAuthorizationMicrophone, 3},
        {"1", kUserAuthorizationWebCam | kUserAuthorizationMicrophone, 0},
        {"1", kUserAuthorizationWebCam, 1},
        {"2", kUserAuthorizationMicrophone, 2},
        {"junk", kUserAuthorizationMicrophone, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.setting != nullptr ? c.setting : "unset");
        Settings::ClearOverridesForTests();
        if (c.setting != nullptr)
            Settings::SetOverrideForTests("authorization.granted", c.setting);
        UserAuthorizationManager manager;
        EXPECT_EQ(manager.GetAuthorizedModes(), 0);
        int completions = 0;
        manager.RequestUserAuthorization(c.requested, [&] { ++completions; });
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(manager.GetRequestedModes(), 0);
        EXPECT_EQ(manager.GetAuthorizedModes(), c.granted);
        EXPECT_EQ(manager.HasUserAuthorization(c.requested), c.granted == c.requested);
    }
    Settings::ClearOverridesForTests();
    EXPECT_EQ(UpdateUserAuthorizationDialog(), nullptr);
}

TEST(UserAuthorizationTest, AReplyWithNothingRequestedChangesNothing)
{
    UserAuthorizationManager manager;
    manager.ReplyToRequest(true);
    EXPECT_EQ(manager.GetAuthorizedModes(), 0);
    EXPECT_EQ(manager.GetRequestedModes(), 0);
}
} // namespace
