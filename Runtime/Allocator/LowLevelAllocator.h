#pragma once
// The layer under the default allocator, the dynamic heap and the stack allocator:
// the C library's malloc family with a 16-byte header in front of each block whose
// first 32-bit word holds the requested size (low 32 bits). Blocks are 16-byte
// aligned.

#include <cstddef>
#include <cstdint>
#include <cstring>

class LowLevelAllocator
{
public:
    static void* Malloc(size_t size);
    // Zero-filled; null when count x size overflows.
    static void* Calloc(size_t count, size_t size);
    static void* Realloc(void* pointer, size_t size);
    static void Free(void* pointer);
    // The size recorded in a block's header: what Malloc, Calloc or Realloc was asked for.
    static size_t GetSize(const void* pointer)
    {
        uint32_t word;
        std::memcpy(&word, static_cast<const char*>(pointer) - kHeaderSize, sizeof(word));
        return word;
    }
    static constexpr size_t kHeaderSize = 16;

    // Large arrays read at random (tables of millions of entries) miss the address
    // translation cache on nearly every access with 4 KiB pages. This asks the system to
    // back the whole large pages (kLargePageSize, aligned) inside [pointer, pointer + size)
    // with large pages; only a hint, and nothing happens where the system has none.
    static constexpr size_t kLargePageSize = 2 * 1024 * 1024;
    static void AdviseLargePages(void* pointer, size_t size);

    // When set, a request for which the predicate answers true fails as if the system were
    // out of memory (the out-of-memory paths are tried this way). Null restores normal service.
    using FailurePredicate = bool (*)(size_t size);
    static void SetFailurePredicate(FailurePredicate predicate);
    static bool HasFailurePredicate();
};
