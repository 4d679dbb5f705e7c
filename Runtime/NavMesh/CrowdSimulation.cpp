#include "Runtime/NavMesh/CrowdSimulation.h"

#include "base/Utilities/Log.h"

#include "Runtime/NavMesh/NavMeshGeometry.h"
#include "Runtime/NavMesh/NavMeshMemory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

using namespace NavGeometry;

namespace
{
constexpr float kCrowdInfinity = std::numeric_limits<float>::infinity();
// Members at most this many per job; a job per this many members at least.
constexpr int kCrowdMembersPerJob = 50;
// Candidate neighbours asked of the grid.
constexpr int kCrowdGridResults = 64;
// A member's topology is optimised after this long on a path of three or more polygons.
constexpr float kCrowdTopologyDelay = 0.5f;
constexpr int kCrowdCollisionIterations = 4;
// Obstacles weigh as members of this priority when members are pushed apart.
constexpr int32_t kCrowdObstaclePriority = 255;
// A connection's entry counts as near within this many radii.
constexpr float kCrowdLinkTriggerRadii = 2.25f;

template <typename T> bool CrowdReallocate(T*& array, int count)
{
    void* grown = NavReallocate(array, sizeof(T) * static_cast<size_t>(std::max(count, 1)));
    if (grown == nullptr)
        return false;
    array = static_cast<T*>(grown);
    return true;
}

float CrowdLength(const float* v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

void CrowdZero(float* v)
{
    v[0] = v[1] = v[2] = 0.0f;
}

void CrowdScale(float* out, const float* v, float scale)
{
    out[0] = v[0] * scale;
    out[1] = v[1] * scale;
    out[2] = v[2] * scale;
}

// Moves `velocity` towards `target` by at most `limit`.
void CrowdAccelerate(float* velocity, const float* target, float limit)
{
    const float change[3] = {target[0] - velocity[0], target[1] - velocity[1], target[2] - velocity[2]};
    const float size = CrowdLength(change);
    if (size <= limit)
    {
        Copy(velocity, target);
        return;
    }
    for (int axis = 0; axis < 3; ++axis)
        velocity[axis] += change[axis] * limit / size;
}

// The box a member or obstacle sweeps in two seconds, grown by its radius.
void CrowdSweptBox(const float* position, const float* velocity, float radius, float* outBox)
{
    outBox[0] = std::min(position[0], position[0] + 2.0f * velocity[0]) - radius;
    outBox[1] = std::min(position[2], position[2] + 2.0f * velocity[2]) - radius;
    outBox[2] = std::max(position[0], position[0] + 2.0f * velocity[0]) + radius;
    outBox[3] = std::max(position[2], position[2] + 2.0f * velocity[2]) + radius;
}
} // namespace

void LinkReservations::ResetReservations(int capacity)
{
    if (capacity > m_Capacity)
    {
        void* grown = NavReallocate(m_Handles, sizeof(int32_t) * static_cast<size_t>(capacity));
        if (grown != nullptr)
        {
            m_Handles = static_cast<int32_t*>(grown);
            m_Capacity = capacity;
        }
    }
    m_Count = 0;
}

void LinkReservations::Reserve(dtPolyHandle handle)
{
    if (!IsReserved(handle) && m_Count < m_Capacity)
        m_Handles[m_Count++] = static_cast<int32_t>(handle);
}

bool LinkReservations::IsReserved(dtPolyHandle handle) const
{
    return std::find(m_Handles, m_Handles + m_Count, static_cast<int32_t>(handle)) != m_Handles + m_Count;
}

void LinkReservations::ReleaseReservation(dtPolyHandle handle)
{
    int32_t* found = std::find(m_Handles, m_Handles + m_Count, static_cast<int32_t>(handle));
    if (found == m_Handles + m_Count)
        return;
    *found = m_Handles[--m_Count];
}

void LinkReservations::Release()
{
    NavFree(m_Handles);
    m_Handles = nullptr;
    m_Count = 0;
    m_Capacity = 0;
}

int CrowdJobCount(int active, int workers)
{
    if (workers <= 0 || active < kCrowdMembersPerJob)
        return 1;
    return std::max(1,
                    std::min({4 * workers + 4, CrowdSimulation::kJobQueries, active / kCrowdMembersPerJob}));
}

// Lifecycle.

Status CrowdSimulation::InitCrowd(int capacity, int searchBudget)
{
    PurgeCrowd();
    m_SearchBudget = searchBudget;
    for (AvoidancePreset& preset : m_Presets)
        preset = AvoidancePreset();
    void* sampler = NavAllocate(sizeof(VelocitySampler));
    if (sampler == nullptr)
        return Failure("the crowd's velocity sampler could not be allocated");
    m_Sampler = new (sampler) VelocitySampler();
    if (!GrowMembers(capacity))
        return Failure("the crowd's room for " + std::to_string(capacity) +
                       " members could not be allocated");
    if (!GrowObstacles(capacity))
        return Failure("the crowd's room for " + std::to_string(capacity) +
                       " obstacles could not be allocated");
    return Done{};
}

void CrowdSimulation::ReleaseQueries()
{
    dtNavMeshQuery::Destroy(m_Query);
    m_Query = nullptr;
    for (dtNavMeshQuery*& query : m_JobQueries)
    {
        dtNavMeshQuery::Destroy(query);
        query = nullptr;
    }
}

bool CrowdSimulation::AttachNavMesh(const dtNavMesh* mesh, float radius)
{
    ReleaseQueries();
    m_Mesh = mesh;
    if (Status queue = m_Queue.InitQueue(kMaxPath, kQueueNodes, mesh); !queue)
    {
        ErrorString("The crowd's path queue could not be made: " + queue.Error());
        return false;
    }
    m_Query = dtNavMeshQuery::Create(mesh, kQueryNodes);
    if (m_Query == nullptr)
        return false;
    // The job queries search only locally: their small pool is enough.
    for (dtNavMeshQuery*& query : m_JobQueries)
    {
        query = dtNavMeshQuery::Create(mesh, 0);
        if (query == nullptr)
            return false;
    }
    m_Extents[0] = 2.0f * radius;
    m_Extents[1] = 1.5f * radius;
    m_Extents[2] = 2.0f * radius;
    return true;
}

void CrowdSimulation::SetHeightProvider(const dtHeightQuery* provider)
{
    if (m_Query != nullptr)
        m_Query->setHeightProvider(provider);
    for (dtNavMeshQuery* query : m_JobQueries)
        if (query != nullptr)
            query->setHeightProvider(provider);
    m_Queue.SetHeightProvider(provider);
}

void CrowdSimulation::SetAvoidancePreset(int index, const AvoidancePreset& preset)
{
    if (index >= 0 && index < kPresetCount)
        m_Presets[index] = preset;
}

const AvoidancePreset& CrowdSimulation::GetAvoidancePreset(int index) const
{
    return m_Presets[std::clamp(index, 0, kPresetCount - 1)];
}

void CrowdSimulation::ReleaseMembers()
{
    for (int i = 0; i < m_Capacity; ++i)
        m_Members[i].~CrowdMember();
    NavFree(m_Members);
    NavFree(m_Traversals);
    NavFree(m_Filters);
    NavFree(m_Requests);
    NavFree(m_ActiveMembers);
    m_Members = nullptr;
    m_Traversals = nullptr;
    m_Filters = nullptr;
    m_Requests = nullptr;
    m_ActiveMembers = nullptr;
    m_Capacity = 0;
    m_FreeHead = 0;
    m_ActiveCount = 0;
    m_RequestCount = 0;
}

void CrowdSimulation::PurgeCrowd()
{
    ReleaseMembers();
    NavFree(m_Obstacles);
    NavFree(m_ObstacleInUse);
    NavFree(m_ActiveObstacles);
    m_Obstacles = nullptr;
    m_ObstacleInUse = nullptr;
    m_ActiveObstacles = nullptr;
    m_ObstacleCapacity = 0;
    m_ObstaclesInUse = 0;
    m_ActiveObstacleCount = 0;
    if (m_Sampler != nullptr)
    {
        m_Sampler->~VelocitySampler();
        NavFree(m_Sampler);
        m_Sampler = nullptr;
    }
    ReleaseQueries();
    m_Queue.ReleaseQueue();
    m_Reservations.Release();
    m_Mesh = nullptr;
}

bool CrowdSimulation::GrowMembers(int capacity)
{
    if (capacity <= m_Capacity)
        return false;
    // Members hold their corridors' buffers: they move into the new array.
    void* block = NavAllocate(sizeof(CrowdMember) * static_cast<size_t>(capacity));
    if (block == nullptr || !CrowdReallocate(m_Traversals, capacity) ||
        !CrowdReallocate(m_Filters, capacity) || !CrowdReallocate(m_Requests, capacity) ||
        !CrowdReallocate(m_ActiveMembers, capacity))
    {
        NavFree(block);
        return false;
    }
    CrowdMember* members = static_cast<CrowdMember*>(block);
    for (int i = 0; i < m_Capacity; ++i)
    {
        new (&members[i]) CrowdMember(std::move(m_Members[i]));
        m_Members[i].~CrowdMember();
    }
    for (int i = m_Capacity; i < capacity; ++i)
    {
        new (&members[i]) CrowdMember();
        members[i].neighbourCount = i + 1;
        new (&m_Filters[i]) dtQueryFilter();
        std::memset(&m_Traversals[i], 0, sizeof(LinkTraversal));
    }
    NavFree(m_Members);
    m_Members = members;
    m_FreeHead = m_Capacity;
    m_Capacity = capacity;
    RebuildGrid();
    return true;
}

bool CrowdSimulation::GrowObstacles(int capacity)
{
    if (capacity <= m_ObstacleCapacity)
        return true;
    if (!CrowdReallocate(m_Obstacles, capacity) || !CrowdReallocate(m_ObstacleInUse, capacity) ||
        !CrowdReallocate(m_ActiveObstacles, capacity))
        return false;
    std::memset(m_ObstacleInUse + m_ObstacleCapacity, 0, static_cast<size_t>(capacity - m_ObstacleCapacity));
    m_ObstacleCapacity = capacity;
    RebuildGrid();
    return true;
}

void CrowdSimulation::RebuildGrid()
{
    if (Status grid = m_Grid.InitGrid(4 * (m_Capacity + m_ObstacleCapacity)); !grid)
        ErrorString("The crowd's neighbour grid could not be made (" + grid.Error() +
                    "): agents do not see each other");
}

// Members.

int CrowdSimulation::AddMember(const float* position, const CrowdMemberParams& params)
{
    if (m_Query == nullptr)
        return -1;
    if (m_FreeHead == m_Capacity && !GrowMembers(std::max(1, 2 * m_Capacity)))
        return -1;
    const int index = m_FreeHead;
    CrowdMember& member = m_Members[index];
    m_FreeHead = member.neighbourCount;

    dtQueryFilter filter;
    filter.includeMask = params.includeMask;
    dtPolyHandle polygon = 0;
    float nearest[3];
    m_Query->findNearestPoly(position, m_Extents, filter, &polygon, nearest);
    if (polygon == 0 || !member.corridor.InitCorridor(m_Mesh, kMaxPath).HasValue())
    {
        member.neighbourCount = m_FreeHead;
        m_FreeHead = index;
        return -1;
    }
    member.corridor.ResetCorridor(polygon, nearest);
    member.boundary.ResetBoundary();
    member.corners.count = 0;
    member.requestPending = 0;
    UpdateMemberParams(index, params);

    member.neighbourCount = 0;
    CrowdZero(member.displacement);
    CrowdZero(member.desiredVelocity);
    CrowdZero(member.velocity);
    CrowdZero(member.plannedVelocity);
    CrowdZero(member.measuredVelocity);
    Copy(member.position, nearest);
    member.topologyTimer = 0.0f;
    member.desiredSpeed = 0.0f;
    member.remainingDistance = -1.0f;
    member.state = kCrowdIdle;
    member.active = 1;
    member.stopped = 0;
    member.braking = 0;
    return index;
}

void CrowdSimulation::CompleteTraversal(int index)
{
    LinkTraversal& traversal = m_Traversals[index];
    if (traversal.handle == 0)
        return;
    m_Reservations.ReleaseReservation(traversal.handle);
    traversal.handle = 0;
    CrowdMember& member = m_Members[index];
    member.state = kCrowdWalking;
    Copy(member.position, traversal.exit);
}

void CrowdSimulation::RemoveMember(int& index)
{
    CompleteTraversal(index);
    CrowdMember& member = m_Members[index];
    member.active = 0;
    member.corridor.ReleaseCorridor();
    member.neighbourCount = m_FreeHead;
    m_FreeHead = index;
    index = -1;
}

void CrowdSimulation::UpdateMemberParams(int index, const CrowdMemberParams& params)
{
    CrowdMember& member = m_Members[index];
    member.params = params;
    dtQueryFilter& filter = m_Filters[index];
    if (params.includeMask == filter.includeMask)
        return;
    filter.includeMask = params.includeMask;
    if (member.corners.count > 0 || member.corridor.PathCount() > 1 || member.corridor.IsPartial())
        member.corridor.MarkStale(true);
    if (member.requestPending != 0)
    {
        for (int i = 0; i < m_RequestCount; ++i)
            if (m_Requests[i].member == index)
                m_Queue.MarkResultStale(m_Requests[i].queueHandle);
    }
}

void CrowdSimulation::SetAreaCosts(int index, const float* costs, int count)
{
    const int copied = std::min(count, kNavAreaCount);
    for (int i = 0; i < copied; ++i)
        m_Filters[index].areaCost[i] = costs[i];
}

CrowdSimulation::MoveRequest* CrowdSimulation::FindOrAddRequest(int index, uint8_t newState)
{
    for (int i = 0; i < m_RequestCount; ++i)
        if (m_Requests[i].member == index)
            return &m_Requests[i];
    if (m_RequestCount >= m_Capacity)
        return nullptr;
    MoveRequest* request = &m_Requests[m_RequestCount++];
    std::memset(request, 0, sizeof(MoveRequest));
    request->member = index;
    request->state = newState;
    return request;
}

bool CrowdSimulation::RequestMoveTarget(int index, dtPolyHandle target, const float* position)
{
    MoveRequest* request = FindOrAddRequest(index, kRequesting);
    if (request == nullptr)
        return false;
    request->target = target;
    Copy(request->targetPosition, position);
    request->queueHandle = 0;
    request->state = kRequesting;
    request->path[0] = target;
    request->pathCount = 1;
    CrowdMember& member = m_Members[index];
    if (member.state != kCrowdOnLink)
        member.state = kCrowdWalking;
    member.requestPending = 1;
    return true;
}

bool CrowdSimulation::AdjustMoveTarget(int index, dtPolyHandle target, const float* position)
{
    MoveRequest* request = FindOrAddRequest(index, kRequestAdjust);
    if (request == nullptr)
        return false;
    request->adjustedTarget = target;
    Copy(request->adjustedPosition, position);
    CrowdMember& member = m_Members[index];
    if (member.state != kCrowdOnLink)
        member.state = kCrowdWalking;
    member.requestPending = 1;
    return true;
}

void CrowdSimulation::ResetMove(int index)
{
    CompleteTraversal(index);
    CrowdMember& member = m_Members[index];
    member.corners.count = 0;
    member.requestPending = 0;
    member.corridor.ResetCorridor(member.corridor.FirstPoly(), member.position);
    member.state = kCrowdIdle;
    member.remainingDistance = -1.0f;
    CrowdZero(member.desiredVelocity);
}

void CrowdSimulation::MoveMemberTo(int index, const float* position)
{
    CrowdMember& member = m_Members[index];
    Copy(member.position, position);
    member.remainingDistance = -1.0f;
    if (member.state != kCrowdIdle || m_Query == nullptr)
        return;
    member.corridor.MovePosition(position, *m_Query, m_Filters[index]);
    float corridorPosition[3];
    Copy(corridorPosition, member.corridor.Position());
    member.corridor.ResetCorridor(member.corridor.FirstPoly(), corridorPosition);
    Copy(member.position, corridorPosition);
    member.corners.count = 0;
}

bool CrowdSimulation::ReplaceOnMesh(int index)
{
    CrowdMember& member = m_Members[index];
    const dtQueryFilter& filter = m_Filters[index];
    dtPolyHandle polygon = 0;
    float nearest[3];
    if (m_Query != nullptr)
        m_Query->findNearestPoly(member.corridor.Position(), m_Extents, filter, &polygon, nearest);
    if (polygon == 0)
    {
        ResetMove(index);
        member.corridor.SetValid(false);
        member.corners.count = 0;
        return false;
    }
    Copy(member.position, nearest);
    member.corridor.ResetCorridor(polygon, nearest);
    member.corridor.MarkStale(true);
    member.corridor.SetPartial(true);
    if (member.corners.count == 0)
        return true;

    // Keep one corner: as far towards the old first corner as the mesh allows in a straight line.
    float t = 0.0f, hit[3], normal[3];
    dtPolyHandle polys[32];
    int count = 0;
    m_Query->castRay(polygon, nearest, member.corners.verts, filter, &t, hit, normal, polys, &count, 32);
    CorridorCorners& corners = member.corners;
    corners.count = 1;
    corners.flags[0] = kNavWaypointEnd;
    if (count == 0)
    {
        corners.polys[0] = polygon;
        Copy(corners.verts, nearest);
        return true;
    }
    float point[3];
    Lerp(point, nearest, corners.verts, std::min(t, 1.0f));
    member.corridor.SetCorridor(point, *m_Query, polys, count, true);
    corners.polys[0] = polys[count - 1];
    Copy(corners.verts, point);
    return true;
}

void CrowdSimulation::SetStopped(int index, bool stopped)
{
    m_Members[index].stopped = stopped ? 1 : 0;
}

float CrowdSimulation::RemainingDistance(int index)
{
    const CrowdMember& member = m_Members[index];
    if (member.remainingDistance >= 0.0f)
        return member.remainingDistance;
    if (member.state == kCrowdOnLink)
        return kCrowdInfinity;
    if (m_Query == nullptr)
        return kCrowdInfinity;
    CorridorCorners corners;
    member.corridor.FindCorners(corners.verts, corners.flags, corners.polys, &corners.count,
                                CorridorCorners::kMax, *m_Query);
    return member.corridor.PathLength(member.position, corners);
}

void CrowdSimulation::SetLinkTraversalHandle(int index, dtPolyHandle handle)
{
    m_Traversals[index].handle = handle;
}

// Obstacles.

int CrowdSimulation::AddCrowdObstacle()
{
    int slot = 0;
    if (m_ObstaclesInUse >= m_ObstacleCapacity)
    {
        slot = m_ObstacleCapacity;
        if (!GrowObstacles(std::max(1, 2 * m_ObstacleCapacity)))
            return -1;
    }
    else
    {
        while (m_ObstacleInUse[slot] != 0)
            ++slot;
    }
    m_ObstacleInUse[slot] = 1;
    std::memset(&m_Obstacles[slot], 0, sizeof(CrowdObstacle));
    ++m_ObstaclesInUse;
    return slot;
}

void CrowdSimulation::RemoveCrowdObstacle(int& index)
{
    if (m_ObstacleInUse[index] != 0)
    {
        m_ObstacleInUse[index] = 0;
        --m_ObstaclesInUse;
    }
    index = -1;
}

void CrowdSimulation::SetObstaclePosition(int index, const float* position)
{
    Copy(m_Obstacles[index].position, position);
}

void CrowdSimulation::SetObstacleVelocity(int index, const float* velocity)
{
    Copy(m_Obstacles[index].velocity, velocity);
}

void CrowdSimulation::SetObstacleShape(int index, float radius, float height)
{
    m_Obstacles[index].radius = radius;
    m_Obstacles[index].height = height;
}

// The update.

void CrowdSimulation::UpdateCrowd(float dt, int workers)
{
    UpdateCrowd(nullptr, dt, workers);
}

void CrowdSimulation::UpdateCrowd(dtContext* profiler, float dt, int workers)
{
    const bool timing = profiler != nullptr && profiler->timersEnabled != 0;
    if (m_Query == nullptr || !(dt > 0.0f))
        return;
    m_ActiveCount = 0;
    for (int i = 0; i < m_Capacity; ++i)
        if (m_Members[i].active != 0)
            m_ActiveMembers[m_ActiveCount++] = i;
    if (m_ActiveCount > 0)
    {
        m_ActiveObstacleCount = 0;
        for (int i = 0; i < m_ObstacleCapacity; ++i)
            if (m_ObstacleInUse[i] != 0)
                m_ActiveObstacles[m_ActiveObstacleCount++] = i;
        m_Reservations.ResetReservations(m_ActiveCount);
        for (int i = 0; i < m_ActiveCount; ++i)
            if (m_Traversals[m_ActiveMembers[i]].handle != 0)
                m_Reservations.Reserve(m_Traversals[m_ActiveMembers[i]].handle);
        if (timing)
            profiler->startTimer(kCrowdTimerRequests);
        ProcessRequests();
        OptimizeTopologies(dt);
        if (timing)
        {
            profiler->stopTimer(kCrowdTimerRequests);
            profiler->startTimer(kCrowdTimerGrid);
        }
        FillGrid();
        if (timing)
            profiler->stopTimer(kCrowdTimerGrid);
    }

    // The active list cut into consecutive ranges, one per job.
    CrowdJob jobs[kJobQueries];
    const int jobCount = CrowdJobCount(m_ActiveCount, workers);
    m_LastJobCount = jobCount;
    int first = 0;
    for (int k = 0; k < jobCount; ++k)
    {
        const int count = (m_ActiveCount - first) / (jobCount - k);
        jobs[k] = CrowdJob{m_ActiveMembers + first, count, m_JobQueries[k]};
        first += count;
    }
    for (int k = 0; k < jobCount; ++k)
        NeighboursAndBoundaries(jobs[k]);
    for (int k = 0; k < jobCount; ++k)
        CornersAndValidity(jobs[k]);
    TriggerLinks();
    for (int k = 0; k < jobCount; ++k)
        ComputeDesiredVelocity(jobs[k], dt);
    for (int k = 0; k < jobCount; ++k)
        PlanVelocity(jobs[k], dt);
    ResolveCollisions();
    AnimateTraversals(dt);
    for (int k = 0; k < jobCount; ++k)
        FollowUp(jobs[k], dt);
}

void CrowdSimulation::ProcessRequests()
{
    for (int i = 0; i < m_RequestCount; ++i)
    {
        MoveRequest& request = m_Requests[i];
        CrowdMember& member = m_Members[request.member];
        if (member.active == 0 || member.requestPending == 0)
        {
            request.state = kRequestFailed;
            continue;
        }
        const dtQueryFilter& filter = m_Filters[request.member];
        if (request.adjustedTarget != 0)
        {
            if (request.state == kRequestAdjust)
            {
                member.corridor.MoveTarget(request.adjustedPosition, *m_Query, filter);
                request.state = kRequestDone;
            }
            else
            {
                float result[3];
                dtPolyHandle visited[16];
                int count = 0;
                if (NavSucceeded(m_Query->slideAlongSurface(request.path[request.pathCount - 1],
                                                            request.targetPosition, request.adjustedPosition,
                                                            filter, result, visited, &count, 16)))
                {
                    request.pathCount =
                        CorridorMergeEndMoved(request.path, request.pathCount, kRequestPath, visited, count);
                    Copy(request.targetPosition, result);
                }
            }
            request.adjustedTarget = 0;
            CrowdZero(request.adjustedPosition);
        }
        if (request.state == kRequesting)
        {
            const uint32_t handle =
                m_Queue.RequestPath(member.corridor.FirstPoly(), request.target, member.corridor.Position(),
                                    request.targetPosition, filter, m_CaptureTraces);
            if (handle != 0)
            {
                request.queueHandle = handle;
                const dtPolyHandle first = member.corridor.FirstPoly();
                float position[3];
                Copy(position, member.corridor.Position());
                member.corridor.SetCorridor(position, *m_Query, &first, 1, false);
                request.state = kRequestWaiting;
            }
        }
    }

    m_Queue.UpdateQueue(m_SearchBudget);

    for (int i = 0; i < m_RequestCount; ++i)
    {
        MoveRequest& request = m_Requests[i];
        if (request.state != kRequestWaiting)
            continue;
        RouteCorridor& corridor = m_Members[request.member].corridor;
        const dtResult status = m_Queue.GetRequestStatus(request.queueHandle);
        if (NavFailed(status))
        {
            request.queueHandle = 0;
            request.state = kRequestFailed;
            corridor.SetValid(false);
            continue;
        }
        if (!NavSucceeded(status))
            continue;
        int count = 0;
        uint32_t revision = 0;
        const dtResult fetched =
            m_Queue.GetPathResult(request.queueHandle, m_PathResult, &count, &revision, nullptr, kMaxPath);
        corridor.SetStamp(revision);
        if (request.pathCount > 1)
            count = CorridorMergeEndMoved(m_PathResult, count, kMaxPath, request.path, request.pathCount);
        bool accepted = NavSucceeded(fetched) && count > 0 && corridor.LastPoly() == m_PathResult[0];
        float target[3];
        Copy(target, request.targetPosition);
        if (accepted)
        {
            // The corridor may have grown at its start while the search ran: keep that part.
            const int kept = corridor.PathCount() - 1;
            if (kept > 0)
            {
                if (kept + count > kMaxPath)
                    count = kMaxPath + 1 - corridor.PathCount();
                std::memmove(m_PathResult + kept, m_PathResult,
                             sizeof(dtPolyHandle) * static_cast<size_t>(count));
                std::memcpy(m_PathResult, corridor.Path(), sizeof(dtPolyHandle) * static_cast<size_t>(kept));
                count += kept;
            }
            if (m_PathResult[count - 1] != request.target)
                accepted = NavSucceeded(m_Query->closestPointOnPoly(m_PathResult[count - 1], target, target));
        }
        if (accepted)
        {
            corridor.SetCorridor(target, *m_Query, m_PathResult, count, (status & kNavPartialResult) != 0);
            request.state = kRequestDone;
        }
        else
        {
            request.state = kRequestFailed;
        }
    }

    int kept = 0;
    for (int i = 0; i < m_RequestCount; ++i)
    {
        if (m_Requests[i].state < kRequesting)
            m_Members[m_Requests[i].member].requestPending = 0;
        else
            m_Requests[kept++] = m_Requests[i];
    }
    m_RequestCount = kept;
}

void CrowdSimulation::OptimizeTopologies(float dt)
{
    int chosen = -1;
    float longest = kCrowdTopologyDelay;
    for (int i = 0; i < m_ActiveCount; ++i)
    {
        CrowdMember& member = m_Members[m_ActiveMembers[i]];
        if (member.state != kCrowdWalking || member.corridor.PathCount() < 3)
            continue;
        member.topologyTimer += dt;
        if (member.topologyTimer > longest)
        {
            longest = member.topologyTimer;
            chosen = m_ActiveMembers[i];
        }
    }
    if (chosen < 0)
        return;
    (void)m_Members[chosen].corridor.OptimizeTopology(*m_Query, m_Filters[chosen]);
    m_Members[chosen].topologyTimer = 0.0f;
}

void CrowdSimulation::FillGrid()
{
    const int members = std::min(m_ActiveCount, NeighbourGrid::kMaxItems);
    const int obstacles = std::min(m_ActiveObstacleCount, NeighbourGrid::kMaxItems - members);
    float width = 0.0f, depth = 0.0f;
    for (int i = 0; i < members; ++i)
    {
        const CrowdMember& member = m_Members[m_ActiveMembers[i]];
        width = std::max(width, 2.0f * member.params.radius + 2.0f * std::fabs(member.velocity[0]));
        depth = std::max(depth, 2.0f * member.params.radius + 2.0f * std::fabs(member.velocity[2]));
    }
    for (int j = 0; j < obstacles; ++j)
    {
        const CrowdObstacle& obstacle = m_Obstacles[m_ActiveObstacles[j]];
        width = std::max(width, 2.0f * obstacle.radius + 2.0f * std::fabs(obstacle.velocity[0]));
        depth = std::max(depth, 2.0f * obstacle.radius + 2.0f * std::fabs(obstacle.velocity[2]));
    }
    // Shapeless and still members all share unit cells.
    m_Grid.ClearGrid(width > 0.0f ? width : 1.0f, depth > 0.0f ? depth : 1.0f);
    float box[4];
    for (int i = 0; i < members; ++i)
    {
        const CrowdMember& member = m_Members[m_ActiveMembers[i]];
        CrowdSweptBox(member.position, member.velocity, member.params.radius, box);
        m_Grid.AddItem(static_cast<uint16_t>(i), box[0], box[1], box[2], box[3]);
    }
    for (int j = 0; j < obstacles; ++j)
    {
        const CrowdObstacle& obstacle = m_Obstacles[m_ActiveObstacles[j]];
        CrowdSweptBox(obstacle.position, obstacle.velocity, obstacle.radius, box);
        m_Grid.AddItem(static_cast<uint16_t>(members + j), box[0], box[1], box[2], box[3]);
    }
}

void CrowdSimulation::NeighbourShape(int entry, const float** position, const float** velocity, float* radius,
                                     float* height) const
{
    if (entry < m_ActiveCount)
    {
        const CrowdMember& other = m_Members[m_ActiveMembers[entry]];
        *position = other.position;
        *velocity = other.velocity;
        *radius = other.params.radius;
        *height = other.params.height;
        return;
    }
    const CrowdObstacle& obstacle = m_Obstacles[m_ActiveObstacles[entry - m_ActiveCount]];
    *position = obstacle.position;
    *velocity = obstacle.velocity;
    *radius = obstacle.radius;
    *height = obstacle.height;
}

void CrowdSimulation::FindNeighbours(CrowdMember& member, int own) const
{
    const float* p = member.position;
    const float* v = member.velocity;
    float box[4];
    CrowdSweptBox(p, v, member.params.radius, box);
    uint16_t ids[kCrowdGridResults];
    const uint32_t scan =
        (v[0] < 0.0f ? NeighbourGrid::kScanXDown : 0u) | (v[2] < 0.0f ? NeighbourGrid::kScanZDown : 0u);
    const int found = m_Grid.QueryItems(box[0], box[1], box[2], box[3], ids, kCrowdGridResults, scan);
    CrowdNeighbour candidates[kCrowdGridResults];
    int count = 0;
    for (int i = 0; i < found; ++i)
    {
        const int entry = ids[i];
        if (entry == own || entry >= m_ActiveCount + m_ActiveObstacleCount)
            continue;
        if (entry < m_ActiveCount &&
            m_Members[m_ActiveMembers[entry]].params.priority < member.params.priority)
            continue;
        const float *position, *velocity;
        float radius, height, time;
        NeighbourShape(entry, &position, &velocity, &radius, &height);
        if (NeighbourContactTime(p, v, member.params.radius, member.params.height, position, velocity, radius,
                                 height, &time))
            candidates[count++] = CrowdNeighbour{entry, time};
    }
    const int kept = std::min(count, CrowdMember::kMaxNeighbours);
    std::partial_sort(candidates, candidates + kept, candidates + count,
                      [](const CrowdNeighbour& a, const CrowdNeighbour& b) { return a.time < b.time; });
    std::copy(candidates, candidates + kept, member.neighbours);
    member.neighbourCount = kept;
}

void CrowdSimulation::NeighboursAndBoundaries(const CrowdJob& job)
{
    for (int n = 0; n < job.count; ++n)
    {
        const int index = job.members[n];
        CrowdMember& member = m_Members[index];
        const bool avoids = member.state != kCrowdOnLink && (member.params.updateFlags & kCrowdAvoid) != 0;
        if (!avoids)
        {
            member.neighbourCount = 0;
            continue;
        }
        FindNeighbours(member, static_cast<int>(job.members + n - m_ActiveMembers));
        const RouteCorridor& corridor = member.corridor;
        const bool atEnd = member.corners.count > 0 &&
                           (member.corners.flags[0] & (kNavWaypointEnd | kNavWaypointOffMesh)) != 0;
        if (corridor.PathCount() == 0 || corridor.FirstPoly() == corridor.LastPoly() || atEnd)
        {
            member.boundary.ResetBoundary();
            continue;
        }
        const float range = member.params.radius + 2.0f * CrowdLength(member.velocity);
        const float refresh = range * 0.25f;
        if (DistanceSqr2D(member.boundary.Centre(), member.position) >= refresh * refresh)
            member.boundary.UpdateBoundary(corridor.FirstPoly(), member.position, range, *job.query,
                                           m_Filters[index]);
    }
}

void CrowdSimulation::CornersAndValidity(const CrowdJob& job)
{
    for (int n = 0; n < job.count; ++n)
    {
        const int index = job.members[n];
        CrowdMember& member = m_Members[index];
        if (member.state == kCrowdWalking)
            CorridorFindCornersAndShortcut(member.corridor, member.corners, m_Filters[index], *job.query);
    }
    for (int n = 0; n < job.count; ++n)
    {
        const int index = job.members[n];
        CrowdMember& member = m_Members[index];
        CorridorCheckValidity(member.corridor, member.corners, m_Filters[index], *job.query);
    }
}

void CrowdSimulation::TriggerLinks()
{
    for (int i = 0; i < m_ActiveCount; ++i)
    {
        const int index = m_ActiveMembers[i];
        CrowdMember& member = m_Members[index];
        if (member.state == kCrowdOnLink)
            continue;
        const CorridorCorners& corners = member.corners;
        const int last = corners.count - 1;
        const float reach = kCrowdLinkTriggerRadii * member.params.radius;
        const bool nearLink = corners.count > 0 && (corners.flags[last] & kNavWaypointOffMesh) != 0 &&
                              DistanceSqr2D(&corners.verts[last * 3], member.position) < reach * reach;
        if (!nearLink)
        {
            if (member.state == kCrowdWaitingAtLink)
                member.state = kCrowdWalking;
            continue;
        }
        member.state = kCrowdWaitingAtLink;
        const dtPolyHandle link = corners.polys[last];
        if (m_Reservations.IsReserved(link))
            continue;
        LinkTraversal& traversal = m_Traversals[index];
        float entry[3], exit[3];
        if (!member.corridor.EnterOffMeshLink(link, entry, exit, *m_Mesh))
        {
            member.corridor.SetValid(false);
            continue;
        }
        m_Reservations.Reserve(link);
        Copy(traversal.start, member.position);
        Copy(traversal.entry, entry);
        Copy(traversal.exit, exit);
        traversal.handle = link;
        traversal.progress = 0.0f;
        traversal.length = std::sqrt(DistanceSqr2D(entry, exit));
        member.state = kCrowdOnLink;
        member.corners.count = 0;
        member.neighbourCount = 0;
    }
}

namespace
{
// The speed a braking member keeps: E(x) is x, cut to the distance to the end when the end is
// in sight. A member that would overshoot stops on its target.
float BrakedSpeed(CrowdMember& member, float speed, float dt)
{
    const CorridorCorners& corners = member.corners;
    const float* end = nullptr;
    if (corners.count == 0)
        end = member.corridor.Target();
    else if ((corners.flags[corners.count - 1] & kNavWaypointEnd) != 0)
        end = &corners.verts[(corners.count - 1) * 3];
    const float toEnd = end != nullptr ? std::sqrt(DistanceSqr2D(member.position, end)) : kCrowdInfinity;
    const float reach = 2.0f * member.params.radius;
    const float near = std::min(reach, toEnd);
    const float currentSpeed = CrowdLength(member.velocity);
    const float step = currentSpeed * dt;
    if ((near < step + 1e-4f && near < reach) || (reach < step && std::min(step, toEnd) < step))
    {
        speed = 0.0f;
        member.corridor.CollapseToTarget();
        Copy(member.position, member.corridor.Position());
        CrowdZero(member.velocity);
        member.boundary.ResetBoundary();
        member.braking = 1;
    }
    else if (near < reach && near * member.params.maxSpeed < reach * currentSpeed)
    {
        speed = currentSpeed - currentSpeed * currentSpeed * dt / (2.0f * near);
        member.boundary.ResetBoundary();
        member.braking = 1;
    }
    return speed;
}
} // namespace

void CrowdSimulation::ComputeDesiredVelocity(const CrowdJob& job, float dt)
{
    for (int n = 0; n < job.count; ++n)
    {
        CrowdMember& member = m_Members[job.members[n]];
        member.braking = 0;
        if (member.state == kCrowdIdle || member.state == kCrowdOnLink)
        {
            member.desiredSpeed = 0.0f;
            CrowdZero(member.desiredVelocity);
            continue;
        }
        const CorridorCorners& corners = member.corners;
        float direction[3] = {0, 0, 0};
        if (member.state == kCrowdWalking)
        {
            const float* towards = corners.count > 0                 ? corners.verts
                                   : member.corridor.PathCount() > 0 ? member.corridor.Target()
                                                                     : nullptr;
            if (towards != nullptr)
            {
                direction[0] = towards[0] - member.position[0];
                direction[2] = towards[2] - member.position[2];
            }
        }
        const float length = CrowdLength(direction);
        if (length > 0.0f)
            CrowdScale(direction, direction, 1.0f / length);
        float speed =
            member.stopped != 0 || member.state == kCrowdWaitingAtLink ? 0.0f : member.params.maxSpeed;

        if ((member.params.updateFlags & kCrowdBrake) != 0)
            speed = BrakedSpeed(member, speed, dt);
        member.desiredSpeed = speed;
        CrowdScale(member.desiredVelocity, direction, speed);

        if (member.neighbourCount == 0)
            continue;
        // Separation from crowding members.
        const float range = 2.5f * member.params.radius;
        float sum[3] = {0, 0, 0};
        float count = 0.0f;
        for (int k = 0; k < member.neighbourCount; ++k)
        {
            const int entry = member.neighbours[k].index;
            if (entry >= m_ActiveCount)
                continue;
            const CrowdMember& other = m_Members[m_ActiveMembers[entry]];
            const float dx = member.position[0] - other.position[0],
                        dz = member.position[2] - other.position[2];
            const float distanceSqr = dx * dx + dz * dz;
            if (distanceSqr < 1e-5f || distanceSqr > range * range)
                continue;
            const float distance = std::sqrt(distanceSqr);
            const float ratio = distance / range;
            const float weight = (1.0f - ratio * ratio) * 0.7f *
                                 SeparationWeight(member.params.priority, other.params.priority) / distance;
            sum[0] += dx * weight;
            sum[2] += dz * weight;
            count += 1.0f;
        }
        if (count > 1e-4f)
        {
            member.desiredVelocity[0] += sum[0] / count;
            member.desiredVelocity[2] += sum[2] / count;
            const float lengthSqr = member.desiredVelocity[0] * member.desiredVelocity[0] +
                                    member.desiredVelocity[1] * member.desiredVelocity[1] +
                                    member.desiredVelocity[2] * member.desiredVelocity[2];
            if (lengthSqr > speed * speed)
                CrowdScale(member.desiredVelocity, member.desiredVelocity, speed * speed / lengthSqr);
        }
    }
}

void CrowdSimulation::PlanVelocity(const CrowdJob& job, float dt)
{
    VelocitySampler sampler;
    for (int n = 0; n < job.count; ++n)
    {
        CrowdMember& member = m_Members[job.members[n]];
        if (member.state != kCrowdOnLink)
        {
            if ((member.params.updateFlags & kCrowdAvoid) == 0)
            {
                Copy(member.plannedVelocity, member.desiredVelocity);
            }
            else
            {
                sampler.ResetSampler();
                for (int k = 0; k < member.neighbourCount; ++k)
                {
                    const int entry = member.neighbours[k].index;
                    if (entry < m_ActiveCount)
                    {
                        const CrowdMember& other = m_Members[m_ActiveMembers[entry]];
                        sampler.AddCircle(other.position, other.params.radius, other.velocity,
                                          other.desiredVelocity,
                                          AvoidanceWeight(member.params.priority, other.params.priority));
                    }
                    else
                    {
                        const CrowdObstacle& obstacle = m_Obstacles[m_ActiveObstacles[entry - m_ActiveCount]];
                        sampler.AddCircle(obstacle.position, obstacle.radius, obstacle.velocity,
                                          obstacle.velocity, 1.0f);
                    }
                }
                const float* p = member.position;
                for (int k = 0; k < member.boundary.SegmentCount(); ++k)
                {
                    const WallBoundary::Segment& wall = member.boundary.SegmentAt(k);
                    // Only walls the member faces from their inner side.
                    if ((wall.start[2] - p[2]) * (wall.end[0] - p[0]) -
                            (wall.start[0] - p[0]) * (wall.end[2] - p[2]) >=
                        0.0f)
                        sampler.AddSegment(wall.start, wall.end);
                }
                const int preset = std::min<int>(member.params.preset, kPresetCount - 1);
                sampler.SampleAdaptive(member.position, member.params.radius, member.desiredSpeed,
                                       member.velocity, member.desiredVelocity, m_Presets[preset],
                                       member.plannedVelocity);
            }
        }

        // Integration, with the velocity of the previous step.
        Copy(member.measuredVelocity, member.position);
        if (member.state == kCrowdOnLink)
            continue;
        for (int axis = 0; axis < 3; ++axis)
            member.position[axis] += member.velocity[axis] * dt;
        const float limit = member.params.maxAcceleration * dt;
        if (member.braking != 0)
        {
            if (CrowdLength(member.desiredVelocity) > CrowdLength(member.velocity))
            {
                CrowdAccelerate(member.velocity, member.desiredVelocity, limit);
                Copy(member.desiredVelocity, member.velocity);
                Copy(member.plannedVelocity, member.velocity);
            }
            else
            {
                Copy(member.velocity, member.desiredVelocity);
                Copy(member.plannedVelocity, member.desiredVelocity);
            }
            continue;
        }
        CrowdAccelerate(member.velocity, member.plannedVelocity, limit);
    }
}

void CrowdSimulation::ResolveCollisions()
{
    for (int iteration = 0; iteration < kCrowdCollisionIterations; ++iteration)
    {
        for (int i = 0; i < m_ActiveCount; ++i)
        {
            const int index = m_ActiveMembers[i];
            CrowdMember& member = m_Members[index];
            if (member.state == kCrowdOnLink)
                continue;
            float displacement[3] = {0, 0, 0};
            float count = 0.0f;
            for (int k = 0; k < member.neighbourCount; ++k)
            {
                const int entry = member.neighbours[k].index;
                const bool obstacle = entry >= m_ActiveCount;
                const float *position, *velocity;
                float radius, height;
                NeighbourShape(entry, &position, &velocity, &radius, &height);
                float dx = member.position[0] - position[0], dz = member.position[2] - position[2];
                const float reach = member.params.radius + radius;
                const float distanceSqr = dx * dx + dz * dz;
                if (distanceSqr > reach * reach)
                    continue;
                const float distance = std::sqrt(distanceSqr);
                float weight;
                if (distance < 1e-4f)
                {
                    // On top of each other: a quarter turn of the desired velocity, each its own way.
                    const int otherSlot = obstacle ? m_ActiveCount : m_ActiveMembers[entry];
                    const float* desired = member.desiredVelocity;
                    dx = otherSlot < index ? -desired[2] : desired[2];
                    dz = otherSlot < index ? desired[0] : -desired[0];
                    weight = 0.01f;
                }
                else
                {
                    const int32_t other =
                        obstacle ? kCrowdObstaclePriority : m_Members[m_ActiveMembers[entry]].params.priority;
                    weight =
                        (reach - distance) * AvoidanceWeight(member.params.priority, other) * 0.7f / distance;
                }
                displacement[0] += dx * weight;
                displacement[2] += dz * weight;
                count += 1.0f;
            }
            if (count > 1e-4f)
                CrowdScale(displacement, displacement, 1.0f / count);
            Copy(member.displacement, displacement);
        }
        for (int i = 0; i < m_ActiveCount; ++i)
        {
            CrowdMember& member = m_Members[m_ActiveMembers[i]];
            if (member.state == kCrowdOnLink)
                continue;
            member.position[0] += member.displacement[0];
            member.position[2] += member.displacement[2];
        }
    }
}

void CrowdSimulation::AnimateTraversals(float dt)
{
    for (int i = 0; i < m_ActiveCount; ++i)
    {
        const int index = m_ActiveMembers[i];
        CrowdMember& member = m_Members[index];
        LinkTraversal& traversal = m_Traversals[index];
        if (member.stopped != 0 || traversal.handle == 0 ||
            (member.params.updateFlags & kCrowdTraverseLinks) == 0)
            continue;
        traversal.progress += 2.0f * member.params.maxSpeed * dt;
        if (traversal.progress > traversal.length)
            CompleteTraversal(index);
        const float approach =
            std::min(kCrowdLinkTriggerRadii * member.params.radius, 0.15f * traversal.length);
        float direction[3];
        if (traversal.progress < approach)
        {
            Lerp(member.position, traversal.start, traversal.entry, traversal.progress / approach);
            for (int axis = 0; axis < 3; ++axis)
                direction[axis] = traversal.entry[axis] - traversal.start[axis];
        }
        else
        {
            // A link without length leaves the member at its exit.
            const float span = traversal.length - approach;
            const float along = span > 0.0f ? (traversal.progress - approach) / span : 1.0f;
            Lerp(member.position, traversal.entry, traversal.exit, along);
            for (int axis = 0; axis < 3; ++axis)
                direction[axis] = traversal.exit[axis] - traversal.entry[axis];
        }
        direction[1] = 0.0f;
        const float length = CrowdLength(direction);
        if (length > 0.0f)
        {
            CrowdScale(member.velocity, direction, member.params.maxSpeed / length);
            member.velocity[1] = 0.0f;
        }
    }
}

void CrowdSimulation::FollowUp(const CrowdJob& job, float dt)
{
    const float inverse = 1.0f / dt;
    for (int n = 0; n < job.count; ++n)
    {
        CrowdMember& member = m_Members[job.members[n]];
        for (int axis = 0; axis < 3; ++axis)
            member.measuredVelocity[axis] = (member.position[axis] - member.measuredVelocity[axis]) * inverse;
    }
    for (int n = 0; n < job.count; ++n)
    {
        const int index = job.members[n];
        CrowdMember& member = m_Members[index];
        if (member.state == kCrowdOnLink)
            member.remainingDistance = kCrowdInfinity;
        else
            member.remainingDistance = CorridorFollowPosition(member.corridor, member.position,
                                                              member.corners, m_Filters[index], *job.query);
    }
}
