#pragma once
// The internal calls of the scripting API's Camera, Light, RenderTexture and Bounds: the main
// camera and the enabled ones, projection, viewport, clearing, layer and event-layer settings,
// the target texture, and the conversions between world, screen (pixels, origin bottom left)
// and viewport (0..1) points, whose z is the distance in front of the camera; a light's
// colour; a box's containment, distance and ray tests. Conventions as the mesh calls
// (Runtime/Filters/MeshInternalCalls.h): booleans as int32, value types by address.

#include "Runtime/Mono/InternalCallRegistration.h"

namespace Zemra
{
// Hands the list to AddEngineInternalCallList: the area's start-up step at the game-code
// level, so the calls are in place before the script runtime starts.
void AddCameraInternalCalls();
} // namespace Zemra
