#pragma once

// The one crowd of a scene: members that follow corridors over the navigation mesh, steer around
// each other, walls and obstacles, and cross off-mesh connections one at a time.

#include "Runtime/NavMesh/CrowdSteering.h"
#include "Runtime/NavMesh/NavMeshContext.h"
#include "Runtime/NavMesh/NeighbourGrid.h"
#include "Runtime/NavMesh/PathSearchQueue.h"
#include "Runtime/NavMesh/RouteCorridor.h"
#include "base/Utilities/Expected.h"

#include <cstdint>

// Update flags of a member.
constexpr uint8_t kCrowdAvoid = 1;         // neighbours, walls and velocity sampling
constexpr uint8_t kCrowdTraverseLinks = 2; // cross off-mesh connections without help
constexpr uint8_t kCrowdBrake = 4;         // slow down on arrival

// Member states.
constexpr uint8_t kCrowdIdle = 0;
constexpr uint8_t kCrowdWalking = 1;
constexpr uint8_t kCrowdOnLink = 2;
constexpr uint8_t kCrowdWaitingAtLink = 3;

struct CrowdMemberParams
{
    float radius = 0.5f;
    float height = 2.0f;
    float maxAcceleration = 8.0f; // velocity change per second
    float maxSpeed = 3.5f;        // links are crossed at twice this
    int32_t priority = 50;        // larger is more important
    uint8_t updateFlags = 0;
    uint8_t preset = 0; // avoidance preset 0-4
    uint32_t includeMask = 0xFFFFFFFFu;
};

struct CrowdNeighbour
{
    int32_t index; // members of the active list first, then obstacles
    float time;    // seconds to contact
};

struct CrowdMember
{
    static constexpr int kMaxNeighbours = 8;

    RouteCorridor corridor;
    WallBoundary boundary;
    CrowdMemberParams params;
    CrowdNeighbour neighbours[kMaxNeighbours];
    int32_t neighbourCount = 0; // the next free slot while the slot is free
    CorridorCorners corners;
    float position[3] = {0, 0, 0};
    float displacement[3] = {0, 0, 0};
    float desiredVelocity[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float plannedVelocity[3] = {0, 0, 0};
    float measuredVelocity[3] = {0, 0, 0}; // the position before the step while a step runs
    float remainingDistance = -1.0f;       // +inf on a link
    float topologyTimer = 0.0f;            // seconds
    float desiredSpeed = 0.0f;
    uint8_t state = kCrowdIdle;
    uint8_t active = 0;
    uint8_t stopped = 0;
    uint8_t braking = 0;
    uint8_t requestPending = 0;
};

struct LinkTraversal
{
    float start[3];
    float entry[3];
    float exit[3];
    dtPolyHandle handle; // 0: none
    float progress;      // distance units
    float length;        // horizontal, entry to exit
};

struct CrowdObstacle
{
    float position[3];
    float velocity[3];
    float radius;
    float height;
};

// Connections being crossed: one member per connection.
class LinkReservations
{
public:
    LinkReservations() = default;
    ~LinkReservations() { Release(); }
    LinkReservations(const LinkReservations&) = delete;
    LinkReservations& operator=(const LinkReservations&) = delete;

    // Room for at least `capacity` (kept when growing fails), emptied.
    void ResetReservations(int capacity);
    void Reserve(dtPolyHandle handle);
    [[nodiscard]] bool IsReserved(dtPolyHandle handle) const;
    void ReleaseReservation(dtPolyHandle handle);
    void Release();
    int Count() const { return m_Count; }

private:
    int32_t* m_Handles = nullptr;
    int32_t m_Count = 0;
    int32_t m_Capacity = 0;
};

// Jobs an update is cut into for `active` members with `workers` worker threads.
int CrowdJobCount(int active, int workers);

class CrowdSimulation
{
public:
    static constexpr int kPresetCount = 5;
    static constexpr int kMaxPath = 256;
    static constexpr int kQueueNodes = 4096;
    static constexpr int kQueryNodes = 512;
    static constexpr int kJobQueries = 16;
    static constexpr int kRequestPath = 32;

    struct MoveRequest
    {
        uint8_t state; // kRequest*
        int32_t member;
        dtPolyHandle target;
        float targetPosition[3];
        uint32_t queueHandle;
        dtPolyHandle adjustedTarget;
        float adjustedPosition[3];
        dtPolyHandle path[kRequestPath];
        int32_t pathCount;
    };
    static constexpr uint8_t kRequestFailed = 0;
    static constexpr uint8_t kRequestDone = 1;
    static constexpr uint8_t kRequesting = 2;
    static constexpr uint8_t kRequestWaiting = 3;
    static constexpr uint8_t kRequestAdjust = 4;

    CrowdSimulation() = default;
    ~CrowdSimulation() { PurgeCrowd(); }
    CrowdSimulation(const CrowdSimulation&) = delete;
    CrowdSimulation& operator=(const CrowdSimulation&) = delete;

    // Room for `capacity` members and obstacles; fails (saying which) when memory runs out.
    Status InitCrowd(int capacity, int searchBudget);
    // radius: sets the extents of the nearest-polygon look-ups to (2r, 1.5r, 2r).
    [[nodiscard]] bool AttachNavMesh(const dtNavMesh* mesh, float radius);
    void SetHeightProvider(const dtHeightQuery* provider);
    void SetAvoidancePreset(int index, const AvoidancePreset& preset);
    const AvoidancePreset& GetAvoidancePreset(int index) const;
    void PurgeCrowd();

