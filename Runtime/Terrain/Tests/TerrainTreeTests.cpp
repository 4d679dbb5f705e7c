// Terrain trees: prototypes prepared from their prefabs, the spatial partition, mesh trees near
// the camera handed to culling, billboards further away, the imposter texture and the Tree
// component's wind.

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/RendererPropertyBlock.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/Tests/TerrainRenderSupport.h"
#include "Runtime/Terrain/Tree.h"
#include "Runtime/Terrain/TreeImposterTexture.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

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
