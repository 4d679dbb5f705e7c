#pragma once
// Makes LowLevelAllocator fail every request of at least a given size for the lifetime of the object.

#include "Runtime/Allocator/LowLevelAllocator.h"

#include <cstddef>

class FailLowLevelFrom
{
public:
    explicit FailLowLevelFrom(size_t bytes)
    {
        Threshold() = bytes;
        LowLevelAllocator::SetFailurePredicate(&FailLarge);
    }
    ~FailLowLevelFrom() { LowLevelAllocator::SetFailurePredicate(nullptr); }
    FailLowLevelFrom(const FailLowLevelFrom&) = delete;
    FailLowLevelFrom& operator=(const FailLowLevelFrom&) = delete;

private:
    static size_t& Threshold()
    {
        static size_t bytes = 0;
        return bytes;
    }
    static bool FailLarge(size_t size) { return size >= Threshold(); }
};
