#pragma once
// The fixed table of start-up and clean-up pairs through which engine units set up
// their static data at a defined point of the player's start-up instead of during
// static construction.

#include <cstdint>

using StaticCallback = void (*)();

constexpr int kMaxStaticCallbacks = 40;

// Appends an entry. owner is the registering unit's registration object and is not
// stored. Answers false and logs when the table is full.
bool RegisterStaticCallback(const void* owner, StaticCallback initialize, StaticCallback cleanup,
                            int32_t order);
// Sorts by order (equal orders keep their registration order) and calls every
// initializer; entries registered by an initializer are run too.
void RunStaticInitializers();
// Calls every clean-up from the last entry to the first.
void RunStaticCleanups();
int GetStaticCallbackCount();
// Empties the table (tests).
void ClearStaticCallbacksForTests();
