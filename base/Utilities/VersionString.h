#pragma once
// Packed version numbers, so that newer engine version strings compare greater.

#include <cstdint>

// "4.6.6f2" packs as 0x04668002; the empty text as 0.
uint32_t PackVersionString(const char* text);
