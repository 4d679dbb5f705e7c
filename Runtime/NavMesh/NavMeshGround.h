#pragma once

// Closest point and height on a ground polygon, shared by the point queries and the path search.
// A search asks for both for every polygon it reaches: the larger helpers are static, so that each
// source has a copy of its own that the compiler inlines where it is called once.

#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshGeometry.h"
#include "Runtime/NavMesh/NavMeshQuery.h"

#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

inline const float* NavPolyVertex(const dtMeshTile* tile, const dtPolygon* poly, int k)
{
    return &tile->verts[poly->verts[k] * 3];
}

// Where a point seen from above meets a polygon: inside or not (crossing count along x), and the
// nearest edge (the first on a tie) with the parameter of the nearest point on it.
struct NavEdgeHit
{
    bool inside;
    int edge;
    float t;
};

// Edge by edge, from the polygon's vertices: any polygon.
static inline NavEdgeHit NavNearestEdgeOneByOne(const dtMeshTile* tile, const dtPolygon* poly,
                                                const float* position)
{
    const int n = poly->vertCount;
    const float px = position[0], pz = position[2];
    NavEdgeHit hit{false, 0, 0.0f};
    float nearestDistance = 0.0f;
    const float* a = NavPolyVertex(tile, poly, 0);
    for (int e = 0; e < n; ++e)
    {
        const float* b = NavPolyVertex(tile, poly, e + 1 < n ? e + 1 : 0);
        // Crossing count along x, odd when the point is inside (edge taken from its end b).
        if (((b[2] > pz) != (a[2] > pz)) && (px < (a[0] - b[0]) * (pz - b[2]) / (a[2] - b[2]) + b[0]))
            hit.inside = !hit.inside;
        float t;
        const float d = NavGeometry::distanceToSegment2D(position, a, b, &t);
        if (e == 0 || d < nearestDistance)
        {
            hit.edge = e;
            nearestDistance = d;
            hit.t = t;
        }
        a = b;
    }
    return hit;
}

// All edges at once from the polygon's vertex lanes (polygons of up to dtPolyEdges::kLanes vertices),
// each lane's arithmetic that of the edge-by-edge pass, so both give the same answer bit for bit.
static inline NavEdgeHit NavNearestEdgeByLanes(const dtMeshTile* tile, const dtPolygon* poly,
                                               const float* position)
{
    constexpr int kLanes = dtPolyEdges::kLanes;
    const int n = poly->vertCount;
    const float px = position[0], pz = position[2];
    const dtPolyEdges& edges = tile->polyEdges[poly - tile->polys];
    alignas(16) float distance[kLanes];
    alignas(16) float param[kLanes];
    int crossMask = 0; // bit e: edge e crosses
#if defined(__SSE2__)
    const __m128 ax = _mm_load_ps(edges.x), az = _mm_load_ps(edges.z);
    // Each edge's end is the next lane's vertex, the last lane's is lane 0's.
    const __m128 bx = _mm_shuffle_ps(ax, ax, _MM_SHUFFLE(0, 3, 2, 1));
    const __m128 bz = _mm_shuffle_ps(az, az, _MM_SHUFFLE(0, 3, 2, 1));
    const __m128 vx = _mm_set1_ps(px), vz = _mm_set1_ps(pz);
    // Every lane divides; a quotient that does not count (an edge that does not straddle the point's
    // z, an empty edge) is dropped after.
    const __m128 crossX =
        _mm_add_ps(_mm_div_ps(_mm_mul_ps(_mm_sub_ps(ax, bx), _mm_sub_ps(vz, bz)), _mm_sub_ps(az, bz)), bx);
    crossMask = _mm_movemask_ps(
        _mm_and_ps(_mm_xor_ps(_mm_cmpgt_ps(bz, vz), _mm_cmpgt_ps(az, vz)), _mm_cmplt_ps(vx, crossX)));
    const __m128 dx = _mm_sub_ps(bx, ax), dz = _mm_sub_ps(bz, az);
    const __m128 d = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dz, dz));
    const __m128 along = _mm_add_ps(_mm_mul_ps(dx, _mm_sub_ps(vx, ax)), _mm_mul_ps(dz, _mm_sub_ps(vz, az)));
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    // The clamps select by comparison, as the edge-by-edge pass does (a NaN stays a NaN).
    __m128 t = _mm_and_ps(_mm_cmpgt_ps(d, zero), _mm_div_ps(along, d));
    t = _mm_andnot_ps(_mm_cmplt_ps(t, zero), t);
    const __m128 above = _mm_cmpgt_ps(t, one);
    t = _mm_or_ps(_mm_and_ps(above, one), _mm_andnot_ps(above, t));
    const __m128 rx = _mm_sub_ps(_mm_add_ps(ax, _mm_mul_ps(t, dx)), vx);
    const __m128 rz = _mm_sub_ps(_mm_add_ps(az, _mm_mul_ps(t, dz)), vz);
    _mm_store_ps(param, t);
    _mm_store_ps(distance, _mm_add_ps(_mm_mul_ps(rx, rx), _mm_mul_ps(rz, rz)));
