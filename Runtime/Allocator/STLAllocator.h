#pragma once
// A standard-library allocator that takes its memory from the memory manager under
// a fixed label, so engine containers are accounted where they belong:
//   std::vector<int, stl_allocator<int, kMemRenderer>> list;
// Like the standard allocator it throws std::bad_alloc when no memory can be had
// (the manager has logged the out-of-memory report by then).

#include "Runtime/Allocator/MemoryManager.h"

#include <cstddef>
#include <limits>
#include <new>

template <class T, MemoryLabel Label = kMemSTL, int32_t Alignment = 16> class stl_allocator
{
public:
    using value_type = T;
    using size_type = size_t;
    using difference_type = ptrdiff_t;
    template <class U> struct rebind
    {
        using other = stl_allocator<U, Label, Alignment>;
    };

    stl_allocator() noexcept = default;
    template <class U> stl_allocator(const stl_allocator<U, Label, Alignment>&) noexcept {}

    T* allocate(size_t count)
    {
        if (count > std::numeric_limits<size_t>::max() / sizeof(T))
            throw std::bad_alloc();
        constexpr int32_t alignment = alignof(T) > static_cast<size_t>(Alignment) ? alignof(T) : Alignment;
        void* pointer = MemoryAllocate(count * sizeof(T), alignment, Label, 0, __FILE__, __LINE__);
        if (pointer == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(pointer);
    }
    void deallocate(T* pointer, size_t) noexcept { MemoryFree(pointer, Label); }

    static constexpr MemoryLabel GetLabel() { return Label; }

    template <class U> bool operator==(const stl_allocator<U, Label, Alignment>&) const noexcept
    {
        return true;
    }
    template <class U> bool operator!=(const stl_allocator<U, Label, Alignment>&) const noexcept
    {
        return false;
    }
};
