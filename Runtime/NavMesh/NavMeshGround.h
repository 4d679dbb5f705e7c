#pragma once

// Closest point and height on a ground polygon, shared by the point queries and the path search.
// A search asks for both for every polygon it reaches: the larger helpers are static, so that each
// source has a copy of its own that the compiler inlines where it is called once.

#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshGeometry.h"
#include "Runtime/NavMesh/NavMeshQuery.h"

inline const float* NavPolyVertex(const dtMeshTile* tile, const dtPolygon* poly, int k)
{
    return &tile->verts[poly->verts[k] * 3];
}

// `position` itself when it lies inside the polygon seen from above, else the nearest point on the
// polygon's edges (the first nearest edge on a tie; height not adjusted). One pass over the edges
// makes both the crossing count and the distances.
static inline void NavClosestPointInPolygon2D(const dtMeshTile* tile, const dtPolygon* poly,
                                              const float* position, float* out)
{
    const int n = poly->vertCount;
    const float px = position[0], pz = position[2];
    bool inside = false;
    int nearest = 0;
    float nearestDistance = 0.0f, nearestT = 0.0f;
    const float* a = NavPolyVertex(tile, poly, 0);
    for (int e = 0; e < n; ++e)
    {
        const float* b = NavPolyVertex(tile, poly, e + 1 < n ? e + 1 : 0);
        // Crossing count along x, odd when the point is inside (edge taken from its end b).
        if (((b[2] > pz) != (a[2] > pz)) && (px < (a[0] - b[0]) * (pz - b[2]) / (a[2] - b[2]) + b[0]))
            inside = !inside;
        float t;
        const float d = NavGeometry::distanceToSegment2D(position, a, b, &t);
        if (e == 0 || d < nearestDistance)
        {
            nearest = e;
            nearestDistance = d;
            nearestT = t;
        }
        a = b;
    }
    if (inside)
        NavGeometry::Copy(out, position);
    else
        NavGeometry::Lerp(out, NavPolyVertex(tile, poly, nearest),
                          NavPolyVertex(tile, poly, nearest + 1 < n ? nearest + 1 : 0), nearestT);
}

// Height of the detail triangle under `position`; fails on a height-mesh tile, on a polygon without
// detail triangles and when the point is over none of them.
static inline dtResult NavDetailHeight(const dtMeshTile* tile, const dtPolygon* poly, const float* position,
                                       float* outHeight)
{
    if ((tile->header->flags & kNavTileFlagHeightMesh) != 0)
        return kNavFailure;
    const dtPreparedDetail& detail = tile->preparedDetail[poly - tile->polys];
    if (detail.triCount == 0)
        return kNavFailure | kNavInvalidParam;
    const float* tris = tile->preparedTris + detail.first;
    for (uint32_t t = 0; t < detail.triCount; ++t)
    {
        if (NavGeometry::heightOnPreparedTriangle(position, tris + t * NavGeometry::kPreparedTriangleFloats,
                                                  outHeight))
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
    const float* v1 = NavPolyVertex(fromTile, fromPoly, (edge + 1) % fromPoly->vertCount);
    NavGeometry::Copy(outLeft, v0);
    NavGeometry::Copy(outRight, v1);
    if (link.side != kNavNoSide && !(link.portalMin == 0 && link.portalMax == 255))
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