#else
    for (int e = 0; e < kLanes; ++e)
    {
        const int next = (e + 1) % kLanes;
        const float a[3] = {edges.x[e], 0.0f, edges.z[e]};
        const float b[3] = {edges.x[next], 0.0f, edges.z[next]};
        if (((b[2] > pz) != (a[2] > pz)) && (px < (a[0] - b[0]) * (pz - b[2]) / (a[2] - b[2]) + b[0]))
            crossMask |= 1 << e;
        distance[e] = NavGeometry::distanceToSegment2D(position, a, b, &param[e]);
    }
#endif
    NavEdgeHit hit{(std::popcount(static_cast<unsigned>(crossMask) & ((1u << n) - 1u)) & 1) != 0, 0,
                   param[0]};
    for (int e = 1; e < n; ++e)
    {
        if (distance[e] < distance[hit.edge])
        {
            hit.edge = e;
            hit.t = param[e];
        }
    }
    return hit;
}

// `position` itself when it lies inside the polygon seen from above, else the nearest point on the
// polygon's edges (the first nearest edge on a tie; height not adjusted).
static inline void NavClosestPointInPolygon2D(const dtMeshTile* tile, const dtPolygon* poly,
                                              const float* position, float* out)
{
    const int n = poly->vertCount;
    const NavEdgeHit hit = n <= dtPolyEdges::kLanes ? NavNearestEdgeByLanes(tile, poly, position)
                                                    : NavNearestEdgeOneByOne(tile, poly, position);
    if (hit.inside)
        NavGeometry::Copy(out, position);
    else
        NavGeometry::Lerp(out, NavPolyVertex(tile, poly, hit.edge),
                          NavPolyVertex(tile, poly, hit.edge + 1 < n ? hit.edge + 1 : 0), hit.t);
}

// Height of the detail triangle under `position`; fails on a height-mesh tile, on a polygon without
// detail triangles and when the point is over none of them.
static inline dtResult NavDetailHeight(const dtMeshTile* tile, const dtPolygon* poly, const float* position,
                                       float* outHeight)
{
    if ((tile->header->flags & kNavTileFlagHeightMesh) != 0)
        return kNavFailure;
    // The polygon's lane of its group's triangle slots.
    constexpr int kLanes = dtPolyGroup::kLanes;
    const uint32_t index = static_cast<uint32_t>(poly - tile->polys);
    const dtPolyGroup& group = tile->polyGroups[index / kLanes];
    const int32_t triCount = group.triCount[index % kLanes];
    if (triCount == 0)
        return kNavFailure | kNavInvalidParam;
    const float* lane = tile->groupSlots + group.firstSlot + index % kLanes;
    for (int32_t t = 0; t < triCount; ++t)
    {
        if (NavGeometry::heightOnPreparedTriangle(position, lane + t * dtPolyGroup::kSlotFloats, outHeight,
                                                  kLanes))
            return kNavSuccess;
    }
    return kNavFailure | kNavInvalidParam;
}

// The end of an off-mesh connection polygon nearer to `position`.
inline void NavNearestConnectionEnd(const dtMeshTile* tile, const dtPolygon* poly, const float* position,
                                    float* out)
{
    const float* v0 = NavPolyVertex(tile, poly, 0);
    const float* v1 = NavPolyVertex(tile, poly, 1);
    NavGeometry::Copy(
        out, NavGeometry::DistanceSqr(position, v0) < NavGeometry::DistanceSqr(position, v1) ? v0 : v1);
}

