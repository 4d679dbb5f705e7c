#include "platform/script-runtime/GC.h"

#include "base/Threads/Mutex.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/SanitizerBuild.h"
#include "base/Utilities/StringUtilities.h"
#include "platform/script-runtime/Exception.h"
#include "platform/script-runtime/RuntimeInternal.h"

#include <gc/gc_inline.h>
#include <gc/gc_mark.h>
#include <gc/javaxfc.h>

#include <link.h>
#include <sched.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_set>

namespace zrt
{
namespace
{
void FinalizerCallback(void* object, void*)
{
    try
    {
        static_cast<Object*>(object)->Finalize();
    }
    catch (const ManagedException& exception)
    {
        LogException(exception.GetException());
    }
    catch (const std::exception& exception)
    {
        ErrorString(FormatString("A finalizer threw: %s", exception.what()));
    }
}
} // namespace

// ---- Small objects -----------------------------------------------------------------------
// Each thread takes its small objects from free lists of its own, one per size and kind, which the
// collector fills a block at a time (GC_generic_malloc_many), as it fills its own per-thread lists
// behind GC_malloc. Those are reached through the collector's thread-local storage, which a shared
// library finds through a call on every allocation; these sit behind one pointer in this program's.
// An object gets the request plus the byte the collector adds for pointers just past an object's
// end, in whole granules (GC_malloc gives the same until it extends its size map, after which it
// may round a request up to an even number of granules).
// The objects on the lists are free, but to the collector they are allocated and unreachable: at
// every collection, with the world stopped, they are marked (as the collector marks its own lists),
// so none is swept back and handed out twice. Scanned objects come cleared but for the link.
// Under the thread sanitizer every thread takes the general path: the collector's reading of the
// lists with the other threads stopped is ordered by signals that the race detector cannot follow.
namespace
{
#if defined(ZEMRA_THREAD_SANITIZER)
constexpr bool kThreadCaches = false;
#else
constexpr bool kThreadCaches = true;
#endif

constexpr size_t kGranuleBytes = GC_GRANULE_BYTES;
// Objects of up to 16 granules (256 bytes) come from the lists; larger ones from GC_malloc.
constexpr size_t kCachedGranules = 16;

struct AllocationCache
{
    // [scanned][granules]: free objects linked through their first word.
    void* lists[2][kCachedGranules + 1] = {};
    AllocationCache* previous = nullptr;
    AllocationCache* next = nullptr;
};

// The collector's record: it starts once per process and cannot be stopped, so this outlives
// every run.
struct CollectorRecord
{
    // Guards no field: held while the collector starts; `initialized` (atomic) is set once it has.
    Mutex startMutex;
    std::atomic<bool> initialized{false};
    // Every thread's cache. Linked, unlinked and walked only under the collector's allocation
    // lock.
    AllocationCache* caches = nullptr;
    // What the collector pushed before (the thread stacks); called after the lists are marked.
    GC_push_other_roots_proc pushOtherRoots = nullptr;
    // The byte the collector adds at the end of every object (0 or 1), read at start-up.
    size_t extraBytes = 1;
    // A check of what native code keeps where the collector cannot see it, asked for by
    // "ZEMRA_SCRIPT_GC_STRESS=N" at start-up (0, the default: off): a full collection every N
    // script allocations and before every finalizer run. Every allocation then takes the
    // general path (no thread lists), which counts them.
    size_t stressEvery = 0;
    std::atomic<size_t> stressCount{0};
};
constinit CollectorRecord g_Collector;

constinit thread_local AllocationCache* t_Cache = nullptr;
// Set once this thread's cache has ended (the thread is ending): from then on the general path.
constinit thread_local bool t_CacheEnded = false;

void GC_CALLBACK MarkCachedObjects()
{
    for (AllocationCache* cache = g_Collector.caches; cache; cache = cache->next)
        for (void* const* lists : cache->lists)
            for (size_t granules = 1; granules <= kCachedGranules; ++granules)
                for (void* object = lists[granules]; object; object = *static_cast<void**>(object))
                    GC_set_mark_bit(object);
    if (g_Collector.pushOtherRoots)
        g_Collector.pushOtherRoots();
}

void* LinkCache(void* data)
{
    AllocationCache* cache = static_cast<AllocationCache*>(data);
    cache->next = g_Collector.caches;
    if (g_Collector.caches)
        g_Collector.caches->previous = cache;
    g_Collector.caches = cache;
    return nullptr;
}

void* UnlinkCache(void* data)
{
    AllocationCache* cache = static_cast<AllocationCache*>(data);
    (cache->previous ? cache->previous->next : g_Collector.caches) = cache->next;
    if (cache->next)
        cache->next->previous = cache->previous;
    return nullptr;
}

// Ends the thread's cache when the thread ends; its objects are left to the next collection.
struct CacheOwner
{
    ~CacheOwner()
    {
        t_CacheEnded = true;
        if (AllocationCache* cache = t_Cache)
        {
            t_Cache = nullptr;
            GC_call_with_alloc_lock(&UnlinkCache, cache);
            delete cache;
        }
    }
};
thread_local CacheOwner t_CacheOwner;

void StartThreadCaches()
{
    if (!kThreadCaches)
        return;
    g_Collector.extraBytes = GC_get_all_interior_pointers() ? 1 : 0;
    GC_call_with_alloc_lock(
        [](void*) -> void*
        {
            g_Collector.pushOtherRoots = GC_get_push_other_roots();
            GC_set_push_other_roots(&MarkCachedObjects);
            return nullptr;
        },
        nullptr);
}

// The calling thread's cache, made on its first small allocation (null once it has ended).
AllocationCache* ThreadCache()
{
    if (t_CacheEnded || g_Collector.stressEvery != 0)
        return nullptr;
    (void)&t_CacheOwner; // constructed now, so that its destructor runs at the thread's end
    AllocationCache* cache = new AllocationCache();
    GC_call_with_alloc_lock(&LinkCache, cache);
    t_Cache = cache;
    return cache;
}

void* OutOfMemory(size_t size)
{
    void* memory = (*GC_get_oom_fn())(size);
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

// The collector clears scanned objects; the others come with what they held before.
void* ClearUnscanned(void* memory, size_t size, bool scanned)
{
    if (!scanned)
        std::memset(memory, 0, size);
    return memory;
}

// ---- Library data ----------------------------------------------------------------------
// The collector scans the writable data of every loaded library, read anew at each collection;
// it stops only the threads it knows. A library that a thread it does not know unloads (a sound
// library's device prober, a graphics driver's helpers) may vanish while its data is marked, and
// the collection faults. Script references sit in this program's own data, never in a library
// loaded later, so only the data of what was loaded when the program started is scanned: those
// libraries stay until the end. Recorded before main, when nothing can have been unloaded yet.
struct DataRange
{
    uintptr_t begin;
    uintptr_t end;
};
constexpr size_t kMaxStartupRanges = 512;
constinit DataRange g_StartupData[kMaxStartupRanges] = {};
constinit size_t g_StartupDataCount = 0;
// More ranges than fit: everything is scanned, as the collector does by itself.
constinit bool g_StartupDataOverflow = false;

int RecordLibraryData(dl_phdr_info* info, size_t, void*)
{
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD || (header.p_flags & PF_W) == 0)
            continue;
        if (g_StartupDataCount == kMaxStartupRanges)
        {
            g_StartupDataOverflow = true;
            return 1;
        }
        const uintptr_t begin = info->dlpi_addr + header.p_vaddr;
        g_StartupData[g_StartupDataCount++] = {begin, begin + header.p_memsz};
    }
    return 0;
}

__attribute__((constructor)) void RecordStartupLibraryData()
{
    dl_iterate_phdr(&RecordLibraryData, nullptr);
}

// Called by the collector, with its lock held, for each writable section it finds.
int GC_CALLBACK IsStartupLibraryData(const char*, void* section, size_t)
{
    if (g_StartupDataOverflow || g_StartupDataCount == 0)
        return 1;
    const uintptr_t address = reinterpret_cast<uintptr_t>(section);
    for (size_t i = 0; i < g_StartupDataCount; ++i)
        if (address >= g_StartupData[i].begin && address < g_StartupData[i].end)
            return 1;
    return 0;
}

void* AllocateGeneral(size_t size, bool scanned)
{
    detail::EnsureInitialized();
    if (g_Collector.stressEvery != 0 &&
        (g_Collector.stressCount.fetch_add(1, std::memory_order_relaxed) + 1) % g_Collector.stressEvery == 0)
        [[unlikely]]
        GC_gcollect();
    void* memory = scanned ? GC_MALLOC(size) : GC_MALLOC_ATOMIC(size);
    if (!memory)
        throw std::bad_alloc();
    return memory;
}
} // namespace

