// Sliced A* over the polygon graph (tile links and runtime connection links) and the waypoint
// builder that pulls a string through the corridor's portals.

#include "Runtime/NavMesh/NavMeshQuery.h"

#include "Runtime/NavMesh/NavMeshGeometry.h"
#include "Runtime/NavMesh/NavMeshGround.h"

#include <bit>

using namespace NavGeometry;

dtResult dtNavMeshQuery::beginPathSearch(dtPolyHandle startHandle, dtPolyHandle endHandle,
                                         const float* startPosition, const float* endPosition,
                                         const dtQueryFilter& filter)
{
    m_Search = SearchState();
    m_Search.status = kNavFailure;
    m_Search.startHandle = startHandle;
    m_Search.endHandle = endHandle;
    Copy(m_Search.startPosition, startPosition);
    Copy(m_Search.endPosition, endPosition);
    m_Search.filter = filter;

    if (startHandle == 0 || endHandle == 0 || !m_Mesh->isValidHandle(startHandle) ||
        !m_Mesh->isValidHandle(endHandle))
        return kNavFailure | kNavInvalidParam;
    const dtMeshTile* tile;
    const dtPolygon* poly;
    m_Mesh->lookupPolyUnchecked(startHandle, &tile, &poly);
    if ((poly->flags & filter.includeMask) == 0)
        return kNavFailure;
    if (startHandle == endHandle)
    {
        m_Search.status = kNavSuccess;
        return kNavSuccess;
    }
    // A query set up without search nodes cannot search.
    if (m_NodePool.capacity() == 0)
        return kNavFailure | kNavOutOfNodes;

    m_NodePool.clearKeyed(m_Mesh->tileBits() + m_Mesh->polyBits());
    m_OpenList.clear();
    restartEstimates();
    float closest[3];
    closestPointOnPoly(startHandle, endPosition, closest);
    const float h = Distance(endPosition, closest) * kHeuristicScale;
    dtNode* start = m_NodePool.nodeFor(startHandle);
    Copy(start->pos, startPosition);
    start->cost = 0.0f;
    start->total = h;
    start->heuristic = h;
    start->parentAndState = dtNode::kOpen;
    m_OpenList.push(start);
    m_Search.status = kNavInProgress;
    m_Search.bestNode = start;
    m_Search.bestHeuristic = h;
    return kNavInProgress;
}

void dtNavMeshQuery::restartEstimates()
{
    m_Estimates.restart(m_Mesh->tileBits() + m_Mesh->polyBits());
    m_EstimateTiles = m_Mesh->tileStamp();
    m_GroupEstimates = m_HeightProvider == nullptr && !m_Estimates.empty() && m_Mesh->polyBits() >= 2;
}

void dtNavMeshQuery::estimateGroup(const dtMeshTile* tile, uint32_t group, dtPolyHandle handle,
                                   dtEstimateCache::Group& kept)
{
    constexpr uint32_t kLanes = dtPolyGroup::kLanes;
    const float* end = m_Search.endPosition;
#if defined(__SSE2__)
    NavGroundPoints4 points;
    const unsigned done = NavClosestGroundPoints4(tile, group, end, &points);
    // Distance(end, point) lane by lane: ((dx dx + dy dy) + dz dz), its square root, then the scale.
    const __m128 dx = _mm_sub_ps(points.x, _mm_set1_ps(end[0]));
    const __m128 dy = _mm_sub_ps(points.y, _mm_set1_ps(end[1]));
    const __m128 dz = _mm_sub_ps(points.z, _mm_set1_ps(end[2]));
    const __m128 squared = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
    _mm_storeu_ps(kept.estimate, _mm_mul_ps(_mm_sqrt_ps(squared), _mm_set1_ps(kHeuristicScale)));
#else
    // Lane for lane the same arithmetic as NavClosestGroundPoints4: each polygon on its own below.
    const unsigned done = 0;
#endif
    // The lanes left out, one by one.
    const uint32_t first = group * kLanes;
    const uint32_t count = tile->polyCount - first < kLanes ? tile->polyCount - first : kLanes;
    for (uint32_t missing = ~done & ((1u << count) - 1u); missing != 0; missing &= missing - 1u)
    {
        const uint32_t k = static_cast<uint32_t>(std::countr_zero(missing));
        float closest[3];
        NavClosestGroundPoint(nullptr, tile, &tile->polys[first + k], end, closest);
        kept.estimate[k] = Distance(end, closest) * kHeuristicScale;
    }
    m_Estimates.claim(kept, handle);
}

