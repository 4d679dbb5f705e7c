#include "Runtime/Terrain/TerrainStartup.h"

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Dynamics/DynamicsStartup.h"
#include "Runtime/NavMesh/NavMeshStartup.h"
#include "Runtime/NavMesh/NavMeshTerrainHeights.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainScriptBindings.h"
#include "Runtime/Terrain/Tree.h"
#include "base/Utilities/StartupDriver.h"

namespace Zemra
{
namespace
{
// Navigation meshes that list terrains ask the terrain manager for their heights.
bool SampleTerrainHeightForNavigation(Object* terrainData, const Vector3f& terrainPosition,
                                      const Vector3f& worldPosition, float& outHeight)
{
    TerrainManager* manager = GetTerrainManager();
    return manager != nullptr &&
           manager->SampleTerrainHeight(terrainData, terrainPosition, worldPosition, outHeight);
}

void StartNavigationHeights()
{
    SetTerrainHeightSampler(&SampleTerrainHeightForNavigation);
}

void StopNavigationHeights()
{
    if (GetTerrainHeightSampler() == &SampleTerrainHeightForNavigation)
        SetTerrainHeightSampler(nullptr);
}
} // namespace

void RegisterTerrainStartup()
{
    // The navigation whose height slot the terrains fill.
    RegisterNavMeshStartup();
    // The collider derives from the physics components' Collider. Terrains draw through the
    // cameras and meshes of whoever started those areas; without them nothing is drawn.
    RegisterDynamicsStartup();
    // The terrain asset's class start-up makes the terrain manager; its clean-up deletes it.
    ProvideClassImplementation(ClassID(TerrainData), &TerrainData::RegisterClass, &CreateTerrainManager,
                               nullptr, &DestroyTerrainManager);
    ProvideClassImplementation(ClassID(Tree), &Tree::RegisterClass, &Tree::InitializeClass);
    ProvideClassImplementation(ClassID(TerrainCollider), &TerrainCollider::RegisterClass,
                               &TerrainCollider::InitializeClass);
    StartupDriver::Register(StartupLevel::GameCode, "terrain internal calls", &AddTerrainInternalCalls,
                            nullptr);
    // Fills Runtime/NavMesh's SetTerrainHeightSampler.
    StartupDriver::Register(StartupLevel::GameCode, "terrain heights for navigation", &StartNavigationHeights,
                            &StopNavigationHeights);
}
} // namespace Zemra
