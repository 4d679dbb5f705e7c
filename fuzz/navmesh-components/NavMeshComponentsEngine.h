#pragma once
// The stored navigation classes the navmesh-components target reads: byte 0 of an input picks the
// class (modulo the count), the rest is its stored bytes. The object model with the game-code and
// navigation classes starts once per process.

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/NavMesh/NavMeshStartup.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/StartupOrAbort.h"

#include <cstdint>

constexpr int32_t kFuzzNavMeshClasses[] = {ClassID(NavMesh),         ClassID(NavMeshLayers),
                                           ClassID(NavMeshSettings), ClassID(NavMeshAgent),
                                           ClassID(NavMeshObstacle), ClassID(OffMeshLink)};

inline Object* CreateFuzzNavMeshObject(int32_t classId)
{
    static const bool s_Started = []
    {
        Zemra::RegisterNavMeshStartup();
        RunStartupOrAbort(StartupLevel::GameCode);
        return true;
    }();
    (void)s_Started;
    Object* object = CreateObjectByClassId(classId, 0, kMemBaseObject, CreateDefault);
    object->Reset();
    return object;
}