// Closest point of a polygon's surface: a connection polygon's nearer end, else the closest point seen
// from above with the height of the provider, the detail triangles or (on a height-mesh tile) the fan.
static inline void NavClosestGroundPoint(const dtHeightQuery* provider, const dtMeshTile* tile,
                                         const dtPolygon* poly, const float* position, float* out)
{
    if (poly->isOffMesh())
    {
        // Reached only through a bounding-volume tree that lists connection polygons.
        NavNearestConnectionEnd(tile, poly, position, out);
        return;
    }
    NavClosestPointInPolygon2D(tile, poly, position, out);
    float height;
    const dtResult result = provider != nullptr ? provider->GetHeight(tile, poly, out, &height)
                                                : NavDetailHeight(tile, poly, out, &height);
    if (result == kNavSuccess)
        out[1] = height;
    else if ((tile->header->flags & kNavTileFlagHeightMesh) != 0 &&
             NavPolygonFanHeight(tile, poly, out, &height))
        out[1] = height;
}

#if defined(__SSE2__)
// Closest surface points of the four polygons of a dtPolyGroup at once, lane k holding polygon
// 4 group + k: NavClosestGroundPoint's points without a height provider, lane for lane its
// arithmetic. Answers the mask of the lanes worked out: the group's lanes whose point lies over one
// of their detail triangles; the others are left to NavClosestGroundPoint.
struct NavGroundPoints4
{
    __m128 x, y, z;
};
static inline unsigned NavClosestGroundPoints4(const dtMeshTile* tile, uint32_t group, const float* position,
                                               NavGroundPoints4* out)
{
    constexpr int kLanes = dtPolyGroup::kLanes;
    const dtPolyGroup& g = tile->polyGroups[group];
    // The four polygons' vertex lanes turned to vertex k of each polygon in X[k] and Z[k] (a lane past the
    // tile's last polygon takes the last one's: its answer is left out).
    const uint32_t last = tile->polyCount - 1;
    __m128 X[kLanes], Z[kLanes];
    for (uint32_t k = 0, p = group * kLanes; k < kLanes; ++k, ++p)
    {
        const dtPolyEdges& lanes = tile->polyEdges[p < last ? p : last];
        X[k] = _mm_load_ps(lanes.x);
        Z[k] = _mm_load_ps(lanes.z);
    }
    _MM_TRANSPOSE4_PS(X[0], X[1], X[2], X[3]);
    _MM_TRANSPOSE4_PS(Z[0], Z[1], Z[2], Z[3]);
    const __m128i n = _mm_load_si128(reinterpret_cast<const __m128i*>(g.vertCount));
    const __m128 px = _mm_set1_ps(position[0]), pz = _mm_set1_ps(position[2]);
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    // A position beyond the lanes' z range crosses none of their edges: outside all four (the
    // crossing count compares z only, so this is exact).
    const bool crossings = !(position[2] < g.minZ) && position[2] < g.maxZ;
    __m128 inside = zero, nearest = zero, nearX = zero, nearZ = zero;
    for (uint32_t e = 0; e < g.edgeCount; ++e)
    {
        // Every lane worked out has three vertices or more, so only edge 3 may be missing from one;
        // the other lanes' answers are left out whatever they are.
        const __m128 counts = e < 3 ? _mm_castsi128_ps(_mm_set1_epi32(-1))
                                    : _mm_castsi128_ps(_mm_cmpgt_epi32(n, _mm_set1_epi32(3)));
        const __m128 ax = X[e], az = Z[e];
        const __m128 bx = X[(e + 1) % kLanes], bz = Z[(e + 1) % kLanes];
        if (crossings)
        {
            const __m128 crossX = _mm_add_ps(
                _mm_div_ps(_mm_mul_ps(_mm_sub_ps(ax, bx), _mm_sub_ps(pz, bz)), _mm_sub_ps(az, bz)), bx);
            const __m128 crosses =
                _mm_and_ps(_mm_xor_ps(_mm_cmpgt_ps(bz, pz), _mm_cmpgt_ps(az, pz)), _mm_cmplt_ps(px, crossX));
            inside = _mm_xor_ps(inside, _mm_and_ps(crosses, counts));
        }
        const __m128 dx = _mm_sub_ps(bx, ax), dz = _mm_sub_ps(bz, az);
        const __m128 d = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dz, dz));
        const __m128 along =
            _mm_add_ps(_mm_mul_ps(dx, _mm_sub_ps(px, ax)), _mm_mul_ps(dz, _mm_sub_ps(pz, az)));
        // The clamps as a maximum and a minimum, each giving its second operand when its comparison
        // fails: the edge-by-edge pass's selects (a NaN stays a NaN, -0 stays -0), two steps sooner.
        const __m128 t =
            _mm_min_ps(one, _mm_max_ps(zero, _mm_and_ps(_mm_cmpgt_ps(d, zero), _mm_div_ps(along, d))));
        // The point on the edge, Lerp's a + (b - a) t.
        const __m128 cx = _mm_add_ps(ax, _mm_mul_ps(t, dx)), cz = _mm_add_ps(az, _mm_mul_ps(t, dz));
        const __m128 rx = _mm_sub_ps(cx, px), rz = _mm_sub_ps(cz, pz);
        const __m128 distance = _mm_add_ps(_mm_mul_ps(rx, rx), _mm_mul_ps(rz, rz));
        if (e == 0)
        {
            nearest = distance;
            nearX = cx;
            nearZ = cz;
            continue;
        }
        // The first nearest edge: a later one only when strictly nearer.
        const __m128 take = _mm_and_ps(counts, _mm_cmplt_ps(distance, nearest));
        nearest = _mm_or_ps(_mm_and_ps(take, distance), _mm_andnot_ps(take, nearest));
        nearX = _mm_or_ps(_mm_and_ps(take, cx), _mm_andnot_ps(take, nearX));
        nearZ = _mm_or_ps(_mm_and_ps(take, cz), _mm_andnot_ps(take, nearZ));
    }
    // Inside: the position itself (outside the z range no lane is).
    __m128 qx = nearX, qz = nearZ;
    if (crossings)
    {
        qx = _mm_or_ps(_mm_and_ps(inside, px), _mm_andnot_ps(inside, nearX));
        qz = _mm_or_ps(_mm_and_ps(inside, pz), _mm_andnot_ps(inside, nearZ));
    }

    // The first detail triangle of each lane that holds the point gives its height.
    const __m128 eps = _mm_set1_ps(-1e-4f), limit = _mm_set1_ps(1.0f + 1e-4f);
    __m128 found = zero, height = zero;
    const float* slot = tile->groupSlots + g.firstSlot;
    for (uint32_t s = 0; s < g.slotCount; ++s, slot += dtPolyGroup::kSlotFloats)
    {
        const auto T = [slot](int i) { return _mm_load_ps(slot + i * kLanes); };
        const __m128 ap0 = _mm_sub_ps(qx, T(0)), ap2 = _mm_sub_ps(qz, T(2));
        const __m128 cp = _mm_add_ps(_mm_mul_ps(T(3), ap0), _mm_mul_ps(T(4), ap2));
        const __m128 bp = _mm_add_ps(_mm_mul_ps(T(5), ap0), _mm_mul_ps(T(6), ap2));
        const __m128 u = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(T(9), cp), _mm_mul_ps(T(8), bp)), T(10));
        const __m128 v = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(T(7), bp), _mm_mul_ps(T(8), cp)), T(10));
        const __m128 holds = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(u, eps), _mm_cmpge_ps(v, eps)),
                                        _mm_cmple_ps(_mm_add_ps(u, v), limit));
        const __m128 h = _mm_add_ps(_mm_add_ps(T(1), _mm_mul_ps(T(11), u)), _mm_mul_ps(T(12), v));
        if (s == 0)
        {
            found = holds;
            height = _mm_and_ps(holds, h);
            continue;
        }
        const __m128 take = _mm_andnot_ps(found, holds);
        height = _mm_or_ps(_mm_and_ps(take, h), _mm_andnot_ps(take, height));
        found = _mm_or_ps(found, take);
    }
    out->x = qx;
    out->y = height;
    out->z = qz;
    return g.lanes & unsigned(_mm_movemask_ps(found));
}
#endif

