// Local questions of agents and the crowd: surface moves, ray casts, the polygons around a point
// and the wall segments of a polygon. All geometry is in the x-z plane unless a height is asked for.

#include "Runtime/NavMesh/NavMeshQuery.h"

#include "Runtime/NavMesh/NavMeshGeometry.h"

#include <cmath>

using namespace NavGeometry;

namespace
{
constexpr int kSmallQueueSize = 48;
constexpr int kMaxEdgeNeighbours = 8;
constexpr int kMaxWallIntervals = 16;
// Upper bound on polygons a single ray walk visits; a walk that long has met degenerate geometry.
constexpr int kMaxRaySteps = 65536;

const float* SurfaceVertex(const dtMeshTile* tile, const dtPolygon* poly, int k)
{
    return &tile->verts[poly->verts[k] * 3];
}

void GatherSurfaceVerts(const dtMeshTile* tile, const dtPolygon* poly, float* out)
{
    for (int k = 0; k < poly->vertCount; ++k)
        Copy(&out[k * 3], SurfaceVertex(tile, poly, k));
}

bool PassesMask(const dtNavMesh& mesh, dtPolyHandle handle, uint32_t mask)
{
    const dtMeshTile* tile;
    const dtPolygon* poly;
    return mesh.lookupPoly(handle, &tile, &poly) == kNavSuccess && (poly->flags & mask) != 0;
}
} // namespace

dtResult dtNavMeshQuery::slideAlongSurface(dtPolyHandle startHandle, const float* startPosition,
                                           const float* endPosition, const dtQueryFilter& filter,
                                           float* outPosition, dtPolyHandle* outVisited, int* outVisitedCount,
                                           int maxVisited)
{
    *outVisitedCount = 0;
    const dtMeshTile* startTile;
    const dtPolygon* startPoly;
    if (startHandle == 0 || NavFailed(m_Mesh->lookupPoly(startHandle, &startTile, &startPoly)) ||
        maxVisited < 1)
        return kNavFailure | kNavInvalidParam;
    if ((startPoly->flags & filter.includeMask) == 0)
        return kNavFailure;

    m_SmallPool.clear();
    dtNode* queue[kSmallQueueSize];
    int head = 0, tail = 0;
    dtNode* start = m_SmallPool.nodeFor(startHandle);
    start->parentAndState = dtNode::kClosed;
    queue[tail++] = start;

    float bestPosition[3];
    Copy(bestPosition, startPosition);
    float bestDistance = kNavFloatMax;
    dtNode* bestNode = nullptr;
    const float center[3] = {(startPosition[0] + endPosition[0]) * 0.5f,
                             (startPosition[1] + endPosition[1]) * 0.5f,
                             (startPosition[2] + endPosition[2]) * 0.5f};
    const float radius = Distance(startPosition, endPosition) * 0.5f + 0.001f;
    const float radiusSqr = radius * radius;

    while (head < tail)
    {
        dtNode* current = queue[head++];
        const dtMeshTile* tile;
        const dtPolygon* poly;
        m_Mesh->lookupPolyUnchecked(current->id, &tile, &poly);
        float verts[kNavMaxVertsPerPoly * 3];
        GatherSurfaceVerts(tile, poly, verts);
        const int n = poly->vertCount;
        if (pointInConvexPoly(endPosition, verts, n))
        {
            bestNode = current;
            Copy(bestPosition, endPosition);
            break;
        }
        for (int i = 0, j = n - 1; i < n; j = i++)
        {
            dtPolyHandle neighbours[kMaxEdgeNeighbours];
            int neighbourCount = 0;
            const uint16_t code = poly->neis[j];
            if ((code & kNavExternalLink) != 0)
            {
                for (uint32_t l = poly->firstLink; l != kNavNullLink; l = tile->links[l].next)
                {
                    const dtPolyLink& link = tile->links[l];
                    if (link.edge != j || link.target == 0 ||
                        !PassesMask(*m_Mesh, link.target, filter.includeMask))
                        continue;
                    if (neighbourCount < kMaxEdgeNeighbours)
                        neighbours[neighbourCount++] = link.target;
                }
            }
            else if (code != 0)
            {
                const dtPolyHandle neighbour = m_Mesh->handleBase(tile) | static_cast<uint32_t>(code - 1);
                if (PassesMask(*m_Mesh, neighbour, filter.includeMask))
                    neighbours[neighbourCount++] = neighbour;
            }
            const float* va = &verts[j * 3];
            const float* vb = &verts[i * 3];
            float t;
            const float distance = distanceToSegment2D(endPosition, va, vb, &t);
            if (distance < bestDistance)
            {
                Lerp(bestPosition, va, vb, t);
                bestDistance = distance;
                bestNode = current;
            }
            for (int k = 0; k < neighbourCount; ++k)
            {
                dtNode* node = m_SmallPool.nodeFor(neighbours[k]);
                if (node == nullptr || node->isClosed())
                    continue;
                if (distanceToSegment2D(center, va, vb, nullptr) > radiusSqr)
                    continue;
                if (tail >= kSmallQueueSize)
                    continue;
                node->parentAndState = dtNode::kClosed | m_SmallPool.indexPlusOne(current);
                queue[tail++] = node;
            }
        }
    }

    Copy(outPosition, bestPosition);
    dtResult status = kNavSuccess;
    if (bestNode != nullptr)
        *outVisitedCount = writeChain(m_SmallPool, bestNode, outVisited, maxVisited, &status);
    return status;
}

