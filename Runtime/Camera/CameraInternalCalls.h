#pragma once
// The internal calls of the scripting API's Camera and RenderTexture: the main camera and
// the enabled ones, projection, viewport, clearing and layer settings, and the conversions
// between world, screen (pixels, origin bottom left) and viewport (0..1) points, whose z is
// the distance in front of the camera. Conventions as the mesh calls
// (Runtime/Filters/MeshInternalCalls.h): booleans as int32, value types by address.

#include "Runtime/Mono/InternalCallRegistration.h"

namespace Zemra
{
// Hands the list to AddEngineInternalCallList: the area's start-up step at the game-code
// level, so the calls are in place before the script runtime starts.
void AddCameraInternalCalls();
} // namespace Zemra
