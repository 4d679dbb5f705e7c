#pragma once
// The internal calls of the scripting API's Shader and Material: shaders found by name,
// property names as IDs, materials made for script objects and their shader, colours,
// floats, textures with their placement, render queue and keywords. Conventions as the
// object model's calls: `this` and object arguments as wrappers (a dead `this` raises
// NullReferenceException), booleans as int32, value types by address.

#include "Runtime/Mono/InternalCallRegistration.h"

namespace zrt
{
class String;
}

// A script string as a shader property ID: -1 for null; any other text, the empty one too,
// is registered by name. (Shader.PropertyToID and the material calls by name answer -1 for
// the empty name before asking.)
int32_t ScriptingStringToShaderPropertyID(zrt::String* name);

namespace Zemra
{
// Hands the list to AddEngineInternalCallList: the area's start-up step at the game-code
// level, so the calls are in place before the script runtime starts.
void AddShaderInternalCalls();
} // namespace Zemra
