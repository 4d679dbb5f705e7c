#pragma once
// Lays constant runtime data out as one contiguous blob whose pointers are offsets
// relative to their own position, so the block can be copied or read from disk and used in
// place. The writing code walks its structures member by member: it pushes a block per
// structure, stores each member at its aligned position inside the top block, turns each
// pointer into a self-relative offset and places the pointed-to data behind it. The layout
// must equal the running platform's in-memory layout of those structures.
//
// Protocol for a structure member that is an offset pointer:
//   1. if NeedsBlock(), push a block for the pointer field itself (GetOffsetPointerSize(),
//      alignment 8);
//   2. WriteOffsetPointer(present, &record, alignment of the pointee);
//   3. if present and NeedsBlock(), push the pointee (its size rounded up to its alignment,
//      same alignment), write its members, pop;
//   4. ShareDuplicateData(record, alignment); pop the block of step 1 if pushed.

#include "Runtime/Allocator/DynamicArray.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

// The only target platform the system passes: the running one.
constexpr int32_t kBlobRunningPlatform = -2;
// Flag bit: store multi-byte values byte-swapped.
constexpr uint32_t kBlobSwapEndianess = 0x200;
// Pointer record fields of a null pointer.
constexpr int64_t kBlobNullPointerMark = 0xfffff;

// Targets whose offsets take 8 bytes.
[[nodiscard]] bool BlobTargetUses64BitPointers(int32_t target);

struct BlobPointerRecord
{
    int64_t m_OffsetPosition;
    int64_t m_TargetPosition;
    int64_t m_BlobSize;
};

class BlobWriteTransfer
{
public:
    // output belongs to the caller; bytes already in it stay in front of the blob.
    BlobWriteTransfer(DynamicArray<uint8_t>& output, uint32_t flags, int32_t targetPlatform);

    // Opens a block of size bytes for one structure at the blob's size rounded up to alignment
    // (a power of two); the gap and the block read as zero.
    void PushData(size_t size, const void* data, size_t alignment);
    // Closes the top block (the caller's structure is finished).
    void PopData();

    [[nodiscard]] bool NeedsBlock() const { return m_NeedsBlock; }
    [[nodiscard]] bool Uses64BitPointers() const { return m_TargetPlatform == kBlobRunningPlatform; }
    // Bytes an offset pointer takes in a structure of this target.
    size_t GetOffsetPointerSize() const { return Uses64BitPointers() ? 16 : m_Use8ByteOffsets ? 8 : 4; }
    void BeginMember() {}

    // Moves the top block's cursor until its absolute position is a multiple of alignment.
    void AlignCursor(size_t alignment);
    // Stores one scalar at the top block's cursor (aligned to the value's size first).
    template <class T> void WriteValue(const T& value)
    {
        static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>);
        AlignCursor(sizeof(T));
        StoreBytes(&value, sizeof(T));
    }
    // Stores the offset to the data the caller pushes next (0 when absent) and advances the
    // cursor past the whole pointer field. out, when given, receives where things went.
    void WriteOffsetPointer(bool present, BlobPointerRecord* out, size_t alignment);
    // Sharing identical pointees is never switched on here, so this does nothing.
    void ShareDuplicateData(const BlobPointerRecord&, size_t) {}

    uint32_t GetFlags() const { return m_Flags; }
    size_t GetBlobSize() const { return m_Output.size(); }
    // Absolute position of the top block's cursor; 0 without a block.
    int64_t GetPosition() const;
    size_t GetBlockDepth() const { return m_Blocks.size(); }

private:
    struct Block
    {
        int64_t base;
        int64_t cursor;
        const void* data;
        int64_t size;
    };

    void StoreBytes(const void* value, size_t size);
    // Stores size bytes at the absolute position, byte-swapped when asked, growing the blob
    // when a caller writes past its blocks.
    void StoreAt(int64_t position, const void* value, size_t size);

    DynamicArray<uint8_t>& m_Output;
    uint32_t m_Flags;
    int32_t m_TargetPlatform;
    bool m_NeedsBlock = true;
    bool m_Use8ByteOffsets;
    bool m_Swap;
    std::vector<Block> m_Blocks;
};
