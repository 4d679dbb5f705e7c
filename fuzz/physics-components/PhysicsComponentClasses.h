#pragma once
// The stored physics classes the physics-components target reads: byte 0 of an input picks the
// class (modulo the count), the rest is its stored bytes. The game-code and physics start-up
// runs once per process, with a time manager and a physics manager in their slots.

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Dynamics/DynamicsStartup.h"
#include "Runtime/Utilities/StartupDriver.h"

#include <cstdint>

constexpr int32_t kFuzzPhysicsClasses[] = {ClassID(PhysicsManager), ClassID(Rigidbody), ClassID(BoxCollider),
                                           ClassID(PhysicMaterial), ClassID(ConstantForce)};

inline void StartPhysicsOnce()
{
    static const bool s_Started = []
    {
        Zemra::RegisterDynamicsStartup();
        StartupDriver::Run(StartupLevel::GameCode);
        SetGameManager(ManagerContext_TimeManager, CreateGameManagerFromCode(ClassID(TimeManager)));
        SetGameManager(ManagerContext_PhysicsManager, CreateGameManagerFromCode(ClassID(PhysicsManager)));
        return true;
    }();
    (void)s_Started;
}

// A fresh object of the picked class (the physics manager: the one in its slot).
inline Object* CreateFuzzPhysicsObject(int32_t classId)
{
    StartPhysicsOnce();
    if (classId == ClassID(PhysicsManager))
        return GetGameManager(ManagerContext_PhysicsManager);
    Object* object = CreateObjectByClassId(classId, 0, kMemBaseObject, CreateDefault);
    object->Reset();
    return object;
}
