#pragma once
// Two-level segregated-fit heap over one contiguous region. The control structure
// sits at the start of the region and the blocks follow it, so one call turns a raw
// region into a heap and nothing has to be freed besides the region itself.
// Allocation and release are constant time. The heap has no lock: its owner
// serializes every call.

#include <cstddef>
#include <cstdint>

using tlsf_t = void*;

// Bytes the control structure takes at the start of a region.
constexpr size_t kTlsfControlSize = 6536;
// Smallest region tlsf_create accepts: control, pool overhead and one 24-byte block.
constexpr size_t kTlsfMinimumRegionSize = 6576;

// Answers the region itself as the heap, or null (with a message on standard output)
// when the region is too small or 4 GiB or larger.
tlsf_t tlsf_create(void* region, size_t bytes);
// Does nothing: the owner frees the region.
void tlsf_dispose(tlsf_t heap);

// Null for 0 bytes, for 2^32 bytes or more, and when no free block is large enough.
void* tlsf_allocate(tlsf_t heap, size_t size);
void tlsf_release(tlsf_t heap, void* pointer);
// Grows in place into a free next block when it can, else moves; null (the block
// unchanged) when neither works. Size 0 releases the block and answers null.
void* tlsf_resize(tlsf_t heap, void* pointer, size_t size);

// 0 when consistent, else minus the number of failed checks.
int32_t tlsf_check_heap(tlsf_t heap);

// Visits every block in address order: (payload, payload size, used, user data).
// With no walker each block is printed to standard output.
using tlsf_walker = void (*)(void* pointer, size_t size, bool used, void* user);
void tlsf_walk_blocks(tlsf_t heap, tlsf_walker walker, void* user);

// Resizes only where the block stands (growing into a free next block, or
// shrinking); null, with the block unchanged, when that is not possible.
void* tlsf_resize_in_place(tlsf_t heap, void* pointer, size_t size);

// Payload size of a used block.
size_t tlsf_block_size(const void* pointer);