dtResult dtNavMeshQuery::castRay(dtPolyHandle startHandle, const float* startPosition,
                                 const float* endPosition, const dtQueryFilter& filter, float* outT,
                                 float* outHitPosition, float* outNormal, dtPolyHandle* outPath,
                                 int* outPathCount, int maxPath) const
{
    *outT = 0.0f;
    if (outPathCount != nullptr)
        *outPathCount = 0;
    if (startHandle == 0 || !m_Mesh->isValidHandle(startHandle))
        return kNavFailure | kNavInvalidParam;
    outNormal[0] = outNormal[1] = outNormal[2] = 0.0f;
    dtResult status = kNavSuccess;
    int pathCount = 0;
    dtPolyHandle current = startHandle;
    for (int step = 0; step < kMaxRaySteps; ++step)
    {
        const dtMeshTile* tile;
        const dtPolygon* poly;
        m_Mesh->lookupPolyUnchecked(current, &tile, &poly);
        float verts[kNavMaxVertsPerPoly * 3];
        GatherSurfaceVerts(tile, poly, verts);
        float tmin, tmax;
        int entryEdge, exitEdge;
        const bool hit = clipSegmentByPoly2D(startPosition, endPosition, verts, poly->vertCount, &tmin, &tmax,
                                             &entryEdge, &exitEdge);
        if (exitEdge != -1 && !hit)
            break;
        *outT = tmax > *outT ? tmax : *outT;
        if (outPath != nullptr)
        {
            if (pathCount < maxPath)
                outPath[pathCount++] = current;
            else
                status |= kNavBufferTooSmall;
        }
        if (exitEdge == -1)
        {
            *outT = kNavFloatMax;
            break;
        }

        dtPolyHandle next = 0;
        for (uint32_t l = poly->firstLink; l != kNavNullLink && next == 0; l = tile->links[l].next)
        {
            const dtPolyLink& link = tile->links[l];
            if (link.edge != exitEdge)
                continue;
            const dtMeshTile* nextTile;
            const dtPolygon* nextPoly;
            if (m_Mesh->lookupPoly(link.target, &nextTile, &nextPoly) != kNavSuccess ||
                nextPoly->isOffMesh() || (nextPoly->flags & filter.includeMask) == 0)
                continue;
            if (link.side == kNavNoSide || (link.portalMin == 0 && link.portalMax == 255))
            {
                next = link.target;
                continue;
            }
            const float* v0 = &verts[link.edge * 3];
            const float* v1 = &verts[((link.edge + 1) % poly->vertCount) * 3];
            const float s = 1.0f / 255.0f;
            int axis = -1;
            if (link.side == 0 || link.side == 4)
                axis = 2;
            else if (link.side == 2 || link.side == 6)
                axis = 0;
            if (axis < 0)
                continue;
            float lo = v0[axis] + (v1[axis] - v0[axis]) * (link.portalMin * s);
            float hi = v0[axis] + (v1[axis] - v0[axis]) * (link.portalMax * s);
            if (lo > hi)
            {
                const float swap = lo;
                lo = hi;
                hi = swap;
            }
            const float crossing = startPosition[axis] + (endPosition[axis] - startPosition[axis]) * tmax;
            if (crossing >= lo && crossing <= hi)
                next = link.target;
        }

        if (next == 0)
        {
            const float* a = &verts[exitEdge * 3];
            const float* b = &verts[((exitEdge + 1) % poly->vertCount) * 3];
            const float nx = b[2] - a[2], nz = -(b[0] - a[0]);
            const float length = std::sqrt(nx * nx + nz * nz);
            if (length > 0.0f)
            {
                outNormal[0] = nx / length;
                outNormal[2] = nz / length;
            }
            if (outHitPosition != nullptr)
            {
                Lerp(outHitPosition, startPosition, endPosition, *outT);
                const float ex = b[0] - a[0], ez = b[2] - a[2];
                const float edgeLengthSqr = ex * ex + ez * ez;
                const float along =
                    edgeLengthSqr > 0.0f
                        ? ((outHitPosition[0] - a[0]) * ex + (outHitPosition[2] - a[2]) * ez) / edgeLengthSqr
                        : 0.0f;
                outHitPosition[1] = a[1] + (b[1] - a[1]) * along;
            }
            break;
        }
        current = next;
    }
    if (outPathCount != nullptr)
        *outPathCount = pathCount;
    return status;
}

