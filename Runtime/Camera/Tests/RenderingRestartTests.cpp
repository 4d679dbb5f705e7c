#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Camera/CameraStartup.h"
#include "Runtime/Camera/Culling/LODGroup.h"
#include "Runtime/Camera/RenderLoops/MeshDrawRoutine.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GameCode/GameObject.h"
#include "base/Utilities/StartupDriver.h"

#include <gtest/gtest.h>

namespace
{
void DrawNothing(Object&, const Matrix4x4f&, const VertexChannelMap&) {}
} // namespace

// What one run of the rendering area leaves (a filled draw routine slot, its render and LOD
// managers) is gone when it stops, and the next run starts with empty slots.
TEST(RenderingRestartTest, StartingAgainFindsNothingOfTheFirstRun)
{
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        RegisterObjectModelStartup();
        Zemra::RegisterGameCodeStartup();
        Zemra::RegisterCameraStartup();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::Objects));
        EXPECT_TRUE(Zemra::RenderManagerExists());
        EXPECT_TRUE(Zemra::LODGroupManagerExists());
        EXPECT_EQ(Zemra::GetDrawMeshRoutine(), nullptr);
        Zemra::SetDrawMeshRoutine(&DrawNothing);
        EXPECT_EQ(Zemra::GetDrawMeshRoutine(), &DrawNothing);
        StartupDriver::Shutdown();
        EXPECT_FALSE(Zemra::RenderManagerExists());
        EXPECT_FALSE(Zemra::LODGroupManagerExists());
        EXPECT_EQ(Zemra::GetDrawMeshRoutine(), nullptr);
    }
}
