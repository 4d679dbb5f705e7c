#include "Runtime/iPhone/ApplicationEvents.h"

#include "Runtime/iPhone/DeviceState.h"
#include "base/Utilities/StartupDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> gCalls;

void RecordCall(const char* className, const char* methodName)
{
    gCalls.push_back(std::string(className) + "." + methodName);
}

class ApplicationEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterDeviceStateStartup();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::Core));
        gCalls.clear();
        SetApplicationEventInvoker(&RecordCall);
    }
    void TearDown() override { StartupDriver::Shutdown(); }
};
} // namespace

TEST_F(ApplicationEventsTest, EventsOfOneFrameAreCoalescedAndFiredInTableOrder)
{
    SetInterstitialLoadedEvent();
    SetDisplaysUpdatedEvent();
    SetDisplaysUpdatedEvent();
    SetBannerLoadedEvent();
    EXPECT_TRUE(gCalls.empty()) << "nothing runs before the frame";

    DeliverApplicationEvents();
    EXPECT_EQ(gCalls,
              (std::vector<std::string>{"Display.FireDisplaysUpdated", "ADBannerView.FireBannerWasLoaded",
                                        "ADInterstitialAd.FireInterstitialWasLoaded"}));
    gCalls.clear();
    DeliverApplicationEvents();
    EXPECT_TRUE(gCalls.empty());

    SetBannerClickedEvent();
    DeliverApplicationEvents();
    EXPECT_EQ(gCalls, std::vector<std::string>{"ADBannerView.FireBannerWasClicked"});
}

TEST_F(ApplicationEventsTest, EventsRaisedWithoutTheBridgeAreCleared)
{
    SetApplicationEventInvoker(nullptr);
    SetDisplaysUpdatedEvent();
    DeliverApplicationEvents();
    SetApplicationEventInvoker(&RecordCall);
    DeliverApplicationEvents();
    EXPECT_TRUE(gCalls.empty());
}