dtResult dtNavMeshQuery::castRayWithCost(dtPolyHandle startHandle, const float* startPosition,
                                         const float* endPosition, const dtQueryFilter& filter, float* outT,
                                         float* outNormal, uint32_t* outFlags, float* outCost,
                                         float* outHeight) const
{
    if (startHandle == 0 || !m_Mesh->isValidHandle(startHandle))
        return kNavFailure | kNavInvalidParam;
    const float dx = endPosition[0] - startPosition[0];
    const float dz = endPosition[2] - startPosition[2];
    const float lengthSqr = dx * dx + dz * dz;
    const float length = std::sqrt(lengthSqr);
    float tEnter = 0.0f;
    float cost = 0.0f;
    float t = 0.0f;
    uint32_t flags = 0;
    float edge[2] = {0.0f, 0.0f}; // direction of the last exit edge (x, z)
    dtPolyHandle current = startHandle;
    dtPolyHandle previous = 0;
    dtPolyHandle heightPoly = startHandle;

    auto c = [&](const float* v) { return dx * (v[2] - startPosition[2]) - dz * (v[0] - startPosition[0]); };
    auto along = [&](const float* v)
    { return dx * (v[0] - startPosition[0]) + dz * (v[2] - startPosition[2]); };

    for (int step = 0;; ++step)
    {
        const dtMeshTile* tile;
        const dtPolygon* poly;
        if (step >= kMaxRaySteps || m_Mesh->lookupPoly(current, &tile, &poly) != kNavSuccess)
        {
            t = tEnter;
            flags = 0;
            heightPoly = previous != 0 ? previous : startHandle;
            break;
        }
        heightPoly = current;
        if ((poly->flags & filter.includeMask) == 0)
        {
            t = tEnter;
            cost = kNavFloatMax;
            flags = poly->flags;
            heightPoly = previous != 0 ? previous : current;
            break;
        }
        float tExit = 1.0f;
        int exitEdge = -1;
        dtPolyHandle neighbour = 0;
        const int n = poly->vertCount;
        for (int i = 0, j = n - 1; i < n; j = i++)
        {
            const float* first = SurfaceVertex(tile, poly, j);
            const float* second = SurfaceVertex(tile, poly, i);
            const float c1 = c(first), c2 = c(second);
            const bool leaves = (c1 > 0.0001f && c2 <= 0.0f) || (c1 >= 0.0f && c2 < -0.0001f);
            if (!leaves || lengthSqr == 0.0f)
                continue;
            const float tc = (c1 * along(second) - c2 * along(first)) / (c1 - c2) / lengthSqr;
            if (tc < tExit || (tc == tExit && neighbour == 0))
            {
                tExit = tc;
                exitEdge = j;
                neighbour = 0;
                for (uint32_t l = poly->firstLink; l != kNavNullLink; l = tile->links[l].next)
                {
                    if (tile->links[l].edge == j)
                    {
                        neighbour = tile->links[l].target;
                        break;
                    }
                }
                edge[0] = second[0] - first[0];
                edge[1] = second[2] - first[2];
            }
        }
        cost += length * (tExit - tEnter) * filter.areaCost[poly->area()];
        if (tExit > 0.9999f)
        {
            t = 1.0f;
            flags = poly->flags;
            break;
        }
        tEnter = tExit > 0.0f ? tExit : 0.0f;
        if (exitEdge == -1 || neighbour == 0)
        {
            t = tEnter;
            flags = 0;
            break;
        }
        previous = current;
        current = neighbour;
    }

    *outT = t;
    if (outNormal != nullptr)
    {
        outNormal[0] = outNormal[1] = outNormal[2] = 0.0f;
        const float edgeLength = std::sqrt(edge[0] * edge[0] + edge[1] * edge[1]);
        if (t != 1.0f && edgeLength > 0.0f)
        {
            outNormal[0] = edge[1] / edgeLength;
            outNormal[2] = -edge[0] / edgeLength;
        }
    }
    if (outFlags != nullptr)
        *outFlags = flags;
    if (outCost != nullptr)
        *outCost = cost;
    if (outHeight != nullptr)
    {
        float point[3];
        Lerp(point, startPosition, endPosition, t);
        float height;
        *outHeight = NavSucceeded(polyHeight(heightPoly, point, &height)) ? height : point[1];
    }
    return kNavSuccess;
}

