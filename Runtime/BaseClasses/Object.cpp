#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectInternal.h"

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/InstanceIdTable.h"
#include "Runtime/BaseClasses/ObjectModelState.h"
#include "Runtime/BaseClasses/ObjectTableMutex.h"
#include "Runtime/BaseClasses/PersistentManagerInterface.h"
#include "base/Threads/Mutex.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace
{
constinit ObjectTableMutex gObjectLock;

// How often the calling thread holds the object lock (it is recursive), and whether its
// outermost take went through the bias.
constinit thread_local int32_t tObjectLockDepth = 0;
constinit thread_local bool tObjectLockBiased = false;
#if ZEMRA_DEBUG_CHECKS
constexpr const char* kObjectLockName = "object table";
#endif

// 131,072 buckets: the table never rehashes for ordinary scenes (it grows before an insert
// would fill half the buckets).
constexpr size_t kInitialExpectedObjects = 65535;

// The instance ID table of the running object model, else null.
inline InstanceIdTable* InstanceIds()
{
    ObjectModelState* state = FindObjectModelState();
    return state != nullptr ? state->instanceIds : nullptr;
}
} // namespace

namespace
{
// Debug builds: event callbacks and destructors may take the persistent manager's main
// mutex, which ranks below the object lock.
void ReportIfObjectTableHeld(const char* what, const Object& object)
{
#if ZEMRA_DEBUG_CHECKS
    if (CurrentThreadHoldsLockRank(LockRank::kObjectTable))
        ErrorString(FormatString("The object table is locked while the %s of a '%s' runs", what,
                                 object.GetClassName()));
#else
    (void)what;
    (void)object;
#endif
}
} // namespace

// ---------------------------------------------------------------------------------
// Event pool: fixed-size entries, one per event registration.

struct Object::EventEntry
{
    void* userData;
    EventEntry* next;
    ObjectEventCallback callback;
};

namespace
{
// The event walks running on this thread, innermost first. A callback may remove any entry of
// the object being walked (a script woken by it may disable a sibling that watches the same
// object): the walk's next entry is then moved on before its slot goes back to the pool.
struct EventWalk;
thread_local EventWalk* tInnermostEventWalk = nullptr;
struct EventWalk
{
    explicit EventWalk(const Object* walked) : object(walked), outer(tInnermostEventWalk)
    {
        tInnermostEventWalk = this;
    }
    ~EventWalk() { tInnermostEventWalk = outer; }
    EventWalk(const EventWalk&) = delete;
    EventWalk& operator=(const EventWalk&) = delete;

    const Object* object;
    Object::EventEntry* next = nullptr;
    EventWalk* outer;
};

// One block per entry, in 4,096-byte bubbles under "PoolAlloc"; the pool object itself
// lives under "Manager".
MemoryPool* EventPool()
{
    ObjectModelState* state = FindObjectModelState();
    return state != nullptr ? state->eventPool : nullptr;
}

Object::EventEntry* AllocateEventEntry()
{
    MemoryPool* pool = EventPool();
    if (pool == nullptr)
    {
        ErrorString("Object events are used before the event pool exists");
        return nullptr;
    }
    void* memory = pool->Allocate();
    return memory != nullptr ? new (memory) Object::EventEntry() : nullptr;
}

void FreeEventEntry(Object::EventEntry* entry)
{
    MemoryPool* pool = EventPool();
    if (pool != nullptr)
        pool->Deallocate(entry);
}
} // namespace

void CreateObjectEventPool()
{
    ObjectModelState* state = FindObjectModelState();
    if (state == nullptr || state->eventPool != nullptr)
        return;
    void* memory = MemoryAllocate(sizeof(MemoryPool), 16, kMemManager, 0, __FILE__, __LINE__);
    if (memory != nullptr)
        state->eventPool =
            new (memory) MemoryPool(true, "EventPool", sizeof(Object::EventEntry), 4096, kMemPoolAlloc);
}