inline float dtNavMeshQuery::groundEstimate(const dtMeshTile* tile, const dtPolygon* poly, uint32_t local,
                                            dtPolyHandle handle)
{
    if (m_GroupEstimates)
    {
        dtEstimateCache::Group& kept = m_Estimates.groupOf(handle);
        if (!m_Estimates.holds(kept, handle))
            estimateGroup(tile, local / dtPolyGroup::kLanes, handle, kept);
        return kept.estimate[handle & 3u];
    }
    float closest[3];
    NavClosestGroundPoint(m_HeightProvider, tile, poly, m_Search.endPosition, closest);
    return Distance(m_Search.endPosition, closest) * kHeuristicScale;
}

inline void dtNavMeshQuery::expandLink(const dtPolyLookup& polys, const dtPolyLink& link, dtNode* current,
                                       const dtMeshTile* currentPolyTile, const dtMeshTile* currentTile,
                                       const dtPolygon* currentPoly, dtPolyHandle parentHandle,
                                       float currentCostFactor, bool stepsAddCost,
                                       const NavPortalPoints4* edgePoints)
{
    const dtPolyHandle neighbour = link.target;
    if (neighbour == 0 || neighbour == parentHandle)
        return;
    // The neighbour's polygon is looked up once for the filter, its portal and its estimate. Most
    // links stay in current's tile.
    const dtPolygon* poly =
        currentPolyTile != nullptr ? polys.inTileOf(currentPolyTile, current->id, neighbour) : nullptr;
    const dtMeshTile* tile = poly != nullptr ? currentPolyTile : nullptr;
    if (poly != nullptr)
    {
        if ((poly->flags & m_Search.filter.includeMask) == 0)
            return;
    }
    else if (polys.lookup(neighbour, &tile, &poly) == kNavSuccess)
    {
        if ((poly->flags & m_Search.filter.includeMask) == 0)
            return;
    }
    else
    {
        poly = nullptr;
        if (!passesFilter(neighbour, m_Search.filter))
            return;
    }
    dtNode* node = m_NodePool.nodeFor(neighbour);
    if (node == nullptr)
    {
        m_Search.status |= kNavOutOfNodes;
        return;
    }
    const bool wasOpen = node->isOpen();
    const bool reachedBefore = wasOpen || node->isClosed();
    // A polygon reached before keeps its place and its estimate. When the way through current is no
    // cheaper even before the step to the polygon is counted (steps never lower the cost here), the
    // step's square root is not worth taking.
    if (reachedBefore && stepsAddCost && neighbour != m_Search.endHandle &&
        DistanceSqr(node->pos, current->pos) <= kNavFloatMax &&
        current->cost + node->heuristic >= node->total)
        return;
    float step;
    if (reachedBefore)
    {
        step = Distance(node->pos, current->pos);
    }
    else if (edgePoints != nullptr && currentPoly != nullptr && poly != nullptr && !poly->isOffMesh() &&
             link.edge < currentPoly->vertCount && NavLinkIsWholeEdge(link))
    {
        // One of the ground polygon's own links to a ground polygon across a whole edge: the edge's lane.
        const int e = link.edge;
        node->pos[0] = edgePoints->x[e];
        node->pos[1] = edgePoints->y[e];
        node->pos[2] = edgePoints->z[e];
        step = edgePoints->distance[e];
    }
    else
    {
        float left[3], right[3];
        const dtResult portal =
            currentPoly != nullptr && poly != nullptr
                ? NavLinkPortal(currentTile, currentPoly, current->id, link, tile, poly, left, right)
                : portalPoints(current->id, neighbour, left, right, nullptr, nullptr);
        if (NavFailed(portal))
            return;
        NavPortalPoint(left, right, current->pos, node->pos);
        step = Distance(node->pos, current->pos);
    }

    float cost = current->cost + step * currentCostFactor;
    float heuristic = 0.0f;
    if (neighbour == m_Search.endHandle)
    {
        cost += Distance(m_Search.endPosition, node->pos) * costFactor(*m_Mesh, m_Search.filter, neighbour);
    }
    else if (reachedBefore)
    {
        // A polygon reached before keeps its estimate (it is already weighed against the best).
        heuristic = node->heuristic;
    }
    else
    {
        if (poly != nullptr)
        {
            // Taking the polygon, most often soon, starts with its edge lanes and its links: asked for now,
            // they are at hand by then.
            const uint32_t local = neighbour & polys.polyMask;
            __builtin_prefetch(&tile->polyEdges[local]);
            if (poly->firstLink != kNavNullLink)
                __builtin_prefetch(&tile->links[poly->firstLink]);
            heuristic = groundEstimate(tile, poly, local, neighbour);
        }
        else if (const dtRuntimeOffMeshLink* con = m_Mesh->runtimeOffMeshLink(neighbour))
        {
            const float a = Distance(&con->pos[0], m_Search.endPosition);
            const float b = Distance(&con->pos[3], m_Search.endPosition);
            heuristic = a < b ? a : b;
        }
        node->heuristic = heuristic;
    }
    if (heuristic < m_Search.bestHeuristic)
    {
        m_Search.bestHeuristic = heuristic;
        m_Search.bestNode = node;
    }
    const float total = cost + heuristic;
    if ((node->isOpen() || node->isClosed()) && total >= node->total)
        return;
    node->parentAndState = (node->parentAndState & dtNode::kOpen) | m_NodePool.indexPlusOne(current);
    node->id = neighbour;
    node->cost = cost;
    node->total = total;
    if (wasOpen)
    {
        m_OpenList.modify(node);
    }
    else
    {
        node->parentAndState |= dtNode::kOpen;
        m_OpenList.push(node);
    }
}

