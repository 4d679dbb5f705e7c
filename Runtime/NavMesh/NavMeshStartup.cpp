#include "Runtime/NavMesh/NavMeshStartup.h"

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshAsset.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMesh/OffMeshLink.h"

namespace Zemra
{
void RegisterNavMeshStartup()
{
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
}
} // namespace Zemra
