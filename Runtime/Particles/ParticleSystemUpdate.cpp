// One update of a particle system: the main-thread preparation, the simulation proper (run
// as a job or directly), the main-thread finish; the procedural fast-forward form; the
// particle bounds and the per-draw render arrays.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Zemra
{
namespace
{
// Subtracted from a particle's seed (modulo 2^32) for its start speed factor.
constexpr uint32_t kStartSpeedRandomOffset = 0u - 1767223837u;
constexpr float kMaxStepSeconds = 0.03f;

float StartSpeedFactor(uint32_t seed)
{
    return ParticleRandom01(seed, kStartSpeedRandomOffset);
}
} // namespace

void ParticleSystem::PrepareUpdate(bool /*fixedStep*/, float dt)
{
    const Vector3f oldPosition = m_State.localToWorld.GetPosition();
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryTransform() : nullptr;
    if (transform != nullptr)
    {
        m_State.localToWorld = transform->GetLocalToWorldMatrixNoScale();
        (void)m_State.localToWorld.Invert3D(m_State.worldToLocal);
        const Matrix3x3f scale = transform->GetWorldScaleMatrix();
        m_State.emitterScale = Vector3f(scale.Get(0, 0), scale.Get(1, 1), scale.Get(2, 2));
    }
    if (m_State.playing && dt > 1e-4f)
    {
        if (m_ReadOnlyState.moveWithTransform || transform == nullptr)
            m_State.emitterVelocity = Vector3f(0, 0, 0);
        else
            m_State.emitterVelocity = (transform->GetPosition() - oldPosition) / dt;
    }
    MergeStagingParticles();
    CacheRendererSettings();
    if (ParticleSystemRenderer* renderer = GetRenderer();
        renderer != nullptr && renderer->m_RenderMode == kParticleSystemRenderMesh)
        renderer->EnableAxisOfRotationInHierarchy(*this, true);
    if (m_RotationModule.GetEnabled() || m_RotationBySpeedModule.GetEnabled())
        EnableRotationalSpeed();
    if (m_SubModule.GetEnabled())
    {
        const int births = m_SubModule.GetSubEmitterCount(SubModule::kBirth);
        if (births >= 1)
        {
            m_Particles.SetEmitAccumulatorCount(births);
            m_StagingParticles.SetEmitAccumulatorCount(births);
        }
    }
    const int records = SetupSubEmitterRecords();
    if (m_State.deferSubEmitterEvents)
    {
        m_State.subEmitterEvents.clear();
        m_State.subEmitterEventCapacity =
            records > 0
                ? std::min<size_t>(size_t(EstimateSubEmitterEvents(false, dt)) * size_t(records), 1024)
                : 0;
        m_State.subEmitterEvents.reserve(m_State.subEmitterEventCapacity);
    }
    if (m_CollisionModule.GetEnabled())
        m_CollisionModule.UpdatePlanes(m_ReadOnlyState, m_State);
    if (m_ExternalForcesModule.GetEnabled())
        m_ExternalForcesModule.PrepareUpdate(m_ReadOnlyState, m_State);
}

void ParticleSystem::Update(ParticleSystemParticles& particles, bool fixedStep, bool emitOnly,
                            int collisionBudget, float dt)
{
    m_State.collisionBudget = collisionBudget;
    const float d = std::max(m_ReadOnlyState.speed, 0.0f) * dt;
    const float step = GetStepSize(fixedStep, d);
    if (!(step >= 1e-5f))
        return;
    if (m_State.playing)
    {
        m_State.accumulatedTime += d;
        if (m_EmissionModule.m_Type == EmissionModule::kEmissionTypeDistance)
        {
            const float tp = m_State.accumulatedTime + m_State.t;
            const float t1 = m_ReadOnlyState.looping ? std::fmod(tp, m_ReadOnlyState.lengthInSec)
                                                     : std::min(m_ReadOnlyState.lengthInSec, tp);
            size_t rateCount = 0, totalCount = 0;
            if (m_EmissionModule.GetEnabled())
                m_EmissionModule.ComputeEmissionCount(m_State.emissionState, m_State.emitterVelocity,
                                                      m_State.t, t1, d, m_ReadOnlyState.lengthInSec,
                                                      rateCount, totalCount);
            Emit(particles, rateCount, totalCount, t1, d, 0);
        }
        UpdateSteps(particles, 0, step, emitOnly);
        if (emitOnly)
            EmitProcedural(particles);
    }
    UpdateBounds(particles, m_State);
}

void ParticleSystem::FinishUpdate()
{
    if (!m_State.subEmitterEvents.empty())
        ProcessSubEmitterEvents();
    m_State.FreeSubEmitterRecords();
    CollisionModule::FreePlanes(m_State);
    if (m_ExternalForcesModule.GetEnabled() || !m_State.windZones.empty())
        ExternalForcesModule::FinishUpdate(m_State);
    MergeStagingParticles();
    if (ParticleSystemRenderer* renderer = GetRenderer())
    {
        MinMaxAABB box;
        renderer->CombineHierarchyBounds(*this, box, true);
        renderer->SetLocalAABB(AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f));
    }
}

