#pragma once

namespace Zemra
{
// The terrain module: the TerrainData and TerrainCollider classes (with the physics components).
void RegisterTerrainStartup();
} // namespace Zemra
