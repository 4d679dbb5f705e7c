#pragma once
// The internal calls of the scripting API's Texture and Texture2D: sizes, textures made for
// script objects, the shared white texture, pixel access, and the texture of a WWW download.
// Conventions as the mesh calls (Runtime/Filters/MeshInternalCalls.h): wrappers for objects
// (a dead `this` raises NullReferenceException), booleans as int32, value types by address.

#include "Runtime/Mono/InternalCallRegistration.h"

// Hands the list to AddEngineInternalCallList: the area's start-up step at the game-code
// level, so the calls are in place before the script runtime starts.
void AddTextureInternalCalls();