void Initialize()
{
    {
        Mutex::AutoLock lock(g_Collector.startMutex);
        if (g_Collector.initialized.load(std::memory_order_acquire))
            return;
        // As many markers as cores the process may run on, the initiating thread included: by
        // default the collector counts every core of the machine, and under a narrower
        // affinity its extra marker threads only take turns on the same cores, each handing
        // over through the kernel at every collection.
        cpu_set_t cores;
        if (sched_getaffinity(0, sizeof(cores), &cores) == 0 && CPU_COUNT(&cores) > 0)
            GC_set_markers_count(static_cast<unsigned>(CPU_COUNT(&cores)));
        GC_register_has_static_roots_callback(&IsStartupLibraryData);
        GC_INIT();
        GC_allow_register_threads();
        // Finalizers wait for RunFinalizers on the main thread.
        GC_set_finalize_on_demand(1);
        if (const char* stress = std::getenv("ZEMRA_SCRIPT_GC_STRESS"))
            g_Collector.stressEvery = size_t(std::strtoul(stress, nullptr, 10));
        StartThreadCaches();
        g_Collector.initialized.store(true, std::memory_order_release);
    }
    GetCoreClasses();
}

bool IsInitialized()
{
    return g_Collector.initialized.load(std::memory_order_acquire);
}

