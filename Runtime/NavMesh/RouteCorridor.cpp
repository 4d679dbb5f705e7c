#include "Runtime/NavMesh/RouteCorridor.h"

#include "Runtime/NavMesh/NavMeshGeometry.h"
#include "Runtime/NavMesh/NavMeshMemory.h"

#include <algorithm>
#include <cstring>
#include <limits>

using namespace NavGeometry;

namespace
{
// Polygons visited by one surface move, and by one visibility ray.
constexpr int kCorridorMoveVisits = 16;
constexpr int kCorridorRayPolys = 32;
// The local search of a topology pass: iterations and polygons.
constexpr int kCorridorTopologyIterations = 8;
constexpr int kCorridorTopologyPolys = 8;
// A visibility ray counts as free when it got this far.
constexpr float kCorridorRayFree = 0.99f;

// The last polygon of the path (searching from its end) that the visited list holds, and the lowest
// index in the visited list holding it; false when they share none.
bool CorridorLastCommon(const dtPolyHandle* path, int n, const dtPolyHandle* visited, int k, int* outPath,
                        int* outVisited)
{
    for (int i = n - 1; i >= 0; --i)
    {
        int found = -1;
        for (int j = k - 1; j >= 0; --j)
            if (path[i] == visited[j])
                found = j;
        if (found >= 0)
        {
            *outPath = i;
            *outVisited = found;
            return true;
        }
    }
    return false;
}

void CorridorMoveHandles(dtPolyHandle* path, int to, int from, int count)
{
    if (count > 0)
        std::memmove(path + to, path + from, sizeof(dtPolyHandle) * static_cast<size_t>(count));
}
} // namespace

int CorridorMergeStartMoved(dtPolyHandle* path, int n, int m, const dtPolyHandle* visited, int k)
{
    int i, j;
    if (!CorridorLastCommon(path, n, visited, k, &i, &j))
        return n;
    const int req = std::min(k - j, m);
    const int orig = std::min(i + 1, n);
    int size = std::max(0, n - orig);
    if (req + size > m)
        size = m - req;
    CorridorMoveHandles(path, req, orig, size);
    for (int x = 0; x < req; ++x)
        path[x] = visited[k - 1 - x];
    return req + size;
}

int CorridorMergeEndMoved(dtPolyHandle* path, int n, int m, const dtPolyHandle* visited, int k)
{
    for (int i = 0; i < n; ++i)
    {
        int found = -1;
        for (int j = k - 1; j >= 0; --j)
            if (path[i] == visited[j])
                found = j;
        if (found < 0)
            continue;
        const int count = std::max(0, std::min(k - (found + 1), m - (i + 1)));
        if (count > 0)
            std::memcpy(path + i + 1, visited + found + 1, sizeof(dtPolyHandle) * static_cast<size_t>(count));
        return i + 1 + count;
    }
    return n;
}

int CorridorMergeStartShortcut(dtPolyHandle* path, int n, int m, const dtPolyHandle* visited, int k)
{
    int i, j;
    if (!CorridorLastCommon(path, n, visited, k, &i, &j) || j <= 0)
        return n;
    const int req = std::min(j, m);
    int size = std::max(0, n - i);
    if (req + size > m)
        size = m - req;
    CorridorMoveHandles(path, req, i, size);
    std::memcpy(path, visited, sizeof(dtPolyHandle) * static_cast<size_t>(req));
    return req + size;
}

RouteCorridor::RouteCorridor(RouteCorridor&& other) noexcept
    : m_Mesh(other.m_Mesh), m_Path(other.m_Path), m_Count(other.m_Count), m_Capacity(other.m_Capacity),
      m_Flags(other.m_Flags), m_Revision(other.m_Revision)
{
    Copy(m_Position, other.m_Position);
    Copy(m_Target, other.m_Target);
    other.m_Path = nullptr;
    other.m_Count = 0;
    other.m_Capacity = 0;
}

uint32_t RouteCorridor::MeshRevision() const
{
    return m_Mesh != nullptr ? m_Mesh->revision() : 0;
}

Status RouteCorridor::InitCorridor(const dtNavMesh* mesh, int capacity)
{
    ReleaseCorridor();
    if (capacity <= 0)
        return Failure("a corridor of " + std::to_string(capacity) + " polygons holds nothing");
    m_Path = static_cast<dtPolyHandle*>(NavAllocate(sizeof(dtPolyHandle) * static_cast<size_t>(capacity)));
    if (m_Path == nullptr)
        return Failure("no memory for a corridor of " + std::to_string(capacity) + " polygons");
    m_Mesh = mesh;
    m_Capacity = capacity;
    m_Count = 0;
    m_Flags = kValid;
    m_Revision = MeshRevision();
    return Done{};
}

void RouteCorridor::ReleaseCorridor()
{
    NavFree(m_Path);
    m_Path = nullptr;
    m_Count = 0;
    m_Capacity = 0;
}