dtResult dtNavMeshQuery::stepPathSearch(int maxIterations, int* outIterations)
{
    if ((m_Search.status & kNavInProgress) == 0)
        return m_Search.status;
    if (!m_Mesh->isValidHandle(m_Search.startHandle) || !m_Mesh->isValidHandle(m_Search.endHandle))
    {
        m_Search.status = kNavFailure;
        return kNavFailure;
    }
    // Nothing changes the mesh while the search steps; between steps tiles may have come or gone.
    if (m_Mesh->tileStamp() != m_EstimateTiles)
        restartEstimates();
    const dtPolyLookup polys = m_Mesh->polyLookup();
    int iterations = 0;
    auto finish = [&](dtResult status)
    {
        if (outIterations != nullptr)
            *outIterations = iterations;
        return status;
    };
    while (iterations < maxIterations && !m_OpenList.empty())
    {
        dtNode* best = m_OpenList.pop();
        ++iterations;
        best->parentAndState = (best->parentAndState & dtNode::kParentMask) | dtNode::kClosed;
        if (best->id == m_Search.endHandle)
        {
            m_Search.bestNode = best;
            m_Search.status = kNavSuccess | (m_Search.status & kNavDetailMask);
            return finish(m_Search.status);
        }
        const dtMeshTile* tile = nullptr;
        const dtPolygon* poly = nullptr;
        if (NavFailed(polys.lookup(best->id, &tile, &poly)))
        {
            poly = nullptr;
            tile =
                m_Mesh->runtimeOffMeshLink(best->id) != nullptr ? m_Mesh->tileForHandle(best->id) : nullptr;
            if (tile == nullptr)
            {
                m_Search.status = kNavFailure;
                return finish(kNavFailure);
            }
        }
        const dtNode* parent = m_NodePool.nodeAtIndexPlusOne(best->parent());
        const dtPolyHandle parentHandle = parent != nullptr ? parent->id : 0;
        if (parentHandle != 0)
        {
            // A valid polygon handle has a live tile; a runtime connection's handle is checked apart.
            const bool parentOk =
                (poly != nullptr && polys.inTileOf(tile, best->id, parentHandle) != nullptr) ||
                polys.lookup(parentHandle, nullptr, nullptr) == kNavSuccess ||
                m_Mesh->runtimeOffMeshLink(parentHandle) != nullptr;
            if (!parentOk)
            {
                m_Search.status = kNavFailure;
                return finish(kNavFailure);
            }
        }
        const dtMeshTile* polyTile = poly != nullptr ? tile : nullptr;
        // The cost of leaving this polygon is the same along every link.
        const float bestCostFactor = poly != nullptr && !poly->isOffMesh()
                                         ? m_Search.filter.areaCost[poly->area()]
                                         : costFactor(*m_Mesh, m_Search.filter, best->id);
        // A step's cost is a distance times this factor: never below zero nor undefined when the
        // factor is finite and not negative and the cost so far is finite.
        const bool stepsAddCost = bestCostFactor >= 0.0f && bestCostFactor <= kNavFloatMax &&
                                  best->cost >= -kNavFloatMax && best->cost <= kNavFloatMax;
        // The runtime links, then the polygon's own (owner set): one call of expandLink, inlined here.
        const uint32_t firstOwn = poly != nullptr ? poly->firstLink : kNavNullLink;
        const dtPolygon* owner = nullptr;
        // The points on the polygon's edges where its new neighbours will be, worked out before its
        // links are walked so that they do not wait on the links' look-ups.
        NavPortalPoints4 edgeLanes;
        const NavPortalPoints4* edgePoints = nullptr;
#if defined(__SSE2__)
        if (poly != nullptr && !poly->isOffMesh() && poly->vertCount <= dtPolyEdges::kLanes)
        {
            NavEdgePortalPoints4(tile, best->id & polys.polyMask, poly->vertCount, best->pos, &edgeLanes);
            edgePoints = &edgeLanes;
        }
#else
        (void)edgeLanes;
#endif
        const dtPolyLink* link = m_Mesh->firstLinkOf(tile, best->id);
        if (link == nullptr && firstOwn != kNavNullLink)
        {
            link = &tile->links[firstOwn];
            owner = poly;
        }
        while (link != nullptr)
        {
            expandLink(polys, *link, best, polyTile, tile, owner, parentHandle, bestCostFactor, stepsAddCost,
                       edgePoints);
            if (owner != nullptr)
            {
                link = link->next != kNavNullLink ? &tile->links[link->next] : nullptr;
            }
            else
            {
                link = m_Mesh->nextLinkOf(tile, link);
                if (link == nullptr && firstOwn != kNavNullLink)
                {
                    link = &tile->links[firstOwn];
                    owner = poly;
                }
            }
        }
    }
    if (m_OpenList.empty())
        m_Search.status = kNavSuccess | (m_Search.status & kNavDetailMask);
    return finish(m_Search.status);
}