// A search's point along a portal, as the parameter t of its nearest point, kept within 0.05..0.95:
// t < 0.05 ? 0.05 : (t > 0.95 ? 0.95 : t), a NaN passed on. Which side a point falls on is a coin
// toss, so it is a minimum and a maximum (each gives its second operand when its comparison fails)
// instead of branches.
inline float NavPortalParameter(float t)
{
#if defined(__SSE2__)
    return _mm_cvtss_f32(_mm_max_ss(_mm_set_ss(0.05f), _mm_min_ss(_mm_set_ss(0.95f), _mm_set_ss(t))));
#else
    return t < 0.05f ? 0.05f : (t > 0.95f ? 0.95f : t);
#endif
}

// A search's point on the portal from left to right nearest to `position`, its parameter kept within
// 0.05..0.95 (NavPortalParameter); left itself on a portal shorter than 0.01.
inline void NavPortalPoint(const float* left, const float* right, const float* position, float* out)
{
    const float d[3] = {right[0] - left[0], right[1] - left[1], right[2] - left[2]};
    const float len2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    if (len2 > 0.0001f)
    {
        const float rel[3] = {position[0] - left[0], position[1] - left[1], position[2] - left[2]};
        const float t = NavPortalParameter((rel[0] * d[0] + rel[1] * d[1] + rel[2] * d[2]) / len2);
        NavGeometry::Lerp(out, left, right, t);
    }
    else
    {
        NavGeometry::Copy(out, left);
    }
}

