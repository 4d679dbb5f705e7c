#pragma once
// The scripting side of navigation: the internal calls of the engine API's NavMeshAgent
// (destination, stopping distance, remaining distance, path state, stop and resume, warp),
// each reaching the agent's own operation. Value types by address, booleans as int32, `this`
// as a wrapper (a dead `this` raises NullReferenceException).

#include "Runtime/Mono/InternalCallRegistration.h"

#include <cstddef>

namespace Zemra
{
const EngineInternalCall* GetNavMeshInternalCalls(size_t& count);
// Hands the list to AddEngineInternalCallList: the area's start-up step at the game-code
// level, so the calls are in place before the script runtime starts.
void AddNavMeshInternalCalls();
} // namespace Zemra
