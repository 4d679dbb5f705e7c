#include "Runtime/NavMesh/NavMeshQuery.h"

#include "Runtime/NavMesh/NavMeshGeometry.h"
#include "Runtime/NavMesh/NavMeshGround.h"
#include "Runtime/NavMesh/NavMeshMemory.h"

#include <new>

using namespace NavGeometry;

namespace
{
uint32_t QueryNextPow2(uint32_t v)
{
    uint32_t p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

class NearestPolyQuery : public dtQueryCallback
{
public:
    NearestPolyQuery(const dtNavMeshQuery& query, const dtQueryFilter& filter, const float* center)
        : m_Query(query), m_Filter(filter), m_Center(center)
    {
    }

    void process(const dtMeshTile* tile, const dtPolyHandle* handles, const dtPolygon* const* polys,
                 int count) override;

    const dtNavMeshQuery& m_Query;
    const dtQueryFilter& m_Filter;
    const float* m_Center;
    dtPolyHandle m_Best = 0;
    float m_BestDistance = kNavFloatMax;
    float m_BestPoint[3] = {0.0f, 0.0f, 0.0f};
};

void NearestPolyQuery::process(const dtMeshTile* tile, const dtPolyHandle* handles,
                               const dtPolygon* const* polys, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if ((polys[i]->flags & m_Filter.includeMask) == 0)
            continue;
        float point[3];
        m_Query.closestPointOnGround(tile, polys[i], m_Center, point);
        const float d = DistanceSqr(m_Center, point);
        if (d < m_BestDistance)
        {
            m_BestDistance = d;
            m_Best = handles[i];
            Copy(m_BestPoint, point);
        }
    }
}
} // namespace

bool NavPolygonFanHeight(const dtMeshTile* tile, const dtPolygon* poly, const float* position,
                         float* outHeight)
{
    for (int i = 0; i + 2 < poly->vertCount; ++i)
    {
        if (heightOnTriangle(position, NavPolyVertex(tile, poly, 0), NavPolyVertex(tile, poly, i + 1),
                             NavPolyVertex(tile, poly, i + 2), outHeight))
            return true;
    }
    return false;
}

dtNavMeshQuery* dtNavMeshQuery::Create(const dtNavMesh* mesh, int maxNodes)
{
    void* memory = NavAllocate(sizeof(dtNavMeshQuery));
    if (memory == nullptr)
        return nullptr;
    dtNavMeshQuery* query = new (memory) dtNavMeshQuery();
    if (NavFailed(query->setup(mesh, maxNodes)))
    {
        Destroy(query);
        return nullptr;
    }
    return query;
}

void dtNavMeshQuery::Destroy(dtNavMeshQuery* query)
{
    if (query == nullptr)
        return;
    query->~dtNavMeshQuery();
    NavFree(query);
}

dtResult dtNavMeshQuery::setup(const dtNavMesh* mesh, int maxNodes)
{
    if (mesh == nullptr || maxNodes < 0 || maxNodes > dtNodePool::kMaxNodes || m_Mesh != nullptr)
        return kNavFailure | kNavInvalidParam;
    m_Mesh = mesh;
    if (!m_SmallPool.init(kSmallPoolNodes, kSmallPoolBuckets))
        return kNavFailure | kNavOutOfMemory;
    if (maxNodes == 0)
        return kNavSuccess;
    // Four buckets a node: few handles share one, and a mesh of up to that many slot and polygon
    // numbers gets a bucket for each.
    const int buckets = static_cast<int>(QueryNextPow2(static_cast<uint32_t>(maxNodes) * 4));
    // A group of estimates for every four buckets: the estimates of a search stay apart as its nodes do.
    if (!m_NodePool.init(maxNodes, buckets) || !m_OpenList.init(m_NodePool) ||
        !m_Estimates.init(buckets / 4 > 0 ? buckets / 4 : 1))
        return kNavFailure | kNavOutOfMemory;
    return kNavSuccess;
}

void dtNavMeshQuery::setHeightProvider(const dtHeightQuery* provider)
{
    m_HeightProvider = provider;
    // A search goes on with the provider's heights.
    if (m_Mesh != nullptr)
        restartEstimates();
}

bool dtNavMeshQuery::passesFilter(dtPolyHandle handle, const dtQueryFilter& filter) const
{
    const dtMeshTile* tile;
    const dtPolygon* poly;
    if (m_Mesh->lookupPoly(handle, &tile, &poly) == kNavSuccess)
        return (poly->flags & filter.includeMask) != 0;
    const dtRuntimeOffMeshLink* con = m_Mesh->runtimeOffMeshLink(handle);
    if (con == nullptr)
        return false;
    return ((1u << con->area) & filter.includeMask) != 0 && con->firstLink != -1;
}

float dtNavMeshQuery::costFactor(const dtNavMesh& mesh, const dtQueryFilter& filter, dtPolyHandle handle)
{
    const dtMeshTile* tile;
    const dtPolygon* poly;
    if (mesh.lookupPoly(handle, &tile, &poly) == kNavSuccess)
    {
        if (poly->isOffMesh())
        {
            const dtTileOffMeshLink* record;
            if (mesh.tileOffMeshLinkFor(handle, &record, nullptr) && record->costOverride != -1.0f)
                return record->costOverride;
        }
        return filter.areaCost[poly->area()];
    }
    const dtRuntimeOffMeshLink* con = mesh.runtimeOffMeshLink(handle);
    if (con == nullptr)
        return kNavFloatMax;
    return con->costOverride != -1.0f ? con->costOverride : filter.areaCost[con->area];
}

