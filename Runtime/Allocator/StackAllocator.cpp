#include "Runtime/Allocator/StackAllocator.h"

#include "Runtime/Allocator/BitHelpers.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <cstring>

namespace
{
constexpr size_t kHeaderBytes = 16;
constexpr size_t kMegabyte = 1048576;

size_t HeaderSizeFor(size_t alignment)
{
    if (alignment <= kHeaderBytes)
        return kHeaderBytes;
    return (alignment - 1 + kHeaderBytes) & ~(alignment - 1);
}

int32_t OverflowAlignment(int32_t alignment)
{
    return ((alignment - 1) | 15) + 1;
}
} // namespace

StackAllocator::StackAllocator(int32_t blockSize, const char* name, MemoryManager* manager)
    : BaseAllocator(name), m_Block(nullptr), m_BlockSize(0), m_Top(nullptr), m_OverflowBytes(0),
      m_PeakOverflowBytes(0), m_Manager(manager)
{
    if (blockSize > 0)
    {
        m_Block = static_cast<char*>(LowLevelAllocator::Malloc(static_cast<size_t>(blockSize)));
        if (m_Block != nullptr)
            m_BlockSize = static_cast<size_t>(blockSize);
    }
    m_TotalReservedBytes = m_BlockSize;
}

StackAllocator::~StackAllocator()
{
    LowLevelAllocator::Free(m_Block);
}

BaseAllocator* StackAllocator::GetOverflowAllocator() const
{
    MemoryManager& manager = m_Manager != nullptr ? *m_Manager : GetMemoryManager();
    return manager.GetAllocator(kMemTempOverflow);
}

bool StackAllocator::InBlock(const void* pointer) const
{
    const char* bytes = static_cast<const char*>(pointer);
    return m_Block != nullptr && bytes >= m_Block && bytes < m_Block + m_BlockSize;
}

StackAllocator::Header StackAllocator::ReadHeader(const void* pointer)
{
    Header header;
    const char* bytes = static_cast<const char*>(pointer) - kHeaderBytes;
    std::memcpy(&header.previousTop, bytes, sizeof(header.previousTop));
    std::memcpy(&header.sizeWord, bytes + sizeof(char*), sizeof(header.sizeWord));
    return header;
}

void StackAllocator::WriteHeader(void* pointer, const Header& header)
{
    char* bytes = static_cast<char*>(pointer) - kHeaderBytes;
    std::memcpy(bytes, &header.previousTop, sizeof(header.previousTop));
    std::memcpy(bytes + sizeof(char*), &header.sizeWord, sizeof(header.sizeWord));
}

char* StackAllocator::TopEnd() const
{
    if (m_Top == nullptr)
        return m_Block;
    return m_Top + (ReadHeader(m_Top).sizeWord >> 1);
}

void* StackAllocator::Allocate(size_t size, int32_t alignment)
{
    const size_t align = static_cast<size_t>(alignment);
    const size_t headerSize = HeaderSizeFor(align);
    if (m_Block != nullptr && size <= 0x7FFFFFFFu)
    {
        const uintptr_t start = AlignUp(reinterpret_cast<uintptr_t>(TopEnd()), align);
        const uintptr_t blockEnd = reinterpret_cast<uintptr_t>(m_Block) + m_BlockSize;
        if (start >= reinterpret_cast<uintptr_t>(m_Block) && start < blockEnd &&
            blockEnd - start >= headerSize + AlignUp(size, align))
        {
            char* pointer = reinterpret_cast<char*>(start + headerSize);
            WriteHeader(pointer, Header{m_Top, static_cast<uint32_t>(size << 1)});
            m_Top = pointer;
            RegisterAllocationData(size, kHeaderBytes);
            return pointer;
        }
    }

    BaseAllocator* overflow = GetOverflowAllocator();
    if (overflow == nullptr)
        return nullptr;
    void* pointer = overflow->Allocate(size, OverflowAlignment(alignment));
    if (pointer != nullptr)
    {
        m_OverflowBytes += overflow->GetPtrSize(pointer);
        if (m_OverflowBytes > m_PeakOverflowBytes)
            m_PeakOverflowBytes = m_OverflowBytes;
    }
    return pointer;
}

