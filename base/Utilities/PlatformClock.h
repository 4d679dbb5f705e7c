#pragma once
// The platform's monotonic clock, behind a replaceable source: CLOCK_MONOTONIC unless the
// player is started on another clock (its option `PlayerStartupOptions::clock`, e.g. the
// shell's manual clock, which steps 1/60 s per refresh) or a test drives its own.

#include <cstdint>

// Nanoseconds from an arbitrary fixed origin; never goes backwards.
using MonotonicClockSource = uint64_t (*)();

uint64_t GetMonotonicNanoseconds();
// Seconds since the first call of this function (the first call fixes the origin).
double GetTimeSinceStartup();

// Replaces the clock source (null restores CLOCK_MONOTONIC) and forgets the origin. Main
// thread, while no other thread reads the clock.
void SetMonotonicClockSource(MonotonicClockSource source);
// False while CLOCK_MONOTONIC is read.
[[nodiscard]] bool HasMonotonicClockSource();
