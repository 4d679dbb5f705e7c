#pragma once
// Fuzz entries of the shader system's readers of outside bytes. Each takes any bytes and
// must neither crash nor leak; they answer 0.

#include <cstddef>
#include <cstdint>

// Shader text: parse and build a runtime shader on the current device (or none), with the
// shader system started by the caller (RegisterShaderStartup).
int FuzzShaderText(const uint8_t* data, size_t size);
// A material's saved properties as stored (three maps of named values), with the property names'
// area started by the caller (StartPropertyNamesOnce in a fuzz target's own process).
int FuzzSavedPropertySheet(const uint8_t* data, size_t size);
// Once per process, for a fuzz target's own process: starts the graphics device area's state,
// where property names go, to the end of the process.
void StartPropertyNamesOnce();