void detail::EnsureInitialized()
{
    if (!g_Collector.initialized.load(std::memory_order_acquire))
        Initialize();
}

void Collect()
{
    detail::EnsureInitialized();
    GC_gcollect();
}

size_t GetCollectionCount()
{
    return GC_get_gc_no();
}

size_t GetHeapSize()
{
    return GC_get_heap_size();
}

size_t GetFreeBytes()
{
    return GC_get_free_bytes();
}

void* detail::AllocateObjectMemory(size_t size, bool scanned)
{
    void* memory;
    const size_t granules = (size + g_Collector.extraBytes + kGranuleBytes - 1) / kGranuleBytes;
    AllocationCache* cache = t_Cache;
    if (kThreadCaches && granules <= kCachedGranules &&
        (cache || (IsInitialized() && (cache = ThreadCache())))) [[likely]]
    {
        void** list = &cache->lists[scanned][granules];
        if (!*list) [[unlikely]]
            GC_generic_malloc_many(granules * kGranuleBytes, scanned ? GC_I_NORMAL : GC_I_PTRFREE, list);
        memory = *list;
        if (!memory) [[unlikely]]
            return ClearUnscanned(OutOfMemory(granules * kGranuleBytes), size, scanned);
        void* next = *static_cast<void**>(memory);
        *list = next;
        // The next object's line is fetched while this one is built.
        __builtin_prefetch(next, 1);
        *static_cast<void**>(memory) = nullptr;
        if (!scanned)
        {
            // The whole block, a granule at a time: fixed-size clears the compiler writes in place.
            char* bytes = static_cast<char*>(memory);
            std::memset(bytes, 0, kGranuleBytes);
            if (granules > 1)
            {
                std::memset(bytes + kGranuleBytes, 0, kGranuleBytes);
                if (granules > 2)
                    std::memset(bytes + 2 * kGranuleBytes, 0, (granules - 2) * kGranuleBytes);
            }
        }
        return memory;
    }
    return ClearUnscanned(AllocateGeneral(size, scanned), size, scanned);
}

