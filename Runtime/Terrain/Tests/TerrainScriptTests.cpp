// The scripting API's TerrainData and TerrainCollider reaching the engine through their internal
// calls.

#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TerrainStartup.h"
#include "scripting-api/ZemraEngine/Terrain.h"
#include "testing/script-player/ScriptPlayerFixture.h"
#include "testing/scripting-api/ScriptingApiFixture.h"

#include <gtest/gtest.h>

namespace ZemraEngine
{
namespace
{
class TerrainScriptTest : public ScriptPlayerTest
{
protected:
    void SetUp() override
    {
        ScriptPlayerTest::SetUp();
        // The area handed its calls in at the game-code level; the script runtime started before
        // it (once per process) takes them now.
        RegisterEngineInternalCalls();
    }
    void RegisterStartup() override { Zemra::RegisterTerrainStartup(); }
};
} // namespace

TEST_F(TerrainScriptTest, ScriptsAskForUsersAndGiveTheColliderItsTerrainData)
{
    auto* native = CreateObjectFromCode<Zemra::TerrainData>();
    native->GetHeightmap().SetGrid(std::vector<int16_t>(17 * 17, 1000), 17, 17, 0, Vector3f(1, 10, 1));
    auto* data = static_cast<TerrainData*>(ScriptingObjectFromNative(native));
    GameObject* terrain = GameObject::New("terrain");
    EXPECT_FALSE(data->HasUser(terrain));
    native->AddUser(ScriptingWrapperToNative<Zemra::GameObject>(terrain));
    EXPECT_TRUE(data->HasUser(terrain));
    EXPECT_FALSE(data->HasUser(nullptr));

    auto* collider = terrain->AddComponent<TerrainCollider>();
    auto* nativeCollider = ScriptingWrapperToNative<Zemra::TerrainCollider>(collider);
    collider->set_terrainData(data);
    EXPECT_EQ(nativeCollider->GetTerrainData().GetInstanceID(), native->GetInstanceID());
    EXPECT_NE(nativeCollider->GetShape(), nullptr);
    collider->set_terrainData(nullptr);
    EXPECT_EQ(nativeCollider->GetShape(), nullptr);

    Object::DestroyImmediate(data, true);
    EXPECT_NE(RaisedBy([&] { (void)data->HasUser(terrain); }).find("NullReferenceException"),
              std::string::npos);
}
} // namespace ZemraEngine

namespace ZemraEngine
{
TEST_F(TerrainScriptTest, TheTerrainComponentMakesItsInstanceFromItsSettingsAndIsListedWhileEnabled)
{
    zrt::Array<Terrain*>* none = Terrain::activeTerrains();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->Length(), 0);
    EXPECT_EQ(Terrain::activeTerrain(), nullptr);

    auto* native = CreateObjectFromCode<Zemra::TerrainData>();
    // 16 x 16 x 600 units rising along x.
    std::vector<int16_t> heights(17 * 17);
    for (int x = 0; x < 17; ++x)
        for (int y = 0; y < 17; ++y)
            heights[size_t(x * 17 + y)] = int16_t(1000 * x);
    native->GetHeightmap().SetGrid(heights, 17, 17, 0, Vector3f(1, 600, 1));
    native->GetTreeDatabase().GetTreePrototypes().resize(1);
    auto* data = static_cast<TerrainData*>(ScriptingObjectFromNative(native));
    GameObject* go = GameObject::New("terrain");
    go->transform()->set_position(Vector3(10, 50, 0));
    Terrain* terrain = go->AddComponent<Terrain>();
    ASSERT_NE(terrain, nullptr);
    // Enabling made the instance from the stored defaults; the asset comes later.
    ASSERT_NE(terrain->m_TerrainInstance, nullptr);
    auto& instance = *static_cast<Zemra::TerrainInstance*>(terrain->m_TerrainInstance);
    EXPECT_EQ(instance.GetTreeDistance(), 5000.0f);
    EXPECT_EQ(instance.GetBasemapDistance(), 1000.0f);
    terrain->set_terrainData(data);
    EXPECT_EQ(terrain->terrainData(), data);
    EXPECT_EQ(terrain->m_TerrainData, data);

    zrt::Array<Terrain*>* listed = Terrain::activeTerrains();
    ASSERT_EQ(listed->Length(), 1);
    EXPECT_EQ((*listed)[0], terrain);
    EXPECT_EQ(Terrain::activeTerrain(), terrain);

    // Settings reach the instance and read back from it.
    terrain->set_detailObjectDensity(1.5f);
    EXPECT_EQ(terrain->detailObjectDensity(), 1.0f);
    terrain->set_lightmapSize(512);
    EXPECT_EQ(terrain->lightmapSize(), 1024);
    terrain->set_castShadows(false);
    EXPECT_FALSE(instance.GetCastShadows());
    EXPECT_FALSE(terrain->castShadows());
    terrain->set_editorRenderFlags(TerrainRenderFlags::heightmap);
    EXPECT_EQ(terrain->editorRenderFlags(), TerrainRenderFlags::heightmap);
    EXPECT_EQ(terrain->GetPosition().y, 50.0f);
    EXPECT_NEAR(terrain->SampleHeight(Vector3(18, 0, 3)), 8 * 1000 * 600.0f / 32766.0f, 1e-3f);

    TreeInstance tree;
    tree.position = Vector3(0.5f, 0.9f, 0.5f);
    tree.widthScale = 1.0f;
    tree.heightScale = 1.0f;
    terrain->AddTreeInstance(tree);
    ASSERT_EQ(native->GetTreeDatabase().GetInstances().size(), 1u);
    EXPECT_NEAR(native->GetTreeDatabase().GetInstances()[0].position.y, 8000.0f / 32766.0f, 1e-4f);
    terrain->RemoveTrees(Vector2(0.5f, 0.5f), 0.1f, -1);
    EXPECT_TRUE(native->GetTreeDatabase().GetInstances().empty());

    // Enabled again with its asset, the terrain is the asset's user: the asset's change message
    // reaches the component, which stores it in the instance.
    terrain->set_enabled(false);
    EXPECT_EQ(Terrain::activeTerrain(), nullptr);
    terrain->set_enabled(true);
    EXPECT_TRUE(native->HasUser(ScriptingWrapperToNative<Zemra::GameObject>(go)));
    native->SendTerrainChanged(Zemra::kTerrainChangedHeightmap);
    EXPECT_EQ(instance.GetChangedFlags(), Zemra::kTerrainChangedHeightmap);

    Object::DestroyImmediate(terrain);
    EXPECT_EQ(Terrain::activeTerrains()->Length(), 0);
    EXPECT_FALSE(native->HasUser(ScriptingWrapperToNative<Zemra::GameObject>(go)));
}
} // namespace ZemraEngine
