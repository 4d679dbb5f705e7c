#include "Runtime/BaseClasses/RegisterAllClasses.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"

namespace
{
struct ClassListEntry
{
    int32_t id;
    const char* name;
    int32_t baseId;
    bool isAbstract;
};

#define ZEMRA_CLASS_LIST_ENTRY(id, name, base, abstract) {id, #name, base, abstract},
constexpr ClassListEntry kClassList[] = {ZEMRA_CORE_CLASSES(ZEMRA_CLASS_LIST_ENTRY)
                                             ZEMRA_ALL_MODULE_CLASSES(ZEMRA_CLASS_LIST_ENTRY)};
#undef ZEMRA_CLASS_LIST_ENTRY

constexpr const ClassListEntry* FindListEntry(int32_t id)
{
    for (const ClassListEntry& entry : kClassList)
    {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

template <int32_t Id> Object* ProducePlaceholder(MemoryLabel label, ObjectCreationMode mode)
{
    return ProducePlaceholderObject(Id, label, mode);
}

template <int32_t Id> void RegisterPlaceholder()
{
    constexpr const ClassListEntry* entry = FindListEntry(Id);
    EnsureClassRegistered(entry->baseId);
    // The size and the building base are known once every class is registered.
    RegisterNativeClass(Id, entry->baseId, entry->name, 0,
                        entry->isAbstract ? &ProduceAbstractObject : &ProducePlaceholder<Id>,
                        entry->isAbstract);
    MarkClassAsPlaceholder(Id);
}

struct PlaceholderEntry
{
    int32_t id;
    ClassCallback registration;
};

#define ZEMRA_PLACEHOLDER_ENTRY(id, name, base, abstract) {id, &RegisterPlaceholder<id>},
const PlaceholderEntry kPlaceholders[] = {ZEMRA_CORE_CLASSES(ZEMRA_PLACEHOLDER_ENTRY)
                                              ZEMRA_ALL_MODULE_CLASSES(ZEMRA_PLACEHOLDER_ENTRY)};
#undef ZEMRA_PLACEHOLDER_ENTRY

ClassImplementation gProvided[kClassCount];

// The entry of one listed class: what an area provided, else its placeholder.
void RegisterClassEntry(int32_t classId)
{
    if (const ClassImplementation* provided = FindProvidedClassImplementation(classId))
    {
        RegisterClassCallbacks(classId, provided->registration, provided->startUp, provided->postStartUp,
                               provided->cleanUp);
        return;
    }
    switch (classId)
    {
    case ClassID(EditorExtension):
        RegisterClassCallbacks(classId, &EditorExtension::RegisterClass, nullptr, nullptr, nullptr);
        return;
    case ClassID(NamedObject):
        RegisterClassCallbacks(classId, &NamedObject::RegisterClass, nullptr, nullptr, nullptr);
        return;
    case ClassID(GameManager):
        RegisterClassCallbacks(classId, &GameManager::RegisterClass, nullptr, nullptr, nullptr);
        return;
    case ClassID(GlobalGameManager):
        RegisterClassCallbacks(classId, &GlobalGameManager::RegisterClass, nullptr, nullptr, nullptr);
        return;
    case ClassID(LevelGameManager):
        RegisterClassCallbacks(classId, &LevelGameManager::RegisterClass, nullptr, nullptr, nullptr);
        return;
    default:
        break;
    }
    for (const PlaceholderEntry& placeholder : kPlaceholders)
    {
        if (placeholder.id == classId)
        {
            RegisterClassCallbacks(classId, placeholder.registration, nullptr, nullptr, nullptr);
            return;
        }
    }
}
} // namespace

void ProvideClassImplementation(int32_t classId, ClassCallback registration, ClassCallback startUp,
                                ClassCallback postStartUp, ClassCallback cleanUp)
{
    if (classId < 0 || classId >= kClassCount)
        return;
    gProvided[classId] = ClassImplementation{registration, startUp, postStartUp, cleanUp};
}

const ClassImplementation* FindProvidedClassImplementation(int32_t classId)
{
    if (classId < 0 || classId >= kClassCount || gProvided[classId].registration == nullptr)
        return nullptr;
    return &gProvided[classId];
}

void ClearProvidedClassImplementations()
{
    for (ClassImplementation& entry : gProvided)
        entry = ClassImplementation();
}

bool RegisterPlaceholderClass(int32_t classId)
{
    for (const PlaceholderEntry& placeholder : kPlaceholders)
    {
        if (placeholder.id == classId)
        {
            placeholder.registration();
            return true;
        }
    }
    return false;
}

void RegisterAllClasses()
{
    // The core classes, then each module's classes in the modules' fixed order
    // (navigation, animation, physics, terrain, 2D physics, audio, UI).
#define ZEMRA_REGISTER_CLASS_ENTRY(id, name, base, abstract) RegisterClassEntry(id);
    ZEMRA_CORE_CLASSES(ZEMRA_REGISTER_CLASS_ENTRY)
    ZEMRA_ALL_MODULE_CLASSES(ZEMRA_REGISTER_CLASS_ENTRY)
#undef ZEMRA_REGISTER_CLASS_ENTRY
    // Then what was provided under an ID no list names (no stored file holds one; test
    // fixtures put their stand-in classes there), in ID order.
    for (int32_t classId = 0; classId < kClassCount; ++classId)
    {
        const ClassImplementation* provided = FindProvidedClassImplementation(classId);
        if (provided != nullptr && FindListEntry(classId) == nullptr)
            RegisterClassCallbacks(classId, provided->registration, provided->startUp, provided->postStartUp,
                                   provided->cleanUp);
    }
}
