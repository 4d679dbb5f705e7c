#include "testing/physics-world/PhysicsWorld.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Dynamics/DynamicsStartup.h"
#include "Runtime/Filters/FiltersStartup.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/StartupOrAbort.h"

namespace PhysicsTesting
{
void StartPhysicsWorldOnce()
{
    static const bool s_Started = []
    {
        Zemra::RegisterFiltersStartup();
        Zemra::RegisterDynamicsStartup();
        RunStartupOrAbort(StartupLevel::GameCode);
        SetGameManager(ManagerContext_TimeManager, CreateGameManagerFromCode(ClassID(TimeManager)));
        SetGameManager(ManagerContext_PhysicsManager, CreateGameManagerFromCode(ClassID(PhysicsManager)));
        return true;
    }();
    (void)s_Started;
}
} // namespace PhysicsTesting