    // Slot of the new member, -1 when no polygon lies near the position or memory runs out.
    int AddMember(const float* position, const CrowdMemberParams& params);
    void RemoveMember(int& index);
    void UpdateMemberParams(int index, const CrowdMemberParams& params);
    void SetAreaCosts(int index, const float* costs, int count);
    [[nodiscard]] bool RequestMoveTarget(int index, dtPolyHandle target, const float* position);
    [[nodiscard]] bool AdjustMoveTarget(int index, dtPolyHandle target, const float* position);
    void ResetMove(int index);
    void MoveMemberTo(int index, const float* position);
    [[nodiscard]] bool ReplaceOnMesh(int index);
    void SetStopped(int index, bool stopped);
    float RemainingDistance(int index);
    const CrowdMember& GetMember(int index) const { return m_Members[index]; }
    CrowdMember& GetMember(int index) { return m_Members[index]; }
    const dtQueryFilter& GetFilter(int index) const { return m_Filters[index]; }
    const LinkTraversal& GetLinkTraversal(int index) const { return m_Traversals[index]; }
    void SetLinkTraversalHandle(int index, dtPolyHandle handle);

    // Slot of a new obstacle, -1 when growing fails.
    int AddCrowdObstacle();
    void RemoveCrowdObstacle(int& index);
    void SetObstaclePosition(int index, const float* position);
    void SetObstacleVelocity(int index, const float* velocity);
    void SetObstacleShape(int index, float radius, float height);

    // One step of dt seconds; `workers` worker threads decide how the member stages are cut.
    void UpdateCrowd(float dt, int workers = 0);
    // The same, timing its request and grid phases through the profiler while its timers are on.
    void UpdateCrowd(dtContext* profiler, float dt, int workers);

    int Capacity() const { return m_Capacity; }
    int ActiveCount() const { return m_ActiveCount; }
    int RequestCount() const { return m_RequestCount; }
    const MoveRequest& RequestAt(int index) const { return m_Requests[index]; }
    const float* QueryExtents() const { return m_Extents; }
    const dtNavMeshQuery* Query() const { return m_Query; }
    const NeighbourGrid& Grid() const { return m_Grid; }
    const LinkReservations& Reservations() const { return m_Reservations; }
    int LastJobCount() const { return m_LastJobCount; }

private:
    struct CrowdJob
    {
        const int32_t* members; // first entry of the active list
        int32_t count;
        dtNavMeshQuery* query;
    };

    [[nodiscard]] bool GrowMembers(int capacity);
    [[nodiscard]] bool GrowObstacles(int capacity);
    void RebuildGrid();
    void ReleaseMembers();
    void ReleaseQueries();
    MoveRequest* FindOrAddRequest(int index, uint8_t newState);
    void CompleteTraversal(int index);

    // Update steps.
    void ProcessRequests();
    void OptimizeTopologies(float dt);
    void FillGrid();
    void NeighboursAndBoundaries(const CrowdJob& job);
    void CornersAndValidity(const CrowdJob& job);
    void TriggerLinks();
    void ComputeDesiredVelocity(const CrowdJob& job, float dt);
    void PlanVelocity(const CrowdJob& job, float dt);
    void ResolveCollisions();
    void AnimateTraversals(float dt);
    void FollowUp(const CrowdJob& job, float dt);
    void FindNeighbours(CrowdMember& member, int own) const;

    // Shared data of a neighbour entry: a member of the active list or an obstacle.
    void NeighbourShape(int entry, const float** position, const float** velocity, float* radius,
                        float* height) const;

    int32_t m_Capacity = 0;
    int32_t m_FreeHead = 0;
    int32_t m_SearchBudget = 0;
    CrowdMember* m_Members = nullptr;
    LinkTraversal* m_Traversals = nullptr;
    dtQueryFilter* m_Filters = nullptr;
    PathSearchQueue m_Queue;
    AvoidancePreset m_Presets[kPresetCount];
    NeighbourGrid m_Grid;
    VelocitySampler* m_Sampler = nullptr;
    dtPolyHandle m_PathResult[kMaxPath];
    LinkReservations m_Reservations;
    int32_t* m_ActiveMembers = nullptr;
    int32_t* m_ActiveObstacles = nullptr;
    int32_t m_ActiveCount = 0;
    int32_t m_ActiveObstacleCount = 0;
    int32_t m_ObstacleCapacity = 0;
    int32_t m_ObstaclesInUse = 0;
    uint8_t* m_ObstacleInUse = nullptr;
    CrowdObstacle* m_Obstacles = nullptr;
    bool m_CaptureTraces = false; // nothing sets it; searches are then traced
    float m_Extents[3] = {0, 0, 0};
    MoveRequest* m_Requests = nullptr;
    int32_t m_RequestCount = 0;
    const dtNavMesh* m_Mesh = nullptr;
    dtNavMeshQuery* m_Query = nullptr;
    dtNavMeshQuery* m_JobQueries[kJobQueries] = {};
    int32_t m_LastJobCount = 0;
};