void RouteCorridor::ResetCorridor(dtPolyHandle polygon, const float* position)
{
    Copy(m_Position, position);
    Copy(m_Target, position);
    m_Count = 0;
    if (m_Capacity > 0)
    {
        m_Path[0] = polygon;
        m_Count = 1;
    }
    m_Flags = kValid;
    m_Revision = MeshRevision();
}

void RouteCorridor::SetCorridor(const float* target, const dtNavMeshQuery& query, const dtPolyHandle* path,
                                int count, bool partial)
{
    Copy(m_Target, target);
    m_Count = std::clamp(count, 0, m_Capacity);
    if (m_Count > 0)
        std::memcpy(m_Path, path, sizeof(dtPolyHandle) * static_cast<size_t>(m_Count));
    m_Flags = 0;
    SetValid(m_Count > 0);
    SetPartial(partial);
    float height;
    if (m_Count > 0 && NavSucceeded(query.polyHeight(m_Path[m_Count - 1], m_Target, &height)))
        m_Target[1] = height;
}

void RouteCorridor::CollapseToTarget()
{
    Copy(m_Position, m_Target);
    if (m_Count > 0)
    {
        m_Path[0] = m_Path[m_Count - 1];
        m_Count = 1;
    }
}

bool RouteCorridor::IsStale() const
{
    return m_Revision == 0 || m_Revision != MeshRevision();
}

void RouteCorridor::MarkStale(bool stale)
{
    m_Revision = stale ? 0 : MeshRevision();
}

dtResult RouteCorridor::FindCorners(float* outVerts, uint8_t* outFlags, dtPolyHandle* outPolys, int* outCount,
                                    int max, const dtNavMeshQuery& query) const
{
    int count = 0;
    dtResult straight = 0;
    if (m_Count > 0)
        straight = query.buildWaypoints(m_Position, m_Target, m_Path, m_Count, outVerts, outFlags, outPolys,
                                        &count, max);
    if (NavFailed(straight))
        count = 0;
    // Corners already reached, unless they lead onto a connection.
    int reached = 0;
    while (reached < count && (outFlags[reached] & kNavWaypointOffMesh) == 0 &&
           DistanceSqr2D(&outVerts[reached * 3], m_Position) <= kReachedDistanceSqr)
        ++reached;
    if (reached > 0)
    {
        count -= reached;
        std::memmove(outVerts, outVerts + reached * 3, sizeof(float) * 3 * static_cast<size_t>(count));
        std::memmove(outFlags, outFlags + reached, static_cast<size_t>(count));
        std::memmove(outPolys, outPolys + reached, sizeof(dtPolyHandle) * static_cast<size_t>(count));
    }
    for (int i = 0; i < count; ++i)
        if ((outFlags[i] & kNavWaypointOffMesh) != 0)
        {
            count = i + 1;
            break;
        }
    *outCount = count;
    return kNavSuccess | (straight & kNavPartialResult);
}

void RouteCorridor::OptimizeVisibility(const float* next, const dtNavMeshQuery& query,
                                       const dtQueryFilter& filter)
{
    if (m_Count == 0)
        return;
    float t = 0.0f, hit[3], normal[3];
    dtPolyHandle polys[kCorridorRayPolys];
    int count = 0;
    if (NavFailed(query.castRay(m_Path[0], m_Position, next, filter, &t, hit, normal, polys, &count,
                                kCorridorRayPolys)))
        return;
    if (count > 1 && t > kCorridorRayFree)
        m_Count = CorridorMergeStartShortcut(m_Path, m_Count, m_Capacity, polys, count);
}

bool RouteCorridor::OptimizeTopology(dtNavMeshQuery& query, const dtQueryFilter& filter)
{
    if (m_Count < 3)
        return false;
    if (NavFailed(query.beginPathSearch(m_Path[0], m_Path[m_Count - 1], m_Position, m_Target, filter)))
        return false;
    int iterations = 0;
    if (!NavSucceeded(query.stepPathSearch(kCorridorTopologyIterations, &iterations)))
        return false;
    dtPolyHandle polys[kCorridorTopologyPolys];
    int count = 0;
    const dtResult result =
        query.endPathSearchPartial(m_Path, m_Count, polys, &count, kCorridorTopologyPolys);
    if (!NavSucceeded(result) || count <= 0)
        return false;
    m_Count = CorridorMergeStartShortcut(m_Path, m_Count, m_Capacity, polys, count);
    return true;
}

void RouteCorridor::MovePosition(const float* point, dtNavMeshQuery& query, const dtQueryFilter& filter)
{
    if (DistanceSqr2D(m_Position, point) == 0.0f)
        return;
    float result[3];
    dtPolyHandle visited[kCorridorMoveVisits];
    int count = 0;
    if (m_Count == 0 || NavFailed(query.slideAlongSurface(m_Path[0], m_Position, point, filter, result,
                                                          visited, &count, kCorridorMoveVisits)))
    {
        SetValid(false);
        return;
    }
    m_Count = CorridorMergeStartMoved(m_Path, m_Count, m_Capacity, visited, count);
    float height = m_Position[1];
    if (NavFailed(query.polyHeight(m_Path[0], result, &height)))
        height = m_Position[1];
    Copy(m_Position, result);
    m_Position[1] = height;
}

