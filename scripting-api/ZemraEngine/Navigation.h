#pragma once
// Navigation as game code steers it: a NavMeshAgent component walks its game object over the
// scene's navigation mesh to a destination. Outside the crowd (disabled, no mesh, too far
// from it) the calls log that they need a placed agent: SetDestination answers false,
// remainingDistance infinity, pathPending false and pathStatus PathInvalid.

#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Vectors.h"

#include <cstdint>

namespace ZemraEngine
{
enum class NavMeshPathStatus : int32_t
{
    PathComplete = 0, // the path reaches the destination
    PathPartial = 1,  // it ends as near as the mesh allows
    PathInvalid = 2,
};

class NavMeshAgent : public Behaviour
{
    ZRT_CLASS(NavMeshAgent, Behaviour)
public:
    // Plans a path to the nearest point of the mesh to target; false when no polygon is near it.
    [[nodiscard]] bool SetDestination(const Vector3& target);
    // The point on the mesh the agent steers to.
    Vector3 destination();
    void set_destination(const Vector3& value);
    // The remaining distance under which the agent counts as arrived and stops.
    float stoppingDistance();
    void set_stoppingDistance(float value);
    // Along the path; infinity while it crosses an off-mesh link.
    float remainingDistance();
    // A path search has not finished yet.
    [[nodiscard]] bool pathPending();
    NavMeshPathStatus pathStatus();
    // Halts where it is, keeping its path; Resume walks on.
    void Stop();
    void Resume();
    // Moves the agent to the position and places it on the mesh there, standing.
    [[nodiscard]] bool Warp(const Vector3& position);
};

void RegisterNavigationClasses();
} // namespace ZemraEngine
