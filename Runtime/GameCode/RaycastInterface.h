#pragma once
// The engine's ray-cast interface: how engine code below the physics components (lens flares,
// particle collisions) casts rays into the 3D physics world without linking it. The physics
// start-up fills the slot and its shutdown empties it; without physics it stays null and the
// callers skip their ray casts. Main thread only, except RaycastBatch (see below).

#include "base/Math/Vector3.h"

#include <cstdint>

struct RaycastRay
{
    Vector3f origin;
    Vector3f direction; // unit length
};

struct RaycastHitInfo
{
    Vector3f point;
    Vector3f normal;
    int32_t colliderInstanceID = 0;
    // The collider's attached Rigidbody, or the collider itself when it has none.
    int32_t rigidbodyInstanceID = 0;
};

// One segment of a batch; the first word belongs to the caller and is not read.
struct BatchedRaycast
{
    uint32_t userData = 0;
    Vector3f start;
    Vector3f end;
};

struct BatchedRaycastResult
{
    int32_t index = 0; // of the segment in the batch
    RaycastHitInfo hit;
};

class IRaycast
{
public:
    virtual ~IRaycast() = default;
    // The nearest hit of each segment against the solid (non-trigger) colliders whose layer
    // bit is set in the mask (static ones only with staticOnly); at most one answer per
    // segment, written in segment order. Answers the count written. May run on any thread;
    // the shapes' own ray tests are serialised.
    virtual int32_t RaycastBatch(const BatchedRaycast* segments, int32_t count, BatchedRaycastResult* answers,
                                 uint32_t layerMask, bool staticOnly) = 0;
    // The nearest hit within the distance (+infinity: no limit).
    [[nodiscard]] virtual bool Raycast(const RaycastRay& ray, uint32_t layerMask, RaycastHitInfo& hit,
                                       float distance) = 0;
};

void SetRaycastInterface(IRaycast* raycast);
IRaycast* GetRaycastInterface();
