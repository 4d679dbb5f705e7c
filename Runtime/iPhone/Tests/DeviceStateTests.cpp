#include "Runtime/iPhone/ApplicationEvents.h"
#include "Runtime/iPhone/DeviceStartup.h"
#include "Runtime/iPhone/DeviceState.h"
#include "Runtime/iPhone/GameCenter.h"
#include "Runtime/iPhone/HardwareStatistics.h"
#include "Runtime/iPhone/PlayerPrefsIPhone.h"
#include "Runtime/iPhone/ScreenManager.h"
#include "Runtime/iPhone/SendMessageQueue.h"
#include "Runtime/iPhone/TouchToMouse.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/LogCapture.h"
#include "testing/stats-sender/RecordingStatsSender.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
std::vector<std::string> gDelivered;

void RecordEvent(const char* className, const char* methodName)
{
    gDelivered.push_back(std::string(className) + "." + methodName);
}
} // namespace

// What one run of the device layer leaves (raised events, Game Center's queue and choices, the
// screen manager, a queued send-message, the touch-to-mouse slot, the hardware report's sender, a
// preference not written to a file) is gone when it starts again.
TEST(DeviceStateTest, StartingAgainFindsNothingOfTheFirstRun)
{
    CurrentThread::RecordMainThread();
    int handedOver = 0;
    HardwareStatsTesting::RecordingSender sender;
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        gDelivered.clear();
        RegisterDeviceStartup();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::Core));
        ASSERT_NE(GetDeviceState(), nullptr);
        EXPECT_FALSE(HasApplicationEventInvoker());
        EXPECT_FALSE(GameCenter::GetShowDefaultAchievementBanner());
        EXPECT_EQ(GetTouchMouseInput(), nullptr);
        EXPECT_EQ(GetScreenManagerPtr(), nullptr);
        EXPECT_EQ(GetSendMessageQueue().GetCount(), 0u);
        EXPECT_FALSE(HasHardwareStatsSender());
        EXPECT_FALSE(PlayerPrefsIPhone::HasKey("left"));
        GameCenter::DispatchQueuedCallbacks();
        SetApplicationEventInvoker(&RecordEvent);
        DeliverApplicationEvents();
        EXPECT_TRUE(gDelivered.empty());

        // Left for a next frame that never comes.
        SetDisplaysUpdatedEvent();
        GameCenter::ShowDefaultAchievementBanner(true);
        GameCenter::HandOverToMainThread([&handedOver] { ++handedOver; });
        InitScreenManager();
        ASSERT_NE(GetScreenManagerPtr(), nullptr);
        ZemraSendMessage("Hud", "Ping", "never delivered");
        SetHardwareStatsSender(&sender);
        EXPECT_TRUE(PlayerPrefsIPhone::SetString("left", "by the run"));
        StartupDriver::Shutdown();
        EXPECT_EQ(GetDeviceState(), nullptr);
    }
    EXPECT_EQ(handedOver, 0);
    SetHardwareStatsSender(&sender);
    EXPECT_FALSE(HasHardwareStatsSender()) << "kept outside a run";
    EXPECT_FALSE(PlayerPrefsIPhone::SetString("left", "outside")) << "no store outside a run";
    EXPECT_EQ(PlayerPrefsIPhone::GetString("left", "none"), "none");
}

// The device layer's per-frame entry points say so in debug builds when another thread calls.
TEST(DeviceStateTest, FrameEntryPointsReportAnotherThread)
{
#if !ZEMRA_DEBUG_CHECKS
    GTEST_SKIP() << "the thread check is a debug build's";
#endif
    CurrentThread::RecordMainThread();
    RegisterDeviceStateStartup();
    ASSERT_TRUE(StartupDriver::Run(StartupLevel::Core));
    struct Case
    {
        const char* name;
        void (*call)();
    };
    const Case cases[] = {
        {"DeliverApplicationEvents", &DeliverApplicationEvents},
        {"GameCenter::DispatchQueuedCallbacks", &GameCenter::DispatchQueuedCallbacks},
        {"SimulateMouseWithTouches", &SimulateMouseWithTouches},
        {"ApplyShellPointerAndKeys", &ApplyShellPointerAndKeys},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        c.call();
        EXPECT_EQ(log.Count(), 0u) << c.name;
        EXPECT_DEATH(std::thread(c.call).join(), std::string(c.name) + " is for the main thread only")
            << c.name;
    }
    StartupDriver::Shutdown();
}
