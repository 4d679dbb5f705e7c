#include "Runtime/iPhone/ScreenManagerIPhone.h"
#include "testing/ConsoleCapture.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/LowerResBlitTexture.h"
#include "Runtime/iPhone/DeviceState.h"
#include "base/Utilities/Settings.h"
#include "base/Utilities/StartupDriver.h"
#include "platform/shell/ShellDevice.h"
#include "testing/SettingOverrides.h"
#include "testing/graphics-fixture/GraphicsFixture.h"

#include <gtest/gtest.h>

namespace
{
class ScreenManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterDeviceStateStartup();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::Core));
        SetShellIdleTimerDisabled(false);
        InitScreenManager();
    }
    void TearDown() override
    {
        ReleaseScreenManager();
        StartupDriver::Shutdown();
    }

    ScreenManager& Screen() { return GetScreenManager(); }
};

// Records what the base class asks of the device.
class RecordingScreenManager : public ScreenManager
{
public:
    bool SetResolutionImmediate(int32_t width, int32_t height, bool fullScreen, int32_t refreshRate) override
    {
        calls.push_back({width, height, fullScreen ? 1 : 0, refreshRate});
        return true;
    }
    std::vector<std::vector<int32_t>> calls;
};
} // namespace

TEST_F(ScreenManagerTest, ARequestedSizeIsTurnedToMatchTheOrientation)
{
    Screen().RequestOrientation(kPortrait);
    Screen().RequestResolution(1136, 640, true, 60);
    EXPECT_EQ(GetIOSScreenState().requestedWidth, 640);
    EXPECT_EQ(GetIOSScreenState().requestedHeight, 1136);

    UpdateScreenSurfaceSizeIOS(1136, 640, kLandscapeLeft);
    EXPECT_EQ(GetIOSScreenState().requestedWidth, 1136);
    EXPECT_EQ(GetIOSScreenState().requestedHeight, 640);
    EXPECT_EQ(Screen().GetWidth(), 1136);
    EXPECT_EQ(Screen().GetHeight(), 640);

    // Requesting a portrait orientation turns it back.
    Screen().RequestOrientation(kPortraitUpsideDown);
    EXPECT_EQ(GetIOSScreenState().requestedWidth, 640);
}

TEST_F(ScreenManagerTest, AutomaticRotationTurnsByTheCurrentOrientation)
{
    UpdateScreenSurfaceSizeIOS(1136, 640, kLandscapeRight);
    Screen().RequestOrientation(kAutoRotation);
    Screen().RequestResolution(640, 1136, false, -1);
    EXPECT_EQ(GetIOSScreenState().requestedWidth, 1136);
    EXPECT_EQ(GetIOSScreenState().requestedHeight, 640);
}

TEST_F(ScreenManagerTest, TheSurfaceOrientationIsCorrectedToItsAspect)
{
    const struct
    {
        int32_t width, height, reported, stored;
    } cases[] = {
        {640, 1136, kLandscapeLeft, kPortraitUpsideDown}, {640, 1136, kLandscapeRight, kPortrait},
        {1136, 640, kPortrait, kLandscapeLeft},           {1136, 640, kPortraitUpsideDown, kLandscapeRight},
        {1136, 640, kLandscapeRight, kLandscapeRight},    {640, 1136, kPortrait, kPortrait},
        {640, 640, kLandscapeLeft, kLandscapeLeft},
    };
    for (const auto& c : cases)
    {
        UpdateScreenSurfaceSizeIOS(c.width, c.height, c.reported);
        EXPECT_EQ(Screen().GetScreenOrientation(), c.stored)
            << c.width << "x" << c.height << " " << c.reported;
        EXPECT_EQ(Screen().GetWidth(), c.width) << "without a request the screen is the surface";
        EXPECT_EQ(Screen().GetHeight(), c.height);
    }
}

TEST_F(ScreenManagerTest, RequestsBelowOnePixelAreKeptButNeverUsed)
{
    Screen().RequestOrientation(kPortrait);
    Screen().RequestResolution(0, 900, false, -1);
    UpdateScreenSurfaceSizeIOS(640, 1136, kPortrait);
    EXPECT_EQ(GetIOSScreenState().requestedWidth, 0);
    EXPECT_EQ(GetIOSScreenState().requestedHeight, 900);
    EXPECT_EQ(Screen().GetWidth(), 640);
}

TEST_F(ScreenManagerTest, ApplyPendingChangesAnswersTrueExactlyOncePerRequest)
{
    EXPECT_FALSE(Screen().ApplyPendingChanges());
    Screen().RequestResolution(640, 1136, true, 60);
    EXPECT_TRUE(Screen().ApplyPendingChanges());
    EXPECT_FALSE(Screen().ApplyPendingChanges());

    RecordingScreenManager base;
    base.RequestResolution(800, 600, true, 75);
    EXPECT_TRUE(base.ApplyPendingChanges());
    EXPECT_EQ(base.calls, (std::vector<std::vector<int32_t>>{{800, 600, 1, 75}}));
    EXPECT_FALSE(base.ApplyPendingChanges());
}

