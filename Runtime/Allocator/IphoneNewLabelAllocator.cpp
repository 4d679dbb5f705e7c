#include "Runtime/Allocator/IphoneNewLabelAllocator.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

bool IphoneNewLabelAllocator::Record(void* pointer)
{
    AllocatorLock::AutoLock lock(m_Lock);
    return m_Tree.Insert(pointer);
}

void IphoneNewLabelAllocator::Forget(void* pointer)
{
    AllocatorLock::AutoLock lock(m_Lock);
    m_Tree.Remove(pointer);
}

void* IphoneNewLabelAllocator::Allocate(size_t size, int32_t alignment)
{
    void* pointer = nullptr;
    if (alignment > 8)
    {
        if (posix_memalign(&pointer, static_cast<size_t>(alignment), size) != 0)
            return nullptr;
    }
    else
    {
        pointer = std::malloc(size);
    }
    if (pointer != nullptr && !Record(pointer))
    {
        std::free(pointer);
        return nullptr;
    }
    return pointer;
}

void* IphoneNewLabelAllocator::Reallocate(void* pointer, size_t size, int32_t alignment)
{
    // An aligned block, and a block of its own, move to a new block recorded before the old one
    // goes: after the C library's realloc moved a block, a record that cannot be made could
    // only fail the call with the old place already freed.
    if (size != 0 && (alignment > 8 || (pointer != nullptr && Contains(pointer))))
    {
        void* moved = nullptr;
        const size_t boundary = std::max(static_cast<size_t>(alignment), sizeof(void*));
        if (posix_memalign(&moved, boundary, size) != 0)
            return nullptr;
        if (!Record(moved))
        {
            std::free(moved);
            return nullptr;
        }
        if (pointer != nullptr)
        {
            const size_t oldSize = GetSystemBlockSize(pointer);
            if (oldSize != 0)
            {
                std::memcpy(moved, pointer, oldSize < size ? oldSize : size);
                Deallocate(pointer);
            }
        }
        return moved;
    }

    // What is left: a new block (no pointer), a block of size 0 (freed) and a block that is not
    // its own.
    if (pointer != nullptr && Contains(pointer))
        Forget(pointer);
    void* moved = std::realloc(pointer, size);
    if (moved != nullptr && !Record(moved))
    {
        std::free(moved);
        return nullptr;
    }
    return moved;
}

void IphoneNewLabelAllocator::Deallocate(void* pointer)
{
    if (pointer == nullptr)
        return;
    Forget(pointer);
    std::free(pointer);
}

bool IphoneNewLabelAllocator::Contains(const void* pointer)
{
    return TreeForLookup().Contains(pointer);
}

size_t IphoneNewLabelAllocator::GetSystemBlockSize(const void* pointer)
{
    return GetPtrSize(pointer);
}

size_t IphoneNewLabelAllocator::GetPtrSize(const void* pointer) const
{
    if (!TreeForLookup().Contains(pointer))
        return 0;
    return malloc_usable_size(const_cast<void*>(pointer));
}
