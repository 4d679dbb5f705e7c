#include "Runtime/iPhone/ApplicationEvents.h"
#include "Runtime/iPhone/DeviceStartup.h"
#include "Runtime/iPhone/DeviceState.h"
#include "Runtime/iPhone/GameCenter.h"
#include "Runtime/iPhone/TouchToMouse.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/StartupDriver.h"

#include <gtest/gtest.h>

#include <string>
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
// touch-to-mouse slot) is gone when it starts again.
TEST(DeviceRestartTest, StartingAgainFindsNothingOfTheFirstRun)
{
    CurrentThread::RecordMainThread();
    int handedOver = 0;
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
        GameCenter::DispatchQueuedCallbacks();
        SetApplicationEventInvoker(&RecordEvent);
        DeliverApplicationEvents();
        EXPECT_TRUE(gDelivered.empty());

        // Left for a next frame that never comes.
        SetDisplaysUpdatedEvent();
        GameCenter::ShowDefaultAchievementBanner(true);
        GameCenter::HandOverToMainThread([&handedOver] { ++handedOver; });
        StartupDriver::Shutdown();
        EXPECT_EQ(GetDeviceState(), nullptr);
    }
    EXPECT_EQ(handedOver, 0);
}
