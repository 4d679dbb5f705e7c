#include "Runtime/Particles/ParticlesStartup.h"
#include "Runtime/Particles/ParticlesState.h"

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Filters/FiltersStartup.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/MeshParticleEmitter.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "Runtime/Particles/ParticleInternalCalls.h"
#include "Runtime/Particles/ParticleRenderer.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/Pipeline.h"
#include "Runtime/Particles/WorldParticleCollider.h"
#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/StartupDriver.h"

namespace
{
void StartLegacyParticles()
{
    Zemra::AddParticleInternalCalls();
    Zemra::SetMeshFilterMeshHook(&Zemra::FollowMeshFilter);
    if (!FrameHooks::Add(FrameStage::LegacyParticles, "particle emitters",
                         &Zemra::ParticleEmitter::UpdateAllParticleEmitters))
        StartupDriver::Fail();
    if (!FrameHooks::Add(FrameStage::ParticlesBeginUpdate, "particle systems",
                         &Zemra::ParticleSystem::BeginUpdateAll))
        StartupDriver::Fail();
    if (!FrameHooks::Add(FrameStage::ParticlesEndUpdate, "particle systems",
                         &Zemra::ParticleSystem::EndUpdateAll))
        StartupDriver::Fail();
}

void StopLegacyParticles()
{
    (void)FrameHooks::Remove(FrameStage::LegacyParticles, "particle emitters");
    (void)FrameHooks::Remove(FrameStage::ParticlesBeginUpdate, "particle systems");
    (void)FrameHooks::Remove(FrameStage::ParticlesEndUpdate, "particle systems");
    Zemra::SetMeshFilterMeshHook(nullptr);
}
} // namespace

namespace Zemra
{
void RegisterParticlesStartup()
{
    RegisterFiltersStartup();
    RegisterParticlesClasses();
}

void RegisterParticlesClasses()
{
    RegisterParticlesStateStartup();
    ProvideClassImplementation(ClassID(ParticleEmitter), &ParticleEmitter::RegisterClass,
                               &ParticleEmitter::InitializeClass, nullptr, &ParticleEmitter::CleanupClass);
    ProvideClassImplementation(ClassID(EllipsoidParticleEmitter), &EllipsoidParticleEmitter::RegisterClass,
                               &EllipsoidParticleEmitter::InitializeClass, nullptr,
                               &EllipsoidParticleEmitter::CleanupClass);
    ProvideClassImplementation(ClassID(MeshParticleEmitter), &MeshParticleEmitter::RegisterClass,
                               &MeshParticleEmitter::InitializeClass, nullptr,
                               &MeshParticleEmitter::CleanupClass);
    ProvideClassImplementation(ClassID(ParticleAnimator), &ParticleAnimator::RegisterClass,
                               &ParticleAnimator::InitializeClass, nullptr, &ParticleAnimator::CleanupClass);
    ProvideClassImplementation(ClassID(ParticleRenderer), &ParticleRenderer::RegisterClass);
    ProvideClassImplementation(ClassID(WorldParticleCollider), &WorldParticleCollider::RegisterClass);
    ProvideClassImplementation(ClassID(Pipeline), &Pipeline::RegisterClass);
    ProvideClassImplementation(ClassID(ParticleSystem), &ParticleSystem::RegisterClass,
                               &ParticleSystem::InitializeClass, nullptr, &ParticleSystem::CleanupClass);
    ProvideClassImplementation(ClassID(ParticleSystemRenderer), &ParticleSystemRenderer::RegisterClass,
                               &ParticleSystemRenderer::InitializeClass, nullptr,
                               &ParticleSystemRenderer::CleanupClass);
    // At the game-code level: the internal call is in its table before the script runtime
    // starts.
    StartupDriver::Register(StartupLevel::GameCode, "legacy particles", &StartLegacyParticles,
                            &StopLegacyParticles);
}
} // namespace Zemra
