#include "Runtime/NavMesh/NavMeshStartup.h"

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshAsset.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/NavMeshScriptBindings.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMesh/NavMeshTerrainHeights.h"
#include "Runtime/NavMesh/OffMeshLink.h"
#include "base/Utilities/Seams.h"
#include "base/Utilities/StartupDriver.h"

namespace Zemra
{
namespace
{
bool HasTerrainHeightSampler()
{
    return GetTerrainHeightSampler() != nullptr;
}
} // namespace

void RegisterNavMeshStartup()
{
    ZEMRA_DECLARE_SEAM(SetTerrainHeightSampler, SeamKind::Optional, StartupLevel::GameCode,
                       &HasTerrainHeightSampler,
                       "the terrain area's start-up (heights of the terrains a NavMesh lists); empty: listed "
                       "terrains give no heights");
    RegisterGameCodeStartup();
    ProvideClassImplementation(ClassID(NavMeshLayers), &NavMeshLayers::RegisterClass);
    ProvideClassImplementation(ClassID(NavMesh), &NavMesh::RegisterClass);
    ProvideClassImplementation(ClassID(NavMeshAgent), &NavMeshAgent::RegisterClass,
                               &NavMeshAgent::InitializeClass);
    // The settings class starts the navigation manager and its frame hook, and stops both.
    ProvideClassImplementation(ClassID(NavMeshSettings), &NavMeshSettings::RegisterClass,
                               &NavMeshSettings::InitializeClass, nullptr, &NavMeshSettings::CleanupClass);
    ProvideClassImplementation(ClassID(OffMeshLink), &OffMeshLink::RegisterClass);
    ProvideClassImplementation(ClassID(NavMeshObstacle), &NavMeshObstacle::RegisterClass,
                               &NavMeshObstacle::InitializeClass);
    StartupDriver::Register(StartupLevel::GameCode, "navigation internal calls", &AddNavMeshInternalCalls,
                            nullptr);
}
} // namespace Zemra