// Reverses the parent chain ending at last and writes it from the start.
int dtNavMeshQuery::writeChain(dtNodePool& pool, dtNode* last, dtPolyHandle* outPath, int maxPath,
                               dtResult* status)
{
    dtNode* previous = nullptr;
    dtNode* node = last;
    while (node != nullptr)
    {
        dtNode* next = pool.nodeAtIndexPlusOne(node->parent());
        node->setParent(pool.indexPlusOne(previous));
        previous = node;
        node = next;
    }
    int count = 0;
    if (maxPath <= 0)
    {
        *status |= kNavBufferTooSmall;
        return 0;
    }
    for (node = previous; node != nullptr; node = pool.nodeAtIndexPlusOne(node->parent()))
    {
        outPath[count++] = node->id;
        if (count >= maxPath)
        {
            *status |= kNavBufferTooSmall;
            break;
        }
    }
    return count;
}

dtResult dtNavMeshQuery::finishPathSearch(dtNode* last, dtResult details, dtPolyHandle* outPath,
                                          int* outCount, int maxPath)
{
    int count = 0;
    if (m_Search.startHandle == m_Search.endHandle)
    {
        if (maxPath >= 1)
            outPath[count++] = m_Search.startHandle;
        else
            details |= kNavBufferTooSmall;
    }
    else if (last != nullptr)
    {
        count = writeChain(m_NodePool, last, outPath, maxPath, &details);
    }
    m_Search = SearchState();
    *outCount = count;
    return kNavSuccess | details;
}

