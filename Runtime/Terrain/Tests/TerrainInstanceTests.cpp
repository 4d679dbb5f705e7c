// Terrain instances, their settings and changes, the terrain manager's lists and height queries,
// and the internal calls that reach them.

#include "Runtime/GameCode/Transform.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/NavMesh/NavMeshTerrainHeights.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"
#include "platform/script-runtime/InternalCalls.h"
#include "platform/script-runtime/Object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using Zemra::TerrainInstance;

namespace
{
// 17 x 17 samples rising along x (sample value 1000 x column), 16 x 600 x 16 units.
Zemra::TerrainData& RampTerrain(Zemra::TerrainData& data)
{
    std::vector<int16_t> heights(17 * 17);
    for (int x = 0; x < 17; ++x)
        for (int y = 0; y < 17; ++y)
            heights[size_t(x * 17 + y)] = int16_t(1000 * x);
    data.GetHeightmap().SetGrid(heights, 17, 17, 0, Vector3f(1, 600, 1));
    return data;
}
} // namespace

TEST_F(TerrainTest, AFreshInstanceHasTheDefaultSettingsAndKeepsDensityInRange)
{
    TerrainInstance terrain(NewUser("terrain"));
    EXPECT_EQ(terrain.GetTreeDistance(), 5000.0f);
    EXPECT_EQ(terrain.GetTreeBillboardDistance(), 50.0f);
    EXPECT_EQ(terrain.GetTreeCrossFadeLength(), 5.0f);
    EXPECT_EQ(terrain.GetTreeMaximumFullLODCount(), 50);
    EXPECT_EQ(terrain.GetDetailObjectDistance(), 80.0f);
    EXPECT_EQ(terrain.GetDetailObjectDensity(), 1.0f);
    EXPECT_EQ(terrain.GetHeightmapPixelError(), 5.0f);
    EXPECT_EQ(terrain.GetHeightmapMaximumLOD(), 0);
    EXPECT_EQ(terrain.GetBasemapDistance(), 1000.0f);
    EXPECT_EQ(terrain.GetLightmapIndex(), -1);
    EXPECT_EQ(terrain.GetLightmapSize(), 1024);
    EXPECT_TRUE(terrain.GetCastShadows());
    EXPECT_TRUE(terrain.GetDrawTreesAndFoliage());
    EXPECT_TRUE(terrain.GetCollectDetailPatches());
    EXPECT_EQ(terrain.GetEditorRenderFlags(), 7);
    EXPECT_EQ(terrain.GetChangedFlags(), 0);

    struct Case
    {
        float set;
        float stored;
    };
    for (const Case& c : {Case{1.5f, 1.0f}, Case{-2.0f, 0.0f}, Case{0.25f, 0.25f}})
    {
        terrain.SetDetailObjectDensity(c.set);
        EXPECT_EQ(terrain.GetDetailObjectDensity(), c.stored) << c.set;
    }
}

TEST_F(TerrainTest, ChangesAreStoredUntilAppliedAndAFlushIsNotStored)
{
    TerrainInstance terrain(NewUser("terrain"));
    terrain.OnTerrainChanged(Zemra::kTerrainChangedHeightmap);
    terrain.OnTerrainChanged(Zemra::kTerrainChangedFlushEverythingImmediately |
                             Zemra::kTerrainChangedTreeInstances);
    EXPECT_EQ(terrain.GetChangedFlags(), Zemra::kTerrainChangedHeightmap);
    terrain.OnTerrainChanged(Zemra::kTerrainChangedRemoveDirtyDetailsImmediately);
    EXPECT_EQ(terrain.GetChangedFlags(),
              Zemra::kTerrainChangedHeightmap | Zemra::kTerrainChangedRemoveDirtyDetailsImmediately);
    terrain.ApplyChangedFlags();
    EXPECT_EQ(terrain.GetChangedFlags(), 0);
}