TEST_F(ScreenManagerTest, DeviceAnswers)
{
    UpdateScreenSurfaceSizeIOS(640, 1136, kPortrait);
    const ScreenResolution current = Screen().GetCurrentResolution();
    EXPECT_EQ(current.width, 640);
    EXPECT_EQ(current.height, 1136);
    EXPECT_EQ(current.refreshRate, 60);

    Screen().SetSleepTimeout(300);
    EXPECT_EQ(Screen().GetSleepTimeout(), 15);
    Screen().SetSleepTimeout(-1);
    EXPECT_EQ(Screen().GetSleepTimeout(), -1);
    EXPECT_TRUE(IsShellIdleTimerDisabled());
    Screen().SetSleepTimeout(0);
    EXPECT_EQ(Screen().GetSleepTimeout(), 15);

    SettingsTesting::Set("device.dpi", "326");
    EXPECT_FLOAT_EQ(Screen().GetDPI(), 326.0f);
    SettingsTesting::Clear();

    SetScreenSizeIOS(320, 568);
    EXPECT_EQ(Screen().GetWidth(), 320);
    EXPECT_EQ(Screen().GetHeight(), 568);
}

TEST_F(ScreenManagerTest, ANewScreenSizeBecomesTheRenderManagersWindowRect)
{
    SetScreenSizeIOS(640, 480); // before the render manager exists: only the size
    Zemra::CreateRenderManager();
    SetScreenSizeIOS(1136, 640);
    const Rectf& window = Zemra::GetRenderManager().GetWindowRect();
    EXPECT_EQ(window.x, 0.0f);
    EXPECT_EQ(window.y, 0.0f);
    EXPECT_EQ(window.width, 1136.0f);
    EXPECT_EQ(window.height, 640.0f);
    Zemra::DestroyRenderManager();
    EXPECT_EQ(Screen().GetWidth(), 1136);
}

TEST_F(ScreenManagerTest, SetScreenOrientationOnlyPrintsItsWarning)
{
    UpdateScreenSurfaceSizeIOS(640, 1136, kPortrait);
    ConsoleCapture console;
    Screen().SetScreenOrientation(kLandscapeLeft);
    EXPECT_EQ(console.Get(), "DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
    EXPECT_EQ(Screen().GetScreenOrientation(), kPortrait);
}

TEST_F(ScreenManagerTest, DefaultOrientationAndAutorotationSettings)
{
    const int32_t expected[] = {kPortrait, kPortraitUpsideDown, kLandscapeRight, kLandscapeLeft};
    for (int32_t setting = 0; setting < 4; ++setting)
    {
        Screen().RequestDefaultOrientation(setting);
        EXPECT_EQ(Screen().GetRequestedOrientation(), expected[setting]);
    }
    Screen().RequestDefaultOrientation(4);
    Screen().RequestDefaultOrientation(-1);
    EXPECT_EQ(Screen().GetRequestedOrientation(), kLandscapeLeft);

    AutorotationSettings settings;
    settings.allowedAutorotateToPortraitUpsideDown = false;
    settings.allowedAutorotateToLandscapeLeft = false;
    Screen().LoadAutorotationSettings(settings);
    EXPECT_EQ(Screen().GetAllowedOrientations(), 1 | 8);
}

TEST_F(ScreenManagerTest, BaseSizeAndCursorState)
{
    RecordingScreenManager base;
    base.SetWindowSize(799.5f, 600.4f);
    EXPECT_EQ(base.GetWidth(), 800);
    EXPECT_EQ(base.GetHeight(), 600);
    EXPECT_EQ(base.GetCurrentResolution().refreshRate, 0);

    base.ApplyFullscreen(true);
    EXPECT_EQ(base.calls, (std::vector<std::vector<int32_t>>{{800, 600, 1, 0}}));
    base.ApplyFullscreen(false);
    EXPECT_EQ(base.calls.size(), 1u) << "already windowed";

    base.SetCursorInsideWindow(true);
    EXPECT_TRUE(base.GetCursorInsideWindow());
    base.SetCursorLockAllowed(false);
    EXPECT_FALSE(base.GetCursorLockAllowed());
}

namespace
{
class ScreenBlitTextureTest : public GraphicsTest
{
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        // The screen manager lives in the device layer's state (started at once: the core
        // level has run).
        RegisterDeviceStateStartup();
        InitScreenManager();
    }
    void TearDown() override
    {
        ReleaseScreenManager();
        GraphicsTest::TearDown();
    }
    static int32_t LiveBlitTextures()
    {
        std::vector<int32_t> ids;
        return FindObjectIdsOfClassId(ClassID(LowerResBlitTexture), &ids, false);
    }
};
} // namespace

TEST_F(ScreenBlitTextureTest, TheBlitTextureIsMadeOnceHiddenAndOutlivesTheScreenManager)
{
    EXPECT_EQ(LiveBlitTextures(), 0);
    LowerResBlitTexture* texture = GetScreenManager().GetLowerResBlitTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetHideFlags(), 13u);
    EXPECT_EQ(GetScreenManager().GetLowerResBlitTexture(), texture);
    EXPECT_EQ(LiveBlitTextures(), 1);

    const int32_t id = texture->GetInstanceID();
    ReleaseScreenManager();
    EXPECT_EQ(PPtrToObject(id), texture);

    // A new screen manager makes its own; one destroyed with the engine's objects is made again.
    InitScreenManager();
    LowerResBlitTexture* second = GetScreenManager().GetLowerResBlitTexture();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->GetInstanceID(), id);
    DeleteObject(texture);
    DeleteObject(second);
    LowerResBlitTexture* third = GetScreenManager().GetLowerResBlitTexture();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(LiveBlitTextures(), 1);
    DeleteObject(third);
}
