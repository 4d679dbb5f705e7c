#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectInternal.h"
#include "base/Threads/Mutex.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectModelState.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <cstring>
#include <map>

namespace
{
struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

constexpr int32_t kDenseClassIds = 4096;
} // namespace

struct ClassRegistryState
{
    std::map<int32_t, ClassRecord> records;
    // Records of the IDs below kDenseClassIds by ID (null where none), so creating an
    // object finds its class with one load; map nodes keep their addresses.
    std::vector<const ClassRecord*> byId;
    // Keys are the records' own name texts.
    std::map<const char*, int32_t, CStringLess> names;
    int32_t classCount = 0;
    std::vector<uint8_t> registered;                                     // one bit per class ID
    std::vector<uint8_t> derivationTable;                                // classCount x classCount bits
    std::vector<uint8_t> skippedDataNoticed GUARDED_BY(skippedDataLock); // one flag per class ID
    Mutex skippedDataLock; // objects are read on the loading thread too
};

struct ClassCallbackEntry
{
    ClassCallback registration = nullptr;
    ClassCallback startUp = nullptr;
    ClassCallback postStartUp = nullptr;
    ClassCallback cleanUp = nullptr;
};

namespace
{
// The registry of the running object model, else null.
ClassRegistryState* Registry()
{
    ObjectModelState* state = FindObjectModelState();
    return state != nullptr ? state->classRegistry : nullptr;
}

std::vector<ClassCallbackEntry>* Callbacks()
{
    ObjectModelState* state = FindObjectModelState();
    return state != nullptr ? state->classCallbacks : nullptr;
}

const std::string& EmptyName()
{
    static const std::string empty;
    return empty;
}

inline bool TestBit(const std::vector<uint8_t>& bits, size_t index)
{
    return index / 8 < bits.size() && (bits[index / 8] & (1u << (index % 8))) != 0;
}

inline void AssignBit(std::vector<uint8_t>& bits, size_t index, bool value)
{
    if (value)
        bits[index / 8] = static_cast<uint8_t>(bits[index / 8] | (1u << (index % 8)));
    else
        bits[index / 8] = static_cast<uint8_t>(bits[index / 8] & ~(1u << (index % 8)));
}
} // namespace

void CreateClassRegistry()
{
    ObjectModelState* state = FindObjectModelState();
    if (state != nullptr && state->classRegistry == nullptr)
        state->classRegistry = new ClassRegistryState();
}

void DestroyClassRegistry()
{
    if (ObjectModelState* state = FindObjectModelState())
    {
        delete state->classRegistry;
        state->classRegistry = nullptr;
        // Left when a start-up failed before the messages step ran its clean-up passes.
        delete state->classCallbacks;
        state->classCallbacks = nullptr;
    }
}

void RegisterNativeClass(int32_t classId, int32_t baseClassId, const char* name, int32_t size,
                         ObjectFactory factory, bool isAbstract)
{
    ClassRegistryState* registry = Registry();
    if (registry == nullptr)
        return;
    // The first registration of an ID wins.
    if (registry->records.count(classId) != 0)
        return;
    ClassRecord& record = registry->records[classId];
    if (classId >= 0 && classId < kDenseClassIds)
    {
        if (registry->byId.size() <= static_cast<size_t>(classId))
            registry->byId.resize(static_cast<size_t>(classId) + 1, nullptr);
        registry->byId[static_cast<size_t>(classId)] = &record;
    }
    record.baseRecord = FindClassRecord(baseClassId);
    record.factory = factory;
    record.name = name;
    record.classId = classId;
    record.isAbstract = isAbstract;
    record.size = size;
    // A second class of the same name takes the name over.
    registry->names.erase(record.name.c_str());
    registry->names[record.name.c_str()] = classId;
}

void SetClassPlaceholderFactory(int32_t classId, PlaceholderFactory factory, int32_t placeholderSize)
{
    ClassRegistryState* registry = Registry();
    if (registry == nullptr)
        return;
    auto it = registry->records.find(classId);
    if (it == registry->records.end())
        return;
    it->second.placeholderFactory = factory;
    it->second.placeholderSize = placeholderSize;
}

void MarkClassAsPlaceholder(int32_t classId)
{
    ClassRegistryState* registry = Registry();
    if (registry == nullptr)
        return;
    auto it = registry->records.find(classId);
    if (it != registry->records.end())
        it->second.isPlaceholder = true;
}

