#pragma once
// A particle system's settings outside its modules (the read-only state: duration, delay,
// speed, seed and four switches, stored with the system) and its run-time state, which is
// never stored.

#include "Runtime/Allocator/DynamicArray.h"
#include "Runtime/Particles/EmissionModule.h"
#include "base/Math/Matrix4x4.h"
#include "base/Math/Vector3.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zemra
{
struct ParticleSystemReadOnlyState
{
    float lengthInSec = 5.0f; // one loop of the time line, seconds
    float startDelay = 0.0f;  // seconds between playing and the first step
    float speed = 1.0f;       // the frame's delta time is multiplied by it
    // Of the modules' random generators; 0 takes a new seed from the process-wide counter at
    // every restart.
    uint32_t randomSeed = 0;
    bool looping = true;
    bool prewarm = false; // a looping system starts as if it had already run
    bool playOnAwake = true;
    // Particles kept in the system's local space (moving with its transform), else in world space.
    bool moveWithTransform = true;

    // Settings out of range are clamped after every transfer rather than refused.
    void CheckConsistency()
    {
        // NaN goes to the lower end of each range.
        lengthInSec = lengthInSec >= 0.1f ? std::min(lengthInSec, 100000.0f) : 0.1f;
        startDelay = startDelay >= 0.0f ? startDelay : 0.0f;
        speed = speed >= 0.0f ? speed : 0.0f;
    }

    // The four 4-byte values, then the four switches one byte each: they end on a 4-byte
    // boundary, so no alignment follows.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(lengthInSec, "lengthInSec");
        transfer.Transfer(startDelay, "startDelay");
        transfer.Transfer(speed, "speed");
        transfer.Transfer(randomSeed, "randomSeed");
        transfer.Transfer(looping, "looping");
        transfer.Transfer(prewarm, "prewarm");
        transfer.Transfer(playOnAwake, "playOnAwake");
        transfer.Transfer(moveWithTransform, "moveWithTransform");
    }
};

// The particles of one emitting step in procedural mode, started only when they are looked at.
struct ParticleSystemPendingEmission
{
    float time = 0.0f;     // system time at the end of the emitting step
    float age = 0.0f;      // seconds since then
    float fraction = 0.0f; // the emission fraction after the step's count was taken
    float spacing = 0.0f;  // seconds between two rate-emitted particles
    int32_t count = 0;
    int32_t rateCount = 0;
};

// One wind zone of the scene as the wind step sees it during one update.
struct ParticleWindZone
{
    Vector3f position;  // world
    Vector3f direction; // the zone's forward axis, with its scale
    int32_t mode = 0;   // 0 directional, 1 spherical
    float radius = 0.0f;
    float strength = 0.0f; // with the pulse at the update's time
};

class ParticleSystem;

// A collision plane in the particles' space: a point x is in front when n.x + distance > 0.
struct ParticleCollisionPlane
{
    Vector3f normal;
    float distance = 0.0f;
};

// A sub-emitter as its parent's update sees it: a copy of its emission settings (so that
// counting needs no access to the other system while the parent runs as a job).
struct SubEmitterRecord
{
    EmissionModule emission;
    float startDelay = 0.0f; // birth records
    float duration = 0.0f;   // birth records: its loop length, or the largest float when it loops
    ParticleSystem* system = nullptr;
};

// One trigger of a sub-emitter: what to emit, where, and since when.
struct SubEmitterEvent
{
    float interval = 0.0f;
    float fraction = 0.0f;
    Vector3f position; // world
    Vector3f velocity; // world
    int32_t kind = 0;  // 0 birth, 1 collision, 2 death
    int32_t index = 0; // within its kind
    int32_t totalCount = 0;
    int32_t rateCount = 0;
    float dt = 0.0f;   // length of the emission window
    float time = 0.0f; // its start on the sub-emitter's time line
    float age = 0.0f;  // since the trigger
};

struct ParticleSystemState
{
    float accumulatedTime = 0.0f; // scaled time not yet stepped
    float delayT = 0.0f;          // start delay still to be paid
    bool playing = false;
    bool needRestart = true;
    bool stopped = false;              // no more emission
    int64_t collisionBudget = 0;       // raycasts left for world collision in this update
    int64_t nextParticleToCollide = 0; // where world collision goes on in the next update
    bool isSubEmitter = false;
    bool deferSubEmitterEvents = false; // set for updates run as jobs
    bool supportsProcedural = true;
    bool invalidateProcedural = false;
    bool culled = false;
    double cullTime = 0.0; // the time manager's time at culling
    int32_t numLoops = 0;  // loops completed since the last restart
    // The emitter's position and rotation (no scale) and the inverse.
    Matrix4x4f localToWorld;
    Matrix4x4f worldToLocal;
    Vector3f emitterVelocity;
    Vector3f emitterScale{1, 1, 1}; // the transform's world scale
    // The particle bounds, in the particles' space.
    Vector3f minParticleBounds;
    Vector3f maxParticleBounds;
    float t = 0.0f; // position on the time line, 0 to lengthInSec
    DynamicArray<ParticleSystemPendingEmission> pendingEmissions{kMemDynamicArray};
    ParticleSystemEmissionState emissionState;
    // Gathered before an update, freed at its end.
    DynamicArray<ParticleWindZone> windZones{kMemDynamicArray};
    std::vector<ParticleCollisionPlane> collisionPlanes; // of the current update
    std::vector<SubEmitterRecord> subEmitterRecords[3];  // birth, collision, death
    // Events recorded while the update runs as a job; never grown past its capacity.
    std::vector<SubEmitterEvent> subEmitterEvents;
    size_t subEmitterEventCapacity = 0;

    void FreeSubEmitterRecords()
    {
        for (std::vector<SubEmitterRecord>& records : subEmitterRecords)
            std::vector<SubEmitterRecord>().swap(records);
        std::vector<SubEmitterEvent>().swap(subEmitterEvents);
        subEmitterEventCapacity = 0;
    }
};
} // namespace Zemra