dtResult dtNavMeshQuery::findNearestPoly(const float* center, const float* extents,
                                         const dtQueryFilter& filter, dtPolyHandle* outHandle,
                                         float* outPoint) const
{
    NearestPolyQuery query(*this, filter, center);
    m_Mesh->collectPolys(center, extents, query);
    if (outHandle != nullptr)
        *outHandle = query.m_Best;
    if (outPoint != nullptr)
        Copy(outPoint, query.m_BestPoint);
    return kNavSuccess;
}

dtResult dtNavMeshQuery::groundHeight(const dtMeshTile* tile, const dtPolygon* poly, const float* position,
                                      float* outHeight) const
{
    if (m_HeightProvider != nullptr)
        return m_HeightProvider->GetHeight(tile, poly, position, outHeight);
    return NavDetailHeight(tile, poly, position, outHeight);
}

void dtNavMeshQuery::closestPointOnGround(const dtMeshTile* tile, const dtPolygon* poly,
                                          const float* position, float* out) const
{
    NavClosestGroundPoint(m_HeightProvider, tile, poly, position, out);
}

dtResult dtNavMeshQuery::closestPointOnPoly(dtPolyHandle handle, const float* position, float* outPoint) const
{
    const dtMeshTile* tile;
    const dtPolygon* poly;
    if (NavFailed(m_Mesh->lookupPoly(handle, &tile, &poly)))
        return kNavFailure | kNavInvalidParam;
    if (poly->isOffMesh())
    {
        NavNearestConnectionEnd(tile, poly, position, outPoint);
        return kNavSuccess;
    }
    closestPointOnGround(tile, poly, position, outPoint);
    return kNavSuccess;
}

dtResult dtNavMeshQuery::closestBoundaryPoint(dtPolyHandle handle, const float* position,
                                              float* outPoint) const
{
    const dtMeshTile* tile;
    const dtPolygon* poly;
    if (NavFailed(m_Mesh->lookupPoly(handle, &tile, &poly)))
        return kNavFailure | kNavInvalidParam;
    NavClosestPointInPolygon2D(tile, poly, position, outPoint);
    return kNavSuccess;
}

dtResult dtNavMeshQuery::polyHeight(dtPolyHandle handle, const float* position, float* outHeight) const
{
    const dtMeshTile* tile;
    const dtPolygon* poly;
    if (NavFailed(m_Mesh->lookupPoly(handle, &tile, &poly)))
        return kNavFailure | kNavInvalidParam;
    if (poly->isOffMesh())
    {
        const float* v0 = NavPolyVertex(tile, poly, 0);
        const float* v1 = NavPolyVertex(tile, poly, 1);
        const float d0 = Distance(position, v0);
        const float d1 = Distance(position, v1);
        const float sum = d0 + d1;
        *outHeight = sum > 0.0f ? v0[1] + (v1[1] - v0[1]) * d0 / sum : v0[1];
        return kNavSuccess;
    }
    return groundHeight(tile, poly, position, outHeight);
}

dtResult dtNavMeshQuery::portalPoints(dtPolyHandle fromHandle, dtPolyHandle toHandle, float* outLeft,
                                      float* outRight, uint8_t* outFromType, uint8_t* outToType) const
{
    const dtMeshTile *fromTile = nullptr, *toTile = nullptr;
    const dtPolygon *fromPoly = nullptr, *toPoly = nullptr;
    const bool fromIsPoly = m_Mesh->lookupPoly(fromHandle, &fromTile, &fromPoly) == kNavSuccess;
    const bool toIsPoly = m_Mesh->lookupPoly(toHandle, &toTile, &toPoly) == kNavSuccess;
    if (!fromIsPoly)
    {
        fromTile = m_Mesh->tileForHandle(fromHandle);
        if (fromTile == nullptr)
            return kNavFailure | kNavInvalidParam;
    }
    if (!toIsPoly)
    {
        toTile = m_Mesh->tileForHandle(toHandle);
        if (toTile == nullptr)
            return kNavFailure | kNavInvalidParam;
    }
    if (outFromType != nullptr)
        *outFromType = fromIsPoly ? fromPoly->type() : kNavPolyTypeOffMesh;
    if (outToType != nullptr)
        *outToType = toIsPoly ? toPoly->type() : kNavPolyTypeOffMesh;

    if (fromIsPoly && toIsPoly)
    {
        const dtPolyLink* found = nullptr;
        for (uint32_t l = fromPoly->firstLink; l != kNavNullLink; l = fromTile->links[l].next)
        {
            if (fromTile->links[l].target == toHandle)
            {
                found = &fromTile->links[l];
                break;
            }
        }
        if (found == nullptr)
            return kNavFailure | kNavInvalidParam;
        return NavLinkPortal(fromTile, fromPoly, fromHandle, *found, toTile, toPoly, outLeft, outRight);
    }

    for (const dtPolyLink* link = m_Mesh->firstLinkOf(fromTile, fromHandle); link != nullptr;
         link = m_Mesh->nextLinkOf(fromTile, link))
    {
        if (link->target != toHandle)
            continue;
        const dtRuntimeOffMeshLink* con = m_Mesh->runtimeOffMeshLink(fromIsPoly ? toHandle : fromHandle);
        if (con == nullptr || link->edge > 1)
            return kNavFailure;
        Copy(outLeft, &con->pos[link->edge * 3]);
        Copy(outRight, outLeft);
        return kNavSuccess;
    }
    return kNavFailure;
}
