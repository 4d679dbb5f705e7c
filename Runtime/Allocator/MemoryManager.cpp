#include "Runtime/Allocator/MemoryManager.h"

#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/IphoneNewLabelAllocator.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/TLSAllocator.h"
#include "Runtime/Allocator/ZemraDefaultAllocator.h"
#include "base/Threads/Mutex.h"
#include "base/Threads/Thread.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <new>
#include <unordered_map>

#include <unistd.h>

namespace
{
const char* const kLabelNames[kMemLabelCount] = {"Default",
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
                                                 "WinRTTLS"};

using DefaultAllocator = ZemraDefaultAllocator<LowLevelAllocator>;
using FallbackAllocator = DynamicHeapAllocator<LowLevelAllocator>;
using TempAllocator = TLSAllocator<StackAllocator>;

// Everything the arena holds, with room to spare for alignment.
constexpr size_t kArenaContents = sizeof(FallbackAllocator) + sizeof(TempAllocator) +
                                  4 * sizeof(DefaultAllocator) + sizeof(IphoneNewLabelAllocator) + 7 * 64;
static_assert(kArenaContents <= MemoryManager::kArenaSize,
              "the built-in allocators must fit the static arena");

constexpr size_t kOutOfMemoryReportReserve = 30720;

void OnEngineThreadStart()
{
    GetMemoryManager().ThreadInitialize(0);
}

void OnEngineThreadEnd()
{
    GetMemoryManager().ThreadCleanup();
}

const char* LabelNameOrUnknown(MemoryLabel label)
{
    const char* name = GetMemoryLabelName(label);
    return name != nullptr ? name : "Unknown";
}
} // namespace

const char* GetMemoryLabelName(MemoryLabel label)
{
    if (label < 0 || label >= kMemLabelCount)
        return nullptr;
    return kLabelNames[label];
}

template <class T, class... Args> T* MemoryManager::PlaceInArena(Args&&... args)
{
    const size_t offset = (m_ArenaUsed + alignof(T) - 1) & ~(alignof(T) - 1);
    if (offset + sizeof(T) > kArenaSize)
        std::abort(); // cannot happen: the arena is sized for the built-in allocators
    m_ArenaUsed = offset + sizeof(T);
    return new (m_Arena + offset) T(std::forward<Args>(args)...);
}

struct MemoryManager::AllocationRecords
{
    std::unordered_map<const void*, RegisteredAllocation> byPointer;
};

MemoryManager::MemoryManager()
    : m_NumAllocators(0), m_IsInitialized(false), m_IsActive(false), m_TempAllocator(nullptr),
      m_TempAllocatorObject(nullptr), m_FallbackAllocator(nullptr), m_Allocators(), m_LabelAllocators(),
      m_ArenaUsed(0)
{
    m_FallbackAllocator = PlaceInArena<FallbackAllocator>(kFallbackPoolSize, 0, true, "ALLOC_FALLBACK");
    RouteAllLabelsTo(m_FallbackAllocator);
}

MemoryManager::~MemoryManager()
{
    delete m_Records;
    for (int32_t i = m_NumAllocators - 1; i >= 0; --i)
        m_Allocators[i]->~BaseAllocator();
    m_NumAllocators = 0;
    if (m_TempAllocatorObject != nullptr)
        m_TempAllocatorObject->~TempAllocator();
    m_FallbackAllocator->~FallbackAllocator();
}

void MemoryManager::RouteAllLabelsTo(BaseAllocator* allocator)
{
    for (BaseAllocator*& entry : m_LabelAllocators)
        entry = allocator;
}

void MemoryManager::AddAllocator(BaseAllocator* allocator)
{
    if (m_NumAllocators < kMaxAllocators)
        m_Allocators[m_NumAllocators++] = allocator;
}

BaseAllocator* MemoryManager::GetAllocatorAtIndex(int32_t index) const
{
    return index >= 0 && index < m_NumAllocators ? m_Allocators[index] : nullptr;
}

BaseAllocator* MemoryManager::GetFallbackAllocator() const
{
    return m_FallbackAllocator;
}