void DestroyObjectEventPool()
{
    ObjectModelState* state = FindObjectModelState();
    if (state == nullptr || state->eventPool == nullptr)
        return;
    state->eventPool->~MemoryPool();
    MemoryFree(state->eventPool, kMemManager);
    state->eventPool = nullptr;
}

// ---------------------------------------------------------------------------------
// Object

Object::Object(MemoryLabel label)
    : m_InstanceID(0), m_Bits(static_cast<uint32_t>(label) & kMemoryLabelMask), m_EventList(nullptr),
      m_ScriptingHandle(0), m_ScriptingWrapper(nullptr)
{
    // The class-ID bits are written when the object is registered.
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(label);
    if (allocator != nullptr && allocator->GetAllocationHeader(this) != nullptr)
        m_Bits |= kAllocationHeaderBit;
}

Object::~Object()
{
    if (m_ScriptingWrapper != nullptr)
        BindScriptingObject(nullptr);
}

void Object::RegisterClass()
{
    RegisterNativeClass(ClassID(Object), -1, "Object", sizeof(Object), nullptr, true);
}

void Object::SetHideFlags(uint32_t flags)
{
    m_Bits = (m_Bits & ~(kHideFlagsMask << kHideFlagsShift)) | ((flags & kHideFlagsMask) << kHideFlagsShift);
}

void Object::SetScratchMark(bool mark)
{
    m_Bits = mark ? (m_Bits | kScratchMarkBit) : (m_Bits & ~kScratchMarkBit);
}

void Object::SetPersistent(bool persistent)
{
    m_Bits = persistent ? (m_Bits | kPersistentBit) : (m_Bits & ~kPersistentBit);
}

void Object::SetCachedClassIDInternal(int32_t classId)
{
    m_Bits = (m_Bits & ((1u << kClassIdShift) - 1)) | (static_cast<uint32_t>(classId) << kClassIdShift);
}

const char* Object::GetClassName() const
{
    return ClassIdToString(GetCachedClassID()).c_str();
}

bool Object::IsDerivedFromClassID(int32_t baseClassId) const
{
    return IsDerivedFrom(GetCachedClassID(), baseClassId);
}

void Object::BindScriptingObject(ScriptingObjectPtr wrapper)
{
    const ScriptingObjectBindings* bindings = GetScriptingObjectBindings();
    if (wrapper != nullptr)
    {
        if (bindings == nullptr)
            return; // no scripting layer: nothing can be bound
        m_ScriptingHandle = bindings->gcHandleNew(wrapper, true);
        m_ScriptingWrapper = wrapper;
        return;
    }
    if (m_ScriptingWrapper == nullptr)
        return;
    if (bindings != nullptr)
    {
        bindings->setCachedPtr(m_ScriptingWrapper, nullptr);
        bindings->gcHandleFree(m_ScriptingHandle);
    }
    m_ScriptingHandle = 0;
    m_ScriptingWrapper = nullptr;
}

void Object::AddEvent(ObjectEventCallback callback, void* userData)
{
    EventEntry* entry = AllocateEventEntry();
    if (entry == nullptr)
        return;
    entry->userData = userData;
    entry->next = m_EventList;
    entry->callback = callback;
    m_EventList = entry;
}

void Object::RemoveEvent(ObjectEventCallback callback, void* userData)
{
    EventEntry** link = &m_EventList;
    while (*link != nullptr)
    {
        EventEntry* entry = *link;
        if (entry->callback == callback && entry->userData == userData)
        {
            *link = entry->next;
            for (EventWalk* walk = tInnermostEventWalk; walk != nullptr; walk = walk->outer)
            {
                if (walk->object == this && walk->next == entry)
                    walk->next = entry->next;
            }
            FreeEventEntry(entry);
            return;
        }
        link = &entry->next;
    }
}

bool Object::HasEvent(ObjectEventCallback callback, void* userData) const
{
    for (const EventEntry* entry = m_EventList; entry != nullptr; entry = entry->next)
    {
        if (entry->callback == callback && entry->userData == userData)
            return true;
    }
    return false;
}

