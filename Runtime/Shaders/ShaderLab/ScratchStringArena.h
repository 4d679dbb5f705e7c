#pragma once
// A stack-ordered scratch allocator for the token strings of one parse.
//
// Allocations are bumped from one fixed block; a release pops the top allocation
// (and any released ones below it) or, for an allocation that is not on top, only
// marks it, so memory comes back in LIFO order. Requests that do not fit in the block
// go to the general heap and are freed on release or with the arena.
//
// This stands in for the engine's StackAllocator until that exists; the parser only
// needs Allocate and Release.

#include <cstddef>
#include <vector>

namespace ShaderLab
{
class ScratchStringArena
{
public:
    // name: reported with the arena's memory (e.g. "ALLOC_TEMP_STRINGS"); blockSize in bytes.
    ScratchStringArena(const char* name, size_t blockSize);
    ~ScratchStringArena();
    ScratchStringArena(const ScratchStringArena&) = delete;
    ScratchStringArena& operator=(const ScratchStringArena&) = delete;

    // Null only when the heap refuses an overflow request.
    void* Allocate(size_t size);
    void Release(void* pointer);
    // A zero-terminated copy of length bytes of text; null when out of memory.
    char* CopyString(const char* text, size_t length);

    const char* GetName() const { return m_Name; }
    size_t GetBlockSize() const { return m_BlockSize; }
    // Bytes of the block in use, headers included (0 once everything is released).
    size_t GetBlockBytesInUse() const { return static_cast<size_t>(m_Top - m_Block); }
    size_t GetOverflowCount() const { return m_Overflow.size(); }

private:
    struct Header;

    const char* m_Name;
    size_t m_BlockSize;
    char* m_Block;
    char* m_Top;          // first free byte of the block
    Header* m_LastHeader; // header of the allocation on top, null when the block is empty
    std::vector<void*> m_Overflow;
};
} // namespace ShaderLab