void ParticleSystem::UpdateImmediate(bool fixedStep, bool emitOnly, int collisionBudget, float dt)
{
    m_State.deferSubEmitterEvents = false;
    PrepareUpdate(fixedStep, dt);
    Update(m_Particles, fixedStep, emitOnly, collisionBudget, dt);
    FinishUpdate();
}

float ParticleSystem::GetStepSize(bool fixedStep, float d) const
{
    if (fixedStep)
        return GetTimeManager().GetFixedDeltaTime();
    if (d <= kMaxStepSeconds)
        return d;
    return d / std::ceil(d / kMaxStepSeconds);
}

void ParticleSystem::UpdateSteps(ParticleSystemParticles& particles, size_t first, float step, bool emitOnly)
{
    float p = m_State.delayT;
    if (p > 0.0f)
    {
        p -= m_State.accumulatedTime;
        m_State.accumulatedTime = p < 0.0f ? -p : 0.0f;
        m_State.delayT = std::max(p, 0.0f);
    }
    if (m_State.accumulatedTime < step)
        return;
    // The steps after the first; the count is held within int for absurd speeds.
    const double ratio = double(m_State.accumulatedTime) / double(step);
    const int n = ratio < 1e9 ? int(ratio) - 1 : 1000000000;
    for (int k = 0; m_State.accumulatedTime >= step; ++k)
    {
        // Time so large that a step no longer reduces it would never be used up: it is
        // dropped rather than stepped forever.
        if (m_State.accumulatedTime - step == m_State.accumulatedTime)
        {
            m_State.accumulatedTime = 0.0f;
            break;
        }
        const float t0 = m_State.t;
        AdvanceTime(step);
        const float t1 = m_State.t;
        if (!m_ReadOnlyState.looping && t1 >= m_ReadOnlyState.lengthInSec)
        {
            m_State.stopped = true;
            m_State.needRestart = true;
        }
        const int remaining = n - k;
        if (emitOnly)
        {
            for (ParticleSystemPendingEmission& emission : m_State.pendingEmissions)
                emission.age += step;
        }
        else
            UpdateParticles(particles, first, step);
        if (m_EmissionModule.m_Type != EmissionModule::kEmissionTypeDistance && !m_State.stopped)
        {
            size_t rateCount = 0, totalCount = 0;
            if (m_EmissionModule.GetEnabled())
                m_EmissionModule.ComputeEmissionCount(m_State.emissionState, m_State.emitterVelocity, t0, t1,
                                                      step, m_ReadOnlyState.lengthInSec, rateCount,
                                                      totalCount);
            if (emitOnly)
                QueuePendingEmission(rateCount, totalCount, t1, step);
            else
                Emit(particles, rateCount, totalCount, t1, step, remaining);
        }
        m_State.accumulatedTime -= step;
        MergeStagingParticles();
        if (!emitOnly && m_State.accumulatedTime >= step && m_ExternalForcesModule.GetEnabled())
            UpdateBounds(particles, m_State);
    }
}

void ParticleSystem::AdvanceTime(float step)
{
    m_State.t += step;
    for (SubEmitterEvent& event : m_State.subEmitterEvents)
        event.age += step;
    if (m_ReadOnlyState.looping)
    {
        if (m_State.t > m_ReadOnlyState.lengthInSec)
        {
            m_State.t -= m_ReadOnlyState.lengthInSec;
            ++m_State.numLoops;
        }
    }
    else
        m_State.t = std::min(m_ReadOnlyState.lengthInSec, m_State.t);
}

void ParticleSystem::UpdateParticles(ParticleSystemParticles& particles, size_t first, float dt)
{
    UpdateModules(particles, first, particles.GetParticleCount(), dt);
    AgeAndIntegrate(particles, first, dt);
    UpdateSubEmittersAndCollision(particles, first, dt);
}