// Four edges' portal points and their distances, lane e for edge e (NavEdgePortalPoints4 below,
// where the four-lane helpers are built).
struct NavPortalPoints4
{
    alignas(16) float x[4];
    alignas(16) float y[4];
    alignas(16) float z[4];
    alignas(16) float distance[4];
};

#if defined(__SSE2__)
// NavPortalPoint on every whole edge of a ground polygon of up to dtPolyEdges::kLanes vertices at once,
// lane e for edge e (vertex e to the next), with the distance from `position` to each point
// (NavGeometry::Distance(point, position)); lane for lane the arithmetic of the single edge, so both
// give the same bits, the vertices and each edge's squared length read from the polygon's prepared
// lanes (dtPolyEdges) of the tile's polygon `local` (its handle's polygon bits, which the search has at
// hand sooner than the record's offset). A search expanding a polygon takes each new neighbour's point
// from its lane.
static inline void NavEdgePortalPoints4(const dtMeshTile* tile, uint32_t local, int vertCount,
                                        const float* position, NavPortalPoints4* out)
{
    const dtPolyEdges& edges = tile->polyEdges[local];
    const __m128 ax = _mm_load_ps(edges.x), ay = _mm_load_ps(edges.y), az = _mm_load_ps(edges.z);
    const __m128 bx = _mm_shuffle_ps(ax, ax, _MM_SHUFFLE(0, 3, 2, 1));
    const __m128 by = _mm_shuffle_ps(ay, ay, _MM_SHUFFLE(0, 3, 2, 1));
    const __m128 bz = _mm_shuffle_ps(az, az, _MM_SHUFFLE(0, 3, 2, 1));
    const __m128 px = _mm_set1_ps(position[0]), py = _mm_set1_ps(position[1]), pz = _mm_set1_ps(position[2]);
    const __m128 dx = _mm_sub_ps(bx, ax), dy = _mm_sub_ps(by, ay), dz = _mm_sub_ps(bz, az);
    const __m128 len2 = _mm_load_ps(edges.length2);
    const __m128 rx = _mm_sub_ps(px, ax), ry = _mm_sub_ps(py, ay), rz = _mm_sub_ps(pz, az);
    const __m128 along = _mm_add_ps(_mm_add_ps(_mm_mul_ps(rx, dx), _mm_mul_ps(ry, dy)), _mm_mul_ps(rz, dz));
    // NavPortalParameter lane by lane (an empty lane's NaN is dropped below).
    const __m128 t = _mm_max_ps(_mm_set1_ps(0.05f), _mm_min_ps(_mm_set1_ps(0.95f), _mm_div_ps(along, len2)));
    __m128 qx = _mm_add_ps(ax, _mm_mul_ps(dx, t));
    __m128 qy = _mm_add_ps(ay, _mm_mul_ps(dy, t));
    __m128 qz = _mm_add_ps(az, _mm_mul_ps(dz, t));
    // The point of an edge not longer than 0.01 is its first vertex; the polygon's edges seldom are, and
    // the lanes past its last edge (a triangle's fourth) are never asked for.
    const __m128 spans = _mm_cmpgt_ps(len2, _mm_set1_ps(0.0001f));
    const int real = (1 << vertCount) - 1;
    if ((_mm_movemask_ps(spans) & real) != real)
    {
        const auto pick = [spans](__m128 lerp, __m128 a)
        { return _mm_or_ps(_mm_and_ps(spans, lerp), _mm_andnot_ps(spans, a)); };
        qx = pick(qx, ax);
        qy = pick(qy, ay);
        qz = pick(qz, az);
    }
    const __m128 ex = _mm_sub_ps(px, qx), ey = _mm_sub_ps(py, qy), ez = _mm_sub_ps(pz, qz);
    _mm_store_ps(out->x, qx);
    _mm_store_ps(out->y, qy);
    _mm_store_ps(out->z, qz);
    _mm_store_ps(out->distance, _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(ex, ex), _mm_mul_ps(ey, ey)),
                                                       _mm_mul_ps(ez, ez))));
}
#endif