void Object::InvokeEvent(int32_t eventCode)
{
    EventWalk walk(this);
    EventEntry* entry = m_EventList;
    while (entry != nullptr)
    {
        // Read the successor first: the callback may remove its own entry (and RemoveEvent
        // moves walk.next on when it removes the successor).
        walk.next = entry->next;
        entry->callback(entry->userData, this, eventCode);
        entry = walk.next;
    }
}

namespace
{
// The object lock's takes and releases, inlined into the create and delete paths. Only a
// thread's outermost take and last release touch the mutex, which the analysis cannot follow.
inline void TakeObjectTableLock() ACQUIRE(GetObjectTableMutex()) NO_THREAD_SAFETY_ANALYSIS
{
    if (tObjectLockDepth > 0)
    {
        ++tObjectLockDepth;
        return;
    }
#if ZEMRA_DEBUG_CHECKS
    CheckRankedLockOrder(&gObjectLock, LockRank::kObjectTable, kObjectLockName);
#endif
    tObjectLockBiased = gObjectLock.Lock();
    tObjectLockDepth = 1;
#if ZEMRA_DEBUG_CHECKS
    NoteRankedLockTaken(&gObjectLock, LockRank::kObjectTable, kObjectLockName);
#endif
}

inline void ReleaseObjectTableLock() RELEASE(GetObjectTableMutex()) NO_THREAD_SAFETY_ANALYSIS
{
    if (tObjectLockDepth > 1)
    {
        --tObjectLockDepth;
        return;
    }
    if (tObjectLockDepth == 0)
        return; // not held by this thread: another thread's hold stays

    tObjectLockDepth = 0;
#if ZEMRA_DEBUG_CHECKS
    NoteRankedLockReleased(&gObjectLock);
#endif
    gObjectLock.Unlock(tObjectLockBiased);
}

struct SCOPED_CAPABILITY InlineObjectTableLock
{
    InlineObjectTableLock() ACQUIRE(GetObjectTableMutex()) { TakeObjectTableLock(); }
    ~InlineObjectTableLock() RELEASE() { ReleaseObjectTableLock(); }
    InlineObjectTableLock(const InlineObjectTableLock&) = delete;
    InlineObjectTableLock& operator=(const InlineObjectTableLock&) = delete;
};
} // namespace

void Object::CleanupBeforeDelete()
{
    InstanceIdTable* table = InstanceIds();
    // The will-destroy callbacks may dereference other objects and so read them from
    // their files, which takes the persistent manager's main mutex: they run before the
    // object lock is taken, never under it (the loading thread holds that mutex and then
    // waits for the object lock).
    if (m_EventList != nullptr)
    {
        ReportIfObjectTableHeld("events", *this);
        InvokeEvent(kWillDestroyEvent);
        EventEntry* entry = m_EventList;
        while (entry != nullptr)
        {
            EventEntry* next = entry->next;
            FreeEventEntry(entry);
            entry = next;
        }
        m_EventList = nullptr;
    }
    {
        InlineObjectTableLock lock;
        if (table != nullptr && m_InstanceID != 0)
        {
            // Erase only this object's own entry: a second object registered under the
            // same ID was never inserted and must not take the first one's entry with it.
            // The entry is gone for every look-up at once; it leaves the bucket array a few
            // deletes later, once its line (known only now, from the ID) has been fetched.
            table->EraseSoon(m_InstanceID, this);
        }
    }
    m_InstanceID = 0;
}

// ---------------------------------------------------------------------------------
// The instance-ID table

ObjectTableMutex& GetObjectTableMutex()
{
    return gObjectLock;
}

void LockObjectTable()
{
    TakeObjectTableLock();
}

void UnlockObjectTable()
{
    ReleaseObjectTableLock();
}

void CreateInstanceIdTable()
{
    ObjectModelState* state = FindObjectModelState();
    if (state == nullptr || state->instanceIds != nullptr)
        return;
    // The table object under "BaseObject", its buckets under "STL".
    void* memory = MemoryAllocate(sizeof(InstanceIdTable), alignof(InstanceIdTable), kMemBaseObject, 0,
                                  __FILE__, __LINE__);
    if (memory != nullptr)
        state->instanceIds = new (memory) InstanceIdTable(kInitialExpectedObjects);
}

