#include "Runtime/Dynamics/PhysicsModule.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/DynamicsState.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/MeshCooking.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsScriptBindings.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SkinnedCloth.h"
#include "platform/physics-kit/MemoryStream.h"
#include "platform/physics-kit/PhysicsKit.h"

#include <new>

namespace Zemra
{
void PhysicsModule::SetRigidbodyState(Rigidbody& body, const RigidbodyState& state)
{
    body.SetPosition(state.position);
    body.SetRotation(state.rotation);
    body.SetVelocity(state.velocity);
    body.SetAngularVelocity(state.angularVelocity);
}

void PhysicsModule::GetRigidbodyState(const Rigidbody& body, RigidbodyState& state)
{
    state.position = body.GetPosition();
    state.rotation = body.GetRotation();
    state.velocity = body.GetVelocity();
    state.angularVelocity = body.GetAngularVelocity();
}

Vector3f PhysicsModule::GetRigidbodyVelocity(const Rigidbody& body)
{
    return body.GetVelocity();
}

Vector3f PhysicsModule::GetGravity()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        return manager->GetGravity();
    // Without a manager the main scene keeps the gravity it was made with.
    Vector3f gravity;
    if (PhysicsKit::Scene* scene = GetDynamicsScene())
        scene->getGravity(gravity);
    return gravity;
}

PhysicsKit::KitObject* PhysicsModule::CreateMeshFromStream(bool convex, const PhysicsKit::Stream& stream)
{
    PhysicsKit::PhysicsSDK* sdk = GetPhysicsSDK();
    if (sdk == nullptr)
        return nullptr;
    if (convex)
        return sdk->createConvexMesh(stream);
    return sdk->createTriangleMesh(stream);
}

void PhysicsModule::ReleaseTriangleMesh(PhysicsKit::KitObject& mesh)
{
    GetPhysicsSDK()->releaseTriangleMesh(static_cast<PhysicsKit::TriangleMesh&>(mesh));
}

void PhysicsModule::ReleaseConvexMesh(PhysicsKit::KitObject& mesh)
{
    GetPhysicsSDK()->releaseConvexMesh(static_cast<PhysicsKit::ConvexMesh&>(mesh));
}

void PhysicsModule::SetCapsuleHeight(CapsuleCollider& capsule, float height)
{
    capsule.SetHeight(height);
}

zrt::Object* PhysicsModule::ConvertCollisionToScripting(void* collisionRecord)
{
    return Zemra::ConvertCollisionToScripting(collisionRecord);
}

int32_t PhysicsModule::GetColliderMaterialID(const Collider& collider)
{
    return collider.GetMaterialID();
}

int32_t PhysicsModule::GetMeshColliderMeshID(const MeshCollider& collider)
{
    return collider.GetSharedMeshID();
}

bool PhysicsModule::CookMesh(const Mesh& mesh, bool convex, const Matrix4x4f& matrix, uint32_t scaleType,
                             PhysicsKit::Stream& stream)
{
    return CookCollisionMesh(mesh, convex, matrix, scaleType, stream);
}

PhysicsKit::KitObject* PhysicsModule::CreateCookedMesh(const Mesh& mesh, bool convex,
                                                       const Matrix4x4f& matrix, uint32_t scaleType)
{
    return Zemra::CreateCookedMesh(mesh, convex, matrix, scaleType);
}

PhysicsKit::MemoryStream* PhysicsModule::CookMeshToNewStream(const Mesh& mesh, bool convex)
{
    return CookCollisionMeshToNewStream(mesh, convex);
}

void PhysicsModule::DeleteObject(PhysicsKit::Stream* object)
{
    delete object;
}

void PhysicsModule::ReleaseHeightField(PhysicsKit::HeightField& heightField)
{
    GetPhysicsSDK()->releaseHeightField(heightField);
}

PhysicsKit::HeightField* PhysicsModule::CreateHeightField(const PhysicsKit::HeightFieldDesc& desc)
{
    return GetPhysicsSDK()->createHeightField(desc);
}

void PhysicsModule::SetSkinnedClothVertices(::Object& cloth, float* positions, float* normals,
                                            float* tangents, int32_t stride)
{
    if (auto* skinned = dynamic_cast<SkinnedCloth*>(&cloth))
        skinned->SetSkinnedVertices(positions, normals, tangents, stride);
}

void CreatePhysicsModule()
{
    DynamicsState* area = GetDynamicsState();
    if (area == nullptr || area->module != nullptr)
        return;
    void* memory =
        MemoryAllocate(sizeof(PhysicsModule), alignof(PhysicsModule), kMemPhysics, 0, __FILE__, __LINE__);
    area->module = new (memory) PhysicsModule();
    SetPhysicsModuleInterface(area->module);
}

void DestroyPhysicsModule()
{
    DynamicsState* area = GetDynamicsState();
    if (area == nullptr || area->module == nullptr)
        return;
    SetPhysicsModuleInterface(nullptr);
    area->module->~PhysicsModule();
    MemoryFree(area->module, kMemPhysics);
    area->module = nullptr;
}
} // namespace Zemra
