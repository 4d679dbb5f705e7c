#pragma once
// The stored particle classes the particle-components target reads: byte 0 of an input
// picks the class (modulo the count), the rest is its stored bytes. The particles area starts
// once per process, with a time manager in its slot.

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Particles/ParticlesStartup.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/StartupOrAbort.h"

#include <cstdint>

constexpr int32_t kFuzzParticleClasses[] = {
    ClassID(EllipsoidParticleEmitter), ClassID(MeshParticleEmitter),   ClassID(ParticleAnimator),
    ClassID(ParticleRenderer),         ClassID(WorldParticleCollider), ClassID(Pipeline),
    ClassID(ParticleSystem),           ClassID(ParticleSystemRenderer)};

// A fresh object of the picked class with its defaults.
inline Object* CreateFuzzParticleObject(int32_t classId)
{
    static const bool s_Started = []
    {
        Zemra::RegisterParticlesStartup();
        RunStartupOrAbort(StartupLevel::GameCode);
        SetGameManager(ManagerContext_TimeManager, CreateGameManagerFromCode(ClassID(TimeManager)));
        return true;
    }();
    (void)s_Started;
    Object* object = CreateObjectByClassId(classId, 0, kMemBaseObject, CreateDefault);
    object->Reset();
    return object;
}
