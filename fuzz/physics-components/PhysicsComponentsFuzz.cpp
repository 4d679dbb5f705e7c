// A stored physics manager, body, collider of any kind (box, sphere, capsule, mesh, ray, wheel,
// character controller), material, constant force, joint, cloth or cloth renderer (byte 0) read from the
// bytes and checked; a component is then woken on a live game object (a joint beside a body, connected to a
// second one; a cloth built from a quad), a material awoken and given to a box; the world steps once and a
// ray is cast through it. The manager's own stored defaults are read back after each input, so inputs stay
// independent.

#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/ClothRenderer.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/InteractiveCloth.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/SkinnedCloth.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/SkinnedMeshRenderer.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/SerializedFile/SerializeUtility.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/TransferSeeds.h"
#include "fuzz/physics-components/PhysicsComponentClasses.h"
#include "platform/physics-kit/PhysicsKit.h"

#include <iterator>
#include <vector>

namespace
{
// A quad of two triangles with normals and texture coordinates, made once, for the cloths.
Mesh* ClothQuad()
{
    static Mesh* s_Quad = []
    {
        const Vector3f positions[] = {Vector3f(0, 1, 0), Vector3f(1, 1, 0), Vector3f(1, 1, 1),
                                      Vector3f(0, 1, 1)};
        const Vector3f normals[] = {Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 1, 0),
                                    Vector3f(0, 1, 0)};
        const Vector2f uvs[] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)};
        const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
        auto* mesh =
            static_cast<Mesh*>(CreateObjectByClassId(ClassID(Mesh), 0, kMemBaseObject, CreateDefault));
        mesh->SetVertices(positions, 4);
        mesh->SetNormals(normals, 4);
        mesh->SetUv(0, uvs, 4);
        mesh->SetSubMeshCount(1, false);
        (void)mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles, kIndices16Bit);
        return mesh;
    }();
    return s_Quad;
}

// Steps the world once and casts a ray down through the origin.
void StepAndCast(Zemra::PhysicsManager& manager)
{
    manager.FixedUpdate();
    Zemra::RaycastHit hit;
    const PhysicsKit::Ray ray{Vector3f(0, 10, 0), Vector3f(0, -1, 0)};
    (void)manager.Raycast(ray, hit, 0xFFFFFFFFu, 100.0f); // a hit or none: the cast is what runs
    manager.RaycastAll(ray, 0xFFFFFFFFu, 100.0f);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return -1;
    const int32_t classId = kFuzzPhysicsClasses[data[0] % std::size(kFuzzPhysicsClasses)];
    Object* object = CreateFuzzPhysicsObject(classId);
    auto* manager = static_cast<Zemra::PhysicsManager*>(GetGameManager(ManagerContext_PhysicsManager));
    static const std::vector<uint8_t> s_ManagerDefaults =
        WriteFuzzTransfer([&](WriteTransfer& transfer) { manager->TransferWrite(transfer); });
    ReadObjectFromVector(*object, std::vector<uint8_t>(data + 1, data + size), 0);
    object->CheckConsistency();

    if (classId == ClassID(PhysicsManager))
    {
        manager->AwakeAfterLoad(kDidLoadFromDisk);
        Zemra::GameObject* body =
            Zemra::CreateGameObjectWithHideFlags("body", true, 0, {"Transform", "Rigidbody", "BoxCollider"});
        StepAndCast(*manager);
        Zemra::DestroyObjectHighLevel(body, true);
        ReadObjectFromVector(*manager, s_ManagerDefaults, 0);
        manager->AwakeAfterLoad(kDidLoadFromDisk);
        return 0;
    }
    Zemra::GameObject* holder = Zemra::CreateGameObjectWithHideFlags("holder", true, 0, {"Transform"});
    if (auto* material = dynamic_cast<Zemra::PhysicMaterial*>(object))
    {
        material->AwakeAfterLoad(kDidLoadFromDisk);
        Zemra::AddComponentsByNames(*holder, {"BoxCollider"});
        auto* box = static_cast<Zemra::BoxCollider*>(holder->QueryComponentDerivedFrom(ClassID(BoxCollider)));
        box->SetMaterial(material);
        StepAndCast(*manager);
        Zemra::DestroyObjectHighLevel(holder, true);
        DeleteObject(material);
        return 0;
    }
    Zemra::GameObject* other = nullptr;
    if (auto* joint = dynamic_cast<Zemra::Joint*>(object))
    {
        Zemra::AddComponentsByNames(*holder, {"Rigidbody"});
        other = Zemra::CreateGameObjectWithHideFlags("other", true, 0, {"Transform", "Rigidbody"});
        joint->SetConnectedBody(other->QueryComponent<Zemra::Rigidbody>());
    }
    // A cloth's stored mesh is the file's: it is built from the quad (a skinned cloth takes
    // its renderer's, a cloth renderer draws an interactive cloth).
    if (auto* cloth = dynamic_cast<Zemra::InteractiveCloth*>(object))
        cloth->SetMesh(ClothQuad());
    if (dynamic_cast<Zemra::SkinnedCloth*>(object) != nullptr)
    {
        Zemra::AddComponentsByNames(*holder, {"SkinnedMeshRenderer"});
        holder->QueryComponent<Zemra::SkinnedMeshRenderer>()->SetMesh(ClothQuad());
    }
    if (dynamic_cast<Zemra::ClothRenderer*>(object) != nullptr)
    {
        Zemra::AddComponentsByNames(*holder, {"InteractiveCloth"});
        auto* cloth = holder->QueryComponent<Zemra::InteractiveCloth>();
        cloth->SetMesh(ClothQuad());
        cloth->Create();
    }
    // The stored game object reference is the file's; the component joins the live one.
    holder->AddComponentInternal(static_cast<Zemra::Component*>(object));
    object->AwakeAfterLoad(kDidLoadFromDisk);
    if (auto* force = dynamic_cast<Zemra::ConstantForce*>(object))
        force->FixedUpdate();
    if (auto* cloth = dynamic_cast<Zemra::InteractiveCloth*>(object))
    {
        cloth->FixedUpdate();
        cloth->UpdateRenderMesh();
    }
    if (auto* skinned = dynamic_cast<Zemra::SkinnedCloth*>(object))
    {
        // Positions, normals and tangents of the quad's four vertices, interleaved.
        std::vector<float> skin(4 * 10, 0.5f);
        skinned->LateUpdate();
        skinned->SetSkinnedVertices(skin.data(), skin.data() + 3, skin.data() + 6, 10 * sizeof(float));
        skinned->WriteBackSkinnedVertices();
        skinned->SetEnabled(!skinned->GetEnabled());
        skinned->SetEnabled(!skinned->GetEnabled());
        skinned->LateUpdate();
    }
    if (auto* renderer = dynamic_cast<Zemra::ClothRenderer*>(object))
    {
        renderer->UpdateTransformInfo();
        renderer->RendererBecameInvisible();
        renderer->RendererBecameVisible();
    }
    StepAndCast(*manager);
    Zemra::DestroyObjectHighLevel(holder, true);
    if (other != nullptr)
        Zemra::DestroyObjectHighLevel(other, true);
    return 0;
}
