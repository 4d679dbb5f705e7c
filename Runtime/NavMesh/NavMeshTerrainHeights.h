#pragma once
// Where the navigation mesh's height query gets terrain heights: a slot the terrain module fills
// when it starts (navigation cannot reach terrain code), kept by the navigation manager (from the
// navigation settings class's start-up to its clean-up; outside, setting it changes nothing).
// Empty: listed terrains give no heights.

#include "base/Math/Vector3.h"

class Object;

namespace Zemra
{
// The height of the terrain asset at a world position, for a terrain standing at
// terrainPosition; false for an object that is not terrain data or a position off the terrain.
using TerrainHeightSampler = bool (*)(Object* terrainData, const Vector3f& terrainPosition,
                                      const Vector3f& worldPosition, float& outHeight);

void SetTerrainHeightSampler(TerrainHeightSampler sampler);
TerrainHeightSampler GetTerrainHeightSampler();
} // namespace Zemra