void* detail::AllocateUncollectable(size_t size)
{
    EnsureInitialized();
    void* memory = GC_MALLOC_UNCOLLECTABLE(size);
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

void detail::FreeUncollectable(void* memory)
{
    if (memory)
        GC_FREE(memory);
}

void detail::RegisterFinalizer(Object* object)
{
    GC_REGISTER_FINALIZER_NO_ORDER(object, FinalizerCallback, nullptr, nullptr, nullptr);
}

// ---- GC handles ----------------------------------------------------------------------
// handle = weak bit (31) | (generation << 24) | (slot + 1); the generation (7 bits)
// changes when a slot is freed, so a stale handle answers null instead of another
// object. Strong targets live in an uncollectable, scanned block the collector sees;
// weak targets are stored hidden in native memory the collector does not scan, and
// registered as disappearing links so the collector clears them.

namespace
{
constexpr uint32_t kHandleIndexBits = 24;
constexpr uint32_t kHandleIndexMask = (1u << kHandleIndexBits) - 1;
constexpr uint32_t kHandleGenerationMask = 0x7F;
constexpr uint32_t kHandleWeakBit = 0x80000000u;
constexpr size_t kWeakChunkSize = 256;

enum SlotState : uint8_t
{
    kSlotFree = 0,
    kSlotStrong = 1,
    kSlotWeak = 2,
};

struct HandleTable
{
    Mutex mutex;
    Object** targets GUARDED_BY(mutex) = nullptr; // uncollectable, scanned: the collector sees the targets
    size_t capacity GUARDED_BY(mutex) = 0;
    // Hidden weak targets in chunks that never move (their addresses are registered).
    std::vector<std::unique_ptr<GC_hidden_pointer[]>> weakChunks GUARDED_BY(mutex);
    std::vector<uint8_t> generations GUARDED_BY(mutex);
    std::vector<uint8_t> states GUARDED_BY(mutex);
    std::vector<uint32_t> freeSlots GUARDED_BY(mutex);
    size_t count GUARDED_BY(mutex) = 0;
};

HandleTable& Handles()
{
    static HandleTable* s_Table = new HandleTable();
    return *s_Table;
}

GC_hidden_pointer& WeakCell(HandleTable& table, uint32_t slot) REQUIRES(table.mutex)
{
    return table.weakChunks[slot / kWeakChunkSize][slot % kWeakChunkSize];
}

bool DecodeHandle(HandleTable& table, GCHandle handle, uint32_t& slot) REQUIRES(table.mutex)
{
    const uint32_t index = handle & kHandleIndexMask;
    if (index == 0 || index > table.states.size())
        return false;
    slot = index - 1;
    const uint8_t expected = (handle & kHandleWeakBit) ? kSlotWeak : kSlotStrong;
    return table.states[slot] == expected &&
           table.generations[slot] == ((handle >> kHandleIndexBits) & kHandleGenerationMask);
}

// A free slot, the tables grown when needed; false when the table is full.
bool TakeSlot(HandleTable& table, uint32_t& slot) REQUIRES(table.mutex)
{
    if (!table.freeSlots.empty())
    {
        slot = table.freeSlots.back();
        table.freeSlots.pop_back();
        return true;
    }
    slot = uint32_t(table.states.size());
    if (slot >= kHandleIndexMask)
    {
        ErrorString("GC handle table is full");
        return false;
    }
    if (slot >= table.capacity)
    {
        const size_t capacity = table.capacity ? table.capacity * 2 : 256;
        Object** targets = static_cast<Object**>(detail::AllocateUncollectable(capacity * sizeof(Object*)));
        if (table.targets)
        {
            std::memcpy(targets, table.targets, table.capacity * sizeof(Object*));
            GC_FREE(table.targets);
        }
        table.targets = targets;
        table.capacity = capacity;
    }
    if (slot % kWeakChunkSize == 0)
        table.weakChunks.push_back(std::make_unique<GC_hidden_pointer[]>(kWeakChunkSize));
    table.states.push_back(kSlotFree);
    table.generations.push_back(0);
    return true;
}

GCHandle NewHandle(Object* object, bool weak)
{
    detail::EnsureInitialized();
    HandleTable& table = Handles();
    Mutex::AutoLock lock(table.mutex);
    uint32_t slot;
    if (!TakeSlot(table, slot))
        return 0;
    if (weak)
    {
        GC_hidden_pointer& cell = WeakCell(table, slot);
        cell = object ? GC_HIDE_POINTER(object) : 0;
        if (object &&
            GC_general_register_disappearing_link(reinterpret_cast<void**>(&cell), object) == GC_NO_MEMORY)
        {
            ErrorString("Out of memory registering a weak GC handle");
            cell = 0;
        }
        table.states[slot] = kSlotWeak;
    }
    else
    {
        table.targets[slot] = object;
        table.states[slot] = kSlotStrong;
    }
    ++table.count;
    return (weak ? kHandleWeakBit : 0) | (uint32_t(table.generations[slot]) << kHandleIndexBits) | (slot + 1);
}

// Runs under the collector's lock, so the target cannot be cleared half-way through the read.
void* RevealWeakCell(void* cell)
{
    const GC_hidden_pointer hidden = *static_cast<GC_hidden_pointer*>(cell);
    return hidden ? GC_REVEAL_POINTER(hidden) : nullptr;
}
} // namespace

GCHandle GCHandleNew(Object* object)
{
    return NewHandle(object, false);
}

GCHandle GCHandleNewWeak(Object* object)
{
    return NewHandle(object, true);
}

Object* GCHandleGetTarget(GCHandle handle)
{
    HandleTable& table = Handles();
    Mutex::AutoLock lock(table.mutex);
    uint32_t slot;
    if (!DecodeHandle(table, handle, slot))
        return nullptr;
    if (table.states[slot] == kSlotStrong)
        return table.targets[slot];
    return static_cast<Object*>(GC_call_with_alloc_lock(&RevealWeakCell, &WeakCell(table, slot)));
}

bool GCHandleIsWeak(GCHandle handle)
{
    HandleTable& table = Handles();
    Mutex::AutoLock lock(table.mutex);
    uint32_t slot;
    return DecodeHandle(table, handle, slot) && table.states[slot] == kSlotWeak;
}

void GCHandleFree(GCHandle handle)
{
    if (handle == 0)
        return;
    HandleTable& table = Handles();
    Mutex::AutoLock lock(table.mutex);
    uint32_t slot;
    if (!DecodeHandle(table, handle, slot))
        return;
    if (table.states[slot] == kSlotWeak)
    {
        GC_hidden_pointer& cell = WeakCell(table, slot);
        GC_unregister_disappearing_link(reinterpret_cast<void**>(&cell));
        cell = 0;
    }
    table.targets[slot] = nullptr;
    table.states[slot] = kSlotFree;
    table.generations[slot] = uint8_t((table.generations[slot] + 1) & kHandleGenerationMask);
    table.freeSlots.push_back(slot);
    --table.count;
}

size_t GCHandleCount()
{
    HandleTable& table = Handles();
    Mutex::AutoLock lock(table.mutex);
    return table.count;
}

// ---- Threads ---------------------------------------------------------------------------

struct ThreadRecord
{
    pthread_t thread;
    bool registeredHere; // false for threads the collector knew already (the main thread)
};

namespace
{
thread_local ThreadRecord* t_ThreadRecord = nullptr;
}

ThreadRecord* ThreadAttach()
{
    detail::EnsureInitialized();
    if (t_ThreadRecord)
        return t_ThreadRecord;
    ThreadRecord* record = new ThreadRecord{pthread_self(), false};
    if (!GC_thread_is_registered())
    {
        GC_stack_base base;
        if (GC_get_stack_base(&base) != GC_SUCCESS)
        {
            ErrorString("Could not find the stack of a thread attaching to the script runtime");
            delete record;
            return nullptr;
        }
        GC_register_my_thread(&base);
        record->registeredHere = true;
    }
    t_ThreadRecord = record;
    return record;
}

void ThreadDetach(ThreadRecord* thread)
{
    if (!thread)
        return;
    if (!pthread_equal(thread->thread, pthread_self()) || thread != t_ThreadRecord)
    {
        ErrorString("A thread can only detach itself from the script runtime");
        return;
    }
    if (thread->registeredHere)
        GC_unregister_my_thread();
    t_ThreadRecord = nullptr;
    delete thread;
}

bool IsThreadAttached()
{
    return IsInitialized() && GC_thread_is_registered();
}

ScopedThreadAttach::ScopedThreadAttach() : m_Thread(nullptr), m_Attached(t_ThreadRecord != nullptr)
{
    if (!m_Attached)
        m_Thread = ThreadAttach();
}

ScopedThreadAttach::~ScopedThreadAttach()
{
    if (m_Thread)
        ThreadDetach(m_Thread);
}

// ---- Finalizers ------------------------------------------------------------------------

int32_t RunFinalizers()
{
    if (!CurrentThread::IsMainThread())
    {
        ErrorString("Script finalizers run only on the main thread");
        return 0;
    }
    if (!IsInitialized())
        return 0;
    if (g_Collector.stressEvery != 0) [[unlikely]]
        GC_gcollect();
    return int32_t(GC_invoke_finalizers());
}

bool HasPendingFinalizers()
{
    return IsInitialized() && GC_should_invoke_finalizers() != 0;
}

void FinalizeAllAtExit()
{
    if (!CurrentThread::IsMainThread())
    {
        ErrorString("Script finalizers run only on the main thread");
        return;
    }
    if (!IsInitialized())
        return;
    // Queues every registered finalizer and runs them, again for those the first ones made.
    GC_finalize_all();
    while (GC_invoke_finalizers() != 0)
    {
    }
}

// ---- Liveness ---------------------------------------------------------------------------

struct LivenessState
{
    Class* filter;
    size_t maxCount;
    LivenessCallback callback;
    void* userData;
    std::unordered_set<const Class*> classes; // to tell script objects from other blocks
    std::unordered_set<void*> visited;
    std::vector<void*> pending;
    std::vector<Object*> batch;
};

namespace
{
void Discover(LivenessState& state, void* candidate)
{
    void* base = GC_base(candidate);
    if (base && state.visited.insert(base).second)
        state.pending.push_back(base);
}

void ScanWords(LivenessState& state, const void* begin, size_t size)
{
    const char* bytes = static_cast<const char*>(begin);
    for (size_t offset = 0; offset + sizeof(void*) <= size; offset += sizeof(void*))
    {
        void* word;
        std::memcpy(&word, bytes + offset, sizeof(word));
        if (word)
            Discover(state, word);
    }
}

void Report(LivenessState& state, Object* object)
{
    state.batch.push_back(object);
    if (state.batch.size() >= state.maxCount)
    {
        state.callback(state.batch.data(), int32_t(state.batch.size()), state.userData);
        state.batch.clear();
    }
}

void Traverse(LivenessState& state)
{
    while (!state.pending.empty())
    {
        void* block = state.pending.back();
        state.pending.pop_back();
        const size_t size = GC_size(block);
        if (size >= sizeof(Object))
        {
            Class* klass;
            std::memcpy(&klass, static_cast<char*>(block) + sizeof(void*), sizeof(klass));
            if (state.classes.count(klass))
            {
                Object* object = static_cast<Object*>(block);
                if (klass->IsSubclassOf(state.filter))
                    Report(state, object);
                if (!klass->m_HasReferences)
                    continue;
                ScanWords(state, static_cast<char*>(block) + sizeof(Object), size - sizeof(Object));
                continue;
            }
        }
        // Not a script object (a coroutine frame, a handle table): every word counts.
        ScanWords(state, block, size);
    }
}
} // namespace

LivenessState* LivenessBegin(Class* filter, int32_t maxCount, LivenessCallback callback, void* userData)
{
    detail::EnsureInitialized();
    LivenessState* state = new LivenessState();
    state->filter = filter;
    state->maxCount = maxCount > 0 ? size_t(maxCount) : 1024;
    state->callback = callback;
    state->userData = userData;
    for (Class* klass : GetAllClasses())
        state->classes.insert(klass);
    return state;
}

void LivenessFromRoot(Object* root, LivenessState* state)
{
    if (!root || !state)
        return;
    Discover(*state, root);
    Traverse(*state);
}

void LivenessFromStatics(LivenessState* state)
{
    if (!state)
        return;
    for (Class* klass : GetAllClasses())
    {
        for (Field* field : klass->GetFields())
        {
            if (!field->IsStatic() || !field->GetStaticAddress())
                continue;
            Class* fieldClass = field->GetType()->GetClass();
            if (fieldClass->IsValueType() && !fieldClass->m_HasReferences)
                continue;
            const size_t size =
                fieldClass->IsValueType() ? size_t(fieldClass->GetInstanceSize() - 16) : sizeof(void*);
            ScanWords(*state, field->GetStaticAddress(), size);
        }
    }
    Traverse(*state);
}

void LivenessEnd(LivenessState* state)
{
    if (!state)
        return;
    if (!state->batch.empty())
        state->callback(state->batch.data(), int32_t(state->batch.size()), state->userData);
    delete state;
}

} // namespace zrt
