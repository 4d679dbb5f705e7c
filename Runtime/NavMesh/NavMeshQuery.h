#pragma once

#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshNodePool.h"

struct NavPortalPoints4; // NavMeshGround.h

// Optional provider of surface heights that replaces the detail-mesh lookup.
class dtHeightQuery
{
public:
    virtual ~dtHeightQuery() = default;
    virtual dtResult GetHeight(const dtMeshTile* tile, const dtPolygon* polygon, const float* position,
                               float* outHeight) const = 0;
};

// Waypoint flags of buildWaypoints.
constexpr uint8_t kNavWaypointStart = 1;
constexpr uint8_t kNavWaypointEnd = 2;
constexpr uint8_t kNavWaypointOffMesh = 4;

// Questions about one mesh: nearest polygon, closest point, height, portals, path search and the
// local searches. Owns its search memory; one thread at a time; must not outlive the mesh.
class dtNavMeshQuery
{
public:
    static constexpr int kSmallPoolNodes = 64;
    static constexpr int kSmallPoolBuckets = 32;
    static constexpr float kHeuristicScale = 0.999f;

    dtNavMeshQuery() = default;
    dtNavMeshQuery(const dtNavMeshQuery&) = delete;
    dtNavMeshQuery& operator=(const dtNavMeshQuery&) = delete;

    // Creation runs setup and yields null when it fails; release with Destroy.
    static dtNavMeshQuery* Create(const dtNavMesh* mesh, int maxNodes);
    static void Destroy(dtNavMeshQuery* query);

    dtResult setup(const dtNavMesh* mesh, int maxNodes);
    const dtNavMesh* mesh() const { return m_Mesh; }
    void setHeightProvider(const dtHeightQuery* provider);
    const dtNodePool& mainPool() const { return m_NodePool; }
    const dtNodePool& smallPool() const { return m_SmallPool; }

    // Point queries.
    dtResult findNearestPoly(const float* center, const float* extents, const dtQueryFilter& filter,
                             dtPolyHandle* outHandle, float* outPoint) const;
    dtResult closestPointOnPoly(dtPolyHandle handle, const float* position, float* outPoint) const;
    dtResult closestBoundaryPoint(dtPolyHandle handle, const float* position, float* outPoint) const;
    dtResult polyHeight(dtPolyHandle handle, const float* position, float* outHeight) const;
    dtResult portalPoints(dtPolyHandle fromHandle, dtPolyHandle toHandle, float* outLeft, float* outRight,
                          uint8_t* outFromType, uint8_t* outToType) const;
    [[nodiscard]] bool passesFilter(dtPolyHandle handle, const dtQueryFilter& filter) const;
    static float costFactor(const dtNavMesh& mesh, const dtQueryFilter& filter, dtPolyHandle handle);

    // Sliced path search.
    dtResult beginPathSearch(dtPolyHandle startHandle, dtPolyHandle endHandle, const float* startPosition,
                             const float* endPosition, const dtQueryFilter& filter);
    dtResult stepPathSearch(int maxIterations, int* outIterations);
    dtResult endPathSearch(dtPolyHandle* outPath, int* outCount, int maxPath);
    dtResult endPathSearchPartial(const dtPolyHandle* existing, int existingCount, dtPolyHandle* outPath,
                                  int* outCount, int maxPath);
    dtResult buildWaypoints(const float* startPosition, const float* endPosition, const dtPolyHandle* path,
                            int pathCount, float* outPoints, uint8_t* outFlags, dtPolyHandle* outHandles,
                            int* outCount, int maxPoints) const;
    dtResult searchStatus() const { return m_Search.status; }