void ParticleSystem::UpdateModules(ParticleSystemParticles& particles, size_t from, size_t to, float dt)
{
    m_InitialModule.Update(m_ReadOnlyState, m_State, particles, from, to, dt);
    if (m_RotationModule.GetEnabled())
        m_RotationModule.Update(particles, from, to);
    if (m_VelocityModule.GetEnabled())
        m_VelocityModule.Update(m_ReadOnlyState, m_State, particles, from, to);
    if (m_ForceModule.GetEnabled())
        m_ForceModule.Update(m_ReadOnlyState, m_State, particles, from, to, dt);
    if (m_ExternalForcesModule.GetEnabled())
        m_ExternalForcesModule.Update(m_ReadOnlyState, m_State, particles, from, to, dt);
    if (m_ClampVelocityModule.GetEnabled())
        m_ClampVelocityModule.Update(m_ReadOnlyState, m_State, particles, from, to);
    if (m_RotationBySpeedModule.GetEnabled())
        m_RotationBySpeedModule.Update(particles, from, to);
}

void ParticleSystem::AgeAndIntegrate(ParticleSystemParticles& particles, size_t first, float dt)
{
    size_t end = particles.GetParticleCount();
    for (size_t i = first; i < end;)
    {
        particles.lifetime[i] -= dt;
        if (particles.lifetime[i] < 0.0f)
            KillParticle(particles, i, end);
        else
            ++i;
    }
    (void)particles.SetCapacity(end);
    for (size_t i = first; i < end; ++i)
        particles.position[i] += (particles.velocity[i] + particles.animatedVelocity[i]) * dt;
    if (particles.UsesRotationalSpeed())
        for (size_t i = first; i < end; ++i)
            particles.rotation[i] += particles.rotationalSpeed[i] * dt;
}

void ParticleSystem::UpdateSubEmittersAndCollision(ParticleSystemParticles& particles, size_t first, float dt)
{
    if (m_SubModule.GetEnabled())
        UpdateBirths(particles, first, particles.GetParticleCount(), dt);
    if (m_CollisionModule.GetEnabled())
        m_CollisionModule.Update(*this, particles, first, dt);
}

void ParticleSystem::Emit(ParticleSystemParticles& particles, size_t rateCount, size_t totalCount, float time,
                          float dt, int remainingSteps)
{
    if (totalCount == 0)
        return;
    const size_t c0 = particles.GetParticleCount();
    const size_t cap = size_t(std::max(m_InitialModule.m_MaxNumParticles, 0));
    const size_t c1 = std::min(c0 + std::min(totalCount, cap), cap);
    if (!particles.SetCapacity(c1))
        return;
    const size_t first = std::min(c1, c0);
    const Matrix4x4f matrix = m_ReadOnlyState.moveWithTransform ? Matrix4x4f() : m_State.localToWorld;
    StartParticles(m_State.emissionState, matrix, particles, first, rateCount, m_State.emitterVelocity, dt,
                   time, remainingSteps);
}

void ParticleSystem::StartParticles(ParticleSystemEmissionState& emission, const Matrix4x4f& matrix,
                                    ParticleSystemParticles& particles, size_t first, size_t rateCount,
                                    const Vector3f& v, float dt, float time, int remainingSteps)
{
    size_t end = particles.GetParticleCount();
    if (first >= end)
        return;
    m_InitialModule.Start(m_ReadOnlyState, particles, matrix, first, time);
    if (m_ShapeModule.GetEnabled())
        m_ShapeModule.Start(m_ReadOnlyState, m_State, particles, matrix, first);
    const float normalizedTime = time / m_ReadOnlyState.lengthInSec;
    for (size_t i = first; i < end; ++i)
    {
        const float speed =
            m_InitialModule.m_Speed.Evaluate(normalizedTime, StartSpeedFactor(particles.randomSeed[i]));
        particles.velocity[i] = particles.velocity[i] * speed + v * m_InitialModule.m_InheritVelocity;
    }
    // The particles [first, end) are walked by their position in the emission; a killed one
    // is replaced by the last, which keeps its own number k.
    for (size_t i = first; i < end;)
    {
        const size_t k = i - first;
        float o = 0.0f;
        if (k < rateCount)
            o = std::clamp((float(k) + emission.fraction) * emission.interval, 0.0f, 1.0f);
        const float age = o * dt;
        UpdateModules(particles, i, i + 1, age);
        particles.position[i] -= v * ((o + float(remainingSteps)) * dt);
        particles.lifetime[i] -= age;
        if (particles.lifetime[i] < 0.0f)
        {
            KillParticle(particles, i, end);
            continue;
        }
        particles.position[i] += (particles.velocity[i] + particles.animatedVelocity[i]) * (o * dt);
        if (particles.UsesRotationalSpeed())
            particles.rotation[i] += particles.rotationalSpeed[i] * (o * dt);
        if (m_SubModule.GetEnabled())
            UpdateBirths(particles, i, i + 1, age);
        ++i;
    }
    (void)particles.SetCapacity(end);
}

