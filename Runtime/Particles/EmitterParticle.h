#pragma once
// The legacy particle components' shared types: one particle, the growable particle array an
// emitter owns, and the record the emitter refreshes every update and hands to its animator,
// world collider and renderer.

#include "Runtime/Allocator/DynamicArray.h"
#include "base/Math/AABB.h"
#include "base/Math/Color.h"
#include "base/Math/Vector3.h"

#include <cstdint>

namespace Zemra
{
struct EmitterParticle
{
    // World space when the emitter simulates in world space, else the emitter's frame
    // (position and rotation of its transform, no scale).
    Vector3f position{0, 0, 0};
    Vector3f velocity{0, 0, 0};   // units per second, in the space of the position
    float size = 0.0f;            // edge length of the quad
    float rotation = 0.0f;        // radians
    float angularVelocity = 0.0f; // radians per second
    float energy = 0.0f;          // remaining life in seconds; 0 or less is dead
    float startEnergy = 0.0f;     // the life it was born with
    ColorRGBA32 color;
};
static_assert(sizeof(EmitterParticle) == 48, "particles are packed records of 48 bytes");

// Contiguous, under the particles' memory label, 16-byte aligned; its capacity never shrinks.
// Particles die by swap-removal, so the order is not the order of birth.
using ParticleArray = DynamicArray<EmitterParticle>;

// No emitter holds more: four vertices each stay within 16-bit indices.
constexpr size_t kMaxEmitterParticles = 16250;

struct EmitterParticleInfo
{
    // Of the particle positions, in particle space; empty is (+inf, -inf).
    MinMaxAABB bounds;
    float maxEmitterParticleSize = 0.0f; // largest size a new particle can have
    float maxParticleSize = 0.0f;        // largest size a particle can reach
    float maxEnergy = 0.0f;              // the emitter's maxEnergy clamped to [0, 1e20]
    bool useWorldSpace = false;
    bool emitWasOn = false; // emission was on at some update since the emitter became active
    bool emitOn = false;    // emission at the last update
};

// Moves the last particle into slot i and drops the last one.
inline void KillParticle(ParticleArray& particles, size_t i)
{
    particles[i] = particles.back();
    particles.pop_back();
}

// Float to unsigned by truncation as the emission counts need it: negative values and NaN
// give 0, values past the range the largest unsigned value (where a plain conversion would be
// undefined).
inline uint32_t TruncateToUnsigned(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 4294967296.0f)
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(value);
}
} // namespace Zemra
