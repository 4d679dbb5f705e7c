#pragma once

// Closest point and height on a ground polygon, shared by the point queries and the path search.
// Inline: a search asks for both for every polygon it reaches.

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
inline void NavClosestPointInPolygon2D(const dtMeshTile* tile, const dtPolygon* poly, const float* position,
                                       float* out)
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
inline dtResult NavDetailHeight(const dtMeshTile* tile, const dtPolygon* poly, const float* position,
                                float* outHeight)
{
    if ((tile->header->flags & kNavTileFlagHeightMesh) != 0)
        return kNavFailure;
    const dtDetailSubMesh& sub = tile->detailMeshes[poly - tile->polys];
    if (sub.triCount == 0)
        return kNavFailure | kNavInvalidParam;
    for (int t = 0; t < sub.triCount; ++t)
    {
        const dtDetailTriangle& tri = tile->detailTris[sub.triBase + t];
        const float* v[3];
        for (int k = 0; k < 3; ++k)
        {
            v[k] = tri.v[k] < poly->vertCount
                       ? NavPolyVertex(tile, poly, tri.v[k])
                       : &tile->detailVerts[(sub.vertBase + tri.v[k] - poly->vertCount) * 3];
        }
        if (NavGeometry::heightOnTriangle(position, v[0], v[1], v[2], outHeight))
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
inline void NavClosestGroundPoint(const dtHeightQuery* provider, const dtMeshTile* tile,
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
