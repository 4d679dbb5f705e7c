#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/DynamicsStartup.h"
#include "Runtime/Dynamics/DynamicsState.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "base/Utilities/StartupDriver.h"

#include <gtest/gtest.h>

// What one run of the 3D physics area leaves (its world, controller manager and module, the
// cloth generator's draws, the ray-cast list) is gone when it starts again.
TEST(DynamicsRestartTest, StartingAgainFindsNothingOfTheFirstRun)
{
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        Zemra::RegisterDynamicsStartup();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::GameCode));
        Zemra::DynamicsState* area = Zemra::GetDynamicsState();
        ASSERT_NE(area, nullptr);
        EXPECT_NE(Zemra::GetDynamicsScene(), nullptr);
        EXPECT_NE(area->controllers, nullptr);
        EXPECT_NE(area->module, nullptr);
        // The generator starts at zero each run; a run that kept it would go on from the draws.
        EXPECT_EQ(area->clothRandom.x | area->clothRandom.y | area->clothRandom.z | area->clothRandom.w, 0u);
        EXPECT_TRUE(area->raycastAllHits.empty());
        Zemra::Cloth::ResetRandomAcceleration();
        area->clothRandom.Next();
        area->raycastAllHits.emplace_back();
        StartupDriver::Shutdown();
        EXPECT_EQ(Zemra::GetDynamicsState(), nullptr);
        EXPECT_EQ(Zemra::GetDynamicsScene(), nullptr);
        EXPECT_EQ(Zemra::GetPhysicsSDK(), nullptr);
    }
}