Object* ProducePlaceholderObject(int32_t classId, MemoryLabel label, ObjectCreationMode mode)
{
    const ClassRecord* record = FindClassRecord(classId);
    if (record == nullptr || !record->isPlaceholder || record->placeholderFactory == nullptr)
        return nullptr;
    return record->placeholderFactory(label, mode, classId);
}

bool IsPlaceholderClass(int32_t classId)
{
    const ClassRecord* record = FindClassRecord(classId);
    return record != nullptr && record->isPlaceholder;
}

bool TakeFirstSkippedDataNotice(int32_t classId)
{
    ClassRegistryState* registry = Registry();
    if (registry == nullptr || classId < 0)
        return false;
    Mutex::AutoLock lock(registry->skippedDataLock);
    std::vector<uint8_t>& noticed = registry->skippedDataNoticed;
    if (noticed.size() <= static_cast<size_t>(classId))
        noticed.resize(static_cast<size_t>(classId) + 1, 0);
    if (noticed[static_cast<size_t>(classId)] != 0)
        return false;
    noticed[static_cast<size_t>(classId)] = 1;
    return true;
}

const ClassRecord* FindClassRecord(int32_t classId)
{
    ClassRegistryState* registry = Registry();
    if (registry == nullptr)
        return nullptr;
    if (static_cast<uint32_t>(classId) < registry->byId.size())
        return registry->byId[static_cast<uint32_t>(classId)];
    if (classId >= 0 && classId < kDenseClassIds)
        return nullptr;
    auto it = registry->records.find(classId);
    return it != registry->records.end() ? &it->second : nullptr;
}

int32_t GetSuperClassId(int32_t classId)
{
    const ClassRecord* record = FindClassRecord(classId);
    return record != nullptr && record->baseRecord != nullptr ? record->baseRecord->classId : 0;
}

const std::string& ClassIdToString(int32_t classId)
{
    const ClassRecord* record = FindClassRecord(classId);
    return record != nullptr ? record->name : EmptyName();
}

int32_t StringToClassId(const char* name)
{
    ClassRegistryState* registry = Registry();
    if (registry == nullptr || name == nullptr)
        return -1;
    auto it = registry->names.find(name);
    return it != registry->names.end() ? it->second : -1;
}

int32_t StringToClassId(const std::string& name)
{
    return StringToClassId(name.c_str());
}

bool IsDerivedFrom(int32_t classId, int32_t baseClassId)
{
    ClassRegistryState* registry = Registry();
    if (registry == nullptr)
        return false;
    const int32_t count = registry->classCount;
    if (classId < 0 || baseClassId < 0 || classId >= count || baseClassId >= count)
        return false;
    return TestBit(registry->derivationTable, static_cast<size_t>(classId) * count + baseClassId);
}

void FindAllDerivedClasses(int32_t baseClassId, std::vector<int32_t>* out, bool onlyNonAbstract)
{
    ClassRegistryState* registry = Registry();
    if (registry == nullptr || out == nullptr)
        return;
    for (const auto& [classId, record] : registry->records)
    {
        if (IsDerivedFrom(classId, baseClassId) && !(onlyNonAbstract && record.isAbstract))
            out->push_back(classId);
    }
}

Object* CreateObjectByClassId(int32_t classId, int32_t instanceId, MemoryLabel label, ObjectCreationMode mode)
{
    const ClassRecord* record = FindClassRecord(classId);
    if (record == nullptr || record->factory == nullptr)
        return nullptr;
    Object* object = record->factory(label, mode);
    if (object == nullptr)
        return nullptr;
    if (instanceId != 0)
    {
        object->SetInstanceIDInternal(instanceId);
        object->SetCachedClassIDInternal(object->GetClassID());
        if (mode == CreateDefault)
            InsertInstanceIdLocked(object);
        else if (mode == CreateLockHeld)
            InsertInstanceIdNoLock(object);
    }
    else if (mode == CreateLockHeld)
    {
        AssertObjectTableLockHeld("Creating an object in the lock-held mode");
        object->SetInstanceIDInternal(AllocateRunTimeInstanceIdNoLock());
        object->SetCachedClassIDInternal(object->GetClassID());
        InsertInstanceIdNoLock(object);
    }
    else
    {
        AssignInstanceId(object);
    }
    return object;
}