void DestroyInstanceIdTable()
{
    ObjectModelState* state = FindObjectModelState();
    if (state == nullptr || state->instanceIds == nullptr)
        return;
    FlushPendingInstanceIdErases();
    state->instanceIds->~InstanceIdTable();
    MemoryFree(state->instanceIds, kMemBaseObject);
    state->instanceIds = nullptr;
}

bool InstanceIdTableExists()
{
    InstanceIdTable* table = InstanceIds();
    return table != nullptr;
}

size_t GetInstanceIdTableBucketCount()
{
    InstanceIdTable* table = InstanceIds();
    return table != nullptr ? table->BucketCount() : 0;
}

size_t GetInstanceIdTableSize()
{
    InstanceIdTable* table = InstanceIds();
    return table != nullptr ? table->Size() : 0;
}

void FlushPendingInstanceIdErases()
{
    InstanceIdTable* table = InstanceIds();
    ObjectTableLock lock;
    if (table != nullptr)
        table->FlushPendingErases();
}

uint64_t GetInstanceIdEraseCount()
{
    InstanceIdTable* table = InstanceIds();
    return table != nullptr ? table->EraseCount() : 0;
}

size_t GetPendingInstanceIdEraseCount()
{
    InstanceIdTable* table = InstanceIds();
    ObjectTableLock lock;
    return table != nullptr ? table->PendingEraseCount() : 0;
}

int32_t AllocateRunTimeInstanceIdNoLock()
{
    ObjectModelState* state = FindObjectModelState();
    if (state == nullptr)
        return 0;
    state->instanceIdCounter -= 2;
    return state->instanceIdCounter;
}

Object* AssignInstanceId(Object* object)
{
    InlineObjectTableLock lock;
    object->SetInstanceIDInternal(AllocateRunTimeInstanceIdNoLock());
    object->SetCachedClassIDInternal(object->GetClassID());
    InsertInstanceIdNoLock(object);
    // Run-time IDs count down by 2 and a run of four shares one line of buckets: the line
    // of the next run is fetched one run ahead, so a create does not wait for it. Once per
    // run, when the counter enters it at its highest ID, which saves hashing at the others.
    constexpr uint32_t kLastInRun = InstanceIdTable::kGroupSize - 1;
    ObjectModelState* state = FindObjectModelState();
    if (state != nullptr && state->instanceIds != nullptr &&
        ((static_cast<uint32_t>(state->instanceIdCounter) >> 1) & kLastInRun) == kLastInRun)
        __builtin_prefetch(state->instanceIds->HomeEntry(
            state->instanceIdCounter - 2 * static_cast<int32_t>(InstanceIdTable::kGroupSize)));
    return object;
}

void InsertInstanceIdNoLock(Object* object)
{
    InstanceIdTable* table = InstanceIds();
    if (table == nullptr)
        return;
    // An existing entry stays: the first object keeps the ID.
    (void)table->Insert(object->GetInstanceID(), object);
}

void InsertInstanceIdLocked(Object* object)
{
    ObjectTableLock lock;
    InsertInstanceIdNoLock(object);
}

void RegisterObjectWithExistingId(Object* object)
{
    object->SetCachedClassIDInternal(object->GetClassID());
    InsertInstanceIdNoLock(object);
}

int32_t GetInstanceIdCounter()
{
    ObjectTableLock lock;
    ObjectModelState* state = FindObjectModelState();
    return state != nullptr ? state->instanceIdCounter : kFirstRunTimeInstanceIdCounter;
}

void AssertObjectTableLockHeld(const char* operation)
{
#if ZEMRA_DEBUG_CHECKS
    if (tObjectLockDepth == 0)
        ErrorString(
            FormatString("%s needs the object lock, which the calling thread does not hold", operation));
#else
    (void)operation;
#endif
}

