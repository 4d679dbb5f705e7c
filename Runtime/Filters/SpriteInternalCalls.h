#pragma once
// The internal calls of the scripting API's Sprite, SpriteRenderer and Sprites.DataUtility:
// a sprite's rectangles, border, scale and texture, the renderer's sprite and colour, and
// the UV rectangles and padding widgets lay sprites out with. Conventions as the mesh
// calls (MeshInternalCalls.h); value results by value, value outputs through an address.

#include "Runtime/Mono/InternalCallRegistration.h"

namespace Zemra
{
// Hands the list to AddEngineInternalCallList: the area's start-up step at the game-code
// level, so the calls are in place before the script runtime starts.
void AddSpriteInternalCalls();
} // namespace Zemra
