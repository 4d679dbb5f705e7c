#pragma once
// The platform's monotonic clock, behind a source that tests can replace.

#include <cstdint>

// Nanoseconds from an arbitrary fixed origin; never goes backwards.
using MonotonicClockSource = uint64_t (*)();

uint64_t GetMonotonicNanoseconds();
// Seconds since the first call of this function (the first call fixes the origin).
double GetTimeSinceStartup();

// Replaces the clock source (null restores CLOCK_MONOTONIC) and forgets the origin.
void SetMonotonicClockSourceForTests(MonotonicClockSource source);
