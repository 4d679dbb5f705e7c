#pragma once
// The scripting side of the legacy networking: the internal calls of the engine API's Network
// (a server's start, a client's connection, the peer type, the connected players, the
// disconnection) and MasterServer (a host's registration, the host-list query and the rows it
// brought, field by field) classes, each reaching the game managers in slots 13 and 14. Strings
// as script strings, booleans as int32; without the manager a call does nothing and answers 0
// (or the connection error "-3, incorrect parameters").

#include "Runtime/Mono/InternalCallRegistration.h"

#include <cstddef>

namespace Zemra
{
const EngineInternalCall* GetNetworkInternalCalls(size_t& count);
// Hands the list to AddEngineInternalCallList (the area's game-code step, before the script
// runtime starts).
void AddNetworkInternalCalls();
} // namespace Zemra
