// Baked occlusion in camera culling: a scene's baked data bound to the renderer registry
// (static nodes at the baked objects' handles, placeholders, rebinding when the scene goes),
// a wall that hides what stands behind it, a door portal opened and closed, and the stored
// form of the scene settings.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/OcclusionArea.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "platform/occlusion-kit/OcclusionKit.h"
#include "testing/LogCapture.h"
#include "testing/render/RenderFixture.h"

#include <gmock/gmock.h>

using namespace Zemra;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace
{
OcclusionKit::Box KitBox(const AABB& box)
{
    return ToOcclusionBox(box);
}

OcclusionKit::Box MakeBox(float x0, float y0, float z0, float x1, float y1, float z1)
{
    OcclusionKit::Box box;
    box.min[0] = x0, box.min[1] = y0, box.min[2] = z0;
    box.max[0] = x1, box.max[1] = y1, box.max[2] = z1;
    return box;
}
} // namespace

// A camera at the origin looking along +z into a 20 x 20 room split at z = 5 by a wall (flat
// quads), a crate in front of it and one behind, and one more renderer behind it that was not
// baked.
class OcclusionCullingTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        material = NewMaterial(*NewShader("Test/Opaque"), "m");
        camera = NewCamera("camera", 0);
        front = NewQuad("front", material, Vector3f(-0.5f, -0.5f, 3));
        behind = NewQuad("behind", material, Vector3f(-0.5f, -0.5f, 8));
        loose = NewQuad("loose", material, Vector3f(1, -0.5f, 9));
    }
    void TearDown() override
    {
        SetGameManager(ManagerContext_SceneSettings, nullptr);
        RenderTest::TearDown();
    }

    MeshRenderer* Wall(const char* name, float x0, float y0, float x1, float y1)
    {
        MeshRenderer* wall = NewQuad(name, material, Vector3f(x0, y0, 5));
        wall->GetGameObject().QueryTransform()->SetLocalScale(Vector3f(x1 - x0, y1 - y0, 1));
        return wall;
    }

    // Bakes the renderers (user index = their place in the list) and the portals into the scene
    // settings of the loaded scene, and lets the registry bind it as the render manager does.
    void Bake(const std::vector<MeshRenderer*>& renderers, const std::vector<OcclusionPortal*>& portals = {})
    {
        UpdatePendingRenderers();
        GetRendererScene().ApplyDirtyBounds();
        OcclusionKit::BakeInput input;
        input.viewVolumes = {MakeBox(-10, -10, -1, 10, 10, 11)};
        std::vector<PPtr<Renderer>> table;
        for (MeshRenderer* renderer : renderers)
        {
            input.objects.push_back({KitBox(renderer->GetWorldAABB()), int32_t(table.size())});
            table.emplace_back(renderer);
        }
        std::vector<PPtr<OcclusionPortal>> portalTable;
        for (OcclusionPortal* portal : portals)
        {
            const Vector3f centre =
                portal->GetGameObject().QueryTransform()->GetPosition() + portal->GetCenter();
            input.portals.push_back(
                {KitBox(AABB(centre, portal->GetSize() * 0.5f)), int32_t(table.size() + portalTable.size())});
            portalTable.emplace_back(portal);
        }
        const OcclusionKit::BakeResult baked = OcclusionKit::Bake(input);
        ASSERT_EQ(baked.error, "");
        settings = static_cast<SceneSettings*>(Create(ClassID(SceneSettings)));
        ASSERT_TRUE(settings->SetBakedData(baked.bytes, table, portalTable));
        SetGameManager(ManagerContext_SceneSettings, settings);
        settings->AwakeAfterLoad(kDidLoadFromDisk);
        GetRendererScene().RebuildOcclusionIfNeeded();
    }

    std::vector<std::string> Seen()
    {
        CullResults results;
        camera->Cull(results);
        EXPECT_TRUE(results.valid);
        std::vector<std::string> names;
        for (const VisibleNode& node : results.visibleNodes)
            names.push_back(static_cast<Renderer*>(node.renderer)->GetGameObject().GetName());
        return names;
    }

    Material* material = nullptr;
    Camera* camera = nullptr;
    MeshRenderer* front = nullptr;
    MeshRenderer* behind = nullptr;
    MeshRenderer* loose = nullptr;
    SceneSettings* settings = nullptr;
};

TEST_F(OcclusionCullingTest, AWallHidesTheRenderersBehindItFromACameraInFront)
{
    MeshRenderer* wall = Wall("wall", -10, -10, 10, 10);
    Bake({front, wall, behind});
    RendererScene& scene = GetRendererScene();
    ASSERT_EQ(scene.GetStaticNodeCount(), 3);
    // The baked objects stand at their handles, the renderer that was not baked after them.
    EXPECT_EQ(front->GetSceneHandle(), 0);
    EXPECT_EQ(wall->GetSceneHandle(), 1);
    EXPECT_EQ(behind->GetSceneHandle(), 2);
    EXPECT_EQ(loose->GetSceneHandle(), 3);

    EXPECT_THAT(Seen(), ElementsAre("front", "wall"));
    camera->SetOcclusionCulling(false);
    EXPECT_THAT(Seen(), ElementsAre("front", "wall", "behind", "loose"));
    camera->SetOcclusionCulling(true);

    // From behind the wall the far side shows and the front is behind the camera.
    camera->GetGameObject().QueryTransform()->SetPosition(Vector3f(0, 0, 6));
    EXPECT_THAT(Seen(), ElementsAre("behind", "loose"));
}

