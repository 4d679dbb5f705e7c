// Terrain trees: prototypes prepared from their prefabs, the spatial partition, mesh trees near
// the camera handed to culling, billboards further away, the imposter texture and the Tree
// component's wind.

#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderTexture.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/RendererPropertyBlock.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainMeshRenderer.h"
#include "Runtime/Terrain/Tests/TerrainRenderSupport.h"
#include "Runtime/Terrain/Tree.h"
#include "Runtime/Terrain/TreeImposterTexture.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

TEST_F(TerrainRenderTest, AddingTheFirstTreeRebuildsTheTreeRendererLaterOnesAreInjected)
{
    Zemra::TerrainData& data = NewFlatTerrain(0);
    UseTreePrefab(data, NewTreePrefab());
    Zemra::TerrainInstance terrain(NewGameObject("terrain", Vector3f(10, 0, 0)));
    terrain.SetTerrainData(&data);
    Zemra::GetRenderManager().SetCurrentCamera(NewCamera("camera", 0));
    ASSERT_NE(terrain.GetRendererSetForCamera(), nullptr);
    Zemra::TerrainTreeRenderer* first = terrain.GetRendererSets()[0].treeRenderer.get();
    EXPECT_TRUE(first->IsEnabled());
    EXPECT_EQ(first->GetPartition(), nullptr);
    terrain.AddTreeInstance(TreeAt(0.5f, 0.25f));
    Zemra::TerrainTreeRenderer* second = terrain.GetRendererSets()[0].treeRenderer.get();
    EXPECT_NE(second, first);
    // One draw per submesh of the prototype, at the tree's world position.
    ASSERT_EQ(second->GetInstanceRanges().size(), 1u);
    ASSERT_TRUE(second->GetInstanceRanges()[0].IsDrawable());
    ASSERT_EQ(second->GetSceneNodes().size(), 1u);
    const Vector3f at = second->GetTreeWorldPosition(0);
    EXPECT_EQ(at.x, 10 + 0.5f * 16);
    EXPECT_EQ(at.z, 0.25f * 16);
    const auto* tree = static_cast<const Zemra::IntermediateRenderer*>(second->GetSceneNodes()[0].renderer);
    EXPECT_EQ(tree->GetWorldMatrix()[12], at.x);
    EXPECT_EQ(tree->GetWorldMatrix()[14], at.z);

    terrain.AddTreeInstance(TreeAt(0.5f, 0.25f));
    EXPECT_EQ(terrain.GetRendererSets()[0].treeRenderer.get(), second);
    EXPECT_EQ(second->GetInstanceRanges().size(), 2u);
    EXPECT_EQ(second->GetPartition()->trees.size(), 2u);
    // Any removal reloads everything from the database.
    terrain.RemoveTrees(Vector2f(0.5f, 0.25f), 0.1f, -1);
    EXPECT_TRUE(second->GetInstanceRanges().empty());
    EXPECT_EQ(second->GetPartition(), nullptr);
}

