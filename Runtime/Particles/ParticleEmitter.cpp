#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/Particles/ParticlesState.h"

#include "Runtime/BaseClasses/CallbackArray.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "Runtime/Particles/WorldParticleCollider.h"
#include "Runtime/Serialize/Transfers.h"

#include <algorithm>
#include <cmath>

namespace Zemra
{
namespace
{

constexpr float kMaxLife = 1e20f;

// Clamped to [0, 1e20]; NaN becomes 0.
float ClampLife(float seconds)
{
    return seconds > 0.0f ? std::min(seconds, kMaxLife) : 0.0f;
}

Vector3f TransformPosition(const Component& component)
{
    GameObject* go = component.GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryTransform() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
}
} // namespace

float GetParticleDeltaTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

ParticleEmitter::ParticleEmitter(MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode), m_Particles(kMemParticles)
{
    m_ListLink.owner = this;
}

ParticleEmitter::~ParticleEmitter()
{
    SetListed(false);
}

template <class TransferFunction> void ParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    constexpr int32_t kVector = kSimpleEditorMask | kLocalTransformValueMask;
    transfer.Transfer(m_Enabled, "m_Enabled", kHideInEditorMask);
    transfer.Transfer(m_Emit, "m_Emit", kSimpleEditorMask);
    transfer.Align();
    transfer.Transfer(m_MinSize, "minSize", kSimpleEditorMask);
    transfer.Transfer(m_MaxSize, "maxSize", kSimpleEditorMask);
    transfer.Transfer(m_MinEnergy, "minEnergy", kSimpleEditorMask);
    transfer.Transfer(m_MaxEnergy, "maxEnergy", kSimpleEditorMask);
    transfer.Transfer(m_MinEmission, "minEmission", kSimpleEditorMask);
    transfer.Transfer(m_MaxEmission, "maxEmission", kSimpleEditorMask);
    transfer.Transfer(m_WorldVelocity, "worldVelocity", kVector);
    transfer.Transfer(m_LocalVelocity, "localVelocity", kVector);
    transfer.Transfer(m_RndVelocity, "rndVelocity", kVector);
    transfer.Transfer(m_EmitterVelocityScale, "emitterVelocityScale");
    transfer.Transfer(m_TangentVelocity, "tangentVelocity", kLocalTransformValueMask);
    transfer.Transfer(m_AngularVelocity, "angularVelocity", kSimpleEditorMask);
    transfer.Transfer(m_RndAngularVelocity, "rndAngularVelocity", kSimpleEditorMask);
    transfer.Transfer(m_RndRotation, "rndRotation", kSimpleEditorMask);
    // The three booleans end the stream unaligned: a derived class aligns before its fields.
    transfer.Transfer(m_UseWorldSpace, "Simulate in Worldspace?");
    transfer.Transfer(m_OneShot, "m_OneShot");
}

ZEMRA_IMPLEMENT_SERIALIZE(ParticleEmitter)

XorshiftRandom& ParticleEmitter::GetEmissionRandom()
{
    return GetParticlesState().emissionRandom;
}

void ParticleEmitter::ResetRandom()
{
    GetParticlesState().emissionRandom.Seed(5);
}

void ParticleEmitter::InitializeClass()
{
    ResetRandom();
    GetGlobalCallbacks()[kAfterLevelLoadedCallbacks].Register(&ResetRandom);
}

void ParticleEmitter::CleanupClass()
{
    GetGlobalCallbacks()[kAfterLevelLoadedCallbacks].Unregister(&ResetRandom);
}

void ParticleEmitter::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    const bool active = IsActive();
    if (active)
        ResetPositionHistory();
    if (m_OneShot)
        RemoveAllParticles();
    SetListed(active);
}

void ParticleEmitter::Deactivate(int32_t mode)
{
    Super::Deactivate(mode);
    m_Info.emitWasOn = false;
    SetListed(false);
}

void ParticleEmitter::SetListed(bool listed)
{
    if (listed == IsListed())
        return;
    ParticlesState& state = GetParticlesState();
    if (listed)
    {
        m_ListLink.prev = state.emitterList.prev;
        m_ListLink.next = &state.emitterList;
        state.emitterList.prev->next = &m_ListLink;
        state.emitterList.prev = &m_ListLink;
        return;
    }
    if (state.nextInWalk == &m_ListLink)
        state.nextInWalk = m_ListLink.next;
    m_ListLink.prev->next = m_ListLink.next;
    m_ListLink.next->prev = m_ListLink.prev;
    m_ListLink.prev = m_ListLink.next = nullptr;
}

