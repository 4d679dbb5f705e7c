#pragma once
// The internal calls of the scripting API's MeshFilter, Mesh and Renderer: the native side
// of every widget's draw call (the toolkit builds a mesh, hands it to a filter and draws it
// with a renderer). Conventions as the object model's calls: `this` and object arguments as
// wrappers, booleans as int32, arrays as script arrays (a null array counts as empty).

#include "Runtime/Mono/InternalCallRegistration.h"

#include <cstddef>

namespace Zemra
{
const EngineInternalCall* GetMeshInternalCalls(size_t& count);
// Hands the list to AddEngineInternalCallList: the area's start-up step at the game-code
// level, so the calls are in place before the script runtime starts.
void AddMeshInternalCalls();
} // namespace Zemra
