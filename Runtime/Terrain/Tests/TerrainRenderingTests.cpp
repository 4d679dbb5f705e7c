// Terrain drawing: the shared patch strips, the patch levels chosen and stitched per camera, the
// per-camera renderer sets of a terrain and the patches a camera really draws.

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/TriStripper.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/RendererPropertyBlock.h"
#include "Runtime/Terrain/PatchIndexStrips.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainStartup.h"
#include "Runtime/Terrain/Tree.h"
#include "Runtime/Terrain/TreeImposterTexture.h"
#include "testing/LogCapture.h"
#include "testing/render/RenderFixture.h"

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
    struct Case
    {
        uint32_t mask;
        size_t triangles;
    };
    // Plain grid 512; each stitched side 18 band triangles and 15 x 2 fewer inner ones per row it
    // removes; corners add their fans.
    for (const Case& c : {Case{15, 512}, Case{14, 512 - 32 + 18 + 3 + 3}, Case{0, 0}})
    {
        const std::vector<uint32_t> list = Zemra::BuildPatchTriangleList(c.mask);
        if (c.triangles != 0)
            EXPECT_EQ(list.size(), 3 * c.triangles) << c.mask;
        uint32_t count = 0;
        const uint16_t* strip = Zemra::GetPatchIndexStrip(c.mask, count);
        ASSERT_NE(strip, nullptr);
        std::vector<int32_t> back;
        AppendStripAsTriangles(strip, count, back);
        EXPECT_EQ(TriangleSet(std::vector<uint32_t>(back.begin(), back.end())), TriangleSet(list)) << c.mask;
        uint32_t again = 0;
        EXPECT_EQ(Zemra::GetPatchIndexStrip(c.mask + 16, again), strip);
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

class TerrainRenderTest : public RenderTest
{
protected:
    void ProvideAreas() override
    {
        RenderTest::ProvideAreas();
        Zemra::RegisterTerrainStartup();
    }
    void SetUp() override
    {
        RenderTest::SetUp();
        // The built-in textures made while starting hold the first run-time IDs the object-model
        // fixture hands out again; terrains resolve their assets by ID, so start beyond them.
        SetInstanceIdCounterForTests(-100000);
    }

    // A flat terrain asset of 16 x 2^levels + 1 samples per edge, 1 unit per sample.
    Zemra::TerrainData& NewFlatTerrain(int32_t levels)
    {
        auto& data = *static_cast<Zemra::TerrainData*>(Create(ClassID(TerrainData)));
        const int32_t edge = (16 << levels) + 1;
        data.GetHeightmap().SetGrid(std::vector<int16_t>(size_t(edge * edge), 0), edge, edge, levels,
                                    Vector3f(1, 100, 1));
        std::vector<int32_t> refreshed;
        data.GetHeightmap().RefreshInvalidPatches(refreshed);
        return data;
    }

    // Every node error 0 (drawn as coarse as allowed) except the listed ones (+infinity: split).
    static void SplitOnly(TerrainPatchRenderer& renderer, std::initializer_list<std::array<int, 3>> split)
    {
        for (PatchNode& node : renderer.GetNodes())
            node.error = 0.0f;
        for (const auto& n : split)
            renderer.GetNode(n[0], n[1], n[2])->error = std::numeric_limits<float>::infinity();
    }

    static std::vector<std::array<int, 3>> Drawn(TerrainPatchRenderer& renderer)
    {
        std::vector<std::array<int, 3>> drawn;
        for (const PatchNode& node : renderer.GetNodes())
            if (node.state == Zemra::kPatchDrawn)
                drawn.push_back({node.x, node.y, node.level});
        return drawn;
    }
};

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

TEST_F(TerrainRenderTest, AddingTheFirstTreeRebuildsTheTreeRendererLaterOnesAreInjected)
{
    Zemra::TerrainData& data = NewFlatTerrain(0);
    data.GetTreeDatabase().GetTreePrototypes().resize(1);
    Zemra::TerrainInstance terrain(NewGameObject("terrain", Vector3f(10, 0, 0)));
    terrain.SetTerrainData(&data);
    Zemra::GetRenderManager().SetCurrentCamera(NewCamera("camera", 0));
    ASSERT_NE(terrain.GetRendererSetForCamera(), nullptr);
    Zemra::TreeInstance tree;
    tree.position = Vector3f(0.5f, 0, 0.25f);
    Zemra::TerrainTreeRenderer* first = terrain.GetRendererSets()[0].treeRenderer.get();
    terrain.AddTreeInstance(tree);
    Zemra::TerrainTreeRenderer* second = terrain.GetRendererSets()[0].treeRenderer.get();
    EXPECT_NE(second, first);
    ASSERT_EQ(second->GetTreePositions().size(), 1u);
    EXPECT_EQ(second->GetTreePositions()[0].x, 10 + 0.5f * 16);
    EXPECT_EQ(second->GetTreePositions()[0].z, 0.25f * 16);
    terrain.AddTreeInstance(tree);
    EXPECT_EQ(terrain.GetRendererSets()[0].treeRenderer.get(), second);
    EXPECT_EQ(second->GetTreePositions().size(), 2u);
    EXPECT_EQ(second->GetReloadCount(), 0);
    terrain.RemoveTrees(Vector2f(0.5f, 0.25f), 0.1f, -1);
    EXPECT_EQ(second->GetReloadCount(), 1);
    EXPECT_TRUE(second->GetTreePositions().empty());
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
    Zemra::GetPatchIndexStrip(15, plain);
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

TEST_F(TerrainRenderTest, TreePrototypesTakeTheirSizeFromTheMeshAndCopyEveryMaterial)
{
    auto* propertied = static_cast<Shader*>(Create(ClassID(Shader)));
    propertied->SetScript(
        "Shader \"Tree Leaves\" { Properties { _Color (\"Tint\", Color) = (1, 0.5, 0.25, 1) "
        "_Cutoff (\"Cut\", Float) = 0.25 } SubShader { " +
        RenderTesting::ProgramPass() + " } }");
    Material* leaves = NewMaterial(*propertied, "leaves");
    Material* bark = NewMaterial(*NewShader("Tree Bark"), "bark");
    Zemra::MeshRenderer* renderer = NewQuad("tree", bark, Vector3f(0, 0, 0));
    renderer->SetMaterialCount(3);
    for (int i = 0; i < 3; ++i)
        renderer->SetMaterial(i, MaterialPPtr((i == 1 ? leaves : bark)->GetInstanceID()));
    Mesh* mesh = renderer->GetGameObject().QueryComponent<Zemra::MeshFilter>()->GetSharedMeshPPtr();
    mesh->SetBounds(AABB(Vector3f(0, 5, 0), Vector3f(2, 5, 3)));

    Zemra::TerrainData& data = NewFlatTerrain(0);
    data.SetName("forest");
    Zemra::TreePrototype prototype;
    prototype.prefab = &renderer->GetGameObject();
    prototype.bendFactor = 0.5f;
    Zemra::TreeDatabase::Prototype prepared;
    {
        LogCapture log;
        prepared.Set(prototype, data, prototype.bendFactor);
        // No shader here has a billboard variant.
        EXPECT_TRUE(log.Contains(LogModeWarning, "The tree tree must use the Nature/Soft Occlusion shader."));
    }
    ASSERT_EQ(prepared.materials.size(), 3u);
    EXPECT_EQ(prepared.imposterMaterials.size(), 3u);
    EXPECT_EQ(prepared.halfOverCutoff, (std::vector<float>{1.0f, 2.0f, 1.0f}));
    EXPECT_EQ(prepared.materialColors[1].g, 0.5f);
    EXPECT_EQ(prepared.materialColors[0].g, 1.0f);
    EXPECT_STREQ(prepared.materials[1]->GetName(), "leaves");
    EXPECT_NE(prepared.materials[1], leaves);
    EXPECT_FLOAT_EQ(prepared.treeHeight, 10.0f);
    EXPECT_FLOAT_EQ(prepared.treeVisibleHeight, 10.0f);
    EXPECT_FLOAT_EQ(prepared.treeWidth, 5.7f);
    EXPECT_FLOAT_EQ(prepared.treeAspectRatio, 0.57f);
    EXPECT_EQ(prepared.bendFactor, 0.5f);

    // Preparing again replaces the copies; bounds off the pivot widen the tree.
    const int32_t firstCopy = prepared.materials[0]->GetInstanceID();
    mesh->SetBounds(AABB(Vector3f(4, 1, 0), Vector3f(1, 1, 1)));
    {
        LogCapture quiet;
        prepared.Set(prototype, data, 0.5f);
    }
    EXPECT_EQ(static_cast<Object*>(PPtr<Object>(firstCopy)), nullptr);
    EXPECT_FLOAT_EQ(prepared.treeWidth, 9.5f);

    Zemra::TreeDatabase::Prototype missing;
    LogCapture log;
    missing.Set(Zemra::TreePrototype(), data, 1.0f);
    EXPECT_TRUE(log.Contains(LogModeError,
                             "A tree couldn't be loaded because the prefab is missing.\nPlease select "
                             "any instance of the forest asset"));
    EXPECT_EQ(missing.treeHeight, 1.0f);
    EXPECT_TRUE(missing.materials.empty());
}

TEST(TreeImposterTest, StripsShareTheNearestPowerOfTwoWidth)
{
    const Zemra::ImposterLayout three = Zemra::ComputeImposterLayout({1.0f, 1.0f, 0.5f});
    EXPECT_EQ(three.width, 512u);
    ASSERT_EQ(three.strips.size(), 3u);
    EXPECT_FLOAT_EQ(three.strips[0].x, 1.0f / 512);
    EXPECT_FLOAT_EQ(three.strips[0].width, 256.0f / 643 - 2.0f / 512);
    EXPECT_FLOAT_EQ(three.strips[2].x, 512.0f / 643 + 1.0f / 512);
    EXPECT_FLOAT_EQ(three.strips[2].width, 128.0f / 643 - 2.0f / 512);
    EXPECT_EQ(Zemra::ComputeImposterLayout(std::vector<float>(30, 1.0f)).width, 2048u);
    // Wider than high counts as square.
    EXPECT_EQ(Zemra::ComputeImposterLayout({3.0f}).width, 256u);
}

TEST(TreeImposterTest, OnlyATurnOfATenthOfADegreeRendersAndASteadyViewGetsMipMaps)
{
    Zemra::TreeImposterTexture imposters(nullptr);
    const float tenth = 0.0017453292f;
    auto first = imposters.UpdateImposters(0.0f, 0.0f);
    EXPECT_TRUE(first.render);
    EXPECT_TRUE(first.switchedTexture);
    EXPECT_FALSE(imposters.IsUsingMipMaps());
    EXPECT_FALSE(imposters.UpdateImposters(0.0f, 0.9f * tenth).render);
    EXPECT_TRUE(imposters.UpdateImposters(0.0f, tenth).render);
    for (int frame = 0; frame < 16; ++frame)
        EXPECT_FALSE(imposters.UpdateImposters(0.0f, tenth).render) << frame;
    auto steady = imposters.UpdateImposters(0.0f, tenth);
    EXPECT_TRUE(steady.render);
    EXPECT_TRUE(steady.switchedTexture);
    EXPECT_TRUE(imposters.IsUsingMipMaps());
    EXPECT_FALSE(imposters.UpdateImposters(0.0f, tenth).render);
    // Whole turns do not count.
    EXPECT_FALSE(imposters.UpdateImposters(0.0f, tenth + 2.0f * 3.14159265f).render);
    auto turned = imposters.UpdateImposters(0.5f, tenth);
    EXPECT_TRUE(turned.render);
    EXPECT_TRUE(turned.switchedTexture);
    EXPECT_FALSE(imposters.IsUsingMipMaps());

    float pitchFactor = 0.0f;
    float upFactor = 0.0f;
    struct Case
    {
        float pitch;
        float pitchFactor;
        float upFactor;
    };
    for (const Case& c : {Case{0.0f, 0.0f, 0.1f}, Case{3.14159265f / 2, 1.0f, 1.0f}})
    {
        imposters.UpdateImposters(c.pitch, 0.0f);
        imposters.GetBillboardFactors(pitchFactor, upFactor);
        EXPECT_NEAR(pitchFactor, c.pitchFactor, 1e-5f) << c.pitch;
        EXPECT_NEAR(upFactor, c.upFactor, 1e-5f) << c.pitch;
    }
}

TEST_F(TerrainRenderTest, TreesAreGroupedInLeavesOfAtMost500WherePositionsDiffer)
{
    Zemra::TerrainData& data = NewFlatTerrain(0);
    Zemra::TreeDatabase& trees = data.GetTreeDatabase();
    trees.GetTreePrototypes().resize(1);
    auto plant = [&](size_t count, bool spread)
    {
        trees.GetInstances().clear();
        for (size_t i = 0; i < count; ++i)
        {
            Zemra::TreeInstance tree;
            tree.position = Vector3f(spread ? float(i) / float(count) : 0.5f, 0, 0.5f);
            trees.GetInstances().push_back(tree);
        }
    };
    struct Case
    {
        size_t count;
        bool spread;
        bool split;
    };
    for (const Case& c : {Case{500, true, false}, Case{501, true, true}, Case{501, false, false}})
    {
        plant(c.count, c.spread);
        Zemra::TerrainTreeRenderer renderer(&trees, Vector3f(0, 0, 0), -1);
        ASSERT_NE(renderer.GetPartition(), nullptr);
        EXPECT_EQ(!renderer.GetPartition()->IsLeaf(), c.split) << c.count << " " << c.spread;
        if (c.split)
            EXPECT_EQ(renderer.GetPartition()->left->trees.size() +
                          renderer.GetPartition()->right->trees.size(),
                      c.count);
    }

    // A new tree joins its leaf unless the leaf already holds 1000; then everything is rebuilt.
    for (size_t held : {999u, 1000u})
    {
        plant(held, false);
        Zemra::TerrainTreeRenderer renderer(&trees, Vector3f(0, 0, 0), -1);
        Zemra::TreeInstance apart;
        apart.position = Vector3f(0.9f, 0, 0.5f);
        trees.GetInstances().push_back(apart);
        renderer.InjectTree();
        EXPECT_EQ(renderer.GetPartition()->IsLeaf(), held == 999u) << held;
        EXPECT_EQ(renderer.GetTreePositions().size(), held + 1);
    }
}

TEST_F(TerrainRenderTest, ATreeGivesItsMeshRendererOnlyTheWind)
{
    Zemra::MeshRenderer* renderer =
        NewQuad("tree", NewMaterial(*NewShader("Bark"), "bark"), Vector3f(0, 0, 0));
    Zemra::GameObject& go = renderer->GetGameObject();
    auto* tree = Add<Zemra::Tree>(&go, ClassID(Tree));
    EXPECT_EQ(tree->GetSupportedMessages(), 16u);
    const float tint[4] = {1, 0, 0, 1};
    renderer->GetOrCreateCustomProperties().AddVector(FastPropertyName::Init("_Tint"), tint);

    MessageData none;
    go.SendMessage(kOnWillRenderObject, none);
    const RendererPropertyBlock& block = *renderer->GetCustomProperties();
    EXPECT_EQ(block.GetRecordCount(), 1u);
    EXPECT_EQ(block.FindVector(FastPropertyName::Init("_Tint")), nullptr);
    const float* wind = block.FindVector(FastPropertyName::Init("_Wind"));
    ASSERT_NE(wind, nullptr);
    EXPECT_EQ(std::vector<float>(wind, wind + 4), std::vector<float>(4, 0.0f));

    // Without a plain mesh renderer on its game object the tree does nothing.
    Zemra::GameObject* bare = NewGameObject("bare");
    Add<Zemra::Tree>(bare, ClassID(Tree));
    bare->SendMessage(kOnWillRenderObject, none);
}
