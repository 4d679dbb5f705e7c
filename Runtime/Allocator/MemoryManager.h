#pragma once
// Labelled allocation. Every native allocation names a memory label that says what
// the memory is for; the memory manager routes each label to an allocator.
//
// Until MemoryManager::StaticInitialize runs on the main thread (after
// CurrentThread::RecordMainThread), and again after MemoryManager::StaticDestroy,
// every label is served by the fallback heap "ALLOC_FALLBACK". In between:
//   79 "TempAlloc"            the calling thread's temporary stack ("ALLOC_TEMP_THREAD")
//   57 "StaticString"         the fallback heap
//   2 "NewDelete"             "IOS new_delete" (the C library)
//   40 "BaseObject"           "ALLOC_GAMEOBJECT"
//   7-11, 13 (geometry, texture) "ALLOC_GFX"
//   48-50 (profiler)          "ALLOC_PROFILER"
//   every other label         "ALLOC_DEFAULT"
// Every alignment is raised to a multiple of 16. A failed request logs the
// out-of-memory report and answers null (options bit 0: null without the report).

#include "base/Threads/Mutex.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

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

void* MemoryAllocate(size_t size, int32_t alignment, MemoryLabel label, int32_t options, const char* file,
                     int32_t line);
void* MemoryAllocateAligned(size_t size, MemoryLabel label, int32_t alignment, const char* file,
                            int32_t line);
void* MemoryCallocate(size_t count, size_t size, int32_t alignment, MemoryLabel label, int32_t options,
                      const char* file, int32_t line);
void* MemoryReallocate(void* pointer, size_t size, int32_t alignment, MemoryLabel label, int32_t options,
                       const char* file, int32_t line);
void MemoryFree(void* pointer, MemoryLabel label);
void MemoryFreeAligned(void* pointer, MemoryLabel label);

#define ZEMRA_MALLOC(label, size) MemoryAllocate((size), 16, (label), 0, __FILE__, __LINE__)
#define ZEMRA_MALLOC_ALIGNED(label, size, alignment)                                                         \
    MemoryAllocateAligned((size), (label), (alignment), __FILE__, __LINE__)
#define ZEMRA_MALLOC_NULL(label, size)                                                                       \
    MemoryAllocate((size), 16, (label), kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__)
#define ZEMRA_CALLOC(label, count, size) MemoryCallocate((count), (size), 16, (label), 0, __FILE__, __LINE__)
#define ZEMRA_REALLOC(label, pointer, size)                                                                  \
    MemoryReallocate((pointer), (size), 16, (label), 0, __FILE__, __LINE__)
#define ZEMRA_FREE(label, pointer) MemoryFree((pointer), (label))

class BaseAllocator;
class StackAllocator;
template <class UnderlyingAllocator> class TLSAllocator;
template <class LLAlloc> class DynamicHeapAllocator;
class LowLevelAllocator;

// Rounds an alignment (a power of two, at least 1) up to a multiple of 16.
inline int32_t RoundMemoryAlignment(int32_t alignment)
{
    return static_cast<int32_t>(((static_cast<uint32_t>(alignment) - 1) | 15u) + 1);
}

struct RegisteredAllocation
{
    size_t size;
    const void* owner;
    const char* file;
    int32_t line;
};

class MemoryManager
{
public:
    static constexpr int kMaxAllocators = 16;
    // Room for the built-in allocators; they are never taken from the heap.
    static constexpr size_t kArenaSize = 8624;
    static constexpr size_t kMainThreadTempSize = 524288; // 512 KiB
    static constexpr size_t kThreadTempSize = 65536;      // 64 KiB
    static constexpr uint32_t kFallbackPoolSize = 1048576;

    // A new manager routes every label to its fallback heap. The process-wide one is
    // reached with GetMemoryManager and never destroyed; tests may make their own.
    MemoryManager();
    ~MemoryManager();
    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

    void* Allocate(size_t size, int32_t alignment, MemoryLabel label, int32_t options = 0,
                   const char* file = "", int32_t line = 0);
    void* Reallocate(void* pointer, size_t size, int32_t alignment, MemoryLabel label, int32_t options = 0,
                     const char* file = "", int32_t line = 0);
    void Deallocate(void* pointer, MemoryLabel label);
    // Whether Allocate under this label is served by the label's own allocator (the
    // manager is active and the label is not the temporary one): a block so allocated
    // may be released with DeallocateFromLabelAllocator.
    [[nodiscard]] bool LabelAllocatorServes(MemoryLabel label) const
    {
        return m_IsActive && label != kMemTempAlloc && GetAllocator(label) != nullptr;
    }
    // Allocate with options 0, answering in `byLabelAllocator` whether LabelAllocatorServes
    // held, in one look-up (the object factories' form).
    void* AllocateNotingLabelAllocator(size_t size, int32_t alignment, MemoryLabel label,
                                       bool& byLabelAllocator, const char* file = "", int32_t line = 0);
    // Release of a block the label's own allocator handed out while LabelAllocatorServes
    // answered true: no look-up of the owner. The manager is active only once, from its
    // allocators' start to their teardown, so while it still is, the label's allocator is
    // the one that made the block; afterwards this is Deallocate.
    void DeallocateFromLabelAllocator(void* pointer, MemoryLabel label);
    // How far before a block its release reads (the default allocator's size and live words
    // and the low-level block's size), for callers that ask for those lines ahead of a release.
    static constexpr size_t kReleaseReadsBefore = 32;
    // Release by whichever allocator holds the block; unknown blocks go to the C
    // library's free while the manager is active and are left alone otherwise.
    void DeallocateByOwner(void* pointer);