dtResult dtNavMeshQuery::endPathSearch(dtPolyHandle* outPath, int* outCount, int maxPath)
{
    *outCount = 0;
    if (NavFailed(m_Search.status))
    {
        m_Search = SearchState();
        return kNavFailure;
    }
    dtResult details = m_Search.status & kNavDetailMask;
    dtNode* last = m_Search.bestNode;
    if (m_Search.startHandle != m_Search.endHandle && last != nullptr && last->id != m_Search.endHandle)
        details |= kNavPartialResult;
    return finishPathSearch(last, details, outPath, outCount, maxPath);
}

dtResult dtNavMeshQuery::endPathSearchPartial(const dtPolyHandle* existing, int existingCount,
                                              dtPolyHandle* outPath, int* outCount, int maxPath)
{
    *outCount = 0;
    if (existingCount <= 0)
        return kNavFailure;
    if (NavFailed(m_Search.status))
    {
        m_Search = SearchState();
        return kNavFailure;
    }
    dtNode* reached = nullptr;
    if (m_Search.startHandle != m_Search.endHandle)
    {
        // The furthest polygon of the existing path that the search visited.
        for (int i = existingCount - 1; i >= 0 && reached == nullptr; --i)
            reached = m_NodePool.findNodeFor(existing[i]);
        if (reached == nullptr)
            return kNavFailure;
    }
    return finishPathSearch(reached, m_Search.status & kNavDetailMask, outPath, outCount, maxPath);
}

namespace
{
// Output of the waypoint builder; append answers true when building must stop.
struct WaypointWriter
{
    float* points;
    uint8_t* flags;
    dtPolyHandle* handles;
    int count;
    int max;

    void write(const float* position, uint8_t flag, dtPolyHandle handle)
    {
        Copy(&points[count * 3], position);
        if (flags != nullptr)
            flags[count] = flag;
        if (handles != nullptr)
            handles[count] = handle;
        ++count;
    }
    void replaceLast(uint8_t flag, dtPolyHandle handle)
    {
        if (flags != nullptr)
            flags[count - 1] = flag;
        if (handles != nullptr)
            handles[count - 1] = handle;
    }
    bool append(const float* position, uint8_t flag, dtPolyHandle handle, dtResult* status)
    {
        if (count > 0 && PointsEqual(&points[(count - 1) * 3], position))
        {
            replaceLast(flag, handle);
            return false;
        }
        write(position, flag, handle);
        if (count >= max)
        {
            *status = kNavSuccess | kNavBufferTooSmall;
            return true;
        }
        if (flag == kNavWaypointEnd)
        {
            *status = kNavSuccess;
            return true;
        }
        return false;
    }
};

// One side of the waypoint funnel: its corner, the polygon entered through it and that polygon's type,
// and the path index where the side last moved.
struct FunnelSide
{
    float point[3];
    dtPolyHandle handle;
    uint8_t type;
    int index;
};

enum class FunnelStep
{
    Next,    // the funnel narrowed or stayed: go on with the next portal
    Restart, // a corner became the apex: scan again from it
    Done,    // the writer is full or the end was written
};
} // namespace

