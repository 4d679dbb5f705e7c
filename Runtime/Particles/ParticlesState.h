#pragma once
// What the particles area keeps while it runs: the legacy emitters' list and its update walk,
// the random generators of the emitters and the animator (reseeded after each level load), the
// last automatic random seed, the particle renderers' shared sort scratch, and the module-based
// systems updated each frame with their job bookkeeping. One object that the area's first
// start-up step ("particles state") makes and its last clean-up ends, so a second start finds
// nothing of the first. Main thread only.

#include "Runtime/Particles/EmitterParticle.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "base/Math/XorshiftRandom.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Zemra
{
class ParticleSystem;

// The systems updated each frame, with the per-frame job bookkeeping.
struct ParticleSystemManager
{
    ParticleSystemManager() { active.reserve(32); }
    // A system that outlives the run is left unlisted (ParticleSystem.cpp).
    ~ParticleSystemManager();
    ParticleSystemManager(const ParticleSystemManager&) = delete;
    ParticleSystemManager& operator=(const ParticleSystemManager&) = delete;

    std::vector<ParticleSystem*> active;
    bool jobsPending = false;
    int32_t collisionGroup = -1;
    int32_t freeGroup = -1;
};

struct ParticlesState
{
    ParticlesState() = default;
    ParticlesState(const ParticlesState&) = delete;
    ParticlesState& operator=(const ParticlesState&) = delete;

    // The head of the circular emitter list (emitters join at its back, newest last).
    EmitterListLink emitterList{&emitterList, &emitterList, nullptr};
    // The next emitter of the running update walk: an emitter leaving the list while the walk
    // runs (its game object switched off by a collision message) moves it on.
    EmitterListLink* nextInWalk = nullptr;
    XorshiftRandom emissionRandom{5};
    XorshiftRandom animatorRandom{2};
    XorshiftRandom ellipsoidRandom{3};
    XorshiftRandom meshEmitterRandom{4};
    uint32_t lastAutoRandomSeed = 0;
    // The depth sort's scratch, shared by every particle renderer; it only grows.
    struct SortScratch
    {
        std::vector<std::pair<float, uint32_t>> keys;
        std::vector<EmitterParticle> particles;
    };
    SortScratch sortScratch;
    ParticleSystemManager systems;
};

// The running area's state. The class start-ups register its step when a run provides the
// classes without the area (the class registry keeps them from one run of the driver to the
// next); asked before the core level has run, or after the area ended, it is a fault.
ParticlesState& GetParticlesState();
// Null while the area is not started.
ParticlesState* FindParticlesState();
void RegisterParticlesStateStartup();
} // namespace Zemra
