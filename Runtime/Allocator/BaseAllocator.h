#pragma once
// The interface every labelled allocator implements and the statistics the
// out-of-memory report prints.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

class BaseAllocator
{
public:
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator() = default;
    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;

    virtual void* Allocate(size_t size, int32_t alignment) = 0;
    // Null unless the class can resize; a failed resize leaves the old block intact.
    virtual void* Reallocate(void* pointer, size_t size, int32_t alignment);
    virtual void Deallocate(void* pointer) = 0;
    [[nodiscard]] virtual bool Contains(const void* pointer) = 0;
    [[nodiscard]] virtual bool IsAssigned() const { return true; }
    [[nodiscard]] virtual bool CheckIntegrity() { return true; }
    [[nodiscard]] virtual bool ValidatePointer(void* /*pointer*/) { return true; }

    // Bytes of the live blocks as their callers asked for them.
    virtual size_t GetAllocatedMemorySize() const { return m_TotalRequestedBytes; }
    virtual size_t GetAllocatorSizeTotalUsed() const
    {
        return m_TotalRequestedBytes + m_BookKeepingMemoryUsage;
    }
    virtual size_t GetReservedSizeTotal() const { return m_TotalReservedBytes; }
    virtual size_t GetPeakAllocatedMemorySize() const { return m_PeakRequestedBytes; }
    virtual void GetFreeBlockHistogram(int32_t* /*counts*/, int32_t /*bucketCount*/) {}
    virtual void GetUsedBlockHistogram(int32_t* /*counts*/, int32_t /*bucketCount*/) {}
    virtual size_t GetPtrSize(const void* /*pointer*/) const { return 0; }
    virtual void* GetAllocationHeader(void* /*pointer*/) { return nullptr; }
    virtual const char* GetName() const { return m_Name; }
    virtual void ThreadInitialize(BaseAllocator* /*allocator*/) {}
    virtual void ThreadCleanup() {}
    virtual void FrameMaintenance(bool /*cleanup*/) {}

    int32_t GetAllocatorIdentifier() const { return m_AllocatorIdentifier; }
    virtual int32_t GetNumberOfAllocations() const { return m_NumAllocations; }
    virtual size_t GetBookKeepingMemorySize() const { return m_BookKeepingMemoryUsage; }

protected:
    // Moves a block of `oldSize` bytes to a new block of `size` bytes from this allocator, keeping
    // the contents up to the smaller size, and frees the old block. Null, with the old block left
    // as it was, when no new block can be had.
    void* MoveToNewBlock(void* pointer, size_t oldSize, size_t size, int32_t alignment);
    void RegisterAllocationData(size_t requestedSize, size_t overhead);
    void RegisterDeallocationData(size_t requestedSize, size_t overhead);

    const char* m_Name;
    int32_t m_AllocatorIdentifier;
    size_t m_TotalRequestedBytes;
    size_t m_TotalReservedBytes;
    size_t m_BookKeepingMemoryUsage;
    size_t m_PeakRequestedBytes;
    int32_t m_NumAllocations;
};

// The labelled block header shared by the default allocator and the dynamic heap.
// The caller's pointer is the first multiple of the alignment at least 4 bytes past
// the raw start. The 32-bit word before it holds size << 1 with bit 0 set when there
// is padding; the word before that then holds the padding. Sizes stay below 2^31.
namespace AllocationHeader
{
constexpr size_t kMaxBlockSize = (size_t(1) << 31) - 1;
constexpr size_t kSizeWordBytes = 4;

// Raw bytes needed for a block; 0 when the size cannot be represented.
inline size_t NeededSize(size_t size, int32_t alignment)
{
    if (size > kMaxBlockSize)
        return 0;
    return size + static_cast<size_t>(alignment) - 1 + kSizeWordBytes;
}
// Inline: every labelled allocation and release reads or writes a header.
inline uint32_t ReadWord(const void* address)
{
    uint32_t value;
    std::memcpy(&value, address, sizeof(value));
    return value;
}

inline void WriteWord(void* address, uint32_t value)
{
    std::memcpy(address, &value, sizeof(value));
}

// The padding the header would need for a raw start and an alignment.
inline size_t PaddingFor(const void* raw, int32_t alignment)
{
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw) + kSizeWordBytes;
    const uintptr_t mask = static_cast<uintptr_t>(alignment) - 1;
    return ((start + mask) & ~mask) - start;
}

inline void* Write(void* raw, size_t size, int32_t alignment)
{
    const size_t padding = PaddingFor(raw, alignment);
    char* pointer = static_cast<char*>(raw) + kSizeWordBytes + padding;
    WriteWord(pointer - kSizeWordBytes, static_cast<uint32_t>(size << 1) | (padding != 0 ? 1u : 0u));
    if (padding != 0)
        WriteWord(pointer - 2 * kSizeWordBytes, static_cast<uint32_t>(padding));
    return pointer;
}

inline size_t GetSize(const void* pointer)
{
    return ReadWord(static_cast<const char*>(pointer) - kSizeWordBytes) >> 1;
}

inline size_t GetPadding(const void* pointer)
{
    const char* bytes = static_cast<const char*>(pointer);
    if ((ReadWord(bytes - kSizeWordBytes) & 1u) == 0)
        return 0;
    return ReadWord(bytes - 2 * kSizeWordBytes);
}

inline void* GetRaw(const void* pointer)
{
    return const_cast<char*>(static_cast<const char*>(pointer)) - kSizeWordBytes - GetPadding(pointer);
}

// Raw bytes a block resized in place to `size` (needing `needed`) must keep until its contents
// move to their new padding: more than it needs where the old padding put the kept contents
// further in (a block made smaller with a smaller alignment than it had).
inline size_t SizeToResizeInPlace(const void* pointer, size_t size, size_t needed)
{
    const size_t kept = GetPadding(pointer) + kSizeWordBytes + std::min(GetSize(pointer), size);
    return std::max(needed, kept);
}
} // namespace AllocationHeader
