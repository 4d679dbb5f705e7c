#pragma once
// The live particles of one particle system as a structure of arrays: one array per attribute,
// all as long as the particle count. Indices are dense and carry no identity: a dead particle
// is replaced by the last one, sorting reorders. The optional arrays (axes of rotation,
// rotational speeds, the birth sub-emitters' emit accumulators) stay empty until a module
// needs them and then stay. The buffer also keeps the frame's collision events in two halves:
// one being written by the updates while the other, retired one is reported.

#include "Runtime/Allocator/DynamicArray.h"
#include "base/Math/Color.h"
#include "base/Math/Vector3.h"

#include <cstddef>
#include <cstdint>

namespace Zemra
{
// Points and vectors in world space.
struct ParticleCollisionEvent
{
    ParticleCollisionEvent() = default;
    ParticleCollisionEvent(const Vector3f& intersection, const Vector3f& normal, const Vector3f& velocity,
                           int32_t colliderInstanceID, int32_t rigidBodyOrColliderInstanceID)
        : m_Intersection(intersection), m_Normal(normal), m_Velocity(velocity),
          m_ColliderInstanceID(colliderInstanceID),
          m_RigidBodyOrColliderInstanceID(rigidBodyOrColliderInstanceID)
    {
    }

    Vector3f m_Intersection;
    Vector3f m_Normal;
    Vector3f m_Velocity; // the particle's velocity before the collision
    int32_t m_ColliderInstanceID = 0;
    // The rigid body attached to the collider hit, or the collider itself when it has none.
    int32_t m_RigidBodyOrColliderInstanceID = 0;
};

using ParticleCollisionEvents = DynamicArray<ParticleCollisionEvent>;

class ParticleSystemParticles
{
public:
    // Birth sub-emitters carry at most this many fractional particles per particle.
    static constexpr int kMaxEmitAccumulators = 2;

    // Every array empty under the general-purpose label; no optional array; recording off.
    ParticleSystemParticles() = default;
    ParticleSystemParticles(const ParticleSystemParticles&) = delete;
    ParticleSystemParticles& operator=(const ParticleSystemParticles&) = delete;

    size_t GetParticleCount() const { return position.size(); }

    // Every present array gets exactly `count` entries; new entries are left for the caller to
    // fill; shrinking keeps the storage. With doubleOnGrow storage that must grow takes at
    // least twice what it had, for buffers grown one particle at a time. False (arrays
    // possibly of mixed sizes) only when memory could not be had, which the memory manager has
    // already reported.
    [[nodiscard]] bool SetCapacity(size_t count, bool doubleOnGrow = false);
    // Particle j's entries over particle i's, in every present array.
    void CopyParticle(size_t i, size_t j);
    void SwapParticles(size_t i, size_t j);
    // The source's particles copied into entries [at, at + source count), which must exist.
    // Rotational speeds when this buffer uses them; axes and accumulators (this buffer's count
    // of them) only when asked.
    void AppendCopy(const ParticleSystemParticles& source, size_t at, bool copyAxes, bool copyAccumulators);
    // Makes every present array a view of `count` entries of one caller-owned block (at least
    // `count` x GetMaxBytesPerParticle() bytes, 16-byte aligned); the arrays release their
    // own memory first and never free the block.
    void AssignExternal(void* block, size_t count);
    // Every optional array and two accumulators.
    static constexpr size_t GetMaxBytesPerParticle()
    {
        return 3 * 12 + 7 * 4 + 12 + kMaxEmitAccumulators * 4;
    }

    // Axes for the present particles are (0, 1, 0); rotational speeds 0.
    void EnableAxisOfRotation();
    void EnableRotationalSpeed();
    [[nodiscard]] bool UsesAxisOfRotation() const { return m_UsesAxisOfRotation; }
    [[nodiscard]] bool UsesRotationalSpeed() const { return m_UsesRotationalSpeed; }
    // Accumulators from the current count up to count - 1 are sized and zeroed; a smaller
    // count leaves the higher arrays unused. Clamped to [0, kMaxEmitAccumulators].
    void SetEmitAccumulatorCount(int count);
    int GetEmitAccumulatorCount() const { return m_EmitAccumulatorCount; }

    // Turning the recording off empties both halves.
    void SetUsesCollisionEvents(bool uses);
    [[nodiscard]] bool GetUsesCollisionEvents() const { return m_UsesCollisionEvents; }
    // Into the current half. False only when memory could not be had.
    [[nodiscard]] bool AddCollisionEvent(const ParticleCollisionEvent& event);
    // The current half by body (or collider) instance ID, ascending, so that each body hit
    // is one run; the order within a run is unspecified.
    void SortCollisionEvents();
    // The other half becomes current, emptied and released; the retired half keeps its events.
    void FlipCollisionEvents();
    void ClearCollisionEvents();
    const ParticleCollisionEvents& GetCurrentCollisionEvents() const
    {
        return m_CollisionEvents[m_CurrentCollisionEvents];
    }
    const ParticleCollisionEvents& GetRetiredCollisionEvents() const
    {
        return m_CollisionEvents[1 - m_CurrentCollisionEvents];
    }

    DynamicArray<Vector3f> position;
    DynamicArray<Vector3f> velocity;
    DynamicArray<Vector3f> animatedVelocity; // set to 0 at the start of every step
    DynamicArray<Vector3f> axisOfRotation;
    DynamicArray<float> rotation;        // radians
    DynamicArray<float> rotationalSpeed; // radians per second
    DynamicArray<float> size;
    DynamicArray<ColorRGBA32> color;
    DynamicArray<uint32_t> randomSeed;
    DynamicArray<float> lifetime; // seconds left; dead below 0
    DynamicArray<float> startLifetime;
    DynamicArray<float> emitAccumulator[kMaxEmitAccumulators];

private:
    ParticleCollisionEvents m_CollisionEvents[2];
    int m_CurrentCollisionEvents = 0;
    bool m_UsesAxisOfRotation = false;
    bool m_UsesRotationalSpeed = false;
    bool m_UsesCollisionEvents = false;
    int m_EmitAccumulatorCount = 0;
};

// (start lifetime - remaining lifetime) / start lifetime: 0 at birth, 1 at death; a particle
// born without life (start lifetime 0, no age to speak of) counts as just born.
inline float ParticleNormalizedAge(const ParticleSystemParticles& particles, size_t i)
{
    const float life = particles.startLifetime[i];
    return life > 0.0f ? (life - particles.lifetime[i]) / life : 0.0f;
}

// What the renderer draws per particle, in buffer order: colour, size after the size modules
// and, only with a texture sheet, the frame (0 to 1).
struct ParticleRenderArrays
{
    void Reset()
    {
        colors = nullptr;
        sizes = nullptr;
        frames = nullptr;
        count = 0;
    }
    void Swap(size_t i, size_t j);

    ColorRGBA32* colors = nullptr;
    float* sizes = nullptr;
    float* frames = nullptr;
    size_t count = 0;
};
} // namespace Zemra
