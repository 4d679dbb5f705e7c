#pragma once
// The bridge's internal calls of the engine's static services: time, input, random numbers,
// the debug log, layer names, the immediate GUI's copy buffer, the application's state and
// folders, the active colour space, and the math helpers of quaternions and matrices. They
// join the bridge's own list (RegisterEngineInternalCalls).

#include "Runtime/Mono/InternalCallRegistration.h"

#include <cstddef>
#include <cstdint>

struct EngineInternalCallList
{
    const EngineInternalCall* entries;
    size_t count;
};
EngineInternalCallList GetEngineServiceInternalCalls();

// The scripts' random-number generator (xorshift-128 over four 32-bit words, main thread only).
namespace ScriptRandom
{
void Seed(uint32_t seed);
uint32_t Next();
// (next & 0x7FFFFF) x 1.1920930e-7: 0 to 1, both ends included.
float NextFloat01();
// [min, max) for min < max; (max, min] counted down from min for min > max; min when equal.
int32_t RangeInt(int32_t min, int32_t max);
float RangeFloat(float min, float max);
} // namespace ScriptRandom
