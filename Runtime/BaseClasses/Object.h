#pragma once
// The root of every native engine object, its instance IDs and the process-wide
// instance-ID table.
//
// Engine objects are created only through the class registry (CreateObjectByClassId
// or the typed helpers), which allocates them under a memory label, constructs them in
// place and gives them an instance ID; they are destroyed only through DeleteObject
// and its relatives. Never new/delete an engine object or put one on the stack.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/BaseClasses/ObjectTableMutex.h"
#include "Runtime/BaseClasses/ScriptingObjectBindings.h"

#include <cstdint>
#include <vector>

class Object;
struct MessageIdentifier;
struct MessageData;

using ObjectEventCallback = void (*)(void* userData, Object* sender, int32_t eventCode);

class Object
{
public:
    explicit Object(MemoryLabel label);
    // The form every factory calls; the mode is for classes that need it.
    Object(MemoryLabel label, ObjectCreationMode /*mode*/) : Object(label) {}
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Virtual interface, in its fixed order.
    [[nodiscard]] virtual bool ReleaseResources() { return false; }
    virtual void AwakeAfterLoad(int32_t /*mode*/) {}
    virtual void AwakeAfterLoadThreaded() {}
    virtual void CheckConsistency() {}
    virtual void Reset() {}
    virtual void ResetFromSurroundings() {}
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char* /*name*/) {}
    [[nodiscard]] virtual bool SkipInAssetCollector() const { return false; }
    virtual void SetHideFlags(uint32_t flags);
    virtual int32_t RuntimeMemorySize() const { return 0; }
    virtual int32_t GetClassID() const { return ClassID(Object); }
    [[nodiscard]] virtual bool HasPerInstanceLayout() const { return false; }
    virtual void TransferWrite(WriteTransfer& /*transfer*/) {}
    virtual void TransferRead(ReadTransfer& /*transfer*/) {}
    virtual void TransferRemap(RemapTransfer& /*transfer*/) {}
    virtual void TransferTypeTree(TypeTreeTransfer& /*transfer*/) {}

    // Object itself serializes no fields.
    template <class TransferFunction> void Transfer(TransferFunction& /*transfer*/) {}

    static constexpr int32_t kClassID = ClassID(Object);
    static const char* GetClassStringStatic() { return "Object"; }
    static void RegisterClass();

    int32_t GetInstanceID() const { return m_InstanceID; }
    MemoryLabel GetMemoryLabel() const { return static_cast<MemoryLabel>(m_Bits & kMemoryLabelMask); }
    [[nodiscard]] bool HasAllocationHeader() const { return (m_Bits & kAllocationHeaderBit) != 0; }
    [[nodiscard]] bool GetScratchMark() const { return (m_Bits & kScratchMarkBit) != 0; }
    void SetScratchMark(bool mark);
    uint32_t GetHideFlags() const { return (m_Bits >> kHideFlagsShift) & kHideFlagsMask; }
    [[nodiscard]] bool IsPersistent() const { return (m_Bits & kPersistentBit) != 0; }
    void SetPersistent(bool persistent);
    // The class ID written when the object was registered.
    int32_t GetCachedClassID() const { return static_cast<int32_t>(m_Bits >> kClassIdShift); }
    const char* GetClassName() const; // the registered name of the class
    [[nodiscard]] bool IsDerivedFromClassID(int32_t baseClassId) const;

    // Script wrapper binding (pinned GC handle).
    void BindScriptingObject(ScriptingObjectPtr wrapper);
    ScriptingObjectPtr GetScriptingObject() const { return m_ScriptingWrapper; }
    uint32_t GetScriptingHandle() const { return m_ScriptingHandle; }

    // Per-object event list; the newest entry runs first.
    void AddEvent(ObjectEventCallback callback, void* userData);
    void RemoveEvent(ObjectEventCallback callback, void* userData);
    [[nodiscard]] bool HasEvent(ObjectEventCallback callback, void* userData) const;
    void InvokeEvent(int32_t eventCode);

    // Delivers an engine message when the object's class handles it.
    void SendMessage(const MessageIdentifier& message, MessageData& data);

    // Event code 2 to the event list, removal from the instance-ID table, ID back to 0.
    void CleanupBeforeDelete();

    // Used by registration; not for general use.
    void SetInstanceIDInternal(int32_t instanceId) { m_InstanceID = instanceId; }
    void SetCachedClassIDInternal(int32_t classId);
    // Set by the class factories when the object's block came from its label's own
    // allocator, which then frees it without looking up the owner.
    void SetAllocatedByLabelAllocatorInternal() { m_AllocatedByLabelAllocator = true; }
    [[nodiscard]] bool IsAllocatedByLabelAllocator() const { return m_AllocatedByLabelAllocator; }

    // One entry of the event list (from the event pool).
    struct EventEntry;

