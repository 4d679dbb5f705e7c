#pragma once

namespace Zemra
{
// The navigation module: the NavMesh asset, the settings and layers managers, agents, obstacles
// and off-mesh links; the settings class starts the navigation manager and its frame hook.
void RegisterNavMeshStartup();
} // namespace Zemra
