#include "Runtime/Terrain/TerrainStartup.h"

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Dynamics/DynamicsStartup.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainScriptBindings.h"
#include "Runtime/Utilities/StartupDriver.h"

namespace Zemra
{
void RegisterTerrainStartup()
{
    // The collider derives from the physics components' Collider.
    RegisterDynamicsStartup();
    ProvideClassImplementation(ClassID(TerrainData), &TerrainData::RegisterClass);
    ProvideClassImplementation(ClassID(TerrainCollider), &TerrainCollider::RegisterClass,
                               &TerrainCollider::InitializeClass);
    StartupDriver::Register(StartupLevel::GameCode, "terrain internal calls", &AddTerrainInternalCalls,
                            nullptr);
}
} // namespace Zemra