// The engine's soft-occlusion pair, found by name without the data listing it: a tree of bark
// and leaves prepares without a warning, its imposter copies on the imposter forms the shaders
// name, the leaves' cut-off (0.5) giving a factor of 1.
TEST_F(TerrainRenderTest, TreesOnTheSoftOcclusionShadersGetTheirImposterForms)
{
    Shader* barkShader = m_Mapper->FindShader("Nature/Soft Occlusion Bark");
    Shader* leavesShader = m_Mapper->FindShader("Nature/Soft Occlusion Leaves");
    ASSERT_NE(barkShader, nullptr);
    ASSERT_NE(leavesShader, nullptr);
    Zemra::MeshRenderer* renderer = NewQuad("tree", NewMaterial(*barkShader, "bark"), Vector3f(0, 0, 0));
    renderer->SetMaterialCount(2);
    renderer->SetMaterial(1, MaterialPPtr(NewMaterial(*leavesShader, "leaves")->GetInstanceID()));
    Zemra::TreePrototype prototype;
    prototype.prefab = &renderer->GetGameObject();
    Zemra::TreeDatabase::Prototype prepared;
    LogCapture log;
    prepared.Set(prototype, NewFlatTerrain(0), 0.0f);
    EXPECT_EQ(log.Count(), 0u);
    ASSERT_EQ(prepared.imposterMaterials.size(), 2u);
    EXPECT_EQ(prepared.imposterMaterials[0]->GetShader()->GetShaderName(),
              "Hidden/TerrainEngine/Soft Occlusion Bark Imposter");
    EXPECT_EQ(prepared.imposterMaterials[1]->GetShader()->GetShaderName(),
              "Hidden/TerrainEngine/Soft Occlusion Leaves Imposter");
    EXPECT_EQ(prepared.materials[1]->GetShader(), leavesShader);
    EXPECT_EQ(prepared.halfOverCutoff, (std::vector<float>{1.0f, 1.0f}));
}

