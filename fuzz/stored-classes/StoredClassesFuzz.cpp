// Any stored class read from the bytes: bytes 0-3 name the class by its ID (an ID of no
// stored class picks one by its remainder), the rest is the object's stored bytes, read into
// a new object as a file's are. The object is checked and written back; a component is then
// woken on a live game object (beside its transform; a particle system's stored work cut
// first, as the particle target cuts it), any other object woken as one read from a file (a
// texture uploads to the null device, a script builds its cache; a terrain is woken by the
// terrain-data target), and deleted with what it owns. What else the input made is deleted
// after it (the text meshes' cache emptied first), so no input sees what another one left;
// the procedural system then holds no more materials than before.

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Fonts/TextMeshGenerator.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/SubstanceSystem.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/SerializedFile/SerializeUtility.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/ParticleWorkSmall.h"
#include "fuzz/stored-classes/StoredClassesEngine.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

namespace
{
std::set<int32_t> LiveInstanceIDs()
{
    std::vector<Object*> objects;
    FindObjectsOfClassId(ClassID(Object), &objects, false);
    std::set<int32_t> ids;
    for (Object* object : objects)
        ids.insert(object->GetInstanceID());
    return ids;
}

// Components first: a game object's deletion reaches into its components.
void DeleteObjectsMadeSince(const std::set<int32_t>& before)
{
    for (int32_t classId : {ClassID(Component), ClassID(Object)})
    {
        std::vector<Object*> objects;
        FindObjectsOfClassId(classId, &objects, false);
        std::vector<int32_t> made;
        for (Object* object : objects)
            if (before.count(object->GetInstanceID()) == 0)
                made.push_back(object->GetInstanceID());
        // By ID: deleting one object may delete others of the list.
        for (int32_t id : made)
            if (Object* object = FindObjectThreadSafe(id))
                DeleteObject(object);
    }
}

// What the procedural system holds of materials: lists that must not keep a deleted one.
std::vector<size_t> ProceduralHoldings()
{
    SubstanceSystem* system = GetSubstanceSystem();
    if (system == nullptr)
        return {};
    return {system->GetAnimatedCount(), system->GetWaitingForLinkCount(), system->GetPendingValuesCount(),
            system->GetGenerationQueueCount(), system->GetCompletedCount()};
}

bool IsTransform(int32_t classId)
{
    return IsDerivedFrom(classId, ClassID(Transform));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<int32_t>& classes = StartStoredClassesEngine();
    if (size < 4)
        return -1;
    int32_t classId = 0;
    std::memcpy(&classId, data, 4);
    if (!std::binary_search(classes.begin(), classes.end(), classId))
        classId = classes[uint32_t(classId) % classes.size()];
    const std::set<int32_t> before = LiveInstanceIDs();
    const std::vector<size_t> held = ProceduralHoldings();

    Object* object = CreateObjectByClassId(classId, 0, kMemBaseObject, CreateDefault);
    object->Reset();
    ReadObjectFromVector(*object, std::vector<uint8_t>(data + 4, data + size), 0);
    object->CheckConsistency();
    std::vector<uint8_t> written;
    WriteObjectToVector(*object, written, 0);

    if (IsDerivedFrom(classId, ClassID(Component)) && !IsTransform(classId))
    {
        if (classId == ClassID(ParticleSystem))
            KeepParticleWorkSmall(*static_cast<Zemra::ParticleSystem*>(object));
        Zemra::GameObject* holder = Zemra::CreateGameObjectWithHideFlags("holder", true, 0, {"Transform"});
        holder->AddComponentInternal(static_cast<Zemra::Component*>(object));
        object->AwakeAfterLoad(kDidLoadFromDisk);
        Zemra::DestroyObjectHighLevel(holder, true);
    }
    else
    {
        // A terrain's wake-up makes textures of its stored edges squared (minutes here for the
        // largest it accepts): the terrain-data target wakes terrains with their edges cut.
        if (!IsDerivedFrom(classId, ClassID(Component)) && classId != ClassID(GameObject) &&
            classId != ClassID(TerrainData))
            object->AwakeAfterLoad(kDidLoadFromDisk);
        // With what it owns.
        DeleteObject(object);
    }
    // The text meshes' cache holds the meshes it made: it lets them go first.
    TextMeshGeneratorCache::Flush();
    DeleteObjectsMadeSince(before);
    if (ProceduralHoldings() != held)
        __builtin_trap();
    return 0;
}
