// Terrain drawing: the shared patch strips, the patch levels chosen and stitched per camera, the
// per-camera renderer sets of a terrain and the patches a camera really draws.

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/TriStripper.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/RendererPropertyBlock.h"
#include "Runtime/Terrain/PatchIndexStripCache.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainStartup.h"
#include "Runtime/Terrain/Tests/TerrainRenderSupport.h"
#include "Runtime/Terrain/Tree.h"
#include "Runtime/Terrain/TreeImposterTexture.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <set>

using Zemra::PatchNode;
using Zemra::TerrainPatchRenderer;

namespace
{
std::set<std::array<uint32_t, 3>> TriangleSet(const std::vector<uint32_t>& list)
{
    std::set<std::array<uint32_t, 3>> triangles;
    for (size_t i = 0; i + 2 < list.size(); i += 3)
    {
        // Rotated so that equal triangles with equal winding compare equal.
        std::array<uint32_t, 3> t{list[i], list[i + 1], list[i + 2]};
        std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
        triangles.insert(t);
    }
    return triangles;
}

bool IsOddBorderVertex(uint32_t v)
{
    const uint32_t i = v / 17;
    const uint32_t j = v % 17;
    const bool onBorder = i == 0 || i == 16 || j == 0 || j == 16;
    const uint32_t along = (i == 0 || i == 16) ? j : i;
    return onBorder && (along % 2) == 1;
}
} // namespace

TEST(PatchIndexStripTest, StripsKeepTheTrianglesOfTheirMaskAndAreSharedAndStable)
{
    Zemra::PatchIndexStripCache strips;
    struct Case
    {
        uint32_t mask;
        size_t triangles;
    };
    // Plain grid 512; each stitched side 18 band triangles and 15 x 2 fewer inner ones per row it
    // removes; corners add their fans. Stitched everywhere: the inner 14 x 14 quads, four bands
    // and four fans of four.
    for (const Case& c :
         {Case{15, 512}, Case{14, 512 - 32 + 18 + 3 + 3}, Case{0, 14 * 14 * 2 + 4 * 18 + 4 * 4}})
    {
        const std::vector<uint32_t> list = Zemra::BuildPatchTriangleList(c.mask);
        EXPECT_EQ(list.size(), 3 * c.triangles) << c.mask;
        uint32_t count = 0;
        const uint16_t* strip = strips.GetPatchIndexStrip(c.mask, count);
        ASSERT_NE(strip, nullptr);
        std::vector<int32_t> back;
        AppendStripAsTriangles(strip, count, back);
        EXPECT_EQ(TriangleSet(std::vector<uint32_t>(back.begin(), back.end())), TriangleSet(list)) << c.mask;
        uint32_t again = 0;
        EXPECT_EQ(strips.GetPatchIndexStrip(c.mask + 16, again), strip);
        EXPECT_EQ(again, count);
    }
    // Stitched everywhere: no odd border vertex is used, and every triangle keeps the winding
    // of the interior (positive area in the i, j plane).
    for (uint32_t v : Zemra::BuildPatchTriangleList(0))
        EXPECT_FALSE(IsOddBorderVertex(v)) << v;
    const std::vector<uint32_t> stitched = Zemra::BuildPatchTriangleList(0);
    for (size_t t = 0; t < stitched.size(); t += 3)
    {
        auto at = [&](size_t k) {
            return std::array<float, 2>{float(stitched[t + k] / 17), float(stitched[t + k] % 17)};
        };
        const auto a = at(0), b = at(1), c = at(2);
        const float cross = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
        EXPECT_LT(cross, 0.0f) << stitched[t] << " " << stitched[t + 1] << " " << stitched[t + 2];
    }
}