void RegisterClassCallbacks(int32_t classId, ClassCallback registration, ClassCallback startUp,
                            ClassCallback postStartUp, ClassCallback cleanUp)
{
    if (classId < 0)
        return;
    ObjectModelState* state = FindObjectModelState();
    if (state == nullptr)
    {
        ErrorString(FormatString("ClassID: %d registers its callbacks while the object model is not running",
                                 classId));
        return;
    }
    if (state->classCallbacks == nullptr)
        state->classCallbacks = new std::vector<ClassCallbackEntry>();
    std::vector<ClassCallbackEntry>* callbacks = state->classCallbacks;
    if (callbacks->size() < static_cast<size_t>(classId) + 1)
        callbacks->resize(static_cast<size_t>(classId) + 1);
    ClassCallbackEntry& entry = (*callbacks)[static_cast<size_t>(classId)];
    if (entry.registration != nullptr || entry.startUp != nullptr || entry.postStartUp != nullptr ||
        entry.cleanUp != nullptr)
    {
        DebugStringToFile(
            FormatString("ClassID: %d is already registered. ClassID's have to be unique", classId), __LINE__,
            LogModeGrave | LogModeSevere | LogModeError);
    }
    entry = ClassCallbackEntry{registration, startUp, postStartUp, cleanUp};
}

void EnsureClassRegistered(int32_t classId)
{
    if (FindClassRecord(classId) != nullptr)
        return;
    if (classId == ClassID(Object))
    {
        Object::RegisterClass();
        return;
    }
    std::vector<ClassCallbackEntry>* callbacks = Callbacks();
    if (callbacks != nullptr && classId >= 0 && static_cast<size_t>(classId) < callbacks->size())
    {
        if (ClassCallback registration = (*callbacks)[static_cast<size_t>(classId)].registration)
            registration();
    }
}

namespace
{
template <ClassCallback ClassCallbackEntry::*Member> void RunCallbackPass()
{
    // The table and its length are read again before every step.
    for (size_t i = 0; Callbacks() != nullptr && i < Callbacks()->size(); ++i)
    {
        if (ClassCallback callback = (*Callbacks())[i].*Member)
            callback();
    }
}
} // namespace

namespace
{
// Every area has registered its classes by now, so the nearest implemented base is final.
void ResolvePlaceholderClasses(ClassRegistryState* registry)
{
    for (auto& [classId, record] : registry->records)
    {
        if (!record.isPlaceholder)
            continue;
        record.placeholderFactory = nullptr;
        for (const ClassRecord* base = record.baseRecord; base != nullptr; base = base->baseRecord)
        {
            if (!base->isPlaceholder && base->placeholderFactory != nullptr)
            {
                record.placeholderFactory = base->placeholderFactory;
                record.size = base->placeholderSize;
                break;
            }
        }
        if (record.placeholderFactory == nullptr && !record.isAbstract)
            ErrorString(
                FormatString("The class '%s' (%d) has no implemented base: its objects cannot be created",
                             record.name.c_str(), classId));
    }
}
} // namespace

void RegisterAllClassesPass()
{
    ClassRegistryState* registry = Registry();
    if (registry == nullptr)
        return;
    EnsureClassRegistered(ClassID(Object));
    RunCallbackPass<&ClassCallbackEntry::registration>();

    const int32_t count = kClassCount;
    registry->classCount = count;
    registry->registered.assign((static_cast<size_t>(count) + 7) / 8, 0);
    registry->derivationTable.assign((static_cast<size_t>(count) * count + 7) / 8, 0);
    for (int32_t k = 0; k < count; ++k)
    {
        const ClassRecord* record = FindClassRecord(k);
        AssignBit(registry->registered, static_cast<size_t>(k), record != nullptr);
        if (record == nullptr)
            continue;
        for (int32_t l = 0; l < count; ++l)
        {
            const ClassRecord* base = FindClassRecord(l);
            if (base == nullptr)
                continue;
            bool derives = false;
            for (const ClassRecord* walk = record; walk != nullptr; walk = walk->baseRecord)
            {
                if (walk == base)
                {
                    derives = true;
                    break;
                }
            }
            AssignBit(registry->derivationTable, static_cast<size_t>(k) * count + l, derives);
        }
    }
    ResolvePlaceholderClasses(registry);
}

void RunClassStartUpCallbacks()
{
    RunCallbackPass<&ClassCallbackEntry::startUp>();
}

void RunClassPostStartUpCallbacks()
{
    RunCallbackPass<&ClassCallbackEntry::postStartUp>();
}

void RunClassCleanUpCallbacks()
{
    RunCallbackPass<&ClassCallbackEntry::cleanUp>();
    if (ObjectModelState* state = FindObjectModelState())
    {
        delete state->classCallbacks;
        state->classCallbacks = nullptr;
    }
}