private:
    static constexpr uint32_t kMemoryLabelMask = 0x1FFFu;
    static constexpr uint32_t kAllocationHeaderBit = 1u << 13;
    static constexpr uint32_t kScratchMarkBit = 1u << 14;
    static constexpr uint32_t kHideFlagsShift = 15;
    static constexpr uint32_t kPersistentBit = 1u << 19;
    static constexpr uint32_t kClassIdShift = 20;

    int32_t m_InstanceID;
    uint32_t m_Bits;
    EventEntry* m_EventList;
    uint32_t m_ScriptingHandle;
    bool m_AllocatedByLabelAllocator = false; // in what was padding: the size stays
    ScriptingObjectPtr m_ScriptingWrapper;
};

// The object lock: one process-wide recursive mutex over the instance-ID table and the
// run-time ID counter.
void LockObjectTable() ACQUIRE(GetObjectTableMutex());
void UnlockObjectTable() RELEASE(GetObjectTableMutex());
struct SCOPED_CAPABILITY ObjectTableLock
{
    ObjectTableLock() ACQUIRE(GetObjectTableMutex()) { LockObjectTable(); }
    ~ObjectTableLock() RELEASE() { UnlockObjectTable(); }
    ObjectTableLock(const ObjectTableLock&) = delete;
    ObjectTableLock& operator=(const ObjectTableLock&) = delete;
};

// The instance-ID table exists between these two (the start-up and shutdown pair).
void CreateInstanceIdTable();
void DestroyInstanceIdTable();
[[nodiscard]] bool InstanceIdTableExists();
size_t GetInstanceIdTableBucketCount();
size_t GetInstanceIdTableSize();
// Deleted objects leave the table's bucket array a few deletes after they are gone for every
// look-up; this removes those still waiting (the frame's end and the table's destruction do).
void FlushPendingInstanceIdErases();
size_t GetPendingInstanceIdEraseCount();
// How many objects have left the instance-ID table so far (without the lock). While it stays
// the same, FindObjectNoLock of an ID answers every object it answered before; a new table
// starts again from 0 (its objects are all new).
uint64_t GetInstanceIdEraseCount();

Object* AssignInstanceId(Object* object);
void RegisterObjectWithExistingId(Object* object);
// The run-time ID counter: starts at -10; each new object takes counter - 2.
int32_t GetInstanceIdCounter();
void ResetInstanceIdCounterForLoading();

Object* FindObjectNoLock(int32_t instanceId);
// Asks for the memory a FindObjectNoLock of the ID reads (a hint: changes nothing), for loops
// that look up a known series of IDs and can ask a few ahead.
void PrefetchObjectLookup(int32_t instanceId);
Object* FindObjectThreadSafe(int32_t instanceId);
Object* FindOrLoadObjectThreadSafe(int32_t instanceId);
Object* ReadObjectFromPersistentManager(int32_t instanceId);
// Main thread only: no lock, and a miss reads the object from its file. Debug builds
// report a call from another thread (once a main thread is recorded).
Object* PPtrToObject(int32_t instanceId);
// The debug check of the main-thread-only paths (PPtrToObject, lazy pointer resolution).
void CheckMainThreadFastPath(const char* operation);
[[nodiscard]] bool IsObjectAvailable(int32_t instanceId);
void ClearAlreadyLoadedIds(int32_t* ids, int32_t count);
int32_t FindObjectsOfClassId(int32_t classId, std::vector<Object*>* out, bool sorted);
int32_t FindObjectIdsOfClassId(int32_t classId, std::vector<int32_t>* out, bool sorted);
// Every live object of class T and its subclasses, in instance-ID order.
template <class T> std::vector<T*> FindObjectsOfType()
{
    std::vector<Object*> objects;
    FindObjectsOfClassId(T::kClassID, &objects, true);
    std::vector<T*> typed;
    typed.reserve(objects.size());
    for (Object* object : objects)
        typed.push_back(static_cast<T*>(object));
    return typed;
}

void DeleteObject(Object* object);

void SetDisallowImmediateDestroy(int32_t value);
int32_t GetDisallowImmediateDestroy();

struct SerializedObjectIdentifier;
void InstanceIdToSerializedId(int32_t instanceId, SerializedObjectIdentifier& out);
void SerializedIdToInstanceId(const SerializedObjectIdentifier& in, int32_t& outInstanceId);

// The event pool exists between these two (its own start-up and shutdown pair).
void CreateObjectEventPool();
void DestroyObjectEventPool();

// Script-side comparison of object references.
[[nodiscard]] bool IsScriptingObjectAlive(ScriptingObjectPtr wrapper);
[[nodiscard]] bool CompareBaseObjects(ScriptingObjectPtr a, ScriptingObjectPtr b);

// Casts to an engine class whose registry derivation the caller has already checked.
// Debug builds (ZEMRA_DEBUG_CHECKS) also check the C++ type behind the object and stop at
// once on a mismatch: an object whose class's registry entry claims a base its C++ type
// does not have would otherwise be used through the wrong type.
[[noreturn]] void ReportObjectTypeMismatch(const Object& object, const char* expectedClass);
template <class T> T* CheckedObjectCast(Object* object)
{
#if ZEMRA_DEBUG_CHECKS
    if (object != nullptr && dynamic_cast<T*>(object) == nullptr)
        ReportObjectTypeMismatch(*object, T::GetClassStringStatic());
#endif
    return static_cast<T*>(object);
}
