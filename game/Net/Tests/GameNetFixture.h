#pragma once
// The network layer started through its start-up step for each test and stopped after it, so
// every test begins with a fresh connection manager, queue, router and global records.

#include "base/Utilities/StartupDriver.h"
#include "game/Net/NetStartup.h"

#include <gtest/gtest.h>

class GameNetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterGameNetStartup();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::Scripting));
    }
    void TearDown() override { StartupDriver::Shutdown(); }
};
