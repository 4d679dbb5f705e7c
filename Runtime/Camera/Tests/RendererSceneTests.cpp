#include "Runtime/Camera/Culling/RendererScene.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
const AABB kBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1));

TEST(RendererScene, HandlesOutsideTheNodesAreRejected)
{
    RendererScene scene;
    scene.AddNode(nullptr, 0, kBox);
    LogCapture log;
    EXPECT_EQ(scene.RemoveRenderer(-1), nullptr);
    EXPECT_EQ(scene.RemoveRenderer(1), nullptr);
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.Contains(LogModeError, "Invalid SceneHandle"));
    EXPECT_EQ(scene.GetNodeCount(), 1);
}

TEST(RendererScene, LockedRemovalsWaitForTheUnlock)
{
    RendererScene scene;
    for (int layer = 0; layer < 3; ++layer)
        scene.AddNode(nullptr, layer, kBox);
    scene.LockAddRemove(true);
    scene.RemoveRenderer(0);
    scene.RemoveRenderer(2);
    EXPECT_EQ(scene.GetNodeCount(), 3);
    EXPECT_EQ(scene.GetNode(0).disabled, 1);
    scene.LockAddRemove(false);
    scene.ApplyPendingRemovals();
    EXPECT_EQ(scene.GetNodeCount(), 1);
    EXPECT_EQ(scene.GetPendingRemovalCount(), 0u);
}

TEST(RendererScene, RemovingTheLastNodeMovesNothing)
{
    RendererScene scene;
    scene.AddNode(nullptr, 7, kBox);
    scene.AddNode(nullptr, 8, kBox);
    scene.RemoveRenderer(1);
    ASSERT_EQ(scene.GetNodeCount(), 1);
    EXPECT_EQ(scene.GetNode(0).layer, 7);
}
} // namespace
