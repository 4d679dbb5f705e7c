// The program's global operator new and delete, routed through the memory manager
// under label 2 "NewDelete". Linked in only when the build asks for it
// (ZEMRA_ROUTE_GLOBAL_NEW) and into the routing's own test executable. Every
// variant is replaced, so no block reaches a release function of another heap.

#include "Runtime/Allocator/MemoryManager.h"

#include <new>

// Referenced from the link line when the whole build routes new/delete, so this
// object is taken from the static library even though the C++ runtime (or a
// sanitizer runtime) already offers operator new.
extern "C" const int ZemraGlobalNewDeleteAnchor;
const int ZemraGlobalNewDeleteAnchor = 0;

namespace
{
int32_t AlignmentOf(std::align_val_t alignment)
{
    return static_cast<int32_t>(static_cast<size_t>(alignment));
}

void* AllocateOrThrow(size_t size, int32_t alignment, const char* file)
{
    // A request of 0 bytes still gets a distinct block.
    if (size == 0)
        size = 4;
    void* pointer = MemoryAllocate(size, alignment, kMemNewDelete, 0, file, 0);
    if (pointer == nullptr)
        throw std::bad_alloc();
    return pointer;
}

void Release(void* pointer)
{
    GetMemoryManager().Deallocate(pointer, kMemNewDelete);
}
} // namespace

void* operator new(size_t size)
{
    return AllocateOrThrow(size, 16, "Overloaded New");
}

void* operator new[](size_t size)
{
    return AllocateOrThrow(size, 16, "Overloaded New[]");
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return MemoryAllocate(size, 16, kMemNewDelete, 0, "Overloaded New", 0);
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return MemoryAllocate(size, 16, kMemNewDelete, 0, "Overloaded New[]", 0);
}

void* operator new(size_t size, std::align_val_t alignment)
{
    return AllocateOrThrow(size, AlignmentOf(alignment), "Overloaded New");
}

void* operator new[](size_t size, std::align_val_t alignment)
{
    return AllocateOrThrow(size, AlignmentOf(alignment), "Overloaded New[]");
}

void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return MemoryAllocate(size, AlignmentOf(alignment), kMemNewDelete, 0, "Overloaded New", 0);
}

void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return MemoryAllocate(size, AlignmentOf(alignment), kMemNewDelete, 0, "Overloaded New[]", 0);
}

void operator delete(void* pointer) noexcept
{
    Release(pointer);
}

void operator delete[](void* pointer) noexcept
{
    Release(pointer);
}

void operator delete(void* pointer, const std::nothrow_t&) noexcept
{
    Release(pointer);
}

void operator delete[](void* pointer, const std::nothrow_t&) noexcept
{
    Release(pointer);
}

void operator delete(void* pointer, size_t) noexcept
{
    Release(pointer);
}

void operator delete[](void* pointer, size_t) noexcept
{
    Release(pointer);
}

void operator delete(void* pointer, std::align_val_t) noexcept
{
    Release(pointer);
}

void operator delete[](void* pointer, std::align_val_t) noexcept
{
    Release(pointer);
}

void operator delete(void* pointer, size_t, std::align_val_t) noexcept
{
    Release(pointer);
}

void operator delete[](void* pointer, size_t, std::align_val_t) noexcept
{
    Release(pointer);
}

void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    Release(pointer);
}

void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    Release(pointer);
}
