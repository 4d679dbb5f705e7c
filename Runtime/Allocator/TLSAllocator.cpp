#include "Runtime/Allocator/TLSAllocator.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "base/Utilities/Log.h"

namespace
{
// The calling thread's stack; shared by every instance of the front.
thread_local BaseAllocator* tCurrentStack = nullptr;
std::atomic<int> gTLSAllocatorInstances{0};
} // namespace

template <class UnderlyingAllocator>
TLSAllocator<UnderlyingAllocator>::TLSAllocator(const char* name, MemoryManager* manager)
    : BaseAllocator(name), m_Manager(manager)
{
    for (auto& entry : m_ThreadTempAllocators)
        entry.store(nullptr, std::memory_order_relaxed);
    if (gTLSAllocatorInstances.fetch_add(1) >= 1)
        ErrorString("Only one instance of the TLS allocator is allowed because of TLS implementation");
}

template <class UnderlyingAllocator> TLSAllocator<UnderlyingAllocator>::~TLSAllocator()
{
    gTLSAllocatorInstances.fetch_sub(1);
}

template <class UnderlyingAllocator>
UnderlyingAllocator* TLSAllocator<UnderlyingAllocator>::GetCurrentAllocator() const
{
    return static_cast<UnderlyingAllocator*>(tCurrentStack);
}

template <class UnderlyingAllocator>
void* TLSAllocator<UnderlyingAllocator>::Allocate(size_t size, int32_t alignment)
{
    UnderlyingAllocator* stack = GetCurrentAllocator();
    return stack != nullptr ? stack->Allocate(size, alignment) : nullptr;
}

template <class UnderlyingAllocator>
void* TLSAllocator<UnderlyingAllocator>::Reallocate(void* pointer, size_t size, int32_t alignment)
{
    UnderlyingAllocator* stack = GetCurrentAllocator();
    if (stack == nullptr || !stack->Owns(pointer))
        return nullptr;
    return stack->Reallocate(pointer, size, alignment);
}

template <class UnderlyingAllocator> void TLSAllocator<UnderlyingAllocator>::Deallocate(void* pointer)
{
    if (UnderlyingAllocator* stack = GetCurrentAllocator())
        stack->Deallocate(pointer);
}

template <class UnderlyingAllocator> bool TLSAllocator<UnderlyingAllocator>::TryDeallocate(void* pointer)
{
    UnderlyingAllocator* stack = GetCurrentAllocator();
    if (stack == nullptr || !stack->Owns(pointer))
        return false;
    stack->Deallocate(pointer);
    return true;
}

template <class UnderlyingAllocator> bool TLSAllocator<UnderlyingAllocator>::Contains(const void* pointer)
{
    UnderlyingAllocator* stack = GetCurrentAllocator();
    return stack != nullptr && stack->Contains(pointer);
}

template <class UnderlyingAllocator> bool TLSAllocator<UnderlyingAllocator>::IsAssigned() const
{
    return GetCurrentAllocator() != nullptr;
}

template <class UnderlyingAllocator>
size_t TLSAllocator<UnderlyingAllocator>::GetPtrSize(const void* pointer) const
{
    UnderlyingAllocator* stack = GetCurrentAllocator();
    return stack != nullptr ? stack->GetPtrSize(pointer) : 0;
}

template <class UnderlyingAllocator> size_t TLSAllocator<UnderlyingAllocator>::GetAllocatedMemorySize() const
{
    size_t total = 0;
    for (const auto& entry : m_ThreadTempAllocators)
        if (UnderlyingAllocator* stack = entry.load(std::memory_order_acquire))
            total += stack->GetAllocatedMemorySize();
    return total;
}

template <class UnderlyingAllocator>
size_t TLSAllocator<UnderlyingAllocator>::GetAllocatorSizeTotalUsed() const
{
    size_t total = 0;
    for (const auto& entry : m_ThreadTempAllocators)
        if (UnderlyingAllocator* stack = entry.load(std::memory_order_acquire))
            total += stack->GetAllocatorSizeTotalUsed();
    return total;
}

template <class UnderlyingAllocator> size_t TLSAllocator<UnderlyingAllocator>::GetReservedSizeTotal() const
{
    size_t total = 0;
    for (const auto& entry : m_ThreadTempAllocators)
        if (UnderlyingAllocator* stack = entry.load(std::memory_order_acquire))
            total += stack->GetReservedSizeTotal();
    return total;
}

template <class UnderlyingAllocator>
void TLSAllocator<UnderlyingAllocator>::ThreadInitialize(BaseAllocator* allocator)
{
    tCurrentStack = allocator;
    UnderlyingAllocator* stack = static_cast<UnderlyingAllocator*>(allocator);
    for (auto& entry : m_ThreadTempAllocators)
    {
        UnderlyingAllocator* expected = nullptr;
        if (entry.compare_exchange_strong(expected, stack, std::memory_order_acq_rel))
            return;
    }
}

template <class UnderlyingAllocator> void TLSAllocator<UnderlyingAllocator>::ThreadCleanup()
{
    UnderlyingAllocator* stack = GetCurrentAllocator();
    if (stack == nullptr)
        return;
    tCurrentStack = nullptr;
    for (auto& entry : m_ThreadTempAllocators)
    {
        UnderlyingAllocator* expected = stack;
        if (entry.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel))
            break;
    }
    stack->~UnderlyingAllocator();
    MemoryManager& manager = m_Manager != nullptr ? *m_Manager : GetMemoryManager();
    manager.Deallocate(stack, kMemManager);
}

template class TLSAllocator<StackAllocator>;
