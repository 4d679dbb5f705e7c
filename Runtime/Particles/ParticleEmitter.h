#pragma once
// The base of the legacy particle emitters. It owns the particle array, creates new
// particles every frame at a random rate (or once, as a burst), keeps where its game object
// was last frame and this frame, and drives the other legacy particle components of its game
// object in a fixed order: emission, the ParticleAnimator, the WorldParticleCollider, then it
// puts the ParticleRenderer on the per-frame renderer list. Its concrete classes decide where
// and how each new particle starts (InitializeNewParticles).
//
// Emitters whose game object is active are listed in one process-wide list; the player loop's
// LegacyParticles stage updates them oldest first (UpdateAllParticleEmitters). Scripts switch
// emission with the emit property. Main thread only.

#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Particles/EmitterParticle.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "base/Math/Matrix3x3.h"
#include "base/Math/Vector3.h"

namespace Zemra
{
class ParticleEmitter;

// The angles and cube roots of the particle set-up, as floats.
constexpr float kParticleTwoPi = 6.2831855f;
constexpr float kParticleOneThird = 0.33333334f;

// A link of the emitter list (a circular list through a head without owner).
struct EmitterListLink
{
    EmitterListLink* prev = nullptr;
    EmitterListLink* next = nullptr;
    ParticleEmitter* owner = nullptr;
};

class ParticleEmitter : public Component
{
    ZEMRA_DECLARE_OBJECT(ParticleEmitter, ParticleEmitter, Component, true)
    ZEMRA_DECLARE_SERIALIZE()
public:
    ParticleEmitter(MemoryLabel label, ObjectCreationMode mode);
    ~ParticleEmitter() override;

    void AwakeAfterLoad(int32_t mode) override;
    void Deactivate(int32_t mode) override;

    // Fills every particle from firstIndex to the end of the array and extends the info
    // bounds by each one's position. rotation: the emitter's world rotation in world space,
    // identity in local space.
    virtual void InitializeNewParticles(ParticleArray& particles, const Vector3f& baseVelocity,
                                        const Matrix3x3f& rotation, size_t firstIndex) = 0;

    // The LegacyParticles stage: nothing in a frame whose delta time is below 0.0001.
    static void UpdateAllParticleEmitters();
    void UpdateEmitter(float deltaTime);
    void EmitForFrame(float deltaTime);
    void EmitCount(uint32_t count, float inverseDeltaTime);
    void ComputeBaseVelocity(float inverseDeltaTime, Vector3f& baseVelocity, Matrix3x3f& rotation);
    // The first step of every new particle: its life from one draw of the generator.
    void AssignEnergy(XorshiftRandom& random, EmitterParticle& particle, float deltaTime) const;

    // The emit property: switching on forgets where the emitter moved from.
    void SetEmit(bool on);
    [[nodiscard]] bool GetEmit() const { return m_Emit; }
    void ResetPositionHistory();
    void RemoveAllParticles();
    void SetListed(bool listed);
    [[nodiscard]] bool IsListed() const { return m_ListLink.next != nullptr; }

    ParticleArray& GetParticles() { return m_Particles; }
    EmitterParticleInfo& GetInfo() { return m_Info; }
    [[nodiscard]] bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    [[nodiscard]] bool GetOneShot() const { return m_OneShot; }
    // The current and the previous emitter position (world space; zero in local space).
    const Vector3f& GetCurrentPosition() const { return m_CurrentPosition; }
    const Vector3f& GetPreviousPosition() const { return m_PreviousPosition; }

    // The emission-rate generator shared by every emitter (seed 5), re-seeded at start-up
    // and after every level load.
    static XorshiftRandom& GetEmissionRandom();
    static void ResetRandom();
    // Class start-up and clean-up: the re-seeding joins (leaves) the after-level-load
    // callbacks.
    static void InitializeClass();
    static void CleanupClass();

    // Stored settings.
    bool m_Enabled = true;
    float m_MinSize = 0.1f, m_MaxSize = 0.1f;
    float m_MinEnergy = 3.0f, m_MaxEnergy = 3.0f; // seconds
    // Particles per second; for a one-shot emitter particles per burst.
    float m_MinEmission = 50.0f, m_MaxEmission = 50.0f;
    Vector3f m_WorldVelocity{0, 0, 0};
    Vector3f m_LocalVelocity{0, 0, 0};
    Vector3f m_RndVelocity{0, 0, 0};
    float m_EmitterVelocityScale = 0.05f;
    Vector3f m_TangentVelocity{0, 0, 0};
    float m_AngularVelocity = 0.0f;    // degrees per second
    float m_RndAngularVelocity = 0.0f; // degrees per second
    bool m_RndRotation = false;
    bool m_UseWorldSpace = true;
    bool m_OneShot = false;

protected:
    // Shared by the concrete emitters' particle set-up, each drawing from the class's own
    // generator:
    // A point on the emitter's path over the frame (two draws): previous position + base
    // velocity x ((1 - r1) x deltaTime) + (current - previous) x r2.
    Vector3f PointOnPath(XorshiftRandom& random, const Vector3f& baseVelocity, float deltaTime) const;
    // The random velocity (added), rotation, spin, colour and size of a new particle (four
    // or five draws).
    void AssignRandomStart(XorshiftRandom& random, EmitterParticle& particle,
                           const Matrix3x3f& rotation) const;
    void ExtendBounds(const Vector3f& position) { m_Info.bounds.Encapsulate(position); }

private:
    bool m_Emit = true;
    ParticleArray m_Particles;
    EmitterParticleInfo m_Info;
    Vector3f m_CurrentPosition{0, 0, 0};
    Vector3f m_PreviousPosition{0, 0, 0};
    float m_EmissionAccumulator = 0.0f; // the fraction of a particle carried to the next frame
    bool m_FirstEmission = true;
    EmitterListLink m_ListLink;
};

// The delta time of the frame (the time manager's), 0 without one.
float GetParticleDeltaTime();
} // namespace Zemra
