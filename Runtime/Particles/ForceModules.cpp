#include "Runtime/Particles/ForceModules.h"

#include "Runtime/Camera/Culling/Intersection.h"
#include "Runtime/Filters/WindZone.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Particles/ParticleModuleMath.h"
#include "Runtime/Particles/ParticleRandom.h"

#include <algorithm>
#include <cmath>

namespace Zemra
{
void ForceModule::Update(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
                         ParticleSystemParticles& particles, size_t from, size_t to, float dt)
{
    Matrix4x4f M;
    const bool needed =
        ComputeModuleToSimulationMatrix(!readOnly.moveWithTransform, m_InWorldSpace, state.localToWorld, M);
    for (size_t i = from; i < to; ++i)
    {
        float r[3];
        if (m_RandomizePerFrame)
        {
            r[0] = m_Random.NextFloat01();
            r[1] = m_Random.NextFloat01();
            r[2] = m_Random.NextFloat01();
        }
        else
            ParticleRandom3(particles.randomSeed[i], kForceModuleRandomOffset, r);
        const float a = ParticleNormalizedAge(particles, i);
        Vector3f f(m_X.Evaluate(a, r[0]), m_Y.Evaluate(a, r[1]), m_Z.Evaluate(a, r[2]));
        if (needed)
            f = M.MultiplyVector3(f);
        particles.velocity[i] += f * dt;
    }
}

bool ForceModule::IsValidForProcedural() const
{
    return !m_RandomizePerFrame && m_X.IsValidForProcedural() && m_Y.IsValidForProcedural() &&
           m_Z.IsValidForProcedural();
}

void ForceModule::UpdateProcedural(const ParticleSystemReadOnlyState& readOnly,
                                   const ParticleSystemState& state, ParticleSystemParticles& particles) const
{
    Matrix4x4f M;
    const bool needed =
        ComputeModuleToSimulationMatrix(!readOnly.moveWithTransform, m_InWorldSpace, state.localToWorld, M);
    const MinMaxCurveIntegral x1(m_X, 1), y1(m_Y, 1), z1(m_Z, 1);
    const MinMaxCurveIntegral x2(m_X, 2), y2(m_Y, 2), z2(m_Z, 2);
    const size_t count = particles.GetParticleCount();
    for (size_t i = 0; i < count; ++i)
    {
        float r[3];
        ParticleRandom3(particles.randomSeed[i], kForceModuleRandomOffset, r);
        const float a = ParticleNormalizedAge(particles, i);
        const float L = particles.startLifetime[i];
        Vector3f dv = Vector3f(x1.Evaluate(a, r[0]), y1.Evaluate(a, r[1]), z1.Evaluate(a, r[2])) * L;
        Vector3f dp = Vector3f(x2.Evaluate(a, r[0]), y2.Evaluate(a, r[1]), z2.Evaluate(a, r[2])) * (L * L);
        if (needed)
        {
            dv = M.MultiplyVector3(dv);
            dp = M.MultiplyVector3(dp);
        }
        particles.position[i] += dp;
        particles.velocity[i] += dv;
    }
}

void ForceModule::GetBoundsDisplacement(MinMaxAABB& box, const Matrix4x4f& localToWorld, float lifetime) const
{
    const std::pair<float, float> x = m_X.FindMinMaxDoubleIntegrated(), y = m_Y.FindMinMaxDoubleIntegrated(),
                                  z = m_Z.FindMinMaxDoubleIntegrated();
    const float squared = lifetime * lifetime;
    box = MinMaxAABB(Vector3f(x.first, y.first, z.first) * squared,
                     Vector3f(x.second, y.second, z.second) * squared);
    if (m_InWorldSpace)
        box = TurnIntoEmitterSpace(box, localToWorld);
}

void ExternalForcesModule::PrepareUpdate(const ParticleSystemReadOnlyState& /*readOnly*/,
                                         ParticleSystemState& state) const
{
    state.windZones.clear();
    WindZoneList& head = GetWindManager().GetZoneList();
    // The time since the level load, the one the wind manager pulses its own wind with.
    const double now = GetTimeManager().GetTimeSinceLevelLoad();
    for (WindZoneList* node = head.next; node != nullptr && node != &head; node = node->next)
    {
        WindZone* zone = node->owner;
        if (zone == nullptr)
            continue;
        Transform* transform = zone->GetGameObject().QueryTransform();
        if (transform == nullptr)
            continue;
        ParticleWindZone record;
        record.position = transform->GetPosition();
        const Matrix4x4f toWorld = transform->GetLocalToWorldMatrix();
        record.direction = Vector3f(toWorld.Get(0, 2), toWorld.Get(1, 2), toWorld.Get(2, 2));
        record.mode = zone->m_Mode;
        record.radius = zone->m_Radius;
        const float theta = float(now * 3.1415927 * zone->m_WindPulseFrequency);
        record.strength =
            zone->m_WindMain *
            (zone->m_WindPulseMagnitude *
                 (std::cos(theta) + std::cos(0.375f * theta) + std::cos(0.05f * theta)) * 0.333f +
             1.0f);
        state.windZones.push_back(record);
    }
}

void ExternalForcesModule::Update(const ParticleSystemReadOnlyState& readOnly,
                                  const ParticleSystemState& state, ParticleSystemParticles& particles,
                                  size_t from, size_t to, float dt) const
{
    Matrix4x4f M;
    if (readOnly.moveWithTransform)
        (void)state.localToWorld.Invert3D(M);
    const Vector3f centre = (state.minParticleBounds + state.maxParticleBounds) * 0.5f;
    const Vector3f extent = (state.maxParticleBounds - state.minParticleBounds) * 0.5f;
    const AABB box(centre, extent);
    for (const ParticleWindZone& zone : state.windZones)
    {
        const float C = zone.strength * m_Multiplier;
        if (zone.mode == 0)
        {
            const Vector3f push = M.MultiplyVector3(zone.direction) * (C * dt);
            for (size_t i = from; i < to; ++i)
                particles.velocity[i] += push;
        }
        else if (zone.mode == 1)
        {
            const Vector3f P = M.MultiplyPoint3(zone.position);
            if (!IntersectAABBSphere(box, P, zone.radius))
                continue;
            for (size_t i = from; i < to; ++i)
            {
                const Vector3f d = P - particles.position[i];
                const float length = Magnitude(d);
                const Vector3f n = length > 0.00001f ? d / length : Vector3f(0, 0, 0);
                const float t = std::clamp(length / zone.radius, 0.0f, 1.0f);
                particles.velocity[i] += n * (C * (1.0f - t * t) * dt);
            }
        }
    }
}
} // namespace Zemra
