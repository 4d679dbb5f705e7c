// Each class as its own write transfer stores one with settings off their defaults.

#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/MeshParticleEmitter.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "Runtime/Particles/ParticleRenderer.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/WorldParticleCollider.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/TransferSeeds.h"
#include "fuzz/particle-components/ParticleComponentClasses.h"

#include <initializer_list>
#include <iterator>

namespace
{
void Configure(Object& object)
{
    if (auto* emitter = dynamic_cast<Zemra::ParticleEmitter*>(&object))
    {
        emitter->m_MinEmission = 20.0f;
        emitter->m_MaxEmission = 40.0f;
        emitter->m_RndVelocity = Vector3f(1, 2, 1);
        emitter->m_TangentVelocity = Vector3f(0, 1, 0);
        emitter->m_RndRotation = true;
        emitter->m_OneShot = dynamic_cast<Zemra::MeshParticleEmitter*>(&object) != nullptr;
    }
    if (auto* ellipsoid = dynamic_cast<Zemra::EllipsoidParticleEmitter*>(&object))
        ellipsoid->m_MinEmitterRange = 0.5f;
    else if (auto* mesh = dynamic_cast<Zemra::MeshParticleEmitter*>(&object))
    {
        mesh->m_InterpolateTriangles = true;
        mesh->m_MaxNormalVelocity = 2.0f;
    }
    else if (auto* animator = dynamic_cast<Zemra::ParticleAnimator*>(&object))
    {
        animator->m_SizeGrow = 0.5f;
        animator->m_RndForce = Vector3f(1, 1, 1);
        animator->m_LocalRotationAxis = Vector3f(0, 1, 0);
        animator->m_Damping = 0.5f;
    }
    else if (auto* renderer = dynamic_cast<Zemra::ParticleRenderer*>(&object))
    {
        renderer->m_StretchParticles = Zemra::kParticleStretched;
        renderer->m_VelocityScale = 0.5f;
        renderer->m_UVAnimation.xTile = 4;
        renderer->m_UVAnimation.yTile = 2;
        renderer->m_UVAnimation.cycles = 2.0f;
    }
    else if (auto* system = dynamic_cast<Zemra::ParticleSystem*>(&object))
    {
        system->m_InitialModule.m_MaxNumParticles = 50;
        system->m_EmissionModule.m_Rate.scalar = 40.0f;
        system->m_EmissionModule.m_BurstCount = 1;
        system->m_ShapeModule.m_Type = Zemra::ShapeModule::kSphere;
        system->m_ColorModule.SetEnabled(true);
        system->m_UVModule.SetEnabled(true);
        system->m_UVModule.m_TilesX = 2;
        system->m_UVModule.m_TilesY = 2;
        system->m_ForceModule.SetEnabled(true);
        system->m_ForceModule.m_Y.scalar = -1.0f;
        system->GetReadOnlyState().prewarm = true;
    }
    else if (auto* systemRenderer = dynamic_cast<Zemra::ParticleSystemRenderer*>(&object))
    {
        systemRenderer->m_RenderMode = Zemra::kParticleSystemRenderStretched;
        systemRenderer->m_SortMode = Zemra::kParticleSortByDistance;
        systemRenderer->m_VelocityScale = 0.5f;
    }
    else if (auto* collider = dynamic_cast<Zemra::WorldParticleCollider*>(&object))
    {
        collider->m_SendCollisionMessage = true;
        collider->m_MinKillVelocity = 1.0f;
    }
}

AnimationCurve Keys(std::initializer_list<Keyframe<float>> keys)
{
    AnimationCurve curve;
    for (const Keyframe<float>& key : keys)
        curve.AddKey(key);
    return curve;
}

// A system that fast-forwards in closed form: velocity, force and rotation over the particles'
// lives in curves of two, three and four keys, one of them inside (0, 1).
void ConfigureCurveModules(Zemra::ParticleSystem& system)
{
    system.m_InitialModule.m_MaxNumParticles = 60;
    system.m_EmissionModule.m_Rate.scalar = 30.0f;
    system.m_VelocityModule.SetEnabled(true);
    system.m_VelocityModule.m_X.SetState(Zemra::kMinMaxTwoCurves);
    system.m_VelocityModule.m_X.minCurve = Keys({{0.0f, -1.0f}, {0.5f, 2.0f}, {1.0f, 0.0f}});
    system.m_VelocityModule.m_Y.SetState(Zemra::kMinMaxCurve);
    system.m_VelocityModule.m_Y.maxCurve = Keys({{0.2f, 1.0f}, {0.8f, -1.0f}});
    system.m_ForceModule.SetEnabled(true);
    system.m_ForceModule.m_InWorldSpace = true;
    system.m_ForceModule.m_Z.SetState(Zemra::kMinMaxCurve);
    system.m_ForceModule.m_Z.maxCurve = Keys({{0.0f, 0.0f}, {0.3f, 4.0f}, {0.6f, -2.0f}, {1.0f, 1.0f}});
    system.m_RotationModule.SetEnabled(true);
    system.m_RotationModule.m_Curve.SetState(Zemra::kMinMaxTwoScalars);
}
} // namespace

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    uint8_t systemChoice = 0;
    for (uint8_t choice = 0; choice < std::size(kFuzzParticleClasses); ++choice)
    {
        Object* object = CreateFuzzParticleObject(kFuzzParticleClasses[choice]);
        Configure(*object);
        seeds.Add(object->GetClassName(), ChosenClassSeed(choice, *object));
        DeleteObject(object);
        if (kFuzzParticleClasses[choice] == ClassID(ParticleSystem))
            systemChoice = choice;
    }
    Object* object = CreateFuzzParticleObject(ClassID(ParticleSystem));
    ConfigureCurveModules(*static_cast<Zemra::ParticleSystem*>(object));
    seeds.Add("ParticleSystemCurveModules", ChosenClassSeed(systemChoice, *object));
    DeleteObject(object);
}