TEST_F(TerrainRenderTest, LevelsFollowTheErrorAndTheMaximumLOD)
{
    Zemra::TerrainData& data = NewFlatTerrain(2);
    TerrainPatchRenderer renderer(&data, Vector3f(0, 0, 0), -1);
    ASSERT_EQ(renderer.GetNodes().size(), 21u);
    struct Case
    {
        float lodFactor;
        int32_t maximumLOD;
        size_t drawn;
        int32_t cameraPatchLevel;
    };
    // With a huge factor every patch splits down to the maximum-LOD level; with factor 1 only the
    // patches around the camera (distance 0 inside their box) do: the 4 finest of its quarter and
    // the 3 other quarters.
    for (const Case& c : {Case{1e6f, 100, 1, 2}, Case{1e6f, 1, 4, 1}, Case{1e6f, -3, 16, 0},
                          Case{1e6f, 0, 16, 0}, Case{1.0f, 0, 7, 0}})
    {
        for (PatchNode& node : renderer.GetNodes())
            node.error = 1.0f;
        renderer.PrepareLOD(Vector3f(8, 0, 8), c.lodFactor, c.maximumLOD, 1000.0f);
        EXPECT_EQ(Drawn(renderer).size(), c.drawn) << c.lodFactor << " " << c.maximumLOD;
        const int32_t level = c.cameraPatchLevel;
        EXPECT_EQ(renderer.GetNode(0, 0, level)->state, Zemra::kPatchDrawn)
            << c.lodFactor << " " << c.maximumLOD;
    }
    // Far away with a small error the root alone is drawn, beyond the base-map distance.
    renderer.PrepareLOD(Vector3f(1000, 0, 1000), 1.0f, 0, 10.0f);
    ASSERT_EQ(Drawn(renderer), (std::vector<std::array<int, 3>>{{0, 0, 2}}));
    EXPECT_FALSE(renderer.GetNode(0, 0, 2)->flags & Zemra::kPatchNear);
}

TEST_F(TerrainRenderTest, PatchesTwoLevelsApartAreSplitAlsoAcrossTerrains)
{
    Zemra::TerrainData& data = NewFlatTerrain(3);
    const Vector3f far(-5000, 0, -5000);
    {
        TerrainPatchRenderer renderer(&data, Vector3f(0, 0, 0), -1);
        SplitOnly(renderer, {{0, 0, 3}, {0, 0, 2}, {1, 0, 1}});
        renderer.PrepareLOD(far, 1.0f, 0, 0.0f);
        EXPECT_EQ(renderer.GetNode(2, 0, 1)->state, Zemra::kPatchNotDrawn);
        // (3, 0, 0) borders (4, 0, 0), drawn inside (1, 0, 2): two levels coarser.
        EXPECT_EQ(renderer.EdgeMask(*renderer.GetNode(3, 0, 0)), 1 | 4 | 8);
        renderer.EnforceNeighbourLevels();
        EXPECT_EQ(renderer.GetNode(2, 0, 1)->state, Zemra::kPatchDrawn);
        EXPECT_EQ(renderer.GetNode(1, 0, 2)->state, Zemra::kPatchSplit);
        // Still one level coarser on that side.
        EXPECT_EQ(renderer.EdgeMask(*renderer.GetNode(3, 0, 0)), 1 | 4 | 8);
    }
    TerrainPatchRenderer left(&data, Vector3f(0, 0, 0), -1);
    TerrainPatchRenderer right(&data, Vector3f(128, 0, 0), -1);
    left.SetPatchNeighbours(nullptr, &right, nullptr, nullptr);
    right.SetPatchNeighbours(nullptr, nullptr, nullptr, &left);
    SplitOnly(left, {{0, 0, 3}, {1, 0, 2}, {3, 0, 1}});
    SplitOnly(right, {});
    left.PrepareLOD(far, 1.0f, 0, 0.0f);
    right.PrepareLOD(far, 1.0f, 0, 0.0f);
    EXPECT_EQ(right.GetNode(0, 0, 3)->state, Zemra::kPatchDrawn);
    left.EnforceNeighbourLevels();
    right.EnforceNeighbourLevels();
    EXPECT_EQ(right.GetNode(0, 0, 3)->state, Zemra::kPatchSplit);
    EXPECT_EQ(right.GetNode(0, 0, 2)->state, Zemra::kPatchSplit);
    EXPECT_EQ(right.GetNode(0, 0, 1)->state, Zemra::kPatchDrawn);
    EXPECT_EQ(right.GetNode(1, 0, 2)->state, Zemra::kPatchDrawn);
}