    // Null for values outside 0..86.
    BaseAllocator* GetAllocator(MemoryLabel label) const
    {
        return static_cast<uint32_t>(label) < static_cast<uint32_t>(kMemLabelCount) ? m_LabelAllocators[label]
                                                                                    : nullptr;
    }
    BaseAllocator* GetAllocatorContainingPtr(const void* pointer);

    void InitializeMainThreadAllocators();
    // Called on every engine thread when it starts (stack size 0: 512 KiB on the
    // main thread's first call, else 64 KiB) and when it ends.
    void ThreadInitialize(size_t stackSize = 0);
    void ThreadCleanup();
    // The calling thread's temporary stack gets this size; only while it is empty.
    void SetThreadTempStackSize(size_t stackSize);
    void FrameMaintenance(bool cleanup);

    // The process-wide manager: StaticInitialize creates the allocators and installs
    // the thread hooks (every engine thread gets and returns its temporary stack);
    // StaticDestroy returns every label to the fallback heap.
    static void StaticInitialize();
    static void StaticDestroy();

    // Empty; the unused-asset collection calls them around its reachability pass.
    static void NoOpHookA() {}
    static void NoOpHookB() {}

    void ReportOutOfMemory(size_t size, int32_t alignment, MemoryLabel label, int32_t line, const char* file);
    void AppendMemoryOverview(std::string& text);
    // The out-of-memory report's end: the overview after the text, then both outputs.
    void PrintAndLogWithMemoryOverview(std::string& text);
    // Bytes of the live blocks of every allocator, the fallback heap included, as their
    // callers asked for them; the threads' temporary stacks are left out (they empty at
    // every scope's end). Counters are read without a lock: a figure for a quiet moment.
    size_t GetAllocatedMemorySize() const;

    [[nodiscard]] bool IsInitialized() const { return m_IsInitialized; }
    [[nodiscard]] bool IsActive() const { return m_IsActive; }
    int32_t GetNumAllocators() const { return m_NumAllocators; }
    BaseAllocator* GetAllocatorAtIndex(int32_t index) const;
    BaseAllocator* GetFallbackAllocator() const;
    TLSAllocator<StackAllocator>* GetTempAllocator() const { return m_TempAllocator; }

    // The manager's record of blocks by pointer (RegisterAllocation below); any thread.
    void RecordAllocation(const void* pointer, size_t size, const void* owner, const char* file,
                          int32_t line);
    void ForgetAllocation(const void* pointer);
    [[nodiscard]] bool FindAllocationRecord(const void* pointer, RegisteredAllocation* result);

private:
    struct AllocationRecords;

    template <class T, class... Args> T* PlaceInArena(Args&&... args);
    void AddAllocator(BaseAllocator* allocator);
    void RouteAllLabelsTo(BaseAllocator* allocator);

    int32_t m_NumAllocators;
    bool m_IsInitialized;
    bool m_IsActive;
    TLSAllocator<StackAllocator>* m_TempAllocator;
    TLSAllocator<StackAllocator>* m_TempAllocatorObject; // kept after teardown
    DynamicHeapAllocator<LowLevelAllocator>* m_FallbackAllocator;
    BaseAllocator* m_Allocators[kMaxAllocators];
    BaseAllocator* m_LabelAllocators[kMemLabelCount];
    size_t m_ArenaUsed;
    // Made by the first record (never while the manager itself is being made: a routed
    // operator new would ask for the manager).
    Mutex m_RecordsLock;
    AllocationRecords* m_Records GUARDED_BY(m_RecordsLock) = nullptr;
    alignas(64) unsigned char m_Arena[kArenaSize];
};

// The process-wide manager, made on first use (possibly from a static constructor). Every
// allocation asks for it: after the first use it is one load.
extern std::atomic<MemoryManager*> gMemoryManagerInstance;
MemoryManager& CreateMemoryManagerInstance();
inline MemoryManager& GetMemoryManager()
{
    MemoryManager* manager = gMemoryManagerInstance.load(std::memory_order_acquire);
    return manager != nullptr ? *manager : CreateMemoryManagerInstance();
}

// For a program that ends when an allocation fails and nothing catches the std::bad_alloc
// (the player): a terminate handler that first reports the failure, as an allocation of the
// manager does, with the memory overview, then hands over to the handler that was installed
// before (which names the exception and aborts). Nothing is caught that was not before.
void ReportUncaughtOutOfMemoryAtTerminate();

// The process-wide manager's record of blocks by pointer (the graphics device records its
// buffers there). A second registration of a pointer is logged and ignored.
void RegisterAllocation(const void* pointer, size_t size, const void* owner, const char* file, int32_t line);
void UnregisterAllocation(const void* pointer);
// Tests and tools: the record of a pointer, false when there is none.
[[nodiscard]] bool FindRegisteredAllocation(const void* pointer, RegisteredAllocation* result);
