#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/RaycastInterface.h"
#include "Runtime/GameCode/TagManager.h"
#include "base/Utilities/StartupDriver.h"

#include <gtest/gtest.h>

using namespace Zemra;

namespace
{
void StartGameCode()
{
    RegisterObjectModelStartup();
    RegisterGameCodeStartup();
    ASSERT_TRUE(StartupDriver::Run(StartupLevel::GameCode));
}
} // namespace

// What one run of the area leaves (a user tag, a filled module slot) is
// gone when the area starts again, and nothing is reachable between the runs.
TEST(GameCodeRestartTest, StartingAgainFindsNothingOfTheFirstRun)
{
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        StartGameCode();
        EXPECT_EQ(TagManager::StringToTag("Restarted"), -1);
        EXPECT_EQ(GetRaycastInterface(), nullptr);
        ASSERT_NE(GetBehaviourManagerPtr(), nullptr);
        ASSERT_NE(GetActiveGameObjectLists(), nullptr);

        TagManager::RegisterTag(20000, "Restarted");
        EXPECT_EQ(TagManager::StringToTag("Restarted"), 20000);
        // The slot is only stored, never called here.
        SetRaycastInterface(reinterpret_cast<IRaycast*>(&run));
        EXPECT_EQ(GetRaycastInterface(), reinterpret_cast<IRaycast*>(&run));

        StartupDriver::Shutdown();
        EXPECT_EQ(GetBehaviourManagerPtr(), nullptr);
        EXPECT_EQ(GetActiveGameObjectLists(), nullptr);
        EXPECT_EQ(GetRaycastInterface(), nullptr);
        EXPECT_EQ(TagManager::StringToTag("Restarted"), -1);
    }
}
