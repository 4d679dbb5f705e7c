#pragma once
// Start-up and shutdown of the shader system's process-wide objects: the global property
// sheet, the default texture slots, the global maximum LOD and the name tables. Both run
// at the graphics level, after the device exists.

namespace ShaderLab
{
// Does its work on the first call after start or clean-up; every Shader construction may
// call it.
void InitializeShaderLab();
// Releases the global sheet, the default slots and the name tables; the next
// InitializeShaderLab makes them anew (a second start in the same process).
void CleanupShaderLab();
// Releases the property-name and keyword tables and empties the tag table.
void ClearNameTables();
} // namespace ShaderLab
