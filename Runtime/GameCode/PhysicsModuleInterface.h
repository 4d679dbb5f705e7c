#pragma once
// The 3D physics module: how areas below the physics components (meshes, particles, terrain,
// audio, network views, the script bridge) reach them without linking them. The physics
// start-up installs the module once its SDK runs and the shutdown removes it; while the slot
// is empty (physics never started) callers skip physics. The calls do not check their
// arguments: callers pass live objects of the right class. Main thread only.

#include "base/Math/Matrix4x4.h"
#include "base/Math/Quaternion.h"
#include "base/Math/Vector3.h"

#include <cstdint>

namespace PhysicsKit
{
class HeightField;
class KitObject;
class MemoryStream;
class Stream;
struct HeightFieldDesc;
} // namespace PhysicsKit
class Mesh;
class Object;
namespace zrt
{
class Object;
}
namespace Zemra
{
class CapsuleCollider;
class Collider;
class MeshCollider;
class Rigidbody;
} // namespace Zemra

// What a network view sends of a body.
struct RigidbodyState
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f velocity;
    Vector3f angularVelocity;
};

class IPhysics
{
public:
    virtual ~IPhysics() = default;
    // Position, rotation, velocity and angular velocity, set in that order.
    virtual void SetRigidbodyState(Zemra::Rigidbody& body, const RigidbodyState& state) = 0;
    virtual void GetRigidbodyState(const Zemra::Rigidbody& body, RigidbodyState& state) = 0;
    virtual Vector3f GetRigidbodyVelocity(const Zemra::Rigidbody& body) = 0;
    virtual Vector3f GetGravity() = 0;
    // A kit convex mesh (convex) or triangle mesh from a cooked stream; null when the stream
    // holds no such mesh.
    virtual PhysicsKit::KitObject* CreateMeshFromStream(bool convex, const PhysicsKit::Stream& stream) = 0;
    // Both take the kit mesh as CreateMeshFromStream or CreateCookedMesh answered it.
    virtual void ReleaseTriangleMesh(PhysicsKit::KitObject& mesh) = 0;
    virtual void ReleaseConvexMesh(PhysicsKit::KitObject& mesh) = 0;
    virtual void SetCapsuleHeight(Zemra::CapsuleCollider& capsule, float height) = 0;
    // A new script Collision for the side a collision record's side flag names.
    virtual zrt::Object* ConvertCollisionToScripting(void* collisionRecord) = 0;
    virtual int32_t GetColliderMaterialID(const Zemra::Collider& collider) = 0;
    virtual int32_t GetMeshColliderMeshID(const Zemra::MeshCollider& collider) = 0;
    // Cooks the mesh into the stream: its convex hull (convex) or its triangles; scale-type
    // bits other than 0 bake the matrix's rotation and scale into the vertices (bit 4: the
    // scale mirrors). False when the mesh has no usable triangles or the kit refuses them.
    [[nodiscard]] virtual bool CookMesh(const Mesh& mesh, bool convex, const Matrix4x4f& matrix,
                                        uint32_t scaleType, PhysicsKit::Stream& stream) = 0;
    // A kit convex or triangle mesh cooked from the mesh, or null.
    virtual PhysicsKit::KitObject* CreateCookedMesh(const Mesh& mesh, bool convex, const Matrix4x4f& matrix,
                                                    uint32_t scaleType) = 0;
    // A new stream with the mesh cooked, whether cooking succeeded or not; free it with
    // DeleteObject.
    virtual PhysicsKit::MemoryStream* CookMeshToNewStream(const Mesh& mesh, bool convex) = 0;
    // Deletes a stream the module made; nothing for null.
    virtual void DeleteObject(PhysicsKit::Stream* object) = 0;
    virtual void ReleaseHeightField(PhysicsKit::HeightField& heightField) = 0;
    virtual PhysicsKit::HeightField* CreateHeightField(const PhysicsKit::HeightFieldDesc& desc) = 0;
    // A skinned mesh renderer's skinned output for the skinned cloth linked to it (normals and
    // tangents may be null; stride in bytes). The cloth writes its simulated vertices back
    // into the same buffers later in the frame.
    virtual void SetSkinnedClothVertices(Object& cloth, float* positions, float* normals, float* tangents,
                                         int32_t stride) = 0;
};

void SetPhysicsModuleInterface(IPhysics* module);
// Null while no 3D physics runs.
IPhysics* GetPhysicsModuleInterface();
