#pragma once
// Reading a command's arguments on the worker's side of the threaded device.

#include "Runtime/Jobs/CommandRingBuffer.h"

#include <cstdint>
#include <cstring>

// Reads a value of type T placed at the given alignment; a zeroed value when the stream ended.
template <class T> T ReadCommandValue(CommandRingBuffer& queue, uint32_t alignment)
{
    T value{};
    const void* source = queue.GetReadDataPointer(sizeof(T), alignment);
    if (source != nullptr)
        std::memcpy(&value, source, sizeof(T));
    return value;
}
