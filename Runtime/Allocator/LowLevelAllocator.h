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

    // A load about to fill about `bytes` of the C heap with small blocks from this thread (the
    // objects of a file and their arrays): each first touch of a 4 KiB page of memory fresh from
    // the system costs more than filling it. This takes that much from the heap in a few large
    // blocks, advises their large pages (as AdviseLargePages) and gives them back: the heap keeps
    // them and carves the blocks that follow from them, so their first touches fault in one large
    // page per 2 MiB. At most kLargestHeapGrowth is taken; only a hint, and nothing happens
    // for less than two large pages, before the core start-up's "C heap" step (which keeps freed
    // memory in the heap) or where the blocks do not come from the C library's heap (the
    // sanitizer builds).
    static constexpr size_t kLargestHeapGrowth = 96u << 20;
    static void PrepareHeapGrowth(size_t bytes);
    // Set by the "C heap" step, cleared by its clean-up.
    static void SetHeapGrowthPrepared(bool enabled);

    // When set, a request for which the predicate answers true fails as if the system were
    // out of memory (the out-of-memory paths are tried this way). Null restores normal service.
    using FailurePredicate = bool (*)(size_t size);
    static void SetFailurePredicate(FailurePredicate predicate);
    [[nodiscard]] static bool HasFailurePredicate();
};
