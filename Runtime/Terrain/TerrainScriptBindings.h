#pragma once
// The internal calls of the scripting API's TerrainData and TerrainCollider.

namespace Zemra
{
void AddTerrainInternalCalls();
} // namespace Zemra