dtResult dtNavMeshQuery::collectLocalNeighbourhood(dtPolyHandle startHandle, const float* centerPosition,
                                                   float radius, const dtQueryFilter& filter,
                                                   dtPolyHandle* outHandles, dtPolyHandle* outParents,
                                                   int* outCount, int maxResult)
{
    *outCount = 0;
    if (startHandle == 0 || !m_Mesh->isValidHandle(startHandle))
        return kNavFailure | kNavInvalidParam;
    m_SmallPool.clear();
    dtNode* queue[kSmallQueueSize];
    int head = 0, tail = 0;
    dtNode* start = m_SmallPool.nodeFor(startHandle);
    start->parentAndState = dtNode::kClosed;
    queue[tail++] = start;
    const float radiusSqr = radius * radius;
    dtResult status = kNavSuccess;
    int count = 0;
    if (maxResult >= 1)
    {
        outHandles[count] = startHandle;
        if (outParents != nullptr)
            outParents[count] = 0;
        ++count;
    }
    else
    {
        status |= kNavBufferTooSmall;
    }

    while (head < tail)
    {
        dtNode* current = queue[head++];
        const dtMeshTile* tile;
        const dtPolygon* poly;
        m_Mesh->lookupPolyUnchecked(current->id, &tile, &poly);
        for (uint32_t l = poly->firstLink; l != kNavNullLink; l = tile->links[l].next)
        {
            const dtPolyHandle target = tile->links[l].target;
            if (target == 0)
                continue;
            dtNode* node = m_SmallPool.nodeFor(target);
            if (node == nullptr || node->isClosed())
                continue;
            const dtMeshTile* targetTile;
            const dtPolygon* targetPoly;
            if (m_Mesh->lookupPoly(target, &targetTile, &targetPoly) != kNavSuccess ||
                targetPoly->isOffMesh() || (targetPoly->flags & filter.includeMask) == 0)
                continue;
            float left[3], right[3];
            if (NavFailed(portalPoints(current->id, target, left, right, nullptr, nullptr)))
                continue;
            if (distanceToSegment2D(centerPosition, left, right, nullptr) > radiusSqr)
                continue;
            node->parentAndState = dtNode::kClosed | m_SmallPool.indexPlusOne(current);

            float targetVerts[kNavMaxVertsPerPoly * 3];
            GatherSurfaceVerts(targetTile, targetPoly, targetVerts);
            bool overlaps = false;
            for (int k = 0; k < count && !overlaps; ++k)
            {
                bool connected = false;
                for (uint32_t m = poly->firstLink; m != kNavNullLink; m = tile->links[m].next)
                {
                    if (tile->links[m].target == outHandles[k])
                    {
                        connected = true;
                        break;
                    }
                }
                if (connected)
                    continue;
                const dtMeshTile* otherTile;
                const dtPolygon* otherPoly;
                m_Mesh->lookupPolyUnchecked(outHandles[k], &otherTile, &otherPoly);
                float otherVerts[kNavMaxVertsPerPoly * 3];
                GatherSurfaceVerts(otherTile, otherPoly, otherVerts);
                overlaps =
                    polysOverlap2D(targetVerts, targetPoly->vertCount, otherVerts, otherPoly->vertCount);
            }
            if (overlaps)
                continue;
            if (count < maxResult)
            {
                outHandles[count] = target;
                if (outParents != nullptr)
                    outParents[count] = current->id;
                ++count;
            }
            else
            {
                status |= kNavBufferTooSmall;
            }
            if (tail < kSmallQueueSize)
                queue[tail++] = node;
        }
    }
    *outCount = count;
    return status;
}