void ParticleEmitter::UpdateAllParticleEmitters()
{
    const float deltaTime = GetParticleDeltaTime();
    if (deltaTime < 0.0001f)
        return;
    ParticlesState& state = GetParticlesState();
    for (EmitterListLink* link = state.emitterList.next; link != &state.emitterList; link = state.nextInWalk)
    {
        state.nextInWalk = link->next;
        link->owner->UpdateEmitter(deltaTime);
    }
    state.nextInWalk = nullptr;
}

void ParticleEmitter::UpdateEmitter(float deltaTime)
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive() || !m_Enabled)
        return;
    m_Info.maxEmitterParticleSize = m_MaxSize;
    m_Info.maxParticleSize = m_MaxSize;
    m_Info.maxEnergy = ClampLife(m_MaxEnergy);
    m_Info.useWorldSpace = m_UseWorldSpace;
    if (m_Emit)
        m_Info.emitWasOn = true;
    m_Info.emitOn = m_Emit;

    auto* animator = static_cast<ParticleAnimator*>(go->QueryComponentDerivedFrom(ClassID(ParticleAnimator)));
    // A spent one-shot effect that is about to destroy itself bursts no more.
    if (m_Emit &&
        !(animator != nullptr && m_OneShot && m_Particles.empty() && animator->ShouldDestroyObject(m_Info)))
        EmitForFrame(deltaTime);
    if (animator != nullptr)
        animator->Step(m_Particles, m_Info, deltaTime);
    if (auto* collider = static_cast<WorldParticleCollider*>(
            go->QueryComponentDerivedFrom(ClassID(WorldParticleCollider))))
        collider->CollideParticles(m_Particles, m_Info, deltaTime);
    if (auto* renderer = static_cast<Renderer*>(go->QueryComponentDerivedFrom(ClassID(ParticleRenderer))))
        renderer->SetNeedsUpdateEachFrame(true);
}

void ParticleEmitter::EmitForFrame(float deltaTime)
{
    // The live particles to expect: this sizes the reservation only; EmitCount holds the cap.
    uint32_t estimate;
    if (m_OneShot)
        estimate = m_MaxEmission > float(kMaxEmitterParticles) ? uint32_t(kMaxEmitterParticles)
                                                               : TruncateToUnsigned(m_MaxEmission + 0.5f);
    else
    {
        const float live = m_MaxEmission * m_MaxEnergy;
        estimate = live > float(kMaxEmitterParticles) ? uint32_t(kMaxEmitterParticles + 1)
                                                      : TruncateToUnsigned(live + 0.99999994f);
    }
    (void)m_Particles.Reserve(estimate);

    const float r = GetEmissionRandom().NextFloat01();
    float rate = m_MinEmission * r + m_MaxEmission * (1.0f - r);
    if (float(estimate) < rate)
        rate = float(estimate);

    uint32_t count;
    if (m_OneShot)
        count = m_Particles.empty() ? TruncateToUnsigned(rate + 0.5f) : 0;
    else
    {
        const float due = rate * deltaTime + m_EmissionAccumulator;
        count = TruncateToUnsigned(due);
        m_EmissionAccumulator = due - float(count);
    }
    count = std::min<uint32_t>(count, uint32_t(m_Particles.capacity() - m_Particles.size()));

    if (m_UseWorldSpace)
    {
        m_PreviousPosition = m_CurrentPosition;
        m_CurrentPosition = TransformPosition(*this);
    }
    else
        m_PreviousPosition = m_CurrentPosition = Vector3f(0, 0, 0);

    if (count >= 1)
        EmitCount(count, deltaTime > 0.00001f ? 1.0f / deltaTime : 1.0f);
}