// Whether NavLinkPortal gives `link` (one of a ground polygon's own links to a ground polygon) the whole
// edge.
[[nodiscard]] inline bool NavLinkIsWholeEdge(const dtPolyLink& link)
{
    return link.side == kNavNoSide || (link.portalMin == 0 && link.portalMax == 255);
}

// Portal of `link`, one of fromPoly's own links, to the polygon toPoly: the shared part of the edge
// (a point for a connection).
static inline dtResult NavLinkPortal(const dtMeshTile* fromTile, const dtPolygon* fromPoly,
                                     dtPolyHandle fromHandle, const dtPolyLink& link,
                                     const dtMeshTile* toTile, const dtPolygon* toPoly, float* outLeft,
                                     float* outRight)
{
    if (fromPoly->isOffMesh())
    {
        NavGeometry::Copy(outLeft, NavPolyVertex(fromTile, fromPoly, link.edge));
        NavGeometry::Copy(outRight, outLeft);
        return kNavSuccess;
    }
    if (toPoly->isOffMesh())
    {
        for (uint32_t l = toPoly->firstLink; l != kNavNullLink; l = toTile->links[l].next)
        {
            if (toTile->links[l].target == fromHandle)
            {
                NavGeometry::Copy(outLeft, NavPolyVertex(toTile, toPoly, toTile->links[l].edge));
                NavGeometry::Copy(outRight, outLeft);
                return kNavSuccess;
            }
        }
        return kNavFailure | kNavInvalidParam;
    }
    const int edge = link.edge;
    const float* v0 = NavPolyVertex(fromTile, fromPoly, edge);
    // The edge's end vertex: the next one, vertex 0 after the last. A division would sit on the way to
    // the neighbour's total, and a branch on the edge number mispredicts: the wrap is a mask, and only
    // an edge number past the polygon's vertices (never in a valid tile) still divides.
    const int n = fromPoly->vertCount;
    const int next = (edge + 1) & -int(edge + 1 != n);
    const float* v1 = NavPolyVertex(fromTile, fromPoly, next < n ? next : next % n);
    NavGeometry::Copy(outLeft, v0);
    NavGeometry::Copy(outRight, v1);
    if (!NavLinkIsWholeEdge(link))
    {
        const float s = 1.0f / 255.0f;
        float tmin = link.portalMin * s;
        float tmax = link.portalMax * s;
        tmin = tmin > 0.0f ? tmin : 0.0f;
        tmax = tmax < 1.0f ? tmax : 1.0f;
        NavGeometry::Lerp(outLeft, v0, v1, tmin);
        NavGeometry::Lerp(outRight, v0, v1, tmax);
    }
    return kNavSuccess;
}
