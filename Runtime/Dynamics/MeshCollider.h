#pragma once
// The collider whose kit shape is a Mesh's triangles or, convex, the hull of its vertices. An
// unscaled object uses the kit mesh the Mesh shares with all its users; a scaled one (or one
// whose mesh changed since the shared kit mesh was made) cooks a kit mesh of its own with the
// scale baked in and releases it with its shape. The collider is a user of its mesh and drops
// its shape when the mesh is released ("OnDidModifyMeshDelete").

#include "Runtime/BaseClasses/UserList.h"
#include "Runtime/Dynamics/Collider.h"

class Mesh;
namespace PhysicsKit
{
class KitObject;
}

namespace Zemra
{
class MeshCollider : public Collider
{
    ZEMRA_DECLARE_OBJECT(MeshCollider, MeshCollider, Collider, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    MeshCollider(MemoryLabel label, ObjectCreationMode mode);
    ~MeshCollider() override;

    static void InitializeClass();

    void AwakeAfterLoad(int32_t mode) override;
    void Reset() override;

    void Create(Rigidbody* ignore) override;
    void ScaleChanged() override { Create(nullptr); }
    void Cleanup() override;
    void ReCreate() override;
    void TransformChanged(uint32_t mask) override;

    // Builds the shape anew when the mesh differs from the one the shape was built from.
    void SetSharedMesh(int32_t meshInstanceID);
    int32_t GetSharedMeshID() const { return m_Mesh.GetInstanceID(); }
    [[nodiscard]] bool GetConvex() const { return m_Convex; }
    [[nodiscard]] bool GetSmoothSphereCollisions() const { return m_SmoothSphereCollisions; }
    // Both take effect when the shape is next built.
    void SetConvex(bool convex) { m_Convex = convex; }
    void SetSmoothSphereCollisions(bool smooth) { m_SmoothSphereCollisions = smooth; }
    // True while the shape uses the Mesh's shared kit mesh.
    [[nodiscard]] bool UsesSharedMesh() const { return m_Shared; }

private:
    void CreateShape(PhysicsKit::KitObject* kitMesh, Rigidbody* ignore);
    // The shape's kit mesh (convex or triangle, by the shape's kind); null without a shape.
    PhysicsKit::KitObject* GetShapeMesh() const;

    bool m_SmoothSphereCollisions = false;
    bool m_Convex = false;
    bool m_Shared = false;
    PPtr<Mesh> m_Mesh;
    int32_t m_BuiltFromMeshID = 0;
    UserListNode m_MeshNode;
};
} // namespace Zemra
