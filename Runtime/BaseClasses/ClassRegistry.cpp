#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectInternal.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Object.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <cstring>
#include <map>
#include <mutex>

namespace
{
struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

constexpr int32_t kDenseClassIds = 4096;

struct ClassRegistryState
{
    std::map<int32_t, ClassRecord> records;
    // Records of the IDs below kDenseClassIds by ID (null where none), so creating an
    // object finds its class with one load; map nodes keep their addresses.
    std::vector<const ClassRecord*> byId;
    // Keys are the records' own name texts.
    std::map<const char*, int32_t, CStringLess> names;
    int32_t classCount = 0;
    std::vector<uint8_t> registered;         // one bit per class ID
    std::vector<uint8_t> derivationTable;    // classCount x classCount bits
    std::vector<uint8_t> skippedDataNoticed; // one flag per class ID
    std::mutex skippedDataLock;              // objects are read on the loading thread too
};

struct ClassCallbackEntry
{
    ClassCallback registration = nullptr;
    ClassCallback startUp = nullptr;
    ClassCallback postStartUp = nullptr;
    ClassCallback cleanUp = nullptr;
};

ClassRegistryState* gRegistry = nullptr;
std::vector<ClassCallbackEntry>* gCallbacks = nullptr;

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
    if (gRegistry == nullptr)
        gRegistry = new ClassRegistryState();
}

void DestroyClassRegistry()
{
    delete gRegistry;
    gRegistry = nullptr;
}

void RegisterNativeClass(int32_t classId, int32_t baseClassId, const char* name, int32_t size,
                         ObjectFactory factory, bool isAbstract)
{
    if (gRegistry == nullptr)
        return;
    // The first registration of an ID wins.
    if (gRegistry->records.count(classId) != 0)
        return;
    ClassRecord& record = gRegistry->records[classId];
    if (classId >= 0 && classId < kDenseClassIds)
    {
        if (gRegistry->byId.size() <= static_cast<size_t>(classId))
            gRegistry->byId.resize(static_cast<size_t>(classId) + 1, nullptr);
        gRegistry->byId[static_cast<size_t>(classId)] = &record;
    }
    record.baseRecord = FindClassRecord(baseClassId);
    record.factory = factory;
    record.name = name;
    record.classId = classId;
    record.isAbstract = isAbstract;
    record.size = size;
    // A second class of the same name takes the name over.
    gRegistry->names.erase(record.name.c_str());
    gRegistry->names[record.name.c_str()] = classId;
}

void SetClassPlaceholderFactory(int32_t classId, PlaceholderFactory factory, int32_t placeholderSize)
{
    if (gRegistry == nullptr)
        return;
    auto it = gRegistry->records.find(classId);
    if (it == gRegistry->records.end())
        return;
    it->second.placeholderFactory = factory;
    it->second.placeholderSize = placeholderSize;
}

void MarkClassAsPlaceholder(int32_t classId)
{
    if (gRegistry == nullptr)
        return;
    auto it = gRegistry->records.find(classId);
    if (it != gRegistry->records.end())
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
    if (gRegistry == nullptr || classId < 0)
        return false;
    std::lock_guard<std::mutex> lock(gRegistry->skippedDataLock);
    std::vector<uint8_t>& noticed = gRegistry->skippedDataNoticed;
    if (noticed.size() <= static_cast<size_t>(classId))
        noticed.resize(static_cast<size_t>(classId) + 1, 0);
    if (noticed[static_cast<size_t>(classId)] != 0)
        return false;
    noticed[static_cast<size_t>(classId)] = 1;
    return true;
}

const ClassRecord* FindClassRecord(int32_t classId)
{
    if (gRegistry == nullptr)
        return nullptr;
    if (static_cast<uint32_t>(classId) < gRegistry->byId.size())
        return gRegistry->byId[static_cast<uint32_t>(classId)];
    if (classId >= 0 && classId < kDenseClassIds)
        return nullptr;
    auto it = gRegistry->records.find(classId);
    return it != gRegistry->records.end() ? &it->second : nullptr;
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
    if (gRegistry == nullptr || name == nullptr)
        return -1;
    auto it = gRegistry->names.find(name);
    return it != gRegistry->names.end() ? it->second : -1;
}

int32_t StringToClassId(const std::string& name)
{
    return StringToClassId(name.c_str());
}

bool IsDerivedFrom(int32_t classId, int32_t baseClassId)
{
    if (gRegistry == nullptr)
        return false;
    const int32_t count = gRegistry->classCount;
    if (classId < 0 || baseClassId < 0 || classId >= count || baseClassId >= count)
        return false;
    return TestBit(gRegistry->derivationTable, static_cast<size_t>(classId) * count + baseClassId);
}

void FindAllDerivedClasses(int32_t baseClassId, std::vector<int32_t>* out, bool onlyNonAbstract)
{
    if (gRegistry == nullptr || out == nullptr)
        return;
    for (const auto& [classId, record] : gRegistry->records)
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
    if (gCallbacks == nullptr)
        gCallbacks = new std::vector<ClassCallbackEntry>();
    if (gCallbacks->size() < static_cast<size_t>(classId) + 1)
        gCallbacks->resize(static_cast<size_t>(classId) + 1);
    ClassCallbackEntry& entry = (*gCallbacks)[static_cast<size_t>(classId)];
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
    if (gCallbacks != nullptr && classId >= 0 && static_cast<size_t>(classId) < gCallbacks->size())
    {
        if (ClassCallback registration = (*gCallbacks)[static_cast<size_t>(classId)].registration)
            registration();
    }
}

namespace
{
template <ClassCallback ClassCallbackEntry::*Member> void RunCallbackPass()
{
    if (gCallbacks == nullptr)
        return;
    // The table's length is read again before every step.
    for (size_t i = 0; i < gCallbacks->size(); ++i)
    {
        if (ClassCallback callback = (*gCallbacks)[i].*Member)
            callback();
    }
}
} // namespace

namespace
{
// Every area has registered its classes by now, so the nearest implemented base is final.
void ResolvePlaceholderClasses()
{
    for (auto& [classId, record] : gRegistry->records)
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
    if (gRegistry == nullptr)
        return;
    EnsureClassRegistered(ClassID(Object));
    RunCallbackPass<&ClassCallbackEntry::registration>();

    const int32_t count = kClassCount;
    gRegistry->classCount = count;
    gRegistry->registered.assign((static_cast<size_t>(count) + 7) / 8, 0);
    gRegistry->derivationTable.assign((static_cast<size_t>(count) * count + 7) / 8, 0);
    for (int32_t k = 0; k < count; ++k)
    {
        const ClassRecord* record = FindClassRecord(k);
        AssignBit(gRegistry->registered, static_cast<size_t>(k), record != nullptr);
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
            AssignBit(gRegistry->derivationTable, static_cast<size_t>(k) * count + l, derives);
        }
    }
    ResolvePlaceholderClasses();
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
    delete gCallbacks;
    gCallbacks = nullptr;
}
