// Sub-emitters: the per-update copies of their emission settings, the events a birth,
// collision or death triggers, and the emission of an event's particles into the
// sub-emitter system (at once into its staging buffer, or after the jobs when deferred).

#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "base/Math/Matrix3x3.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace Zemra
{
int ParticleSystem::SetupSubEmitterRecords()
{
    if (!m_SubModule.GetEnabled())
        return 0;
    int total = 0;
    for (int kind = SubModule::kBirth; kind <= SubModule::kDeath; ++kind)
    {
        ParticleSystem* systems[2];
        const int count = m_SubModule.GetSubEmitters(kind, systems);
        std::vector<SubEmitterRecord>& records = m_State.subEmitterRecords[kind];
        records.clear();
        for (int i = 0; i < count; ++i)
        {
            ParticleSystem& sub = *systems[i];
            SubEmitterRecord record;
            record.emission = sub.m_EmissionModule;
            if (kind == SubModule::kBirth)
            {
                record.startDelay = sub.m_ReadOnlyState.startDelay;
                record.duration = sub.m_ReadOnlyState.looping ? std::numeric_limits<float>::max()
                                                              : sub.m_ReadOnlyState.lengthInSec;
            }
            record.system = &sub;
            records.push_back(record);
            sub.m_State.stopped = true;
            sub.m_State.invalidateProcedural = true;
            sub.m_State.isSubEmitter = true;
        }
        total += count;
    }
    return total;
}

int ParticleSystem::EstimateSubEmitterEvents(bool fixedStep, float dt) const
{
    const size_t n = GetParticleCount();
    const float step = GetStepSize(fixedStep, dt);
    if (step > dt || !(step > 0.0f))
        return int(n) + 5;
    ParticleSystemEmissionState emission = m_State.emissionState;
    float t0 = m_State.t;
    float R = dt;
    size_t live = n, sum = 0;
    do
    {
        R -= step;
        float end = t0 + (dt - R);
        if (m_ReadOnlyState.looping)
        {
            if (end > m_ReadOnlyState.lengthInSec)
                end -= m_ReadOnlyState.lengthInSec;
        }
        else
            end = std::min(end, m_ReadOnlyState.lengthInSec);
        size_t rate = 0, emitted = 0;
        if (m_EmissionModule.GetEnabled())
            m_EmissionModule.ComputeEmissionCount(emission, m_State.emitterVelocity, t0, end,
                                                  m_ReadOnlyState.looping ? step : end - t0,
                                                  m_ReadOnlyState.lengthInSec, rate, emitted);
        live += emitted;
        sum += live;
        t0 = end;
    } while (R >= step);
    return int(std::min<size_t>(sum + live + 5, size_t(1) << 30));
}

std::pair<Vector3f, Vector3f>
ParticleSystem::GetParticleWorldPositionAndVelocity(const ParticleSystemParticles& particles, size_t i) const
{
    Vector3f p = particles.position[i];
    Vector3f v = particles.velocity[i] + particles.animatedVelocity[i];
    if (m_ReadOnlyState.moveWithTransform)
    {
        p = m_State.localToWorld.MultiplyPoint3(p);
        v = m_State.localToWorld.MultiplyVector3(v);
    }
    return {p, v};
}

size_t ParticleSystem::TriggerSubEmitter(ParticleSystemEmissionState& emission,
                                         const SubEmitterRecord& record, int kind, int index,
                                         const ParticleSystemParticles& particles, size_t i, float time,
                                         float dt, float duration)
{
    const std::pair<Vector3f, Vector3f> where = GetParticleWorldPositionAndVelocity(particles, i);
    size_t rate = 0, total = 0;
    record.emission.ComputeEmissionCount(emission, where.second, time, std::min(duration, time + dt), dt,
                                         duration, rate, total);
    if (total == 0)
        return 0;
    SubEmitterEvent event;
    event.interval = emission.interval;
    event.fraction = emission.fraction;
    event.position = where.first;
    event.velocity = where.second;
    event.kind = kind;
    event.index = index;
    event.totalCount = int32_t(std::min<size_t>(total, size_t(INT32_MAX)));
    event.rateCount = int32_t(std::min<size_t>(rate, size_t(INT32_MAX)));
    event.dt = dt;
    event.time = time;
    if (!m_State.deferSubEmitterEvents)
        EmitFromSubEmitterEvent(*record.system, event, true);
    else if (m_State.subEmitterEvents.size() < m_State.subEmitterEventCapacity)
        m_State.subEmitterEvents.push_back(event);
    return total;
}

void ParticleSystem::KillParticle(ParticleSystemParticles& particles, size_t i, size_t& end)
{
    const std::vector<SubEmitterRecord>& deaths = m_State.subEmitterRecords[SubModule::kDeath];
    for (size_t j = 0; j < deaths.size(); ++j)
    {
        ParticleSystemEmissionState fresh;
        TriggerSubEmitter(fresh, deaths[j], SubModule::kDeath, int(j), particles, i, 0.0f, 1e-4f, 1.0f);
    }
    --end;
    particles.CopyParticle(i, end);
}

void ParticleSystem::UpdateBirths(ParticleSystemParticles& particles, size_t first, size_t end, float dt)
{
    const std::vector<SubEmitterRecord>& births = m_State.subEmitterRecords[SubModule::kBirth];
    const size_t count = std::min<size_t>(births.size(), size_t(particles.GetEmitAccumulatorCount()));
    for (size_t r = 0; r < count; ++r)
    {
        const SubEmitterRecord& record = births[r];
        for (size_t j = first; j < end; ++j)
        {
            const float a =
                std::max(0.0f, particles.startLifetime[j] - particles.lifetime[j] - dt) - record.startDelay;
            if (!(a >= 0.0f && a < record.duration))
                continue;
            ParticleSystemEmissionState emission;
            emission.fraction = particles.emitAccumulator[r][j];
            TriggerSubEmitter(emission, record, SubModule::kBirth, int(r), particles, j, a, dt,
                              record.duration);
            particles.emitAccumulator[r][j] = emission.fraction;
        }
    }
}

void ParticleSystem::ProcessSubEmitterEvents()
{
    ParticleSystem* lists[3][2];
    int counts[3];
    for (int kind = 0; kind < 3; ++kind)
        counts[kind] = m_SubModule.GetSubEmitters(kind, lists[kind]);
    // Moved out: emission may reach this system again (a system that is its own sub-emitter).
    std::vector<SubEmitterEvent> events;
    events.swap(m_State.subEmitterEvents);
    for (SubEmitterEvent& event : events)
    {
        if (event.kind < 0 || event.kind > 2 || event.index < 0 || event.index >= counts[event.kind])
            continue;
        if (ParticleSystem* system = lists[event.kind][event.index])
            EmitFromSubEmitterEvent(*system, event, false);
    }
}

void ParticleSystem::EmitFromSubEmitterEvent(ParticleSystem& s, SubEmitterEvent& event, bool intoStaging)
{
    if (event.totalCount < 1)
        return;
    const float speed = Magnitude(event.velocity);
    const Vector3f d = speed > 1e-5f ? event.velocity / speed : Vector3f(0, 0, 0);
    const float c = std::fabs(Dot(d, Vector3f(0, 0, 1)));
    const Vector3f up = Vector3f(0, 1, 0) * c + Vector3f(0, 0, 1) * (1.0f - c);
    Matrix3x3f rotation;
    if (!LookRotationToMatrix(d, up, rotation))
        rotation.SetIdentity();
    Matrix4x4f matrix(rotation);
    matrix.SetPosition(event.position);
    Vector3f velocity = event.velocity;
    if (s.m_ReadOnlyState.moveWithTransform)
    {
        Matrix4x4f local;
        MultiplyMatrices3x4(s.m_State.worldToLocal, matrix, local);
        matrix = local;
        velocity = s.m_State.worldToLocal.MultiplyVector3(velocity);
    }
    float t = event.time;
    if (s.m_ReadOnlyState.looping)
        t = std::fmod(t, s.m_ReadOnlyState.lengthInSec);
    ParticleSystemParticles& buffer = intoStaging ? s.m_StagingParticles : s.m_Particles;
    const size_t c0 = buffer.GetParticleCount();
    const size_t cap = size_t(std::max(s.m_InitialModule.m_MaxNumParticles, 0));
    const size_t c1 = std::min(c0 + std::min(size_t(event.totalCount), cap), cap);
    if (!buffer.SetCapacity(c1))
        return;
    const size_t first = std::min(c1, c0);
    ParticleSystemEmissionState emission;
    emission.interval = event.interval;
    emission.fraction = event.fraction;
    s.StartParticles(emission, matrix, buffer, first, size_t(event.rateCount), velocity, event.dt, t, 0);
    if (first == 0)
        StartAsSubEmitter(s);
    const float f = GetTimeManager().GetFixedDeltaTime();
    if (f > 1e-4f)
        while (event.age >= f)
        {
            event.age -= f;
            s.UpdateParticles(buffer, first, f);
        }
}

void ParticleSystem::StartAsSubEmitter(ParticleSystem& s)
{
    if (!s.IsObjectActive())
        return;
    s.m_State.playing = true;
    s.m_State.stopped = true;
    s.AddToActiveList();
}

float ParticleSystem::GetMaxSubEmitterLifetime(float lifetime) const
{
    // A chain that comes back to a system already on it ends there.
    struct Walker
    {
        std::vector<const ParticleSystem*> chain;
        float Walk(const ParticleSystem& system, float x)
        {
            chain.push_back(&system);
            float m = 0.0f;
            for (int kind = 0; kind < 3; ++kind)
            {
                ParticleSystem* subs[2];
                const int count = system.m_SubModule.GetSubEmitters(kind, subs);
                for (int i = 0; i < count; ++i)
                {
                    if (std::find(chain.begin(), chain.end(), subs[i]) != chain.end())
                        continue;
                    const float b = x + subs[i]->m_InitialModule.m_Lifetime.FindMinMax().second;
                    const float c = Walk(*subs[i], b);
                    m = std::max({m, b, c});
                }
            }
            chain.pop_back();
            return m;
        }
    };
    Walker walker;
    return walker.Walk(*this, lifetime);
}
} // namespace Zemra
