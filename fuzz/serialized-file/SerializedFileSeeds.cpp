// Scenes written with the engine's own write pass: a game object with a child, each with
// its Transform, and a placeholder component carrying data of its own; the same scene in the
// older layouts (the metadata after the data, 64-bit object IDs) and in the other byte order.

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/Transform.h"
#include "base/Utilities/StartupDriver.h"
#include "fuzz/FuzzTarget.h"
#include "testing/StartupOrAbort.h"
#include "testing/serialized-file-builder/SerializedFileBuilder.h"

using namespace Zemra;

namespace
{
GameObject* NewNode(const char* name, Transform* parent)
{
    auto* go = static_cast<GameObject*>(
        CreateObjectByClassId(ClassID(GameObject), 0, kMemBaseObject, CreateDefault));
    go->SetName(name);
    auto* transform =
        static_cast<Transform*>(CreateObjectByClassId(ClassID(Transform), 0, kMemBaseObject, CreateDefault));
    go->AttachComponent(transform);
    transform->Reset();
    go->SetSelfActiveInternal(true);
    if (parent != nullptr)
        (void)transform->SetParent(parent, kLocalPositionStays | kDisableTransformMessage);
    return go;
}
} // namespace

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    RegisterObjectModelStartup();
    RegisterGameCodeStartup();
    RunStartupOrAbort(StartupLevel::GameCode);
    GameObject* root = NewNode("root", nullptr);
    GameObject* child = NewNode("child", root->QueryTransform());
    child->QueryTransform()->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    auto* renderer = static_cast<Component*>(
        CreateObjectByClassId(ClassID(MeshRenderer), 0, kMemBaseObject, CreateDefault));
    child->AddComponentInternal(renderer);

    SerializedFileBuilder level;
    level.MapReference(root->GetInstanceID(), 0, 1)
        .MapReference(root->QueryTransform()->GetInstanceID(), 0, 2)
        .MapReference(child->GetInstanceID(), 0, 3)
        .MapReference(child->QueryTransform()->GetInstanceID(), 0, 4)
        .MapReference(renderer->GetInstanceID(), 0, 5);
    level.AddObject(1, *root);
    level.AddObject(2, *root->QueryTransform());
    level.AddObject(3, *child);
    level.AddObject(4, *child->QueryTransform());
    std::vector<uint8_t>& bytes = level.AddObject(5, *renderer).bytes;
    const std::vector<uint8_t> rendererData =
        ByteStreamBuilder().Bool(true).Align4().I32(1).PPtr(0, 0).Data();
    bytes.insert(bytes.end(), rendererData.begin(), rendererData.end());
    seeds.Add("scene", level.Build());
    level.AddExternal("sharedassets0.assets");
    seeds.Add("scene-with-external", level.Build());
    level.SetVersion(7).SetLongObjectIds(true);
    seeds.Add("scene-version-7-long-ids", level.Build());
    level.SetVersion(8).SetLongObjectIds(false).SetBigEndian(true);
    seeds.Add("scene-version-8-big-endian", level.Build());

    for (Object* object : {static_cast<Object*>(renderer), static_cast<Object*>(child->QueryTransform()),
                           static_cast<Object*>(child), static_cast<Object*>(root->QueryTransform()),
                           static_cast<Object*>(root)})
        DeleteObject(object);
    StartupDriver::Shutdown();
}
