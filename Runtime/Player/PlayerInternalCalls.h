#pragma once
// The player's internal calls: cloning (the scripts' Instantiate), keeping an object across
// level loads, and the quit request. Handed to the bridge's table by a start-up step of the
// player at the game-code level, before the scripting start-up registers the table.

#include <cstddef>

struct EngineInternalCall;

const EngineInternalCall* GetPlayerInternalCalls(size_t& count);
// Hands the list, and the device layer's list, to the bridge for this run (later calls in the run
// change nothing).
void AddPlayerInternalCalls();
// Registers the start-up step that hands the lists in.
void RegisterPlayerInternalCallsStartup();
