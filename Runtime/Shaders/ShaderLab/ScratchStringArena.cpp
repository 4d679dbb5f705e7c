#include "Runtime/Shaders/ShaderLab/ScratchStringArena.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <algorithm>
#include <cstring>

namespace ShaderLab
{
// Sits right below each block allocation; 16 bytes keeps the caller's pointer 16-aligned.
struct ScratchStringArena::Header
{
    Header* previous; // header of the allocation below, null for the first
    uint32_t size;    // caller bytes, rounded up to 16
    uint32_t released;
};

namespace
{

constexpr size_t kAlignment = 16;

size_t RoundUp(size_t size)
{
    return (size + kAlignment - 1) & ~(kAlignment - 1);
}
} // namespace

ScratchStringArena::ScratchStringArena(const char* name, size_t blockSize)
    : m_Name(name), m_BlockSize(blockSize), m_LastHeader(nullptr)
{
    m_Block = static_cast<char*>(ZEMRA_MALLOC_NULL(kMemShader, blockSize));
    if (m_Block == nullptr)
        m_BlockSize = 0;
    m_Top = m_Block;
}

ScratchStringArena::~ScratchStringArena()
{
    for (void* pointer : m_Overflow)
        ZEMRA_FREE(kMemTempOverflow, pointer);
    if (m_Block != nullptr)
        ZEMRA_FREE(kMemShader, m_Block);
}

void* ScratchStringArena::Allocate(size_t size)
{
    static_assert(sizeof(void*) != 8 || sizeof(Header) == 16, "headers keep caller pointers 16-aligned");
    size_t rounded = RoundUp(size == 0 ? 1 : size);
    size_t needed = sizeof(Header) + rounded;
    if (m_Block != nullptr && needed <= m_BlockSize - GetBlockBytesInUse())
    {
        Header* header = reinterpret_cast<Header*>(m_Top);
        header->previous = m_LastHeader;
        header->size = static_cast<uint32_t>(rounded);
        header->released = 0;
        m_LastHeader = header;
        m_Top += needed;
        return header + 1;
    }
    void* pointer = ZEMRA_MALLOC_NULL(kMemTempOverflow, size == 0 ? 1 : size);
    if (pointer != nullptr)
        m_Overflow.push_back(pointer);
    return pointer;
}

void ScratchStringArena::Release(void* pointer)
{
    if (pointer == nullptr)
        return;
    char* bytes = static_cast<char*>(pointer);
    if (m_Block == nullptr || bytes < m_Block || bytes >= m_Block + m_BlockSize)
    {
        auto found = std::find(m_Overflow.begin(), m_Overflow.end(), pointer);
        if (found != m_Overflow.end())
        {
            ZEMRA_FREE(kMemTempOverflow, pointer);
            m_Overflow.erase(found);
        }
        return;
    }
    Header* header = static_cast<Header*>(pointer) - 1;
    header->released = 1;
    while (m_LastHeader != nullptr && m_LastHeader->released)
    {
        m_Top = reinterpret_cast<char*>(m_LastHeader);
        m_LastHeader = m_LastHeader->previous;
    }
}

char* ScratchStringArena::CopyString(const char* text, size_t length)
{
    char* copy = static_cast<char*>(Allocate(length + 1));
    if (copy == nullptr)
        return nullptr;
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}
} // namespace ShaderLab
