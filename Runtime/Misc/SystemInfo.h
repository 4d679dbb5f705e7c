#pragma once
// What the process learns about the machine it runs on.

#include <cstdint>

// The number of processors online, at least 1.
int32_t GetProcessorCount();