void ResetInstanceIdCounterForLoading()
{
    ObjectTableLock lock;
    ObjectModelState* state = FindObjectModelState();
    if (state != nullptr && state->instanceIdCounter >= -9999)
        state->instanceIdCounter = -10000;
}

Object* FindObjectNoLock(int32_t instanceId)
{
    InstanceIdTable* table = InstanceIds();
    if (table == nullptr)
        return nullptr;
    return table->Find(instanceId);
}

void PrefetchObjectLookup(int32_t instanceId)
{
    InstanceIdTable* table = InstanceIds();
    if (table != nullptr)
        __builtin_prefetch(table->HomeEntry(instanceId));
}

Object* FindObjectThreadSafe(int32_t instanceId)
{
    ObjectTableLock lock;
    return FindObjectNoLock(instanceId);
}

Object* ReadObjectFromPersistentManager(int32_t instanceId)
{
    if (instanceId <= 0)
        return nullptr;
    PersistentManagerInterface* manager = GetPersistentManagerInterface();
    return manager != nullptr ? manager->ReadObject(instanceId) : nullptr;
}

void CheckMainThreadFastPath(const char* operation)
{
#if ZEMRA_DEBUG_CHECKS
    CurrentThread::ReportIfNotMainThread(operation, "; other threads use FindOrLoadObjectThreadSafe");
#else
    (void)operation;
#endif
}

Object* PPtrToObject(int32_t instanceId)
{
    CheckMainThreadFastPath("PPtrToObject");
    if (instanceId == 0)
        return nullptr;
    if (Object* object = FindObjectNoLock(instanceId))
        return object;
    return ReadObjectFromPersistentManager(instanceId);
}

Object* FindOrLoadObjectThreadSafe(int32_t instanceId)
{
    if (CurrentThread::IsMainThread())
        return PPtrToObject(instanceId);
    {
        ObjectTableLock lock;
        if (Object* object = FindObjectNoLock(instanceId))
            return object;
    }
    // The lock is never held while calling the persistent manager.
    if (instanceId <= 0)
        return nullptr;
    PersistentManagerInterface* manager = GetPersistentManagerInterface();
    return manager != nullptr ? manager->LoadObject(instanceId) : nullptr;
}

bool IsObjectAvailable(int32_t instanceId)
{
    if (FindObjectNoLock(instanceId) != nullptr)
        return true;
    PersistentManagerInterface* manager = GetPersistentManagerInterface();
    return manager != nullptr && manager->IsObjectAvailable(instanceId);
}

void ClearAlreadyLoadedIds(int32_t* ids, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        if (FindObjectNoLock(ids[i]) != nullptr)
            ids[i] = 0;
    }
}

namespace
{
template <class Output, class Take>
int32_t CollectObjectsOfClassId(int32_t classId, std::vector<Output>* out, bool sorted, Take take)
{
    InstanceIdTable* table = InstanceIds();
    if (table == nullptr)
        return 0;
    // The walk goes in bucket order, which is the order erases done at once would leave
    // once the deferred ones are done.
    FlushPendingInstanceIdErases();
    const size_t start = out != nullptr ? out->size() : 0;
    int32_t found = 0;
    table->ForEach(
        [&](const InstanceIdTable::Entry& entry)
        {
            if (!IsDerivedFrom(entry.object->GetCachedClassID(), classId))
                return;
            ++found;
            if (out != nullptr)
                out->push_back(take(entry));
        });
    if (sorted && out != nullptr && found > 0)
    {
        std::sort(out->begin() + static_cast<std::ptrdiff_t>(start), out->end(),
                  [](const Output& a, const Output& b)
                  {
                      if constexpr (std::is_pointer_v<Output>)
                          return a->GetInstanceID() < b->GetInstanceID();
                      else
                          return a < b;
                  });
    }
    return found;
}
} // namespace

int32_t FindObjectsOfClassId(int32_t classId, std::vector<Object*>* out, bool sorted)
{
    return CollectObjectsOfClassId<Object*>(classId, out, sorted,
                                            [](const InstanceIdTable::Entry& entry) { return entry.object; });
}

