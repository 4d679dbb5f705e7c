#include "Runtime/Particles/ParticleSystemParticles.h"

#include <algorithm>
#include <utility>

namespace Zemra
{
// Calls `visit` on every present array in declaration order (the order of resizing).
template <class Visitor>
static void VisitPresentParticleArrays(ParticleSystemParticles& particles, bool usesAxes, bool usesSpeeds,
                                       int accumulators, Visitor&& visit)
{
    visit(particles.position);
    visit(particles.velocity);
    visit(particles.animatedVelocity);
    if (usesAxes)
        visit(particles.axisOfRotation);
    visit(particles.rotation);
    if (usesSpeeds)
        visit(particles.rotationalSpeed);
    visit(particles.size);
    visit(particles.color);
    visit(particles.randomSeed);
    visit(particles.lifetime);
    visit(particles.startLifetime);
    for (int k = 0; k < accumulators; ++k)
        visit(particles.emitAccumulator[k]);
}

bool ParticleSystemParticles::SetCapacity(size_t count, bool doubleOnGrow)
{
    bool grown = true;
    VisitPresentParticleArrays(*this, m_UsesAxisOfRotation, m_UsesRotationalSpeed, m_EmitAccumulatorCount,
                               [&](auto& array)
                               {
                                   if (grown)
                                       grown = array.Resize(count, {}, doubleOnGrow);
                               });
    return grown;
}

void ParticleSystemParticles::CopyParticle(size_t i, size_t j)
{
    VisitPresentParticleArrays(*this, m_UsesAxisOfRotation, m_UsesRotationalSpeed, m_EmitAccumulatorCount,
                               [&](auto& array) { array[i] = array[j]; });
}

void ParticleSystemParticles::SwapParticles(size_t i, size_t j)
{
    VisitPresentParticleArrays(*this, m_UsesAxisOfRotation, m_UsesRotationalSpeed, m_EmitAccumulatorCount,
                               [&](auto& array) { std::swap(array[i], array[j]); });
}

template <class T>
static void CopyParticleEntries(DynamicArray<T>& target, const DynamicArray<T>& source, size_t at)
{
    std::copy(source.begin(), source.end(), target.begin() + at);
}

void ParticleSystemParticles::AppendCopy(const ParticleSystemParticles& source, size_t at, bool copyAxes,
                                         bool copyAccumulators)
{
    CopyParticleEntries(position, source.position, at);
    CopyParticleEntries(velocity, source.velocity, at);
    CopyParticleEntries(animatedVelocity, source.animatedVelocity, at);
    CopyParticleEntries(rotation, source.rotation, at);
    if (m_UsesRotationalSpeed)
        CopyParticleEntries(rotationalSpeed, source.rotationalSpeed, at);
    CopyParticleEntries(size, source.size, at);
    CopyParticleEntries(color, source.color, at);
    CopyParticleEntries(randomSeed, source.randomSeed, at);
    CopyParticleEntries(lifetime, source.lifetime, at);
    CopyParticleEntries(startLifetime, source.startLifetime, at);
    if (copyAxes)
        CopyParticleEntries(axisOfRotation, source.axisOfRotation, at);
    if (copyAccumulators)
        for (int k = 0; k < m_EmitAccumulatorCount; ++k)
            CopyParticleEntries(emitAccumulator[k], source.emitAccumulator[k], at);
}

template <class T> static uint8_t* ViewParticleBlock(DynamicArray<T>& array, uint8_t* cursor, size_t count)
{
    T* begin = reinterpret_cast<T*>(cursor);
    array.AssignExternal(begin, begin + count);
    return cursor + count * sizeof(T);
}

void ParticleSystemParticles::AssignExternal(void* block, size_t count)
{
    uint8_t* cursor = static_cast<uint8_t*>(block);
    cursor = ViewParticleBlock(position, cursor, count);
    cursor = ViewParticleBlock(velocity, cursor, count);
    cursor = ViewParticleBlock(animatedVelocity, cursor, count);
    cursor = ViewParticleBlock(rotation, cursor, count);
    if (m_UsesRotationalSpeed)
        cursor = ViewParticleBlock(rotationalSpeed, cursor, count);
    cursor = ViewParticleBlock(size, cursor, count);
    cursor = ViewParticleBlock(color, cursor, count);
    cursor = ViewParticleBlock(randomSeed, cursor, count);
    cursor = ViewParticleBlock(lifetime, cursor, count);
    cursor = ViewParticleBlock(startLifetime, cursor, count);
    if (m_UsesAxisOfRotation)
        cursor = ViewParticleBlock(axisOfRotation, cursor, count);
    for (int k = 0; k < m_EmitAccumulatorCount; ++k)
        cursor = ViewParticleBlock(emitAccumulator[k], cursor, count);
}

void ParticleSystemParticles::EnableAxisOfRotation()
{
    m_UsesAxisOfRotation = true;
    axisOfRotation.clear();
    (void)axisOfRotation.Resize(GetParticleCount(), Vector3f(0, 1, 0));
}

void ParticleSystemParticles::EnableRotationalSpeed()
{
    m_UsesRotationalSpeed = true;
    rotationalSpeed.clear();
    (void)rotationalSpeed.Resize(GetParticleCount(), 0.0f);
}

void ParticleSystemParticles::SetEmitAccumulatorCount(int count)
{
    count = std::clamp(count, 0, kMaxEmitAccumulators);
    for (int k = m_EmitAccumulatorCount; k < count; ++k)
    {
        emitAccumulator[k].clear();
        (void)emitAccumulator[k].Resize(GetParticleCount(), 0.0f);
    }
    m_EmitAccumulatorCount = count;
}

void ParticleSystemParticles::SetUsesCollisionEvents(bool uses)
{
    if (uses == m_UsesCollisionEvents)
        return;
    m_UsesCollisionEvents = uses;
    if (!uses)
        ClearCollisionEvents();
}

bool ParticleSystemParticles::AddCollisionEvent(const ParticleCollisionEvent& event)
{
    return m_CollisionEvents[m_CurrentCollisionEvents].emplace_back(event) != nullptr;
}

void ParticleSystemParticles::SortCollisionEvents()
{
    ParticleCollisionEvents& events = m_CollisionEvents[m_CurrentCollisionEvents];
    std::sort(events.begin(), events.end(),
              [](const ParticleCollisionEvent& a, const ParticleCollisionEvent& b)
              { return a.m_RigidBodyOrColliderInstanceID < b.m_RigidBodyOrColliderInstanceID; });
}

void ParticleSystemParticles::FlipCollisionEvents()
{
    m_CurrentCollisionEvents = (m_CurrentCollisionEvents + 1) % 2;
    m_CollisionEvents[m_CurrentCollisionEvents].ClearAndFree();
}

void ParticleSystemParticles::ClearCollisionEvents()
{
    m_CollisionEvents[0].ClearAndFree();
    m_CollisionEvents[1].ClearAndFree();
}

void ParticleRenderArrays::Swap(size_t i, size_t j)
{
    std::swap(colors[i], colors[j]);
    std::swap(sizes[i], sizes[j]);
    if (frames != nullptr)
        std::swap(frames[i], frames[j]);
}
} // namespace Zemra
