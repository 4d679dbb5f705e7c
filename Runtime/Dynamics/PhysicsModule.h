#pragma once
// The 3D physics module other areas reach through IPhysics (PhysicsModuleInterface.h): made
// under the physics memory label when the kit's SDK has started and installed in the slot;
// removed and freed at shutdown.

#include "Runtime/GameCode/PhysicsModuleInterface.h"

namespace Zemra
{
class PhysicsModule final : public IPhysics
{
public:
    void SetRigidbodyState(Rigidbody& body, const RigidbodyState& state) override;
    void GetRigidbodyState(const Rigidbody& body, RigidbodyState& state) override;
    Vector3f GetRigidbodyVelocity(const Rigidbody& body) override;
    Vector3f GetGravity() override;
    PhysicsKit::KitObject* CreateMeshFromStream(bool convex, const PhysicsKit::Stream& stream) override;
    void ReleaseTriangleMesh(PhysicsKit::KitObject& mesh) override;
    void ReleaseConvexMesh(PhysicsKit::KitObject& mesh) override;
    void SetCapsuleHeight(CapsuleCollider& capsule, float height) override;
    zrt::Object* ConvertCollisionToScripting(void* collisionRecord) override;
    int32_t GetColliderMaterialID(const Collider& collider) override;
    int32_t GetMeshColliderMeshID(const MeshCollider& collider) override;
    [[nodiscard]] bool CookMesh(const Mesh& mesh, bool convex, const Matrix4x4f& matrix, uint32_t scaleType,
                                PhysicsKit::Stream& stream) override;
    PhysicsKit::KitObject* CreateCookedMesh(const Mesh& mesh, bool convex, const Matrix4x4f& matrix,
                                            uint32_t scaleType) override;
    PhysicsKit::MemoryStream* CookMeshToNewStream(const Mesh& mesh, bool convex) override;
    void DeleteObject(PhysicsKit::Stream* object) override;
    void ReleaseHeightField(PhysicsKit::HeightField& heightField) override;
    PhysicsKit::HeightField* CreateHeightField(const PhysicsKit::HeightFieldDesc& desc) override;
    void SetSkinnedClothVertices(::Object& cloth, float* positions, float* normals, float* tangents,
                                 int32_t stride) override;
};

// Makes the module and installs it in the slot (the physics start-up, once the SDK runs).
void CreatePhysicsModule();
// Empties the slot and frees the module; nothing when none exists.
void DestroyPhysicsModule();
} // namespace Zemra
