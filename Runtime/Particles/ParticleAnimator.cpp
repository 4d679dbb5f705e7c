#include "Runtime/Particles/ParticleAnimator.h"
#include "Runtime/Particles/ParticlesState.h"

#include "Runtime/BaseClasses/CallbackArray.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Serialize/Transfers.h"

#include <algorithm>
#include <cmath>

namespace Zemra
{
namespace
{

// Due at the delayed-call manager's next pass of this frame.
constexpr float kDestroyNow = -100.0f;
} // namespace

uint32_t BlendPackedColors(uint32_t a, uint32_t b, uint32_t v)
{
    // Unsigned wrap-around throughout: a negative difference still lands in its channel.
    const uint32_t low =
        ((a & 0x00FF00FFu) + ((v * ((b & 0x00FF00FFu) - (a & 0x00FF00FFu))) >> 8)) & 0x00FF00FFu;
    const uint32_t high =
        ((a & 0xFF00FF00u) + v * (((b >> 8) & 0x00FF00FFu) - ((a >> 8) & 0x00FF00FFu))) & 0xFF00FF00u;
    return low | high;
}

ParticleAnimator::ParticleAnimator(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode)
{
    const uint8_t alphas[kColorKeys] = {10, 180, 255, 180, 10};
    for (int i = 0; i < kColorKeys; ++i)
        m_ColorAnimation[i] = ColorRGBA32(255, 255, 255, alphas[i]);
}

template <class TransferFunction> void ParticleAnimator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DoesAnimateColor, "Does Animate Color?");
    transfer.Align();
    static const char* const kKeyNames[kColorKeys] = {"colorAnimation[0]", "colorAnimation[1]",
                                                      "colorAnimation[2]", "colorAnimation[3]",
                                                      "colorAnimation[4]"};
    for (int i = 0; i < kColorKeys; ++i)
        transfer.Transfer(m_ColorAnimation[i], kKeyNames[i], kSimpleEditorMask);
    transfer.Transfer(m_WorldRotationAxis, "worldRotationAxis", kLocalTransformValueMask);
    transfer.Transfer(m_LocalRotationAxis, "localRotationAxis", kLocalTransformValueMask);
    transfer.Transfer(m_SizeGrow, "sizeGrow", kSimpleEditorMask);
    transfer.Transfer(m_RndForce, "rndForce", kSimpleEditorMask | kLocalTransformValueMask);
    transfer.Transfer(m_Force, "force", kSimpleEditorMask | kLocalTransformValueMask);
    transfer.Transfer(m_Damping, "damping", kSimpleEditorMask);
    transfer.Transfer(m_StopSimulation, "stopSimulation", kHideInEditorMask);
    bool autodestruct = GetAutodestruct();
    transfer.Transfer(autodestruct, "autodestruct");
    if constexpr (TransferFunction::IsReading())
        SetAutodestruct(autodestruct);
    // Kept in [0, 1] whatever was stored (NaN becomes 0).
    m_Damping = m_Damping > 0.0f ? std::min(m_Damping, 1.0f) : 0.0f;
}

ZEMRA_IMPLEMENT_SERIALIZE(ParticleAnimator)

XorshiftRandom& ParticleAnimator::GetRandom()
{
    return GetParticlesState().animatorRandom;
}

void ParticleAnimator::ResetRandom()
{
    GetParticlesState().animatorRandom.Seed(2);
}

void ParticleAnimator::InitializeClass()
{
    ResetRandom();
    GetGlobalCallbacks()[kAfterLevelLoadedCallbacks].Register(&ResetRandom);
}

void ParticleAnimator::CleanupClass()
{
    GetGlobalCallbacks()[kAfterLevelLoadedCallbacks].Unregister(&ResetRandom);
}

void ParticleAnimator::SetAutodestruct(bool on)
{
    if (!on)
        m_AutoDestructState = kAutoDestructOff;
    else if (m_AutoDestructState == kAutoDestructOff)
        m_AutoDestructState = kAutoDestructArmed;
}

