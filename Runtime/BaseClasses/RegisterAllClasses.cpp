#include "Runtime/BaseClasses/RegisterAllClasses.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"

#include <type_traits>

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

// The nearest ancestor (or the class itself) that this library implements.
constexpr int32_t ImplementedRoot(int32_t id)
{
    while (id != ClassID(NamedObject) && id != ClassID(EditorExtension) && id != ClassID(Object) &&
           id != ClassID(GlobalGameManager) && id != ClassID(LevelGameManager) && id != ClassID(GameManager))
        id = FindListEntry(id)->baseId;
    return id;
}

template <int32_t Root>
using RootClass = std::conditional_t<
    Root == ClassID(NamedObject), NamedObject,
    std::conditional_t<
        Root == ClassID(EditorExtension), EditorExtension,
        std::conditional_t<
            Root == ClassID(GlobalGameManager), GlobalGameManager,
            std::conditional_t<Root == ClassID(LevelGameManager), LevelGameManager,
                               std::conditional_t<Root == ClassID(GameManager), GameManager, Object>>>>>;

template <class Base> class PlaceholderObject final : public Base
{
public:
    PlaceholderObject(MemoryLabel label, ObjectCreationMode mode, int32_t classId)
        : Base(label, mode), m_ClassID(classId)
    {
    }
    int32_t GetClassID() const override { return m_ClassID; }

private:
    int32_t m_ClassID;
};

template <int32_t Id> Object* ProducePlaceholder(MemoryLabel label, ObjectCreationMode mode)
{
    using Placeholder = PlaceholderObject<RootClass<ImplementedRoot(Id)>>;
    void* memory = MemoryAllocateAligned(sizeof(Placeholder), label, 16, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    return new (memory) Placeholder(label, mode, Id);
}

template <int32_t Id> void RegisterPlaceholder()
{
    constexpr const ClassListEntry* entry = FindListEntry(Id);
    using Placeholder = PlaceholderObject<RootClass<ImplementedRoot(Id)>>;
    EnsureClassRegistered(entry->baseId);
    RegisterNativeClass(Id, entry->baseId, entry->name, static_cast<int32_t>(sizeof(Placeholder)),
                        entry->isAbstract ? &ProduceAbstractObject : &ProducePlaceholder<Id>,
                        entry->isAbstract);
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

void ClearProvidedClassImplementationsForTests()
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
#define ZEMRA_REGISTER_CORE_ENTRY(id, name, base, abstract) RegisterClassEntry(id);
    ZEMRA_CORE_CLASSES(ZEMRA_REGISTER_CORE_ENTRY)
#undef ZEMRA_REGISTER_CORE_ENTRY
    RuntimeCallbacks::RunClassRegistrations();
}

namespace RuntimeCallbacks
{
namespace
{
Pair gPairs[kMaxPairs];
int gPairCount = 0;

void InitializeNothing() {}

#define ZEMRA_MODULE_REGISTRATION(Module, LIST)                                                              \
    void RegisterClasses_##Module()                                                                          \
    {                                                                                                        \
        LIST(ZEMRA_MODULE_ENTRY)                                                                             \
    }
#define ZEMRA_MODULE_ENTRY(id, name, base, abstract) RegisterClassEntry(id);
ZEMRA_MODULE_REGISTRATION(Navigation, ZEMRA_NAVIGATION_MODULE_CLASSES)
ZEMRA_MODULE_REGISTRATION(Animation, ZEMRA_ANIMATION_MODULE_CLASSES)
ZEMRA_MODULE_REGISTRATION(Physics, ZEMRA_PHYSICS_MODULE_CLASSES)
ZEMRA_MODULE_REGISTRATION(Terrain, ZEMRA_TERRAIN_MODULE_CLASSES)
ZEMRA_MODULE_REGISTRATION(Physics2D, ZEMRA_PHYSICS2D_MODULE_CLASSES)
ZEMRA_MODULE_REGISTRATION(Audio, ZEMRA_AUDIO_MODULE_CLASSES)
ZEMRA_MODULE_REGISTRATION(UI, ZEMRA_UI_MODULE_CLASSES)
#undef ZEMRA_MODULE_ENTRY
#undef ZEMRA_MODULE_REGISTRATION
} // namespace

void Register(Pair pair)
{
    if (gPairCount >= kMaxPairs)
        return;
    gPairs[gPairCount++] = pair;
}

void Register_Navigation()
{
    Register({&RegisterClasses_Navigation, &InitializeNothing});
}
void Register_Animation()
{
    Register({&RegisterClasses_Animation, &InitializeNothing});
}
void Register_Physics()
{
    Register({&RegisterClasses_Physics, &InitializeNothing});
}
void Register_Terrain()
{
    Register({&RegisterClasses_Terrain, &InitializeNothing});
}
void Register_Physics2D()
{
    Register({&RegisterClasses_Physics2D, &InitializeNothing});
}
void Register_Audio()
{
    Register({&RegisterClasses_Audio, &InitializeNothing});
}
void Register_UI()
{
    Register({&RegisterClasses_UI, &InitializeNothing});
}

void RegisterModules()
{
    Register_Navigation();
    Register_Animation();
    Register_Physics();
    Register_Terrain();
    Register_Physics2D();
    Register_Audio();
    Register_UI();
}

void RunClassRegistrations()
{
    if (gPairCount == 0)
        RegisterModules();
    for (int i = 0; i < gPairCount; ++i)
    {
        if (gPairs[i].classRegistration != nullptr)
            gPairs[i].classRegistration();
    }
}

void RunInitializations()
{
    if (gPairCount == 0)
        RegisterModules();
    for (int i = 0; i < gPairCount; ++i)
    {
        if (gPairs[i].initialization != nullptr)
            gPairs[i].initialization();
    }
}

int GetPairCount()
{
    return gPairCount;
}

void ClearForTests()
{
    gPairCount = 0;
}
} // namespace RuntimeCallbacks
