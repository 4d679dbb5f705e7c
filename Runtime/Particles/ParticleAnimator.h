#pragma once
// Brings the particles of the legacy emitter on its game object to life: every frame it ages
// them and removes the dead, fades their colour through five keys over their life, damps
// them, pushes them with a constant and a random force, swirls them about an axis, moves,
// grows and turns them, and recomputes the emitter's particle bounds. It can destroy its
// whole game object once the effect is over. The emitter calls it right after emitting; its
// random numbers come from the class's generator (seed 2).

#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Particles/EmitterParticle.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "base/Math/Color.h"
#include "base/Math/Vector3.h"

namespace Zemra
{
class ParticleAnimator : public Component
{
    ZEMRA_DECLARE_OBJECT(ParticleAnimator, ParticleAnimator, Component, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    static constexpr int kColorKeys = 5;
    // Automatic destruction: off; armed (no particle seen yet); particles have been seen.
    enum AutoDestructState : int32_t
    {
        kAutoDestructOff = 0,
        kAutoDestructArmed = 1,
        kAutoDestructSeenParticles = 2,
    };

    ParticleAnimator(MemoryLabel label, ObjectCreationMode mode);

    // The animator's frame, called by the emitter after it emitted.
    void Step(ParticleArray& particles, EmitterParticleInfo& info, float deltaTime);
    // The effect is over and the game object is to go (also keeps a one-shot emitter from
    // bursting again).
    [[nodiscard]] bool ShouldDestroyObject(const EmitterParticleInfo& info) const;

    void SetAutodestruct(bool on);
    [[nodiscard]] bool GetAutodestruct() const { return m_AutoDestructState != kAutoDestructOff; }
    AutoDestructState GetAutoDestructState() const { return m_AutoDestructState; }

    static XorshiftRandom& GetRandom();
    static void ResetRandom();
    static void InitializeClass();
    static void CleanupClass();

    bool m_DoesAnimateColor = true;
    // At birth, a quarter, half and three quarters of the life, and at death.
    ColorRGBA32 m_ColorAnimation[kColorKeys];
    Vector3f m_WorldRotationAxis{0, 0, 0}; // radians per second about it, by its length
    Vector3f m_LocalRotationAxis{0, 0, 0};
    float m_SizeGrow = 0.0f; // size x (1 + sizeGrow) each second
    Vector3f m_RndForce{0, 0, 0};
    Vector3f m_Force{0, 0, 0};
    float m_Damping = 1.0f; // share of the velocity kept per second, in [0, 1]
    bool m_StopSimulation = false;

private:
    void SimulateParticles(ParticleArray& particles, EmitterParticleInfo& info, float deltaTime) const;

    AutoDestructState m_AutoDestructState = kAutoDestructOff;
};

// The blend of two packed colours by v / 256 (v in 0..255), on the packed words two channels
// at a time.
uint32_t BlendPackedColors(uint32_t a, uint32_t b, uint32_t v);
} // namespace Zemra
