#pragma once
// Two published hash functions: MurmurHash2A (under the engine's name MurmurHash2)
// and MurmurHash64A.

#include <cstdint>

uint32_t MurmurHash2(const void* data, int32_t length, uint32_t seed);
uint64_t MurmurHash64A(const void* data, int32_t length, uint64_t seed);