void* MemoryManager::Allocate(size_t size, int32_t alignment, MemoryLabel label, int32_t options,
                              const char* file, int32_t line)
{
    alignment = RoundMemoryAlignment(alignment);
    if (!m_IsActive)
        return m_FallbackAllocator->Allocate(size, alignment);
    if (label == kMemTempAlloc)
    {
        if (TempAllocator* temp = m_TempAllocator)
        {
            if (void* pointer = temp->Allocate(size, alignment))
                return pointer;
        }
        // No stack on this thread, or neither it nor the overflow could serve.
        return Allocate(size, alignment, kMemDefault, options, file, line);
    }
    BaseAllocator* allocator = GetAllocator(label);
    void* pointer = allocator != nullptr ? allocator->Allocate(size, alignment) : nullptr;
    if (pointer != nullptr)
        return pointer;
    if ((options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
        ReportOutOfMemory(size, alignment, label, line, file);
    return nullptr;
}

void* MemoryManager::AllocateNotingLabelAllocator(size_t size, int32_t alignment, MemoryLabel label,
                                                  bool& byLabelAllocator, const char* file, int32_t line)
{
    byLabelAllocator = LabelAllocatorServes(label);
    if (!byLabelAllocator)
        return Allocate(size, alignment, label, 0, file, line);
    alignment = RoundMemoryAlignment(alignment);
    if (void* pointer = m_LabelAllocators[label]->Allocate(size, alignment))
        return pointer;
    ReportOutOfMemory(size, alignment, label, line, file);
    return nullptr;
}

void MemoryManager::Deallocate(void* pointer, MemoryLabel label)
{
    if (pointer == nullptr)
        return;
    if (!m_IsActive)
    {
        DeallocateByOwner(pointer);
        return;
    }
    if (label == kMemTempAlloc)
    {
        TempAllocator* temp = m_TempAllocator;
        if (temp != nullptr && temp->TryDeallocate(pointer))
            return;
        label = kMemDefault;
    }
    BaseAllocator* allocator = GetAllocator(label);
    if (allocator != nullptr && allocator->Contains(pointer))
        allocator->Deallocate(pointer);
    else
        DeallocateByOwner(pointer);
}

void MemoryManager::DeallocateFromLabelAllocator(void* pointer, MemoryLabel label)
{
    if (pointer != nullptr && LabelAllocatorServes(label))
        m_LabelAllocators[label]->Deallocate(pointer);
    else
        Deallocate(pointer, label);
}

void MemoryManager::DeallocateByOwner(void* pointer)
{
    if (pointer == nullptr)
        return;
    if (BaseAllocator* owner = GetAllocatorContainingPtr(pointer))
        owner->Deallocate(pointer);
    else if (m_IsActive)
        std::free(pointer);
}

BaseAllocator* MemoryManager::GetAllocatorContainingPtr(const void* pointer)
{
    for (int32_t i = 0; i < m_NumAllocators; ++i)
    {
        BaseAllocator* allocator = m_Allocators[i];
        if (allocator->IsAssigned() && allocator->Contains(pointer))
            return allocator;
    }
    if (m_FallbackAllocator->Contains(pointer))
        return m_FallbackAllocator;
    TempAllocator* temp = m_TempAllocator;
    if (temp != nullptr && temp->Contains(pointer))
        return temp;
    return nullptr;
}

void* MemoryManager::Reallocate(void* pointer, size_t size, int32_t alignment, MemoryLabel label,
                                int32_t options, const char* file, int32_t line)
{
    if (pointer == nullptr)
        return Allocate(size, alignment, label, options, file, line);
    alignment = RoundMemoryAlignment(alignment);
    if (!m_IsActive)
        return m_FallbackAllocator->Reallocate(pointer, size, alignment);
    if (label == kMemTempAlloc)
    {
        if (TempAllocator* temp = m_TempAllocator)
        {
            if (void* moved = temp->Reallocate(pointer, size, alignment))
                return moved;
        }
        label = kMemDefault;
    }

    BaseAllocator* allocator = GetAllocator(label);
    if (allocator != nullptr && allocator->Contains(pointer))
    {
        void* moved = allocator->Reallocate(pointer, size, alignment);
        if (moved == nullptr && (options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
            ReportOutOfMemory(size, alignment, label, line, file);
        return moved;
    }

    // The block moves to the label's allocator; a failure leaves it where it was.
    void* moved = Allocate(size, alignment, label, options, file, line);
    if (moved == nullptr)
        return nullptr;
    BaseAllocator* owner = GetAllocatorContainingPtr(pointer);
    const size_t oldSize = owner != nullptr ? owner->GetPtrSize(pointer) : 0;
    std::memcpy(moved, pointer, oldSize < size ? oldSize : size);
    DeallocateByOwner(pointer);
    return moved;
}

void MemoryManager::InitializeMainThreadAllocators()
{
    m_TempAllocator = PlaceInArena<TempAllocator>("ALLOC_TEMP_THREAD", this);
    m_TempAllocatorObject = m_TempAllocator;

    BaseAllocator* defaultAllocator = PlaceInArena<DefaultAllocator>("ALLOC_DEFAULT");
    AddAllocator(defaultAllocator);
    RouteAllLabelsTo(defaultAllocator);
    m_LabelAllocators[kMemTempAlloc] = m_TempAllocator;
    m_LabelAllocators[kMemStaticString] = m_FallbackAllocator;

    BaseAllocator* newDelete = PlaceInArena<IphoneNewLabelAllocator>("IOS new_delete");
    AddAllocator(newDelete);
    m_LabelAllocators[kMemNewDelete] = newDelete;

    BaseAllocator* gameObject = PlaceInArena<DefaultAllocator>("ALLOC_GAMEOBJECT");
    AddAllocator(gameObject);
    BaseAllocator* gfx = PlaceInArena<DefaultAllocator>("ALLOC_GFX");
    AddAllocator(gfx);
    BaseAllocator* profiler = PlaceInArena<DefaultAllocator>("ALLOC_PROFILER");
    AddAllocator(profiler);

    for (MemoryLabel label : {kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry, kMemGeometry,
                              kMemBatchedGeometry, kMemTexture})
        m_LabelAllocators[label] = gfx;
    m_LabelAllocators[kMemBaseObject] = gameObject;
    for (MemoryLabel label : {kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString})
        m_LabelAllocators[label] = profiler;

    m_IsInitialized = true;
    m_IsActive = true;
}

void MemoryManager::ThreadInitialize(size_t stackSize)
{
    size_t defaultSize = kThreadTempSize;
    if (CurrentThread::IsMainThread() && !m_IsInitialized)
    {
        InitializeMainThreadAllocators();
        defaultSize = kMainThreadTempSize;
    }
    TempAllocator* temp = m_TempAllocator;
    // No stack before the main thread's allocators exist or after their teardown;
    // a thread that already has one keeps it (a second would be lost).
    if (temp == nullptr || temp->GetCurrentAllocator() != nullptr)
        return;
    size_t size = stackSize != 0 ? stackSize : defaultSize;
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        size = static_cast<size_t>(std::numeric_limits<int32_t>::max());
    void* memory = Allocate(sizeof(StackAllocator), 16, kMemManager, 0, __FILE__, __LINE__);
    if (memory == nullptr)
        return;
    StackAllocator* stack =
        new (memory) StackAllocator(static_cast<int32_t>(size), "ALLOC_TEMP_THREAD", this);
    temp->ThreadInitialize(stack);
}

void MemoryManager::ThreadCleanup()
{
    for (int32_t i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->ThreadCleanup();
    if (TempAllocator* temp = m_TempAllocator)
        temp->ThreadCleanup();
    if (!CurrentThread::IsMainThread())
        return;

    m_TempAllocator = nullptr;
    m_IsActive = false;
    for (int32_t i = m_NumAllocators - 1; i >= 0; --i)
    {
        m_Allocators[i]->~BaseAllocator();
        m_Allocators[i] = nullptr;
    }
    m_NumAllocators = 0;
    RouteAllLabelsTo(m_FallbackAllocator);
}

void MemoryManager::SetThreadTempStackSize(size_t stackSize)
{
    TempAllocator* temp = m_TempAllocator;
    StackAllocator* stack = temp != nullptr ? temp->GetCurrentAllocator() : nullptr;
    if (stack != nullptr && stack->IsEmpty())
        stack->SetBlockSize(stackSize);
}

void MemoryManager::FrameMaintenance(bool cleanup)
{
    if (TempAllocator* temp = m_TempAllocator)
        temp->FrameMaintenance(cleanup);
    for (int32_t i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->FrameMaintenance(cleanup);
}

void MemoryManager::StaticInitialize()
{
    (void)Thread::AddThreadHooks(&OnEngineThreadStart, &OnEngineThreadEnd);
    GetMemoryManager().ThreadInitialize(0);
}

void MemoryManager::StaticDestroy()
{
    GetMemoryManager().ThreadCleanup();
}

void MemoryManager::ReportOutOfMemory(size_t size, int32_t alignment, MemoryLabel label, int32_t line,
                                      const char* file)
{
    std::string text;
    text.reserve(kOutOfMemoryReportReserve);
    text += "Could not allocate memory: System out of memory!\n";
    text += FormatString("Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n", size, alignment,
                         LabelNameOrUnknown(label));
    text += FormatString("Allocation happend at: Line:%d in %s\n", line, file != nullptr ? file : "");
    PrintAndLogWithMemoryOverview(text);
}

void MemoryManager::PrintAndLogWithMemoryOverview(std::string& text)
{
    AppendMemoryOverview(text);
    PrintConsole("%s", text.c_str());
    LogMessage(text.c_str(), 0, __FILE__, __LINE__, LogModeGrave | LogModeSevere | LogModeError, 0, 0);
}

namespace
{
std::terminate_handler gTerminateBeforeOutOfMemoryReport = nullptr;

bool EndsForAFailedAllocation()
{
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return false;
    try
    {
        std::rethrow_exception(current);
    }
    catch (const std::bad_alloc&)
    {
        return true;
    }
    catch (...)
    {
        return false;
    }
}

[[noreturn]] void TerminateWithOutOfMemoryReport()
{
    if (EndsForAFailedAllocation())
    {
        // A failed allocation is seldom a small one: the report's own few usually still fit.
        try
        {
            std::string text = "Could not allocate memory: System out of memory!\n"
                               "An allocation failed and nothing caught it: the player ends.\n";
            GetMemoryManager().PrintAndLogWithMemoryOverview(text);
        }
        catch (...)
        {
            static const char kLine[] = "Could not allocate memory: System out of memory!\n";
            (void)!write(2, kLine, sizeof(kLine) - 1);
        }
    }
    if (gTerminateBeforeOutOfMemoryReport != nullptr)
        gTerminateBeforeOutOfMemoryReport();
    std::abort();
}
} // namespace

void ReportUncaughtOutOfMemoryAtTerminate()
{
    const std::terminate_handler previous = std::set_terminate(&TerminateWithOutOfMemoryReport);
    if (previous != &TerminateWithOutOfMemoryReport)
        gTerminateBeforeOutOfMemoryReport = previous;
}

void MemoryManager::AppendMemoryOverview(std::string& text)
{
    text += "Memory overview\n\n";
    for (int32_t i = 0; i < m_NumAllocators; ++i)
    {
        BaseAllocator* allocator = m_Allocators[i];
        if (allocator == nullptr)
            continue;
        text += FormatString("\n[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", allocator->GetName(),
                             allocator->GetAllocatedMemorySize(), allocator->GetPeakAllocatedMemorySize(),
                             allocator->GetReservedSizeTotal());
    }
}

size_t MemoryManager::GetAllocatedMemorySize() const
{
    size_t bytes = m_FallbackAllocator->GetAllocatedMemorySize();
    for (int32_t i = 0; i < m_NumAllocators; ++i)
        bytes += m_Allocators[i]->GetAllocatedMemorySize();
    return bytes;
}

constinit std::atomic<MemoryManager*> gMemoryManagerInstance{nullptr};

MemoryManager& CreateMemoryManagerInstance()
{
    // Constructed on first use, possibly from a static constructor; never destroyed,
    // so whatever runs during static destruction still has its fallback heap.
    alignas(MemoryManager) static unsigned char storage[sizeof(MemoryManager)];
    static MemoryManager* const manager = new (storage) MemoryManager();
    gMemoryManagerInstance.store(manager, std::memory_order_release);
    return *manager;
}

void* MemoryAllocate(size_t size, int32_t alignment, MemoryLabel label, int32_t options, const char* file,
                     int32_t line)
{
    return GetMemoryManager().Allocate(size, alignment, label, options, file, line);
}

void* MemoryAllocateAligned(size_t size, MemoryLabel label, int32_t alignment, const char* file, int32_t line)
{
    return GetMemoryManager().Allocate(size, alignment, label, 0, file, line);
}

void* MemoryCallocate(size_t count, size_t size, int32_t alignment, MemoryLabel label, int32_t options,
                      const char* file, int32_t line)
{
    if (size != 0 && count > std::numeric_limits<size_t>::max() / size)
    {
        if ((options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
            ErrorString(
                FormatString("Could not allocate memory: %zu x %zu bytes does not fit in size_t (%s:%d)",
                             count, size, file != nullptr ? file : "", line));
        return nullptr;
    }
    void* pointer = MemoryAllocate(count * size, alignment, label, options, file, line);
    if (pointer != nullptr)
        std::memset(pointer, 0, count * size);
    return pointer;
}

void* MemoryReallocate(void* pointer, size_t size, int32_t alignment, MemoryLabel label, int32_t options,
                       const char* file, int32_t line)
{
    return GetMemoryManager().Reallocate(pointer, size, alignment, label, options, file, line);
}

void MemoryFree(void* pointer, MemoryLabel label)
{
    GetMemoryManager().Deallocate(pointer, label);
}

void MemoryFreeAligned(void* pointer, MemoryLabel label)
{
    GetMemoryManager().Deallocate(pointer, label);
}

void MemoryManager::RecordAllocation(const void* pointer, size_t size, const void* owner, const char* file,
                                     int32_t line)
{
    Mutex::AutoLock lock(m_RecordsLock);
    if (m_Records == nullptr)
        m_Records = new AllocationRecords();
    auto found = m_Records->byPointer.find(pointer);
    if (found != m_Records->byPointer.end())
    {
        const RegisteredAllocation& stored = found->second;
        LogMessage(
            FormatString(
                "allocation 0x%p already registered @ %s:l%d size %d; now calling from %s:l%d size %d?",
                pointer, stored.file != nullptr ? stored.file : "", stored.line,
                static_cast<int>(stored.size), file != nullptr ? file : "", line, static_cast<int>(size))
                .c_str(),
            0, __FILE__, __LINE__, LogModeError, 0, 0);
        return;
    }
    m_Records->byPointer.emplace(pointer,
                                 RegisteredAllocation{size, owner != nullptr ? owner : pointer, file, line});
}

void MemoryManager::ForgetAllocation(const void* pointer)
{
    if (pointer == nullptr)
        return;
    Mutex::AutoLock lock(m_RecordsLock);
    if (m_Records != nullptr)
        m_Records->byPointer.erase(pointer);
}

bool MemoryManager::FindAllocationRecord(const void* pointer, RegisteredAllocation* result)
{
    Mutex::AutoLock lock(m_RecordsLock);
    if (m_Records == nullptr)
        return false;
    auto found = m_Records->byPointer.find(pointer);
    if (found == m_Records->byPointer.end())
        return false;
    if (result != nullptr)
        *result = found->second;
    return true;
}

void RegisterAllocation(const void* pointer, size_t size, const void* owner, const char* file, int32_t line)
{
    GetMemoryManager().RecordAllocation(pointer, size, owner, file, line);
}

void UnregisterAllocation(const void* pointer)
{
    GetMemoryManager().ForgetAllocation(pointer);
}

bool FindRegisteredAllocation(const void* pointer, RegisteredAllocation* result)
{
    return GetMemoryManager().FindAllocationRecord(pointer, result);
}
