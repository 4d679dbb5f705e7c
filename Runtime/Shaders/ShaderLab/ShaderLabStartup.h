#pragma once
// Start-up and shutdown of the shader system's process-wide objects: the global property
// sheet, the default texture slots, the global maximum LOD and the name tables. Both run
// at the graphics level, after the device exists.

namespace ShaderLab
{
// Does its work on the first call only; every Shader construction may call it.
void InitializeShaderLab();
// Releases the global sheet, the default slots and the name tables. The first-call flag
// stays set: the global sheet stays absent for the rest of the process.
void CleanupShaderLab();
// Releases the property-name and keyword tables and empties the tag table.
void ClearNameTables();
// Test support: cleans up and forgets that InitializeShaderLab ran.
void ResetShaderLabForTests();
} // namespace ShaderLab