TEST_F(TerrainTest, SampleHeightIsRelativeToTheTerrainWhateverItsHeight)
{
    Zemra::GameObject* go = NewUser("terrain");
    go->QueryTransform()->SetPosition(Vector3f(100, 40, 200));
    TerrainInstance terrain(go);
    terrain.SetTerrainData(&RampTerrain(NewTerrainData()));
    const float columnHeight = 1000.0f * 600.0f / 32766.0f;
    EXPECT_NEAR(terrain.SampleHeight(Vector3f(100, 0, 200)), 0.0f, 1e-4f);
    EXPECT_NEAR(terrain.SampleHeight(Vector3f(104, 999, 203)), 4 * columnHeight, 1e-3f);
    EXPECT_NEAR(terrain.SampleHeight(Vector3f(116, 0, 216)), 16 * columnHeight, 1e-3f);
}

TEST_F(TerrainTest, TheManagerListsEnabledTerrainsOnceAndForgetsTheActiveOne)
{
    Zemra::TerrainManager* manager = Zemra::GetTerrainManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(Zemra::GetITerrainManager(), manager);
    Zemra::TerrainData& data = RampTerrain(NewTerrainData());
    TerrainInstance first(NewUser("first"));
    TerrainInstance second(NewUser("second"));
    first.SetTerrainData(&data);
    first.OnEnable();
    second.OnEnable();
    first.OnEnable();
    EXPECT_EQ(manager->GetActiveTerrainList(), (std::vector<TerrainInstance*>{&first, &second}));
    EXPECT_EQ(manager->GetActiveTerrain(), &first);
    EXPECT_TRUE(data.HasUser(first.GetGameObject()));

    first.OnDisable();
    EXPECT_EQ(manager->GetActiveTerrain(), nullptr);
    EXPECT_EQ(manager->GetActiveTerrainList(), std::vector<TerrainInstance*>{&second});
    EXPECT_FALSE(data.HasUser(first.GetGameObject()));
    second.OnDisable();
    EXPECT_TRUE(manager->GetActiveTerrainList().empty());
}

TEST_F(TerrainTest, TheManagerSamplesHeightsOnlyInsideATerrainAsset)
{
    Zemra::TerrainManager& manager = *Zemra::GetTerrainManager();
    Zemra::TerrainData& data = RampTerrain(NewTerrainData());
    const Vector3f origin(10, 5, 20);
    const float top = 16 * 1000.0f * 600.0f / 32766.0f;
    struct Case
    {
        Vector3f world;
        bool inside;
        float height;
    };
    for (const Case& c :
         {Case{Vector3f(10, 0, 20), true, 5.0f}, Case{Vector3f(26, 0, 36), true, 5.0f + top},
          Case{Vector3f(26.01f, 0, 30), false, 0.0f}, Case{Vector3f(15, 0, 19.99f), false, 0.0f}})
    {
        float height = -1.0f;
        EXPECT_EQ(manager.SampleTerrainHeight(&data, origin, c.world, height), c.inside) << c.world.x;
        if (c.inside)
            EXPECT_NEAR(height, c.height, 1e-3f);
    }
    float unused = 0.0f;
    EXPECT_FALSE(manager.SampleTerrainHeight(NewUser("not terrain"), origin, origin, unused));
    EXPECT_FALSE(manager.SampleTerrainHeight(nullptr, origin, origin, unused));
}

TEST_F(TerrainTest, NavigationMeshesAskTheTerrainManagerForHeights)
{
    // The terrain start-up fills the navigation's slot; it answers as the manager does.
    const Zemra::TerrainHeightSampler sample = Zemra::GetTerrainHeightSampler();
    ASSERT_NE(sample, nullptr);
    Zemra::TerrainData& data = RampTerrain(NewTerrainData());
    const Vector3f origin(10, 5, 20);
    float height = -1.0f;
    EXPECT_TRUE(sample(&data, origin, Vector3f(18, 0, 20), height));
    EXPECT_NEAR(height, 5.0f + 8 * 1000.0f * 600.0f / 32766.0f, 1e-3f);
    EXPECT_FALSE(sample(&data, origin, Vector3f(0, 0, 0), height));
    EXPECT_FALSE(sample(NewUser("not terrain"), origin, origin, height));
}

