#pragma once
// Cutting moving obstacles out of a tile: each obstacle box, grown by the agent's size, becomes a
// convex hull that is subtracted from the tile's ground polygons; the rest is rebuilt into convex
// polygons and written as a new tile block that takes the old tile's slot.

#include "Runtime/NavMesh/NavMesh.h"

#include <cstdint>
#include <vector>

// Most polygons a carved tile may hold.
constexpr int kCarveMaxPolys = 4096;

// A convex hull: planes (nx, ny, nz, d); p is inside a plane when n.p + d <= 0.
struct CarveHull
{
    std::vector<float> planes;
    int PlaneCount() const { return int(planes.size() / 4); }
};

// The hull of one obstacle box in tile-centred coordinates (world minus `centre`), grown by the
// agent radius sideways and the agent height downwards; false for a box with a degenerate axis.
// transform: 16 floats, columns 0-2 the box axes (with scale), column 3 its centre; halfExtents: 3;
// bounds: the box's world min then max.
[[nodiscard]] bool BuildCarveHull(const float* transform, const float* halfExtents, const float* bounds,
                                  const float* centre, float agentRadius, float agentHeight, CarveHull& out);

// Cuts `count` obstacles (parallel arrays: 16, 3 and 6 floats each) out of the tile and swaps the
// carved block into its slot. Nothing when count is 0 or the slot holds no tile.
void carveTile(const dtMeshTile* tile, dtNavMesh* mesh, int count, const float* transforms,
               const float* halfExtents, const float* bounds);