void RouteCorridor::MoveTarget(const float* point, dtNavMeshQuery& query, const dtQueryFilter& filter)
{
    float result[3];
    dtPolyHandle visited[kCorridorMoveVisits];
    int count = 0;
    if (m_Count == 0 || NavFailed(query.slideAlongSurface(m_Path[m_Count - 1], m_Target, point, filter,
                                                          result, visited, &count, kCorridorMoveVisits)))
    {
        SetValid(false);
        return;
    }
    m_Count = CorridorMergeEndMoved(m_Path, m_Count, m_Capacity, visited, count);
    float height = m_Target[1];
    if (NavFailed(query.polyHeight(m_Path[m_Count - 1], result, &height)))
        height = m_Target[1];
    Copy(m_Target, result);
    m_Target[1] = height;
}

bool RouteCorridor::EnterOffMeshLink(dtPolyHandle link, float* outEntry, float* outExit,
                                     const dtNavMesh& mesh)
{
    dtPolyHandle previous = 0;
    int index = 0;
    while (index < m_Count && m_Path[index] != link)
        previous = m_Path[index++];
    if (index == m_Count)
        return false;
    // A path that starts on the link keeps it.
    if (index > 0)
    {
        CorridorMoveHandles(m_Path, 0, index + 1, m_Count - (index + 1));
        m_Count -= index + 1;
    }
    if (NavFailed(mesh.offMeshEndPoints(previous, link, outEntry, outExit)))
        return false;
    Copy(m_Position, outExit);
    return true;
}

float RouteCorridor::PathLength(const float* position, const CorridorCorners& corners) const
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    if (corners.count == 0)
        return m_Count == 1 ? Distance(position, m_Target) : kInfinity;
    if ((corners.flags[corners.count - 1] & kNavWaypointEnd) == 0)
        return kInfinity;
    float length = Distance(position, corners.verts);
    for (int i = 1; i < corners.count; ++i)
        length += Distance(&corners.verts[(i - 1) * 3], &corners.verts[i * 3]);
    return length;
}

void CorridorFindCornersAndShortcut(RouteCorridor& corridor, CorridorCorners& corners,
                                    const dtQueryFilter& filter, const dtNavMeshQuery& query)
{
    const dtResult straight =
        corridor.FindCorners(corners.verts, corners.flags, corners.polys, &corners.count, 3, query);
    const float* position = corridor.Position();
    if (corners.count == 0)
        return;
    if (corners.count == 1)
    {
        if ((straight & kNavPartialResult) != 0)
            corridor.SetValid(false);
        else if (DistanceSqr2D(corners.verts, position) >= RouteCorridor::kReachedDistanceSqr)
            corridor.OptimizeVisibility(corners.verts, query, filter);
        return;
    }
    const float* second = &corners.verts[3];
    if (DistanceSqr2D(second, position) < RouteCorridor::kReachedDistanceSqr)
        return;
    float t = 0.0f, normal[3], direct = 0.0f, height;
    uint32_t flags;
    if (NavFailed(query.castRayWithCost(corridor.FirstPoly(), position, second, filter, &t, normal, &flags,
                                        &direct, &height)) ||
        t != 1.0f)
        return;
    float toFirst = 0.0f, onward = 0.0f;
    query.castRayWithCost(corridor.FirstPoly(), position, corners.verts, filter, &t, normal, &flags, &toFirst,
                          &height);
    query.castRayWithCost(corners.polys[0], corners.verts, second, filter, &t, normal, &flags, &onward,
                          &height);
    if (direct < toFirst + onward)
        corridor.OptimizeVisibility(second, query, filter);
}

void CorridorCheckValidity(RouteCorridor& corridor, const CorridorCorners& corners,
                           const dtQueryFilter& filter, const dtNavMeshQuery& query)
{
    if (!corridor.IsValid() || corridor.PathCount() == 0)
        return;
    const dtPolyHandle* path = corridor.Path();
    const int count = corridor.PathCount();
    dtPolyHandle lookAhead = corners.count > 0 ? corners.polys[0] : 0;
    if (lookAhead == 0)
        lookAhead = count > 1 ? path[1] : path[0];
    if (lookAhead == 0)
        return;
    for (int i = 0; i < count; ++i)
    {
        if (!query.passesFilter(path[i], filter))
        {
            corridor.SetValid(false);
            return;
        }
        if (path[i] == lookAhead)
        {
            if (i > 0)
                corridor.SetValid(query.mesh()->isRuntimeLinkAttached(path[i - 1], lookAhead));
            return;
        }
    }
}

float CorridorFollowPosition(RouteCorridor& corridor, float* position, CorridorCorners& corners,
                             const dtQueryFilter& filter, dtNavMeshQuery& query)
{
    corridor.MovePosition(position, query, filter);
    Copy(position, corridor.Position());
    corridor.FindCorners(corners.verts, corners.flags, corners.polys, &corners.count, CorridorCorners::kMax,
                         query);
    return corridor.PathLength(position, corners);
}