void ParticleSystem::MergeStagingParticles()
{
    const size_t staged = m_StagingParticles.GetParticleCount();
    if (staged == 0)
        return;
    const size_t at = m_Particles.GetParticleCount();
    if (m_Particles.SetCapacity(at + staged))
        m_Particles.AppendCopy(m_StagingParticles, at, m_Particles.UsesAxisOfRotation(),
                               m_Particles.GetEmitAccumulatorCount() > 0);
    (void)m_StagingParticles.SetCapacity(0);
}

void ParticleSystem::QueuePendingEmission(size_t rateCount, size_t totalCount, float time, float step)
{
    size_t s = 0;
    for (const ParticleSystemPendingEmission& emission : m_State.pendingEmissions)
        s += size_t(emission.count);
    const size_t cap = size_t(std::max(m_InitialModule.m_MaxNumParticles, 0));
    const size_t limit = std::min(s + std::min(totalCount, cap), cap);
    if (limit <= s)
        return;
    ParticleSystemPendingEmission emission;
    emission.time = time;
    emission.age = 0.0f;
    emission.fraction = m_State.emissionState.fraction;
    emission.spacing = m_State.emissionState.interval * step;
    emission.count = int32_t(limit - s);
    emission.rateCount = int32_t(std::min(rateCount, limit - s));
    m_State.pendingEmissions.push_back(emission);
}

void ParticleSystem::EmitProcedural(ParticleSystemParticles& particles)
{
    (void)particles.SetCapacity(0);
    const Matrix4x4f matrix = m_ReadOnlyState.moveWithTransform ? Matrix4x4f() : m_State.localToWorld;
    const Vector3f g = m_InitialModule.GetGravity(m_ReadOnlyState, m_State);
    for (size_t e = 0; e < m_State.pendingEmissions.size();)
    {
        const ParticleSystemPendingEmission emission = m_State.pendingEmissions[e];
        const size_t before = particles.GetParticleCount();
        m_InitialModule.StartProcedural(m_ReadOnlyState, m_State, particles, emission);
        const size_t after = particles.GetParticleCount();
        if (after == before)
        {
            m_State.pendingEmissions[e] = m_State.pendingEmissions.back();
            m_State.pendingEmissions.pop_back();
            continue;
        }
        if (m_ShapeModule.GetEnabled())
            m_ShapeModule.Start(m_ReadOnlyState, m_State, particles, matrix, before);
        const float normalizedTime = emission.time / m_ReadOnlyState.lengthInSec;
        for (size_t i = before; i < after; ++i)
        {
            const size_t j = i - before;
            const float speed =
                m_InitialModule.m_Speed.Evaluate(normalizedTime, StartSpeedFactor(particles.randomSeed[i]));
            particles.velocity[i] *= speed;
            const float spread = int32_t(j) < emission.rateCount ? 1.0f : 0.0f;
            const float u = emission.age + (float(j) + emission.fraction) * emission.spacing * spread;
            particles.position[i] += particles.velocity[i] * u + g * (0.5f * u * u);
            particles.velocity[i] += g * u;
        }
        ++e;
    }
    if (m_RotationModule.GetEnabled())
        m_RotationModule.UpdateProcedural(particles);
    if (m_VelocityModule.GetEnabled())
        m_VelocityModule.UpdateProcedural(m_ReadOnlyState, m_State, particles);
    if (m_ForceModule.GetEnabled())
        m_ForceModule.UpdateProcedural(m_ReadOnlyState, m_State, particles);
}

