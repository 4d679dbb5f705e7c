#pragma once
// Start-up of the mesh area: Mesh, MeshRenderer and MeshFilter with their internal calls, and
// the rendering area's start-up below them.

namespace Zemra
{
void RegisterFiltersStartup();
} // namespace Zemra