void StackAllocator::ReleaseInBlock(char* pointer)
{
    Header header = ReadHeader(pointer);
    RegisterDeallocationData(header.sizeWord >> 1, kHeaderBytes);
    if (pointer != m_Top)
    {
        header.sizeWord |= 1u;
        WriteHeader(pointer, header);
        return;
    }
    m_Top = header.previousTop;
    while (m_Top != nullptr)
    {
        const Header below = ReadHeader(m_Top);
        if ((below.sizeWord & 1u) == 0)
            break;
        m_Top = below.previousTop;
    }
}

void StackAllocator::Deallocate(void* pointer)
{
    if (pointer == nullptr)
        return;
    if (InBlock(pointer))
    {
        ReleaseInBlock(static_cast<char*>(pointer));
        return;
    }
    BaseAllocator* overflow = GetOverflowAllocator();
    if (overflow == nullptr)
        return;
    m_OverflowBytes -= overflow->GetPtrSize(pointer);
    overflow->Deallocate(pointer);
}

void* StackAllocator::Reallocate(void* pointer, size_t size, int32_t alignment)
{
    if (pointer == nullptr)
        return Allocate(size, alignment);

    if (!InBlock(pointer))
    {
        BaseAllocator* overflow = GetOverflowAllocator();
        if (overflow == nullptr)
            return nullptr;
        const size_t oldBytes = overflow->GetPtrSize(pointer);
        void* moved = overflow->Reallocate(pointer, size, OverflowAlignment(alignment));
        if (moved != nullptr)
        {
            m_OverflowBytes = m_OverflowBytes - oldBytes + overflow->GetPtrSize(moved);
            if (m_OverflowBytes > m_PeakOverflowBytes)
                m_PeakOverflowBytes = m_OverflowBytes;
        }
        return moved;
    }

    char* bytes = static_cast<char*>(pointer);
    Header header = ReadHeader(bytes);
    const size_t oldSize = header.sizeWord >> 1;
    const size_t align = static_cast<size_t>(alignment);
    const uintptr_t used =
        AlignUp(reinterpret_cast<uintptr_t>(TopEnd()), align) - reinterpret_cast<uintptr_t>(m_Block);
    const size_t freeRoom = used < m_BlockSize ? m_BlockSize - used : 0;
    const bool aligned = (reinterpret_cast<uintptr_t>(bytes) & (align - 1)) == 0;
    if ((bytes == m_Top || size <= oldSize) && aligned && size < oldSize + freeRoom)
    {
        header.sizeWord = static_cast<uint32_t>(size << 1) | (header.sizeWord & 1u);
        WriteHeader(bytes, header);
        m_TotalRequestedBytes = m_TotalRequestedBytes - oldSize + size;
        if (m_TotalRequestedBytes > m_PeakRequestedBytes)
            m_PeakRequestedBytes = m_TotalRequestedBytes;
        return pointer;
    }

    return MoveToNewBlock(pointer, oldSize, size, alignment);
}

bool StackAllocator::Contains(const void* pointer)
{
    if (pointer != nullptr && pointer == m_Top)
        return true;
    if (m_Top != nullptr && InBlock(pointer))
        return true;
    BaseAllocator* overflow = GetOverflowAllocator();
    return overflow != nullptr && overflow->Contains(pointer);
}

bool StackAllocator::Owns(const void* pointer)
{
    return Contains(pointer);
}

size_t StackAllocator::GetPtrSize(const void* pointer) const
{
    return ReadHeader(pointer).sizeWord >> 1;
}

void StackAllocator::FrameMaintenance(bool)
{
    if (m_Top != nullptr || m_OverflowBytes != 0 || m_PeakOverflowBytes == 0)
        return;
    const size_t wanted = m_BlockSize + m_PeakOverflowBytes;
    size_t newSize = 1;
    while (newSize < wanted && newSize <= kMegabyte)
        newSize *= 2;
    while (newSize < wanted)
        newSize += kMegabyte;
    m_OverflowBytes = 0;
    m_PeakOverflowBytes = 0;
    LowLevelAllocator::Free(m_Block);
    m_Block = static_cast<char*>(LowLevelAllocator::Malloc(newSize));
    m_BlockSize = m_Block != nullptr ? newSize : 0;
    m_TotalReservedBytes = m_BlockSize;
}

void StackAllocator::SetBlockSize(size_t size)
{
    void* block = LowLevelAllocator::Realloc(m_Block, size);
    if (block == nullptr)
        return;
    m_Block = static_cast<char*>(block);
    m_BlockSize = size;
    m_TotalReservedBytes = size;
}
