// The kit's memory routing: every kit allocation goes through the installed callbacks
// (or the C library) with its memory type.
#include "platform/audio-kit/KitInternal.h"

#include <algorithm>
#include <cstdlib>

namespace AudioKit
{

namespace
{
MemoryAllocCallback g_Alloc = nullptr;
MemoryFreeCallback g_Free = nullptr;
std::atomic<int> g_Systems{0};
} // namespace

// The kit allocates fixed-size blocks and never reallocates, so `realloc` is accepted
// for completeness and not called.
Result Memory_Initialize(MemoryAllocCallback alloc, MemoryReallocCallback /*realloc*/,
                         MemoryFreeCallback free)
{
    if (g_Systems.load() != 0)
        return kResultInitialized;
    if ((alloc == nullptr) != (free == nullptr))
        return kResultInvalidParam;
    g_Alloc = alloc;
    g_Free = free;
    return kResultOk;
}

void* KitAlloc(size_t size, MemoryType type)
{
    if (size == 0)
        size = 1;
    if (size > 0xFFFFFFFFu)
        return nullptr;
    if (g_Alloc != nullptr)
        return g_Alloc(static_cast<unsigned>(size), type);
    return std::malloc(size);
}

void KitFree(void* ptr, MemoryType type)
{
    if (ptr == nullptr)
        return;
    if (g_Free != nullptr)
        g_Free(ptr, type);
    else
        std::free(ptr);
}

bool AnySystemAlive()
{
    return g_Systems.load() != 0;
}
void NoteSystemCreated()
{
    g_Systems.fetch_add(1);
}
void NoteSystemReleased()
{
    g_Systems.fetch_sub(1);
}

Result Debug_SetLevel(int)
{
    return kResultOk;
}

bool FloatBuffer::Allocate(size_t count)
{
    Reset();
    m_Data = static_cast<float*>(KitAlloc(count * sizeof(float), m_Type));
    if (m_Data == nullptr)
        return false;
    m_Size = count;
    std::fill_n(m_Data, count, 0.0f);
    return true;
}

void FloatBuffer::Reset()
{
    KitFree(m_Data, m_Type);
    m_Data = nullptr;
    m_Size = 0;
}

void EncodedData::Release()
{
    if (references.fetch_sub(1) == 1)
    {
        if (owned)
            KitFree(const_cast<uint8_t*>(bytes), kMemoryTypeEncodedData);
        KitDelete(this, kMemoryTypeObject);
    }
}

} // namespace AudioKit