TEST_F(TerrainRenderTest, SetsBelongToCamerasAndGoWhenUnusedOrWhenTheTerrainMoves)
{
    Zemra::TerrainData& data = NewFlatTerrain(1);
    Zemra::GameObject* go = NewGameObject("terrain", Vector3f(0, 0, 0));
    Zemra::TerrainInstance terrain(go);
    terrain.SetTerrainData(&data);
    terrain.OnEnable();
    Zemra::Camera* camera = NewCamera("camera", 0);
    Zemra::RenderManager& renders = Zemra::GetRenderManager();
    renders.SetCurrentCamera(camera);
    Zemra::TerrainManager& manager = *Zemra::GetTerrainManager();

    manager.PrepareTerrainsForCamera(camera->GetCullingMask());
    ASSERT_EQ(terrain.GetRendererSets().size(), 1u);
    EXPECT_EQ(terrain.GetRendererSets()[0].camera, camera);
    EXPECT_NE(terrain.FindPatchRendererForCamera(), nullptr);

    const Zemra::TimeManager* time = Zemra::GetTimeManagerPtr();
    const int32_t frame = time != nullptr ? time->GetFrameCount() : 0;
    for (int32_t age : {100, 101})
    {
        terrain.GetRendererSetForCamera()->lastUsedFrame = frame - age;
        terrain.CollectUnusedRendererSets();
        EXPECT_EQ(terrain.GetRendererSets().size(), age <= 100 ? 1u : 0u) << age;
    }

    // A camera that does not see the terrain's layer gets no set and leaves the terrain out.
    camera->SetCullingMask(~1u);
    manager.PrepareTerrainsForCamera(camera->GetCullingMask());
    EXPECT_TRUE(manager.GetVisibleTerrains().empty());
    EXPECT_EQ(terrain.GetRendererSetForCamera(), nullptr);
    camera->SetCullingMask(~0u);

    manager.PrepareTerrainsForCamera(camera->GetCullingMask());
    const TerrainPatchRenderer* before = terrain.FindPatchRendererForCamera();
    go->QueryTransform()->SetPosition(Vector3f(5, 0, 0));
    manager.PrepareTerrainsForCamera(camera->GetCullingMask());
    ASSERT_NE(terrain.FindPatchRendererForCamera(), nullptr);
    EXPECT_EQ(terrain.FindPatchRendererForCamera()->GetPosition().x, 5.0f);
    EXPECT_EQ(terrain.GetLastPosition().x, 5.0f);
    (void)before;
    terrain.OnDisable();
    EXPECT_TRUE(terrain.GetRendererSets().empty());
}

TEST_F(TerrainRenderTest, ACameraDrawsEveryChosenPatchAndRecyclesItsBuffers)
{
    Zemra::TerrainData& data = NewFlatTerrain(1);
    Zemra::TerrainInstance terrain(NewGameObject("terrain", Vector3f(-16, -10, 0)));
    terrain.SetTerrainData(&data);
    terrain.SetMaterialTemplate(NewMaterial(*NewShader("Terrain Template"), "template")->GetInstanceID());
    terrain.OnEnable();
    Zemra::Camera* camera = NewCamera("camera", 0);
    Zemra::RenderManager& renders = Zemra::GetRenderManager();

    device->ClearLog();
    renders.RenderCameras();
    // A flat terrain has no error: the root patch, seen from 10 units above, with one strip.
    std::vector<std::string> draws = device->Calls("VBO.DrawVBO");
    ASSERT_EQ(draws.size(), 1u);
    uint32_t plain = 0;
    Zemra::GetTerrainManager()->GetPatchIndexStripCache().GetPatchIndexStrip(15, plain);
    EXPECT_EQ(draws[0], "VBO.DrawVBO(0," + std::to_string(plain) + ",1,0,289)");
    EXPECT_EQ(device->Calls("CreateVBO").size(), 1u);

    // Unloading hands the buffers back to the device; the next frame makes and fills them again.
    Zemra::GetTerrainManager()->UnloadTerrainBuffers();
    EXPECT_EQ(device->Calls("DeleteVBO").size(), 1u);
    device->ClearLog();
    renders.RenderCameras();
    EXPECT_EQ(device->Calls("CreateVBO").size(), 1u);
    EXPECT_EQ(device->Calls("VBO.DrawVBO").size(), 1u);
    terrain.OnDisable();
    (void)camera;
}
