#pragma once
// The guild screen lives beside the hall in "2_Hall" but in a library above the lobby: it
// sets itself here when it wakes, and the hall hands it every guild reply (MainID 1001 to
// 1015). Main thread only.

#include "game/Net/Response.h"

namespace HallClubRelay
{
void Set(IExtensionResponse* club);
// Only if `club` is still the one set.
void Remove(IExtensionResponse* club);
// Null while no guild screen lives.
IExtensionResponse* Get();
} // namespace HallClubRelay
