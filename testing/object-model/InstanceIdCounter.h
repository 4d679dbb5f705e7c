#pragma once
// Puts the running object model's run-time ID counter at a chosen value (the next object takes
// the value minus two), for fixtures whose start-up already made objects and whose tests name
// the IDs they expect. Nothing outside a run.

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectModelState.h"

inline void SetRunTimeInstanceIdCounter(int32_t value)
{
    ObjectTableLock lock;
    if (ObjectModelState* state = FindObjectModelState())
        state->instanceIdCounter = value;
}