TEST_F(OcclusionCullingTest, ADoorPortalShowsWhatIsBehindItOnlyWhileOpen)
{
    std::vector<MeshRenderer*> walls = {Wall("left", -10, -10, -2, 10), Wall("right", 2, -10, 10, 10),
                                        Wall("top", -2, 2, 2, 10), Wall("bottom", -2, -10, 2, -2)};
    GameObject* door = NewGameObject("door", Vector3f(0, 0, 5));
    auto* portal = Add<OcclusionPortal>(door, ClassID(OcclusionPortal));
    portal->SetSize(Vector3f(4, 4, 0.5f));
    std::vector<MeshRenderer*> baked = {front, behind};
    baked.insert(baked.end(), walls.begin(), walls.end());
    Bake(baked, {portal});
    EXPECT_EQ(portal->GetPortalIndex(), 0);
    EXPECT_TRUE(GetRendererScene().IsPortalOpen(0));
    EXPECT_THAT(Seen(), UnorderedElementsAre("front", "behind", "left", "right", "top", "bottom", "loose"));

    portal->SetOpen(false);
    portal->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_FALSE(GetRendererScene().IsPortalOpen(0));
    EXPECT_THAT(Seen(), UnorderedElementsAre("front", "left", "right", "top", "bottom"));

    // A deactivated portal never blocks.
    door->Deactivate(0);
    EXPECT_TRUE(GetRendererScene().IsPortalOpen(0));
    EXPECT_THAT(Seen(), UnorderedElementsAre("front", "behind", "left", "right", "top", "bottom", "loose"));

    LogCapture log;
    GetRendererScene().SetPortalOpen(1, true);
    EXPECT_TRUE(log.Contains(LogModeError, "Invalid portal index"));
}

TEST_F(OcclusionCullingTest, BakedObjectsWithoutRenderersKeepTheirSlotsUntilTheSceneGoes)
{
    MeshRenderer* wall = Wall("wall", -10, -10, 10, 10);
    Bake({front, wall, behind});
    RendererScene& scene = GetRendererScene();
    // A renderer that leaves the scene leaves its static slot empty; nothing else moves.
    front->GetGameObject().Deactivate(0);
    UpdatePendingRenderers();
    EXPECT_EQ(scene.GetNodeCount(), 4);
    EXPECT_EQ(scene.GetNode(0).renderer, nullptr);
    EXPECT_EQ(wall->GetSceneHandle(), 1);
    EXPECT_THAT(Seen(), ElementsAre("wall"));

    // The scene's settings go: the registry drops the binding and its placeholders, and
    // culls by the frustum again.
    Delete(settings);
    settings = nullptr;
    SetGameManager(ManagerContext_SceneSettings, nullptr);
    scene.RebuildOcclusionIfNeeded();
    EXPECT_EQ(scene.GetStaticNodeCount(), 0);
    EXPECT_EQ(scene.GetNodeCount(), 3);
    EXPECT_THAT(Seen(), UnorderedElementsAre("wall", "behind", "loose"));
}

TEST_F(OcclusionCullingTest, TheStoredFormKeepsTheKitsBytesAndRefusesOutdatedData)
{
    Bake({front, behind});
    std::vector<uint8_t> written;
    MemoryCacheWriter sink(written);
    WriteTransfer write(0);
    write.SetOutput(&sink);
    settings->TransferWrite(write);
    (void)write.CompleteWriting();

    auto* read = static_cast<SceneSettings*>(Create(ClassID(SceneSettings)));
    {
        MemoryCacheReader source(written);
        ReadTransfer transfer(0);
        transfer.SetInput(&source, 0, written.size());
        read->TransferRead(transfer);
        EXPECT_EQ(transfer.EndReading(), written.size());
    }
    ASSERT_NE(read->GetBakedData(), nullptr);
    EXPECT_EQ(read->GetBakedData()->GetBytes(), settings->GetBakedData()->GetBytes());
    EXPECT_EQ(read->GetPVSObjects().size(), 2u);

    // Data of another version: a warning, and the scene loads without occlusion data.
    std::vector<uint8_t> outdated = settings->GetBakedData()->GetBytes();
    outdated[4] = 9;
    LogCapture log;
    EXPECT_FALSE(read->SetBakedData(outdated, {}, {}));
    EXPECT_TRUE(log.Contains(
        LogModeWarning, "Loading deprecated Occlusion Culling is not supported. Please rebake the occlusion "
                        "culling data."));
    EXPECT_EQ(read->GetBakedData(), nullptr);
    // Bytes the kit cannot read at all give no data, silently.
    log.Clear();
    EXPECT_FALSE(read->SetBakedData({1, 2, 3}, {}, {}));
    EXPECT_EQ(log.Count(), 0u);
}