    // Surface moves, ray casts, neighbourhood, walls.
    dtResult slideAlongSurface(dtPolyHandle startHandle, const float* startPosition, const float* endPosition,
                               const dtQueryFilter& filter, float* outPosition, dtPolyHandle* outVisited,
                               int* outVisitedCount, int maxVisited);
    dtResult castRay(dtPolyHandle startHandle, const float* startPosition, const float* endPosition,
                     const dtQueryFilter& filter, float* outT, float* outHitPosition, float* outNormal,
                     dtPolyHandle* outPath, int* outPathCount, int maxPath) const;
    dtResult castRayWithCost(dtPolyHandle startHandle, const float* startPosition, const float* endPosition,
                             const dtQueryFilter& filter, float* outT, float* outNormal, uint32_t* outFlags,
                             float* outCost, float* outHeight) const;
    dtResult collectLocalNeighbourhood(dtPolyHandle startHandle, const float* centerPosition, float radius,
                                       const dtQueryFilter& filter, dtPolyHandle* outHandles,
                                       dtPolyHandle* outParents, int* outCount, int maxResult);
    dtResult polyWallSegments(dtPolyHandle handle, const dtQueryFilter& filter, float* outSegments,
                              dtPolyHandle* outHandles, int* outCount, int maxSegments) const;

    // Closest point on a ground polygon's edges or interior, with the surface height applied.
    void closestPointOnGround(const dtMeshTile* tile, const dtPolygon* poly, const float* position,
                              float* out) const;

private:
    struct SearchState
    {
        dtResult status = 0;
        dtNode* bestNode = nullptr;
        float bestHeuristic = 0.0f;
        dtPolyHandle startHandle = 0;
        dtPolyHandle endHandle = 0;
        float startPosition[3] = {0, 0, 0};
        float endPosition[3] = {0, 0, 0};
        dtQueryFilter filter;
    };

    dtResult groundHeight(const dtMeshTile* tile, const dtPolygon* poly, const float* position,
                          float* outHeight) const;
    // currentCostFactor: the cost per unit of leaving current (its area's cost or its link's override).
    // currentPolyTile: current's live tile when current is a polygon, else null.
    // currentPoly (in currentTile) is given when `link` is one of its own links, else null.
    // stepsAddCost: a step from current never lowers the cost nor makes it undefined.
    // edgePoints: the new neighbours' points on current's whole edges (NavEdgePortalPoints4) when
    // current is a ground polygon of up to four vertices, else null.
    void expandLink(const dtPolyLookup& polys, const dtPolyLink& link, dtNode* current,
                    const dtMeshTile* currentPolyTile, const dtMeshTile* currentTile,
                    const dtPolygon* currentPoly, dtPolyHandle parentHandle, float currentCostFactor,
                    bool stepsAddCost, const NavPortalPoints4* edgePoints);
    // A search's estimate of a ground polygon (local: its number in the tile): the distance from the
    // end to the polygon's closest point, scaled; worked out four neighbouring polygons at a time and
    // kept when the search keeps estimates (see restartEstimates), else for the polygon alone.
    float groundEstimate(const dtMeshTile* tile, const dtPolygon* poly, uint32_t local, dtPolyHandle handle);
    void estimateGroup(const dtMeshTile* tile, uint32_t group, dtPolyHandle handle,
                       dtEstimateCache::Group& kept);
    // Every kept estimate stale: a new search, a new height provider, or tiles came or went.
    void restartEstimates();
    static int writeChain(dtNodePool& pool, dtNode* last, dtPolyHandle* outPath, int maxPath,
                          dtResult* status);
    // Writes the path of the finished search, ending at `last` (the start polygon alone when start
    // and end are the same), resets the search and answers success with `details`.
    dtResult finishPathSearch(dtNode* last, dtResult details, dtPolyHandle* outPath, int* outCount,
                              int maxPath);

    const dtNavMesh* m_Mesh = nullptr;
    const dtHeightQuery* m_HeightProvider = nullptr;
    SearchState m_Search;
    dtNodePool m_SmallPool;
    dtNodePool m_NodePool;
    dtNodeQueue m_OpenList;
    // The search's estimates in groups of four polygons: kept without a height provider (whose
    // heights the lanes do not reproduce) and when handles leave two polygon bits for the lanes.
    dtEstimateCache m_Estimates;
    bool m_GroupEstimates = false;
    uint32_t m_EstimateTiles = 0; // the mesh's tile stamp the kept estimates were made under
};

// Fan height of a polygon (vertex 0, i+1, i+2); false when the point is over none of them.
[[nodiscard]] bool NavPolygonFanHeight(const dtMeshTile* tile, const dtPolygon* poly, const float* position,
                                       float* outHeight);