TEST_F(TerrainTest, EveryTerrainCallIsRegisteredAndWorksOnTheInstanceItIsGiven)
{
    RegisterEngineInternalCalls();
    const char* names[] = {"MakeSureObjectIsAlive",
                           "Construct",
                           "Cleanup",
                           "GetEditorRenderFlags",
                           "SetEditorRenderFlags",
                           "Internal_GetTerrainData",
                           "Internal_SetTerrainData",
                           "Internal_GetTreeDistance",
                           "Internal_SetTreeDistance",
                           "Internal_GetTreeBillboardDistance",
                           "Internal_SetTreeBillboardDistance",
                           "Internal_GetTreeCrossFadeLength",
                           "Internal_SetTreeCrossFadeLength",
                           "Internal_GetTreeMaximumFullLODCount",
                           "Internal_SetTreeMaximumFullLODCount",
                           "Internal_GetDetailObjectDistance",
                           "Internal_SetDetailObjectDistance",
                           "Internal_GetDetailObjectDensity",
                           "Internal_SetDetailObjectDensity",
                           "Internal_GetHeightmapPixelError",
                           "Internal_SetHeightmapPixelError",
                           "Internal_GetHeightmapMaximumLOD",
                           "Internal_SetHeightmapMaximumLOD",
                           "Internal_GetBasemapDistance",
                           "Internal_SetBasemapDistance",
                           "Internal_GetLightmapIndex",
                           "Internal_SetLightmapIndex",
                           "Internal_GetLightmapSize",
                           "Internal_SetLightmapSize",
                           "Internal_GetCastShadows",
                           "Internal_SetCastShadows",
                           "Internal_GetMaterialTemplate",
                           "Internal_SetMaterialTemplate",
                           "Internal_GetDrawTreesAndFoliage",
                           "Internal_SetDrawTreesAndFoliage",
                           "Internal_GetCollectDetailPatches",
                           "Internal_SetCollectDetailPatches",
                           "INTERNAL_CALL_Internal_SampleHeight",
                           "Internal_ApplyDelayedHeightmapModification",
                           "INTERNAL_CALL_Internal_AddTreeInstance",
                           "INTERNAL_CALL_Internal_RemoveTrees",
                           "Internal_SetNeighbors",
                           "Internal_GetPosition",
                           "Internal_Flush",
                           "Internal_OnTerrainChanged",
                           "Internal_OnEnable",
                           "Internal_OnDisable",
                           "get_activeTerrain",
                           "get_activeTerrains"};
    for (const char* name : names)
        EXPECT_NE(zrt::FindInternalCall(("ZemraEngine.Terrain::" + std::string(name)).c_str()).function,
                  nullptr)
            << name;

    auto setSize = zrt::ResolveInternalCall<void(zrt::Object*, void*, int32_t)>(
        "ZemraEngine.Terrain::Internal_SetLightmapSize");
    auto getSize = zrt::ResolveInternalCall<int32_t(zrt::Object*, void*)>(
        "ZemraEngine.Terrain::Internal_GetLightmapSize");
    auto setShadows = zrt::ResolveInternalCall<void(zrt::Object*, void*, int32_t)>(
        "ZemraEngine.Terrain::Internal_SetCastShadows");
    auto setData = zrt::ResolveInternalCall<void(zrt::Object*, void*, zrt::Object*)>(
        "ZemraEngine.Terrain::Internal_SetTerrainData");
    auto cleanup = zrt::ResolveInternalCall<void(zrt::Object*, void*)>("ZemraEngine.Terrain::Cleanup");
    auto* terrain = new TerrainInstance(NewUser("terrain"));
    terrain->SetTerrainData(&NewTerrainData());
    setSize(nullptr, terrain, 512);
    EXPECT_EQ(getSize(nullptr, terrain), 1024);
    setShadows(nullptr, terrain, 0);
    EXPECT_FALSE(terrain->GetCastShadows());
    setData(nullptr, terrain, nullptr);
    EXPECT_EQ(terrain->GetTerrainDataPPtr().GetInstanceID(), 0);
    cleanup(nullptr, terrain);
    cleanup(nullptr, nullptr);
}
