#pragma once
// The internal calls of the scripting API's UI classes that live in this area (CanvasGroup's
// flags). Conventions as the object model's calls: booleans as int32.

namespace Zemra
{
// Hands the list to AddEngineInternalCallList: the area's start-up step at the game-code
// level, so the calls are in place before the script runtime starts.
void AddUIInternalCalls();
} // namespace Zemra