dtResult dtNavMeshQuery::buildWaypoints(const float* startPosition, const float* endPosition,
                                        const dtPolyHandle* path, int pathCount, float* outPoints,
                                        uint8_t* outFlags, dtPolyHandle* outHandles, int* outCount,
                                        int maxPoints) const
{
    *outCount = 0;
    if (pathCount < 1 || path[0] == 0 || maxPoints < 1)
        return kNavFailure | kNavInvalidParam;
    WaypointWriter out{outPoints, outFlags, outHandles, 0, maxPoints};
    out.write(startPosition, kNavWaypointStart, path[0]);
    if (maxPoints == 1)
    {
        *outCount = 1;
        return kNavSuccess | kNavBufferTooSmall;
    }

    if (pathCount >= 2)
    {
        float apex[3];
        Copy(apex, startPosition);
        FunnelSide left{{}, path[0], 0, 0};
        FunnelSide right{{}, path[0], 0, 0};
        Copy(left.point, startPosition);
        Copy(right.point, startPosition);
        int apexIndex = 0;
        dtResult status = kNavSuccess;

        for (int i = 0; i < pathCount; ++i)
        {
            float portalLeft[3], portalRight[3];
            uint8_t toType = 0;
            if (i + 1 < pathCount)
            {
                uint8_t fromType;
                if (NavFailed(
                        portalPoints(path[i], path[i + 1], portalLeft, portalRight, &fromType, &toType)))
                {
                    float boundary[3];
                    if (NavFailed(closestBoundaryPoint(path[i], endPosition, boundary)))
                        return kNavFailure | kNavInvalidParam;
                    if (out.count < maxPoints)
                        out.write(boundary, 0, path[i]);
                    *outCount = out.count;
                    return kNavSuccess | kNavPartialResult |
                           (out.count >= maxPoints ? kNavBufferTooSmall : 0);
                }
            }
            else
            {
                Copy(portalLeft, endPosition);
                Copy(portalRight, endPosition);
            }
            if (i == 0 && distanceToSegment2D(apex, portalLeft, portalRight, nullptr) < 0.001f * 0.001f)
                continue;
            const dtPolyHandle nextHandle = i + 1 < pathCount ? path[i + 1] : 0;

            // The right side is tightened first, then the left; a side whose portal crosses the other
            // side moves the apex to that other side's corner and restarts the scan from there.
            const float* const portals[2] = {portalRight, portalLeft};
            FunnelSide* const sides[2] = {&right, &left};
            FunnelStep step = FunnelStep::Next;
            for (int s = 0; s < 2 && step == FunnelStep::Next; ++s)
            {
                FunnelSide& nearSide = *sides[s];
                FunnelSide& farSide = *sides[1 - s];
                const float* portal = portals[s];
                // The left side opens counter-clockwise, the right side clockwise: one test, mirrored.
                const float sign = s == 0 ? -1.0f : 1.0f;
                if (!(sign * Area2D(apex, nearSide.point, portal) >= 0.0f))
                    continue;
                if (PointsEqual(apex, nearSide.point) || sign * Area2D(apex, farSide.point, portal) < 0.0f)
                {
                    Copy(nearSide.point, portal);
                    nearSide.handle = nextHandle;
                    nearSide.type = toType;
                    nearSide.index = i;
                    continue;
                }
                Copy(apex, farSide.point);
                apexIndex = farSide.index;
                const uint8_t flag = farSide.handle == 0                   ? kNavWaypointEnd
                                     : farSide.type == kNavPolyTypeOffMesh ? kNavWaypointOffMesh
                                                                           : 0;
                if (out.append(apex, flag, farSide.handle, &status))
                    step = FunnelStep::Done;
                else
                    step = FunnelStep::Restart;
            }
            if (step == FunnelStep::Done)
            {
                *outCount = out.count;
                return status;
            }
            if (step == FunnelStep::Restart)
            {
                Copy(left.point, apex);
                Copy(right.point, apex);
                left.index = right.index = apexIndex;
                i = apexIndex;
            }
        }
    }

    if (PointsEqual(&outPoints[(out.count - 1) * 3], endPosition))
    {
        out.replaceLast(kNavWaypointEnd, 0);
        Copy(&outPoints[(out.count - 1) * 3], endPosition);
    }
    else if (out.count < maxPoints)
    {
        out.write(endPosition, kNavWaypointEnd, 0);
    }
    *outCount = out.count;
    return kNavSuccess | (out.count >= maxPoints ? kNavBufferTooSmall : 0);
}
