#pragma once

namespace Zemra
{
// The terrain module: the TerrainData, Tree and TerrainCollider classes (with the physics
// components), the terrain manager and the internal calls of terrains.
void RegisterTerrainStartup();
} // namespace Zemra