bool ParticleAnimator::ShouldDestroyObject(const EmitterParticleInfo& info) const
{
    return m_AutoDestructState != kAutoDestructOff && IsWorldPlaying() &&
           (m_AutoDestructState == kAutoDestructSeenParticles || (info.emitWasOn && !info.emitOn));
}

void ParticleAnimator::Step(ParticleArray& particles, EmitterParticleInfo& info, float deltaTime)
{
    if (particles.empty())
    {
        if (ShouldDestroyObject(info))
            DestroyObjectDelayed(GetGameObjectPtr(), kDestroyNow);
        return;
    }
    if (m_AutoDestructState == kAutoDestructArmed)
        m_AutoDestructState = kAutoDestructSeenParticles;
    if (m_StopSimulation)
        return;
    info.bounds = MinMaxAABB();
    SimulateParticles(particles, info, deltaTime);
    info.maxParticleSize = m_SizeGrow >= 0.0f
                               ? info.maxEmitterParticleSize * std::pow(1.0f + m_SizeGrow, info.maxEnergy)
                               : info.maxEmitterParticleSize;
}

void ParticleAnimator::SimulateParticles(ParticleArray& particles, EmitterParticleInfo& info,
                                         float deltaTime) const
{
    const Vector3f forceStep = m_Force * deltaTime;
    Vector3f axis;
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryTransform() : nullptr;
    if (info.useWorldSpace)
        axis = (transform != nullptr ? transform->TransformDirection(m_LocalRotationAxis)
                                     : m_LocalRotationAxis) +
               m_WorldRotationAxis;
    else
        axis = (transform != nullptr ? transform->InverseTransformDirection(m_WorldRotationAxis)
                                     : m_WorldRotationAxis) +
               m_LocalRotationAxis;
    axis = axis * deltaTime;
    const float dampingFactor = std::pow(m_Damping, deltaTime);
    const float growFactor = std::pow(1.0f + m_SizeGrow, deltaTime);
    // Death first: the keys run from the last to the first as the energy runs out.
    uint32_t colors[kColorKeys];
    for (int i = 0; i < kColorKeys; ++i)
        colors[i] = m_ColorAnimation[kColorKeys - 1 - i].GetUInt32();
    const Vector3f randomForce = m_RndForce * deltaTime;
    XorshiftRandom& random = GetRandom();

    size_t i = 0;
    while (i < particles.size())
    {
        EmitterParticle& particle = particles[i];
        particle.energy -= deltaTime;
        if (particle.energy <= 0.0f)
        {
            KillParticle(particles, i);
            continue;
        }
        if (m_DoesAnimateColor)
        {
            // Past the last key (or an infinite life ratio) the last segment's end; never a
            // key beyond the table.
            float r = particle.energy * 4.0f / particle.startEnergy;
            r = r < 3.99999f ? r : 3.99999f;
            r = r > 0.0f ? r : 0.0f;
            const float k = std::floor(r);
            const uint32_t v = uint32_t((r - k) * 255.0f + 0.5f);
            const int key = int(k);
            particle.color = ColorRGBA32(BlendPackedColors(colors[key], colors[key + 1], v));
        }
        Vector3f velocity = particle.velocity * dampingFactor + forceStep;
        const float r1 = random.NextFloat01();
        const float r2 = random.NextFloat01();
        const float r3 = random.NextFloat01();
        velocity += Vector3f(randomForce.x * (1.0f - r1) - randomForce.x * r1,
                             randomForce.y * (1.0f - r2) - randomForce.y * r2,
                             randomForce.z * (1.0f - r3) - randomForce.z * r3);
        // A first-order turn about the swirl axis.
        velocity += Cross(axis, velocity);
        particle.velocity = velocity;
        particle.position += velocity * deltaTime;
        particle.size *= growFactor;
        info.bounds.Encapsulate(particle.position);
        particle.rotation += particle.angularVelocity * deltaTime;
        ++i;
    }
}
} // namespace Zemra