int32_t FindObjectIdsOfClassId(int32_t classId, std::vector<int32_t>* out, bool sorted)
{
    return CollectObjectsOfClassId<int32_t>(classId, out, sorted,
                                            [](const InstanceIdTable::Entry& entry) { return entry.id; });
}

void DeleteObjectMemory(Object* object)
{
    ReportIfObjectTableHeld("destructor", *object);
    const MemoryLabel label = object->GetMemoryLabel();
    const bool labelAllocator = object->IsAllocatedByLabelAllocator();
    object->~Object();
    if (labelAllocator)
        GetMemoryManager().DeallocateFromLabelAllocator(object, label);
    else
        MemoryFree(object, label);
}

void DeleteObjectInternal(Object* object)
{
    if (object == nullptr)
        return;
    // CleanupBeforeDelete takes the object lock only around the table removal; the
    // destructor runs after it, once no other thread can find the object any more.
    object->CleanupBeforeDelete();
    DeleteObjectMemory(object);
}

void DeleteObject(Object* object)
{
    if (object == nullptr)
        return;
    // The object's line (a miss when the object was not used lately) and the block header the
    // release reads just before it, which may sit on the line before, are asked for together.
    __builtin_prefetch(object, 1);
    __builtin_prefetch(reinterpret_cast<const char*>(object) - MemoryManager::kReleaseReadsBefore, 1);
    if (object->IsPersistent())
    {
        // Told before the object lock is taken: the lock is never held while calling
        // the persistent manager.
        if (PersistentManagerInterface* manager = GetPersistentManagerInterface())
            manager->DetachObject(object->GetInstanceID(), 1);
    }
    DeleteObjectInternal(object);
}

void SetDisallowImmediateDestroy(int32_t value)
{
    if (ObjectModelState* state = FindObjectModelState())
        state->disallowImmediateDestroy = value;
}

int32_t GetDisallowImmediateDestroy()
{
    ObjectModelState* state = FindObjectModelState();
    return state != nullptr ? state->disallowImmediateDestroy : 0;
}

void InstanceIdToSerializedId(int32_t instanceId, SerializedObjectIdentifier& out)
{
    if (PersistentManagerInterface* manager = GetPersistentManagerInterface())
        manager->InstanceIdToSerializedId(instanceId, out);
    else
        out = SerializedObjectIdentifier();
}

void SerializedIdToInstanceId(const SerializedObjectIdentifier& in, int32_t& outInstanceId)
{
    if (PersistentManagerInterface* manager = GetPersistentManagerInterface())
        manager->SerializedIdToInstanceId(in, outInstanceId);
    else
        outInstanceId = 0;
}

bool IsScriptingObjectAlive(ScriptingObjectPtr wrapper)
{
    if (wrapper == nullptr)
        return false;
    const ScriptingObjectBindings* bindings = GetScriptingObjectBindings();
    if (bindings == nullptr)
        return false;
    if (bindings->getCachedPtr(wrapper) != nullptr)
        return true;
    Object* object = PPtrToObject(bindings->getInstanceId(wrapper));
    if (object == nullptr)
        return false;
    return object->GetCachedClassID() != ClassID(MonoBehaviour);
}

bool CompareBaseObjects(ScriptingObjectPtr a, ScriptingObjectPtr b)
{
    const bool aIsNull = !IsScriptingObjectAlive(a);
    const bool bIsNull = !IsScriptingObjectAlive(b);
    if (aIsNull || bIsNull)
        return aIsNull == bIsNull;
    const ScriptingObjectBindings* bindings = GetScriptingObjectBindings();
    return bindings->getInstanceId(a) == bindings->getInstanceId(b);
}

void ReportObjectTypeMismatch(const Object& object, const char* expectedClass)
{
    const std::string message =
        FormatString("Object %d of class '%s' is used as a %s, which its type is not", object.GetInstanceID(),
                     ClassIdToString(object.GetClassID()).c_str(), expectedClass);
    ErrorString(message);
    // The process stops here: the text also goes to the error stream, whatever the log does.
    std::fprintf(stderr, "%s\n", message.c_str());
    std::abort();
}
