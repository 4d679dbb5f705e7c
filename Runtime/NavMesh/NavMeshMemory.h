#pragma once

#include <cstddef>

// All memory of the navigation core: 16-byte aligned (or more where asked), under the navigation
// label. Every function answers null on failure instead of reporting out of memory, so callers can
// return a result word.
void* NavAllocate(size_t size);
// alignment: a power of two of at least 16.
void* NavAllocateAligned(size_t size, size_t alignment);
void* NavReallocate(void* pointer, size_t size);
void NavFree(void* pointer);