TEST_F(TerrainRenderTest, TreePrototypesTakeTheirSizeFromTheMeshAndCopyEveryMaterial)
{
    auto* propertied = static_cast<Shader*>(Create(ClassID(Shader)));
    (void)propertied->SetScript(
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
    UseTreePrefab(data, NewTreePrefab());
    auto plant = [&](size_t count, bool spread)
    {
        trees.GetInstances().clear();
        for (size_t i = 0; i < count; ++i)
            trees.GetInstances().push_back(TreeAt(spread ? float(i) / float(count) : 0.5f, 0.5f));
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
        trees.GetInstances().push_back(TreeAt(0.9f, 0.5f));
        renderer.InjectTree();
        EXPECT_EQ(renderer.GetPartition()->IsLeaf(), held == 999u) << held;
        EXPECT_EQ(renderer.GetInstanceRanges().size(), held + 1);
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

namespace
{
// Render textures on for the imposters (the recording device has them, but does not say so).
struct RenderTexturesOn
{
    RenderTexturesOn() { GetGraphicsCaps().hasRenderToTexture = true; }
    ~RenderTexturesOn() { GetGraphicsCaps().hasRenderToTexture = false; }
};

const float* Vector(const Zemra::TerrainMeshRenderer& renderer, const char* name)
{
    const RendererPropertyBlock* block = renderer.GetCustomProperties();
    return block != nullptr ? block->FindVector(FastPropertyName::Init(name)) : nullptr;
}
} // namespace

TEST_F(TerrainRenderTest, WithoutRenderTexturesTreesWithinTheTreeDistanceAreMeshesTheCameraCullsAndDraws)
{
    Zemra::TerrainData& data = NewFlatTerrain(2);
    UseTreePrefab(data, NewTreePrefab());
    // 64 units square; the camera stands before its near edge looking along +z.
    data.GetTreeDatabase().GetInstances() = {TreeAt(0.5f, 0.1f), TreeAt(0.5f, 0.9f)};
    Zemra::TerrainInstance terrain(NewGameObject("terrain", Vector3f(0, 0, 0)));
    terrain.SetTerrainData(&data);
    terrain.SetEditorRenderFlags(Zemra::kTerrainRenderTrees);
    // A billboard distance beyond the tree distance counts as the tree distance.
    terrain.SetTreeBillboardDistance(80.0f);
    terrain.SetTreeDistance(50.0f);
    terrain.OnEnable();
    Zemra::Camera* camera = NewCamera("camera", 0, Vector3f(32, 2, -5));
    Zemra::GetRenderManager().SetCurrentCamera(camera);
    // A sun shining straight down: the trees' light globals point up at it.
    Zemra::GameObject* sunObject = NewGameObject("sun");
    sunObject->QueryTransform()->SetLocalEulerAngles(Vector3f(90, 0, 0));
    auto* sun = Add<Zemra::Light>(sunObject, ClassID(Light));
    sun->Reset();
    sun->SetType(Zemra::kLightDirectional);
    sun->SetEnabled(true);
    Zemra::TerrainManager& manager = *Zemra::GetTerrainManager();
    manager.PrepareTerrainsForCamera(camera->GetCullingMask());
    const ShaderLab::PropertySheet& globals = *ShaderLab::GetGlobalShaderProperties();
    const float* toSun = globals.GetVectorOrDefault(FastPropertyName::Init("_TerrainTreeLightDirections0"));
    EXPECT_NEAR(toSun[1], 1.0f, 1e-5f);
    EXPECT_EQ(std::vector<float>(
                  globals.GetVectorOrDefault(FastPropertyName::Init("_TerrainTreeLightColors0")),
                  globals.GetVectorOrDefault(FastPropertyName::Init("_TerrainTreeLightColors0")) + 4),
              std::vector<float>(sun->GetFinalColor(), sun->GetFinalColor() + 4));
    const Zemra::TerrainTreeRenderer& trees = *terrain.GetRendererSets()[0].treeRenderer;
    EXPECT_FALSE(trees.GetImposterTexture()->IsAvailable());
    EXPECT_EQ(trees.GetMeshTrees(), std::vector<int32_t>{0});
    EXPECT_TRUE(trees.GetSingleBillboards().empty());
    EXPECT_TRUE(trees.GetVisibleLeaves().empty());
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    manager.CollectTreeMeshesForCulling(nodes, bounds);
    ASSERT_EQ(nodes.size(), 1u);
    ASSERT_EQ(bounds.size(), 1u);
    EXPECT_FLOAT_EQ(bounds[0].m_Center.z, 6.4f);

    // Fully faded in, no wind: a plain tree that casts and receives shadows.
    auto& mesh = *static_cast<Zemra::TerrainMeshRenderer*>(nodes[0].renderer);
    EXPECT_TRUE(mesh.GetCastShadows());
    EXPECT_TRUE(mesh.GetReceiveShadows());
    EXPECT_EQ(mesh.GetLightmapIndex(), 255);
    EXPECT_EQ(*mesh.GetCustomProperties()->FindFloat(FastPropertyName::Init("_SquashAmount")), 1.0f);
    EXPECT_EQ(*mesh.GetCustomProperties()->FindFloat(FastPropertyName::Init("_Cutoff")), 0.5f);
    EXPECT_EQ(std::vector<float>(Vector(mesh, "_Scale"), Vector(mesh, "_Scale") + 4),
              (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(std::vector<float>(Vector(mesh, "_Wind"), Vector(mesh, "_Wind") + 4),
              std::vector<float>(4, 0.0f));
    EXPECT_EQ(Vector(mesh, "_Color")[0], 1.0f);
    const float* bend =
        mesh.GetCustomProperties()->FindValue(FastPropertyName::Init("_TerrainEngineBendTree"), 4, 4);
    ASSERT_NE(bend, nullptr);
    const Matrix4x4f identity;
    EXPECT_EQ(std::vector<float>(bend, bend + 16),
              std::vector<float>(identity.GetPtr(), identity.GetPtr() + 16));

    // The camera's own culling takes the tree in and draws its one quad.
    device->ClearLog();
    Zemra::GetRenderManager().RenderCameras();
    EXPECT_EQ(device->Calls("VBO.DrawVBO").size(), 1u);
    terrain.SetDrawTreesAndFoliage(false);
    device->ClearLog();
    Zemra::GetRenderManager().RenderCameras();
    EXPECT_TRUE(device->Calls("VBO.DrawVBO").empty());
    terrain.OnDisable();
}

TEST_F(TerrainRenderTest, WithRenderTexturesFarTreesAreBillboardsOfTheirImpostersSortedBackToFront)
{
    RenderTexturesOn renderTextures;
    Zemra::TerrainData& data = NewFlatTerrain(3);
    // 1024 units square.
    data.GetHeightmap().SetGrid(std::vector<int16_t>(129 * 129, 0), 129, 129, 3, Vector3f(8, 100, 8));
    UseTreePrefab(data, NewTreePrefab());
    std::vector<Zemra::TreeInstance>& instances = data.GetTreeDatabase().GetInstances();
    // A far row of 1000 trees, and near the camera: one within the mesh range, one in the
    // cross-fade band, one beyond it in the same leaf.
    for (int i = 0; i < 1000; ++i)
        instances.push_back(TreeAt(float(i) / 999.0f, 0.9f));
    for (float z : {20.0f, 52.0f, 70.0f})
        instances.push_back(TreeAt(0.5f, z / 1024.0f));
    Zemra::Camera* camera = NewCamera("camera", 0, Vector3f(512, 10, 0));
    Zemra::TerrainTreeRenderer trees(&data.GetTreeDatabase(), Vector3f(0, 0, 0), -1);
    const Zemra::TreeImposterTexture& imposters = *trees.GetImposterTexture();
    ASSERT_TRUE(imposters.IsAvailable());
    ASSERT_NE(imposters.GetImposterCamera(), nullptr);
    EXPECT_EQ(imposters.GetImposterCamera()->GetGameObject().GetHideFlags(), 13u);
    EXPECT_FALSE(imposters.GetImposterCamera()->GetEnabled());
    EXPECT_STREQ(imposters.GetCurrentTexture()->GetName(), "Tree Imposter Texture");
    EXPECT_EQ(imposters.GetLayout().strips.size(), 1u);

    device->ClearLog();
    trees.Render(*camera, {}, 0, 50.0f, 2000.0f, 5.0f);
    // The imposter was drawn once into its strip: the prototype's one submesh.
    EXPECT_EQ(device->Calls("VBO.DrawVBO").size(), 1u);
    EXPECT_EQ(trees.GetMeshTrees(), (std::vector<int32_t>{1000, 1001}));
    EXPECT_EQ(trees.GetSingleBillboards(), std::vector<int32_t>{1002});
    ASSERT_NE(trees.GetSingleBillboardMesh(), nullptr);
    EXPECT_EQ(trees.GetSingleBillboardMesh()->GetVertexCount(), 4u);
    EXPECT_EQ(trees.GetSingleBillboardMesh()->GetTotalIndexCount(), 6u);
    // The tree in the cross-fade band is fading and casts no shadow.
    auto& fading = *static_cast<Zemra::TerrainMeshRenderer*>(
        trees.GetSceneNodes()[size_t(trees.GetInstanceRanges()[1001].first)].renderer);
    const float squash = *fading.GetCustomProperties()->FindFloat(FastPropertyName::Init("_SquashAmount"));
    EXPECT_GT(squash, 0.04f);
    EXPECT_LT(squash, 1.0f);
    EXPECT_FALSE(fading.GetCastShadows());

    // The far row: leaves of billboards, four vertices a tree, all of it drawn.
    size_t billboarded = 0;
    for (const Zemra::TreeSpatialNode* leaf : trees.GetVisibleLeaves())
    {
        ASSERT_NE(leaf->billboardMesh, nullptr);
        EXPECT_EQ(leaf->billboardState, Zemra::kBillboardSeen);
        EXPECT_EQ(leaf->billboardMesh->GetVertexCount(), 4 * leaf->trees.size());
        EXPECT_EQ(leaf->billboardMesh->GetTotalIndexCount(), 6 * leaf->trees.size());
        // Seen from below its near edge (row 2) and within its width (column 1).
        EXPECT_EQ(leaf->sortedRegion, 7);
        billboarded += leaf->trees.size();
    }
    EXPECT_EQ(billboarded, 1000u);
    // The corners of a billboard: the prototype's strip across, its height up the sides.
    std::vector<Vector2f> strip;
    trees.GetSingleBillboardMesh()->ExtractUV(0, strip);
    const Zemra::ImposterStrip& rect = imposters.GetLayout().strips[0];
    EXPECT_FLOAT_EQ(strip[0].x, rect.x);
    EXPECT_FLOAT_EQ(strip[1].x, rect.x + rect.width);
    EXPECT_FLOAT_EQ(strip[2].y, 0.5f * 4.0f);
    EXPECT_FLOAT_EQ(strip[0].y, -0.5f * 4.0f);

    // Turned away, the leaves are out of view and lose their billboards.
    std::vector<Zemra::TreeSpatialNode*> leaves = trees.GetVisibleLeaves();
    camera->GetGameObject().QueryTransform()->SetLocalEulerAngles(Vector3f(0, 180, 0));
    trees.Render(*camera, {}, 0, 50.0f, 2000.0f, 5.0f);
    EXPECT_TRUE(trees.GetVisibleLeaves().empty());
    for (const Zemra::TreeSpatialNode* leaf : leaves)
        EXPECT_EQ(leaf->billboardMesh, nullptr);
    camera->GetIntermediateRenderers().Clear();
}

// Trees of no width or height and cameras valid to store but degenerate to draw from (aspect 0,
// a field of view of a half turn, a near plane next to nothing): the billboards that are built
// have finite corners and texture coordinates, and drawing never fails.
TEST_F(TerrainRenderTest, DegenerateTreesAndCamerasBuildFiniteBillboards)
{
    RenderTexturesOn renderTextures;
    Zemra::TerrainData& data = NewFlatTerrain(3);
    data.GetHeightmap().SetGrid(std::vector<int16_t>(129 * 129, 0), 129, 129, 3, Vector3f(8, 100, 8));
    UseTreePrefab(data, NewTreePrefab());
    std::vector<Zemra::TreeInstance>& instances = data.GetTreeDatabase().GetInstances();
    for (int i = 0; i < 200; ++i)
    {
        Zemra::TreeInstance tree = TreeAt(float(i) / 199.0f, 0.9f);
        tree.widthScale = i % 3 == 0 ? 0.0f : 1.0f;
        tree.heightScale = i % 3 == 1 ? 0.0f : 1.0f;
        instances.push_back(tree);
    }
    struct Case
    {
        const char* what;
        float fov, aspect, nearClip;
    };
    const Case cases[] = {
        {"aspect 0", 60, 0, 0.3f},
        {"field of view 180", 180, 4.0f / 3.0f, 0.3f},
        {"near 1e-10", 60, 4.0f / 3.0f, 1e-10f},
    };
    size_t built = 0;
    for (const Case& c : cases)
    {
        Zemra::Camera* camera = NewCamera(c.what, 0, Vector3f(512, 10, 0));
        camera->SetFov(c.fov);
        camera->SetAspect(c.aspect);
        camera->SetNear(c.nearClip);
        Zemra::TerrainTreeRenderer trees(&data.GetTreeDatabase(), Vector3f(0, 0, 0), -1);
        trees.Render(*camera, {}, 0, 50.0f, 2000.0f, 5.0f);
        for (const Zemra::TreeSpatialNode* leaf : trees.GetVisibleLeaves())
        {
            if (leaf->billboardMesh == nullptr)
                continue;
            std::vector<Vector3f> corners;
            leaf->billboardMesh->ExtractVertices(corners);
            std::vector<Vector2f> uv;
            leaf->billboardMesh->ExtractUV(0, uv);
            built += corners.size();
            for (const Vector3f& p : corners)
                ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << c.what;
            for (const Vector2f& t : uv)
                ASSERT_TRUE(std::isfinite(t.x) && std::isfinite(t.y)) << c.what;
        }
        camera->GetIntermediateRenderers().Clear();
        camera->GetGameObject().SetActive(false);
    }
    EXPECT_GT(built, 0u) << "some billboards were built";
}
