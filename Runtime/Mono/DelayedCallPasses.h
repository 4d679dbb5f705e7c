#pragma once
// The frame's delayed-call passes, which resume coroutines and run Invoke calls, lazy
// Starts and delayed destruction, added to the per-frame hook table:
//   EarlyUpdate  mask 4  (start of frame, after the input update)
//   FixedUpdate  mask 1  (after each fixed step's behaviours)
//   Update       mask 2  (after the behaviours' Update)
//   LateUpdate   mask 2  (after LateUpdate)
//   PostRender   mask 32 (end of frame, after rendering)
// Each must run after the behaviour pass of its stage, so the player loop adds its own
// hooks of those stages first (the scripting step runs at the game-code level, after the
// game code's own steps).

namespace Zemra
{
void AddDelayedCallFrameHooks();
void RemoveDelayedCallFrameHooks();
} // namespace Zemra
