#pragma once
// The immediate GUI started for one test through its start-up (no window, no device) and
// stopped after it: a fresh GUI state, manager and event queue each time.

#include "Runtime/IMGUI/IMGUIStartup.h"
#include "base/Utilities/StartupDriver.h"

#include <gtest/gtest.h>

class IMGUITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Zemra::RegisterIMGUIStartup();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::GameCode));
    }
    void TearDown() override { StartupDriver::Shutdown(); }
};
