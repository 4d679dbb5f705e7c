#pragma once

// The polygon corridor a crowd member follows: the polygons from the one under its position to the
// one under its target. Cut, extended and shortened locally as the member moves, so that one path
// search serves many frames.

#include "Runtime/NavMesh/NavMeshQuery.h"
#include "base/Utilities/Expected.h"

#include <cstdint>

// Corners of a member's corridor (at most kMax), as buildWaypoints gives them: flags kNavWaypoint*.
struct CorridorCorners
{
    static constexpr int kMax = 4;
    float verts[kMax * 3];
    uint8_t flags[kMax];
    dtPolyHandle polys[kMax];
    int count = 0;
};

// Merges of a path (count n, capacity m) with a list of visited polygons; each answers the new count
// and leaves the path as it was when the two share no polygon. None grows the path past m.
// The visited list runs from the old start towards the new start.
int CorridorMergeStartMoved(dtPolyHandle* path, int n, int m, const dtPolyHandle* visited, int k);
// The visited list runs from the old end towards the new end.
int CorridorMergeEndMoved(dtPolyHandle* path, int n, int m, const dtPolyHandle* visited, int k);
// The visited list runs from the start along a shorter way to a later polygon of the path.
int CorridorMergeStartShortcut(dtPolyHandle* path, int n, int m, const dtPolyHandle* visited, int k);

class RouteCorridor
{
public:
    static constexpr uint8_t kValid = 1;
    static constexpr uint8_t kPartial = 2;
    // Corners and steps within this horizontal distance (squared) of the position count as reached.
    static constexpr float kReachedDistanceSqr = 1e-4f;

    RouteCorridor() = default;
    ~RouteCorridor() { ReleaseCorridor(); }
    RouteCorridor(const RouteCorridor&) = delete;
    RouteCorridor& operator=(const RouteCorridor&) = delete;
    // The path buffer moves along (arrays of members grow by moving them).
    RouteCorridor(RouteCorridor&& other) noexcept;

    // Allocates room for `capacity` polygons; fails (saying why) when that cannot be done.
    Status InitCorridor(const dtNavMesh* mesh, int capacity);
    void ReleaseCorridor();
    void ResetCorridor(dtPolyHandle polygon, const float* position);
    void SetCorridor(const float* target, const dtNavMeshQuery& query, const dtPolyHandle* path, int count,
                     bool partial);
    void CollapseToTarget();

    void SetValid(bool valid) { SetFlag(kValid, valid); }
    void SetPartial(bool partial) { SetFlag(kPartial, partial); }
    [[nodiscard]] bool IsValid() const { return (m_Flags & kValid) != 0; }
    [[nodiscard]] bool IsPartial() const { return (m_Flags & kPartial) != 0; }
    // Stale: the mesh changed since the path was found, or a new search was asked for.
    [[nodiscard]] bool IsStale() const;
    void MarkStale(bool stale);
    // The mesh revision a path found by a queued search started at.
    void SetStamp(uint32_t revision) { m_Revision = revision; }

    // Corners towards the target (at most `max`), dropping those already reached and ending at the
    // first off-mesh entry. Carries kNavPartialResult when the straight path stopped at a broken step.
    dtResult FindCorners(float* outVerts, uint8_t* outFlags, dtPolyHandle* outPolys, int* outCount, int max,
                         const dtNavMeshQuery& query) const;
    void OptimizeVisibility(const float* next, const dtNavMeshQuery& query, const dtQueryFilter& filter);
    // True when a short local search replaced the start of the path.
    [[nodiscard]] bool OptimizeTopology(dtNavMeshQuery& query, const dtQueryFilter& filter);
    void MovePosition(const float* point, dtNavMeshQuery& query, const dtQueryFilter& filter);
    void MoveTarget(const float* point, dtNavMeshQuery& query, const dtQueryFilter& filter);
    // Cuts the path up to and including the link; true when its end points were found, and the
    // position is then the exit point.
    [[nodiscard]] bool EnterOffMeshLink(dtPolyHandle link, float* outEntry, float* outExit,
                                        const dtNavMesh& mesh);
    // Remaining length from `position` over the corners; +infinity when they do not reach the end.
    float PathLength(const float* position, const CorridorCorners& corners) const;

    const float* Position() const { return m_Position; }
    const float* Target() const { return m_Target; }
    const dtNavMesh* Mesh() const { return m_Mesh; }
    const dtPolyHandle* Path() const { return m_Path; }
    int PathCount() const { return m_Count; }
    int Capacity() const { return m_Capacity; }
    dtPolyHandle FirstPoly() const { return m_Count > 0 ? m_Path[0] : 0; }
    dtPolyHandle LastPoly() const { return m_Count > 0 ? m_Path[m_Count - 1] : 0; }
    uint8_t Flags() const { return m_Flags; }

private:
    void SetFlag(uint8_t bit, bool on) { m_Flags = on ? (m_Flags | bit) : (m_Flags & ~bit); }
    uint32_t MeshRevision() const;

    float m_Position[3] = {0, 0, 0};
    float m_Target[3] = {0, 0, 0};
    const dtNavMesh* m_Mesh = nullptr;
    dtPolyHandle* m_Path = nullptr;
    int32_t m_Count = 0;
    int32_t m_Capacity = 0;
    uint8_t m_Flags = 0;
    uint32_t m_Revision = 0; // the mesh revision the path was found at; 0: stale
};

// The crowd's per-member corridor stages. Corner stage of a walking member: up to three corners,
// and a visibility shortcut where the straight way is free and no dearer.
void CorridorFindCornersAndShortcut(RouteCorridor& corridor, CorridorCorners& corners,
                                    const dtQueryFilter& filter, const dtNavMeshQuery& query);
// Clears the valid flag when a polygon up to the look-ahead polygon no longer passes the filter, or
// when the look-ahead is a runtime connection its predecessor is no longer attached to.
void CorridorCheckValidity(RouteCorridor& corridor, const CorridorCorners& corners,
                           const dtQueryFilter& filter, const dtNavMeshQuery& query);
// After movement: the corridor follows `position` (which takes the corridor's position back), the
// corners are found again (up to four), and the remaining distance is answered.
float CorridorFollowPosition(RouteCorridor& corridor, float* position, CorridorCorners& corners,
                             const dtQueryFilter& filter, dtNavMeshQuery& query);