dtResult dtNavMeshQuery::polyWallSegments(dtPolyHandle handle, const dtQueryFilter& filter,
                                          float* outSegments, dtPolyHandle* outHandles, int* outCount,
                                          int maxSegments) const
{
    *outCount = 0;
    const dtMeshTile* tile;
    const dtPolygon* poly;
    if (NavFailed(m_Mesh->lookupPoly(handle, &tile, &poly)))
        return kNavFailure | kNavInvalidParam;
    const bool portals = outHandles != nullptr;
    dtResult status = kNavSuccess;
    int count = 0;
    auto emit = [&](const float* va, const float* vb, float t0, float t1, dtPolyHandle target)
    {
        if (count >= maxSegments)
        {
            status |= kNavBufferTooSmall;
            return;
        }
        Lerp(&outSegments[count * 6], va, vb, t0);
        Lerp(&outSegments[count * 6 + 3], va, vb, t1);
        if (outHandles != nullptr)
            outHandles[count] = target;
        ++count;
    };

    const int n = poly->vertCount;
    for (int i = 0, j = n - 1; i < n; j = i++)
    {
        const float* va = SurfaceVertex(tile, poly, j);
        const float* vb = SurfaceVertex(tile, poly, i);
        const uint16_t code = poly->neis[j];
        if ((code & kNavExternalLink) != 0)
        {
            struct Interval
            {
                dtPolyHandle target;
                int16_t start;
                int16_t end;
            };
            Interval intervals[kMaxWallIntervals + 2];
            int intervalCount = 0;
            auto insert = [&](dtPolyHandle target, int16_t start, int16_t end)
            {
                if (intervalCount >= kMaxWallIntervals + 2)
                    return;
                int at = 0;
                while (at < intervalCount && intervals[at].start <= start)
                    ++at;
                for (int k = intervalCount; k > at; --k)
                    intervals[k] = intervals[k - 1];
                intervals[at] = {target, start, end};
                ++intervalCount;
            };
            int linked = 0;
            for (uint32_t l = poly->firstLink; l != kNavNullLink; l = tile->links[l].next)
            {
                const dtPolyLink& link = tile->links[l];
                if (link.edge != j || link.target == 0 ||
                    !PassesMask(*m_Mesh, link.target, filter.includeMask))
                    continue;
                if (linked >= kMaxWallIntervals)
                    break;
                insert(link.target, link.portalMin, link.portalMax);
                ++linked;
            }
            insert(0, -1, 0);
            insert(0, 255, 256);
            const float s = 1.0f / 255.0f;
            for (int k = 1; k < intervalCount; ++k)
            {
                const Interval& previous = intervals[k - 1];
                const Interval& next = intervals[k];
                if (portals && next.target != 0)
                    emit(va, vb, next.start * s, next.end * s, next.target);
                if (previous.end != next.start)
                    emit(va, vb, previous.end * s, next.start * s, 0);
            }
        }
        else if (code != 0)
        {
            const dtPolyHandle neighbour = m_Mesh->handleBase(tile) | static_cast<uint32_t>(code - 1);
            if (portals)
                emit(va, vb, 0.0f, 1.0f, neighbour);
            else if (!PassesMask(*m_Mesh, neighbour, filter.includeMask))
                emit(va, vb, 0.0f, 1.0f, 0);
        }
        else
        {
            emit(va, vb, 0.0f, 1.0f, 0);
        }
    }
    *outCount = count;
    return status;
}
