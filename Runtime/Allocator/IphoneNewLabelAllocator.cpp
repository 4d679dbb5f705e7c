#include "Runtime/Allocator/IphoneNewLabelAllocator.h"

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
    if (alignment > 8 && size != 0)
    {
        void* moved = nullptr;
        if (posix_memalign(&moved, static_cast<size_t>(alignment), size) != 0)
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

    const bool wasOwn = pointer != nullptr && Contains(pointer);
    if (wasOwn)
        Forget(pointer);
    void* moved = std::realloc(pointer, size);
    if (moved == nullptr && size != 0)
    {
        // The old block is untouched and stays recorded.
        if (wasOwn)
            (void)Record(pointer);
        return nullptr;
    }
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
    if (!Contains(pointer))
        return 0;
    return malloc_usable_size(const_cast<void*>(pointer));
}