void ParticleEmitter::EmitCount(uint32_t count, float inverseDeltaTime)
{
    if (count == 0)
        return;
    // The first particles of the emitter's life carry no movement of the emitter.
    if (m_FirstEmission)
    {
        ResetPositionHistory();
        m_FirstEmission = false;
    }
    const size_t oldSize = m_Particles.size();
    const size_t newSize = std::min<size_t>(oldSize + count, kMaxEmitterParticles);
    if (newSize == oldSize || !m_Particles.Resize(newSize))
        return;
    Vector3f baseVelocity;
    Matrix3x3f rotation;
    ComputeBaseVelocity(inverseDeltaTime, baseVelocity, rotation);
    InitializeNewParticles(m_Particles, baseVelocity, rotation, oldSize);
}

void ParticleEmitter::ComputeBaseVelocity(float inverseDeltaTime, Vector3f& baseVelocity,
                                          Matrix3x3f& rotation)
{
    GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryTransform() : nullptr;
    if (m_UseWorldSpace)
    {
        m_CurrentPosition = TransformPosition(*this);
        if (transform != nullptr)
            QuaternionToMatrix3x3(transform->GetRotation(), rotation);
        else
            rotation.SetIdentity();
        baseVelocity = rotation.MultiplyVector3(m_LocalVelocity) + m_WorldVelocity +
                       (m_CurrentPosition - m_PreviousPosition) * inverseDeltaTime * m_EmitterVelocityScale;
        return;
    }
    rotation.SetIdentity();
    baseVelocity =
        m_LocalVelocity +
        (transform != nullptr ? transform->InverseTransformDirection(m_WorldVelocity) : m_WorldVelocity);
}

void ParticleEmitter::AssignEnergy(XorshiftRandom& random, EmitterParticle& particle, float deltaTime) const
{
    const float r = random.NextFloat01();
    const float life = ClampLife(m_MinEnergy * r + m_MaxEnergy * (1.0f - r));
    particle.startEnergy = life;
    // The animator spends this frame's time on it right after its birth.
    particle.energy = life + deltaTime + 0.001f;
}

Vector3f ParticleEmitter::PointOnPath(XorshiftRandom& random, const Vector3f& baseVelocity,
                                      float deltaTime) const
{
    const float r1 = random.NextFloat01();
    const float r2 = random.NextFloat01();
    return m_PreviousPosition + baseVelocity * ((1.0f - r1) * deltaTime) +
           (m_CurrentPosition - m_PreviousPosition) * r2;
}

void ParticleEmitter::AssignRandomStart(XorshiftRandom& random, EmitterParticle& particle,
                                        const Matrix3x3f& rotation) const
{
    // A random velocity inside the ellipsoid of rndVelocity's extents.
    const float u = 1.0f - 2.0f * random.NextFloat01();
    const float phi = (1.0f - random.NextFloat01()) * kParticleTwoPi;
    const float rho = std::pow(random.NextFloat01(), kParticleOneThird);
    const float ring = std::sqrt(1.0f - u * u);
    particle.velocity += rotation.MultiplyVector3(Vector3f(ring * std::cos(phi) * rho * m_RndVelocity.x,
                                                           ring * std::sin(phi) * rho * m_RndVelocity.y,
                                                           u * rho * m_RndVelocity.z));
    particle.rotation = m_RndRotation ? (1.0f - random.NextFloat01()) * kParticleTwoPi : 0.0f;
    const float r = random.NextFloat01();
    // Degrees per second to radians per second.
    particle.angularVelocity =
        (m_AngularVelocity + m_RndAngularVelocity * (1.0f - r) - m_RndAngularVelocity * r) / 360.0f * 2.0f *
        3.1415927f;
    particle.color = ColorRGBA32(255, 255, 255, 255);
    const float s = random.NextFloat01();
    particle.size = m_MinSize * s + m_MaxSize * (1.0f - s);
}

void ParticleEmitter::SetEmit(bool on)
{
    if (m_Emit == on)
        return;
    m_Emit = on;
    SetListed(IsActive());
    if (on)
        ResetPositionHistory();
}

void ParticleEmitter::ResetPositionHistory()
{
    m_CurrentPosition = m_UseWorldSpace ? TransformPosition(*this) : Vector3f(0, 0, 0);
    m_PreviousPosition = m_CurrentPosition;
}

void ParticleEmitter::RemoveAllParticles()
{
    m_Particles.clear();
    SetListed(IsActive());
}
} // namespace Zemra