void ParticleSystem::UpdateBounds(const ParticleSystemParticles& particles, ParticleSystemState& state) const
{
    const size_t count = particles.GetParticleCount();
    if (count == 0)
    {
        state.minParticleBounds = state.maxParticleBounds = Vector3f(0, 0, 0);
        return;
    }
    MinMaxAABB box;
    if (CanUseProceduralModeCached())
    {
        const float T = m_InitialModule.m_Lifetime.FindMinMax().second;
        const std::pair<float, float> speeds = m_InitialModule.m_Speed.FindMinMax();
        box = MinMaxAABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        box.Encapsulate(Vector3f(0, 0, T * speeds.first));
        box.Encapsulate(Vector3f(0, 0, T * speeds.second));
        if (m_ShapeModule.GetEnabled())
        {
            MinMaxAABB shape = box;
            m_ShapeModule.CalculateProceduralBounds(shape, state.emitterScale, T * speeds.first,
                                                    T * speeds.second);
            box = shape;
        }
        const Vector3f g = m_InitialModule.GetGravity(m_ReadOnlyState, state);
        const Vector3f d = g * (0.5f * T * T);
        box.m_Max += Max(d, Vector3f(0, 0, 0));
        box.m_Min += Min(d, Vector3f(0, 0, 0));
        // The way the velocity curves and the forces can take a particle over the longest life.
        MinMaxAABB displacement;
        if (m_VelocityModule.GetEnabled())
        {
            m_VelocityModule.CalculateProceduralBounds(displacement, state.localToWorld, T);
            box.m_Min += displacement.m_Min;
            box.m_Max += displacement.m_Max;
        }
        if (m_ForceModule.GetEnabled())
        {
            m_ForceModule.GetBoundsDisplacement(displacement, state.localToWorld, T);
            box.m_Min += displacement.m_Min;
            box.m_Max += displacement.m_Max;
        }
    }
    else
    {
        for (size_t i = 0; i < count; ++i)
            box.Encapsulate(particles.position[i]);
        if (m_CachedRenderMode == kParticleSystemRenderStretched)
        {
            for (size_t i = 0; i < count; ++i)
            {
                const Vector3f u = particles.velocity[i] + particles.animatedVelocity[i];
                const float squared = SqrMagnitude(u);
                if (squared > 1e-5f)
                    box.Encapsulate(particles.position[i] -
                                    particles.velocity[i] *
                                        (m_CachedVelocityScale +
                                         m_CachedLengthScale * particles.size[i] / std::sqrt(squared)));
            }
        }
    }
    float m = 0.71f * m_InitialModule.m_Size.FindMinMax().second;
    if (m_SizeModule.GetEnabled())
        m *= m_SizeModule.m_Curve.FindMinMax().second;
    if (m_SizeBySpeedModule.GetEnabled())
        m *= m_SizeBySpeedModule.m_Curve.FindMinMax().second;
    const float margin = std::max(m, 0.0f);
    state.minParticleBounds = box.m_Min - Vector3f(margin, margin, margin);
    state.maxParticleBounds = box.m_Max + Vector3f(margin, margin, margin);
}

void ParticleSystem::FillRenderArrays(const ParticleSystemParticles& particles, ParticleRenderArrays& arrays,
                                      size_t from, size_t to) const
{
    for (size_t i = from; i < to; ++i)
    {
        arrays.colors[i] = particles.color[i];
        arrays.sizes[i] = particles.size[i];
    }
    if (m_ColorModule.GetEnabled())
        m_ColorModule.Apply(particles, arrays.colors, from, to);
    if (m_ColorBySpeedModule.GetEnabled())
        m_ColorBySpeedModule.Apply(particles, arrays.colors, from, to);
    if (m_SizeModule.GetEnabled())
        m_SizeModule.Update(particles, arrays.sizes, from, to);
    if (m_SizeBySpeedModule.GetEnabled())
        m_SizeBySpeedModule.Update(particles, arrays.sizes, from, to);
    if (m_UVModule.GetEnabled())
    {
        if (arrays.frames == nullptr)
        {
            arrays.frames = static_cast<float*>(
                ZEMRA_MALLOC(kMemTempAlloc, std::max<size_t>(arrays.count, 1) * sizeof(float)));
            std::fill(arrays.frames, arrays.frames + from, 0.0f);
        }
        m_UVModule.Update(particles, arrays.frames, from, to);
    }
    else if (arrays.frames != nullptr)
        std::fill(arrays.frames + from, arrays.frames + to, 0.0f);
}
} // namespace Zemra
