#pragma once
// Labelled allocation. Every native allocation names a memory label that says what
// the memory is for; the memory manager routes each label to an allocator.

#include <cstddef>
#include <cstdint>

enum MemoryLabel : int32_t
{
    kMemDefault = 0,
    kMemPermanent = 1,
    kMemNewDelete = 2,
    kMemMallocFree = 3,
    kMemThread = 4,
    kMemPVS = 5,
    kMemManager = 6,
    kMemDynamicGeometry = 7,
    kMemVertexData = 8,
    kMemImmediateGeometry = 9,
    kMemGeometry = 10,
    kMemBatchedGeometry = 11,
    kMemParticles = 12,
    kMemTexture = 13,
    kMemShader = 14,
    kMemTextureCache = 15,
    kMemGfxDevice = 16,
    kMemGfxThread = 17,
    kMemAnimation = 18,
    kMemAudio = 19,
    kMemAudioData = 20,
    kMemAudioProcessing = 21,
    kMemFMOD = 22,
    kMemFMODStream = 23,
    kMemFMODSample = 24,
    kMemFMODExtraDSP = 25,
    kMemFont = 26,
    kMemPhysics = 27,
    kMemSerialization = 28,
    kMemInput = 29,
    kMemIO = 30,
    kMemIO2 = 31,
    kMemThreadStack = 32,
    kMemTextAsset = 33,
    kMemGarbageCollector = 34,
    kMemGLib = 35,
    kMemGLibImage = 36,
    kMemMono = 37,
    kMemMonoCode = 38,
    kMemScriptingNativeRuntime = 39,
    kMemBaseObject = 40,
    kMemResource = 41,
    kMemRenderer = 42,
    kMemTransform = 43,
    kMemFile = 44,
    kMemTempOverflow = 45,
    kMemNetwork = 46,
    kMemWebCam = 47,
    kMemProfiler = 48,
    kMemMemoryProfiler = 49,
    kMemMemoryProfilerString = 50,
    kMemCulling = 51,
    kMemSkinning = 52,
    kMemTerrain = 53,
    kMemShadow = 54,
    kMemSTL = 55,
    kMemString = 56,
    kMemStaticString = 57,
    kMemDynamicArray = 58,
    kMemUTF16String = 59,
    kMemUtility = 60,
    kMemCurl = 61,
    kMemPoolAlloc = 62,
    kMemNavigation = 63,
    kMemAssetServerCache = 64,
    kMemTypeTree = 65,
    kMemScriptManager = 66,
    kMemSubstance = 67,
    kMemSprites = 68,
    kMemClusterRenderer = 69,
    kMemEditorGui = 70,
    kMemEditorUtility = 71,
    kMemVersionControl = 72,
    kMemUndoBuffer = 73,
    kMemUndo = 74,
    kMemAssetDatabase = 75,
    kMemPreviewImage = 76,
    kMemAssetImporter = 77,
    kMemFBXImporter = 78,
    kMemTempAlloc = 79,
    kMemPS3VideoMemory = 80,
    kMemPS3RingBuffers = 81,
    kMemPS3RSXBuffers = 82,
    kMemPS3DelayedRelease = 83,
    kMemPSP2GXMBuffers = 84,
    kMemPSP2GXMVertexData = 85,
    kMemWinRTTLS = 86,
    kMemLabelCount = 87,
};

// The label's name as the out-of-memory report prints it; null outside 0..86.
const char* GetMemoryLabelName(MemoryLabel label);

// Options bit 0: answer null instead of producing the out-of-memory report.
constexpr int32_t kAllocateOptionReturnNullIfOutOfMemory = 1;

void* MemoryAllocate(size_t size, int32_t alignment, MemoryLabel label, int32_t options, const char* file, int32_t line);
void* MemoryAllocateAligned(size_t size, MemoryLabel label, int32_t alignment, const char* file, int32_t line);
void* MemoryCallocate(size_t count, size_t size, int32_t alignment, MemoryLabel label, int32_t options,
                      const char* file, int32_t line);
void* MemoryReallocate(void* pointer, size_t size, int32_t alignment, MemoryLabel label, int32_t options,
                       const char* file, int32_t line);
void MemoryFree(void* pointer, MemoryLabel label);
void MemoryFreeAligned(void* pointer, MemoryLabel label);

#define ZEMRA_MALLOC(label, size) MemoryAllocate((size), 16, (label), 0, __FILE__, __LINE__)
#define ZEMRA_MALLOC_ALIGNED(label, size, alignment) MemoryAllocateAligned((size), (label), (alignment), __FILE__, __LINE__)
#define ZEMRA_MALLOC_NULL(label, size) MemoryAllocate((size), 16, (label), kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__)
#define ZEMRA_CALLOC(label, count, size) MemoryCallocate((count), (size), 16, (label), 0, __FILE__, __LINE__)
#define ZEMRA_REALLOC(label, pointer, size) MemoryReallocate((pointer), (size), 16, (label), 0, __FILE__, __LINE__)
#define ZEMRA_FREE(label, pointer) MemoryFree((pointer), (label))
