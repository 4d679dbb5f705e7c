#pragma once
// Allocators of the animation runtime. Building code takes an Allocator so the
// same code can place records in an asset's block chain, in one caller-owned
// buffer or directly in the labelled heap.

#include "Runtime/Allocator/MemoryManager.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace kinemot::memory
{

class Allocator
{
public:
    virtual ~Allocator() = default;
    // A block of at least size bytes aligned to alignment (a power of two), or null.
    virtual void* Allocate(size_t size, size_t alignment) = 0;
    // Accepts null.
    virtual void Deallocate(void* pointer) = 0;

    template <class T> T* Construct()
    {
        void* p = Allocate(sizeof(T), alignof(T));
        return p ? new (p) T() : nullptr;
    }
    // count default-constructed elements; null for count 0 or when out of memory.
    template <class T> T* ConstructArray(size_t count)
    {
        if (count == 0)
            return nullptr;
        void* p = Allocate(sizeof(T) * count, alignof(T));
        if (!p)
            return nullptr;
        T* elements = static_cast<T*>(p);
        for (size_t i = 0; i < count; ++i)
            new (elements + i) T();
        return elements;
    }
    // Records of the runtime are trivially destructible, so freeing is enough.
    template <class T> void Deallocate(T* pointer) { Deallocate(static_cast<void*>(pointer)); }
};

// Bump allocation in a chain of blocks; nothing is freed one by one, Reset
// releases every block. Each block: header, then capacity usable bytes from a
// 16-byte aligned data start.
class ChainedAllocator : public Allocator
{
public:
    explicit ChainedAllocator(size_t blockSize) : m_BlockSize(blockSize) {}
    ~ChainedAllocator() override { Reset(); }
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;

    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void*) override {}

    // Appends a fresh block of max(block size, size) bytes (exactly size on an
    // empty chain) for a blob whose total size is known. Reserve(0) does nothing.
    void Reserve(size_t size);
    void Reset();

    // Introspection for owners and tests.
    size_t GetBlockSize() const { return m_BlockSize; }
    size_t GetBlockCount() const;
    // Usable bytes of block index (0 = head); 0 when there is no such block.
    size_t GetBlockCapacity(size_t index) const;
    [[nodiscard]] bool IsInBlock(const void* pointer, size_t index) const;

private:
    struct Block
    {
        Block* next;
        uint8_t* dataStart;
        size_t capacity;
    };
    Block* NewBlock(size_t capacity);
    void Append(Block* block);

    Block* m_Head = nullptr;
    Block* m_Tail = nullptr;
    uint8_t* m_Cursor = nullptr;
    size_t m_BlockSize;
};

// Allocates and frees every block through the memory manager with one label.
class KinemotAllocator : public Allocator
{
public:
    explicit KinemotAllocator(MemoryLabel label) : m_Label(label) {}
    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override;
    MemoryLabel GetLabel() const { return static_cast<MemoryLabel>(m_Label); }

private:
    int32_t m_Label;
};

// Bump allocation inside one buffer the caller owns; frees nothing. Useful to
// lay a whole blob out in one block that can later be copied as a unit.
class InPlaceAllocator : public Allocator
{
public:
    InPlaceAllocator(void* buffer, size_t size)
        : m_Begin(static_cast<uint8_t*>(buffer)), m_Cursor(m_Begin), m_End(m_Begin + size)
    {
    }
    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void*) override {}
    size_t GetUsedSize() const { return static_cast<size_t>(m_Cursor - m_Begin); }

private:
    uint8_t* m_Begin;
    uint8_t* m_Cursor;
    uint8_t* m_End;
};

} // namespace kinemot::memory
