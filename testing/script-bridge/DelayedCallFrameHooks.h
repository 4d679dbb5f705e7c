#pragma once
// Test support: the player loop's delayed-call passes (coroutines, Invoke calls, lazy
// Starts, delayed destruction) as per-frame hooks, so the bridge's tests drive whole
// frames without the player above them:
//   EarlyUpdate  mask 4  (start of frame, after the input update)
//   FixedUpdate  mask 1  (after each fixed step's behaviours)
//   Update       mask 2  (after the behaviours' Update)
//   LateUpdate   mask 2  (after LateUpdate)
//   EndOfFrame   mask 32 (end of frame, after rendering)
// Each runs after the behaviour pass of its stage, as in the player loop.

namespace Zemra
{
void AddDelayedCallFrameHooks();
void RemoveDelayedCallFrameHooks();
} // namespace Zemra
