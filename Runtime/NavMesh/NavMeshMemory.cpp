#include "Runtime/NavMesh/NavMeshMemory.h"

#include "Runtime/Allocator/MemoryManager.h"

void* NavAllocate(size_t size)
{
    return NavAllocateAligned(size, 16);
}

void* NavAllocateAligned(size_t size, size_t alignment)
{
    return MemoryAllocate(size == 0 ? 16 : size, static_cast<int32_t>(alignment), kMemNavigation,
                          kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void* NavReallocate(void* pointer, size_t size)
{
    return MemoryReallocate(pointer, size == 0 ? 16 : size, 16, kMemNavigation,
                            kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void NavFree(void* pointer)
{
    MemoryFree(pointer, kMemNavigation);
}
