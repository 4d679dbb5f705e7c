#include "Runtime/Allocator/MemoryManager.h"

#include <cstdlib>
#include <cstring>
#include <limits>

// Until the labelled allocators exist every request is served by the C library.
// The memory manager replaces this routing.

namespace
{
const char* const kLabelNames[kMemLabelCount] = {
    "Default",
    "Permanent",
    "NewDelete",
    "MallocFree",
    "Thread",
    "PVS",
    "Manager",
    "DynamicGeometry",
    "VertexData",
    "ImmediateGeometry",
    "Geometry",
    "BatchedGeometry",
    "Particles",
    "Texture",
    "Shader",
    "TextureCache",
    "GfxDevice",
    "GfxThread",
    "Animation",
    "Audio",
    "AudioData",
    "AudioProcessing",
    "FMOD",
    "FMODStream",
    "FMODSample",
    "FMODExtraDSP",
    "Font",
    "Physics",
    "Serialization",
    "Input",
    "IO",
    "IO2",
    "ThreadStack",
    "TextAsset",
    "GarbageCollector",
    "GLib",
    "GLibImage",
    "Mono",
    "MonoCode",
    "ScriptingNativeRuntime",
    "BaseObject",
    "Resource",
    "Renderer",
    "Transform",
    "File",
    "TempOverflow",
    "Network",
    "WebCam",
    "Profiler",
    "MemoryProfiler",
    "MemoryProfilerString",
    "Culling",
    "Skinning",
    "Terrain",
    "Shadow",
    "STL",
    "String",
    "StaticString",
    "DynamicArray",
    "UTF16String",
    "Utility",
    "Curl",
    "PoolAlloc",
    "Navigation",
    "AssetServerCache",
    "TypeTree",
    "ScriptManager",
    "Substance",
    "Sprites",
    "ClusterRenderer",
    "EditorGui",
    "EditorUtility",
    "VersionControl",
    "UndoBuffer",
    "Undo",
    "AssetDatabase",
    "PreviewImage",
    "AssetImporter",
    "FBXImporter",
    "TempAlloc",
    "PS3VideoMemory",
    "PS3RingBuffers",
    "PS3RSXBuffers",
    "PS3DelayedRelease",
    "PSP2GXMBuffers",
    "PSP2GXMVertexData",
    "WinRTTLS"
};

size_t RoundAlignment(int32_t alignment)
{
    return static_cast<size_t>(static_cast<uint32_t>(((alignment - 1) | 15) + 1));
}

// A header before each block keeps its size and the start of the underlying block.
struct BlockHeader
{
    void* base;
    size_t size;
};

void* AllocateFallback(size_t size, size_t alignment)
{
    if (size > std::numeric_limits<size_t>::max() - alignment - sizeof(BlockHeader))
        return nullptr;
    void* base = std::malloc(size + alignment + sizeof(BlockHeader));
    if (base == nullptr)
        return nullptr;
    uintptr_t start = reinterpret_cast<uintptr_t>(base) + sizeof(BlockHeader);
    start = (start + alignment - 1) & ~(uintptr_t(alignment) - 1);
    BlockHeader* header = reinterpret_cast<BlockHeader*>(start) - 1;
    header->base = base;
    header->size = size;
    return reinterpret_cast<void*>(start);
}

BlockHeader* HeaderOf(void* pointer)
{
    return static_cast<BlockHeader*>(pointer) - 1;
}
} // namespace

const char* GetMemoryLabelName(MemoryLabel label)
{
    if (label < 0 || label >= kMemLabelCount)
        return nullptr;
    return kLabelNames[label];
}

void* MemoryAllocate(size_t size, int32_t alignment, MemoryLabel, int32_t, const char*, int32_t)
{
    return AllocateFallback(size, RoundAlignment(alignment));
}

void* MemoryAllocateAligned(size_t size, MemoryLabel label, int32_t alignment, const char* file, int32_t line)
{
    return MemoryAllocate(size, alignment, label, 0, file, line);
}

void* MemoryCallocate(size_t count, size_t size, int32_t alignment, MemoryLabel label, int32_t options,
                      const char* file, int32_t line)
{
    if (size != 0 && count > std::numeric_limits<size_t>::max() / size)
        return nullptr;
    void* pointer = MemoryAllocate(count * size, alignment, label, options, file, line);
    if (pointer != nullptr)
        std::memset(pointer, 0, count * size);
    return pointer;
}

void* MemoryReallocate(void* pointer, size_t size, int32_t alignment, MemoryLabel label, int32_t options,
                       const char* file, int32_t line)
{
    if (pointer == nullptr)
        return MemoryAllocate(size, alignment, label, options, file, line);
    void* moved = MemoryAllocate(size, alignment, label, options, file, line);
    if (moved == nullptr)
        return nullptr;
    const size_t oldSize = HeaderOf(pointer)->size;
    std::memcpy(moved, pointer, oldSize < size ? oldSize : size);
    MemoryFree(pointer, label);
    return moved;
}

void MemoryFree(void* pointer, MemoryLabel)
{
    if (pointer != nullptr)
        std::free(HeaderOf(pointer)->base);
}

void MemoryFreeAligned(void* pointer, MemoryLabel label)
{
    MemoryFree(pointer, label);
}
