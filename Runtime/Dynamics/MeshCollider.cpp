#include "Runtime/Dynamics/MeshCollider.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/MeshCooking.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Serialize/Transfers.h"
#include "platform/physics-kit/PhysicsKit.h"

namespace Zemra
{
namespace
{
void MeshColliderMeshDeleted(Object* receiver, int32_t, MessageData&)
{
    static_cast<MeshCollider*>(receiver)->Cleanup();
}
} // namespace

MeshCollider::MeshCollider(MemoryLabel label, ObjectCreationMode mode)
    : Collider(label, mode), m_MeshNode(this)
{
}

MeshCollider::~MeshCollider()
{
    // The base destructor's clean-up would leave a kit mesh of our own behind.
    Cleanup();
}

void MeshCollider::InitializeClass()
{
    RegisterMessageHandler(ClassID(MeshCollider), kOnDidModifyMeshDelete, &MeshColliderMeshDeleted, 0);
}

template <class TransferFunction> void MeshCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_SmoothSphereCollisions, "m_SmoothSphereCollisions");
    transfer.Transfer(m_Convex, "m_Convex");
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
}

void MeshCollider::AwakeAfterLoad(int32_t mode)
{
    if (GetShape() != nullptr && (GetShape()->getType() == PhysicsKit::kShapeConvex) != m_Convex)
        Create(nullptr);
    if (GetShape() != nullptr)
    {
        const bool smooth = (GetShape()->getMeshFlags() & PhysicsKit::kMeshSmoothSphereCollisions) != 0;
        if (smooth != m_SmoothSphereCollisions)
            Create(nullptr);
        SetSharedMesh(m_Mesh.GetInstanceID());
    }
    Super::AwakeAfterLoad(mode);
}

void MeshCollider::Reset()
{
    Super::Reset();
    if (GameObject* gameObject = GetGameObjectPtr())
    {
        auto* filter = static_cast<MeshFilter*>(gameObject->QueryComponentDerivedFrom(ClassID(MeshFilter)));
        if (filter != nullptr && m_Mesh.GetInstanceID() == 0)
        {
            const PPtr<Mesh> before = m_Mesh;
            m_Mesh = filter->GetSharedMeshPPtr();
            if (m_Mesh != before && gameObject->IsActive())
                Create(nullptr);
        }
    }
    m_SmoothSphereCollisions = false;
    m_Convex = false;
}

void MeshCollider::SetSharedMesh(int32_t meshInstanceID)
{
    if (meshInstanceID == m_BuiltFromMeshID)
        return;
    m_Mesh = PPtr<Mesh>(meshInstanceID);
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActive())
        Create(nullptr);
}

PhysicsKit::KitObject* MeshCollider::GetShapeMesh() const
{
    const PhysicsKit::Shape* shape = GetShape();
    if (shape == nullptr)
        return nullptr;
    if (shape->getType() == PhysicsKit::kShapeConvex)
        return shape->getConvexMesh();
    return shape->getTriangleMesh();
}

void MeshCollider::Create(Rigidbody* ignore)
{
    if (GetShape() != nullptr)
        Cleanup();
    Mesh* mesh = m_Mesh;
    if (mesh == nullptr)
    {
        m_BuiltFromMeshID = 0;
        return;
    }
    m_BuiltFromMeshID = mesh->GetInstanceID();
    if (mesh->GetVertexCount() == 0 || mesh->GetPrimitiveCount() == 0)
        return;
    const Transform* transform = GetTransform();
    if (transform == nullptr)
        return;
    Matrix4x4f scale;
    const uint32_t scaleType = transform->GetWorldRotationTranslationMatrix(scale);
    PhysicsKit::KitObject* kitMesh = nullptr;
    if (scaleType != 0 || mesh->IsCollisionMeshDirty())
    {
        m_Shared = false;
        kitMesh = CreateCookedMesh(*mesh, m_Convex, scale, scaleType);
    }
    else
    {
        m_Shared = true;
        kitMesh = m_Convex ? mesh->GetPhysicsConvexMesh() : mesh->GetPhysicsTriangleMesh();
    }
    if (kitMesh == nullptr)
        return;
    m_MeshNode.Clear();
    mesh->GetUserList().Add(m_MeshNode);
    CreateShape(kitMesh, ignore);
}

void MeshCollider::CreateShape(PhysicsKit::KitObject* kitMesh, Rigidbody* ignore)
{
    if (kitMesh == nullptr)
        return;
    const uint32_t meshFlags =
        m_SmoothSphereCollisions ? uint32_t(PhysicsKit::kMeshSmoothSphereCollisions) : 0u;
    if (m_Convex)
    {
        PhysicsKit::ConvexShapeDesc desc;
        desc.meshData = static_cast<PhysicsKit::ConvexMesh*>(kitMesh);
        desc.meshFlags = meshFlags;
        CreateShapeOnActor(desc, true, ignore);
        return;
    }
    PhysicsKit::TriangleMeshShapeDesc desc;
    desc.meshData = static_cast<PhysicsKit::TriangleMesh*>(kitMesh);
    desc.meshFlags = meshFlags;
    CreateShapeOnActor(desc, true, ignore);
}

void MeshCollider::Cleanup()
{
    m_MeshNode.Clear();
    if (GetShape() == nullptr)
        return;
    const bool convex = GetShape()->getType() == PhysicsKit::kShapeConvex;
    PhysicsKit::KitObject* kitMesh = GetShapeMesh();
    Super::Cleanup();
    PhysicsKit::PhysicsSDK* sdk = GetPhysicsSDK();
    if (m_Shared || kitMesh == nullptr || sdk == nullptr)
        return;
    if (convex)
        sdk->releaseConvexMesh(*static_cast<PhysicsKit::ConvexMesh*>(kitMesh));
    else
        sdk->releaseTriangleMesh(*static_cast<PhysicsKit::TriangleMesh*>(kitMesh));
}

void MeshCollider::ReCreate()
{
    if (GetShape() == nullptr)
        return;
    // The kit mesh outlives the shape and goes onto the new one.
    PhysicsKit::KitObject* kitMesh = GetShapeMesh();
    Super::Cleanup();
    CreateShape(kitMesh, nullptr);
}

void MeshCollider::TransformChanged(uint32_t mask)
{
    Super::TransformChanged(mask);
    if (GetShape() == nullptr)
    {
        // A collider that found no usable mesh tries again.
        GameObject* gameObject = GetGameObjectPtr();
        if (gameObject != nullptr && gameObject->IsActive() && GetEnabled())
            Create(nullptr);
        return;
    }
    ApplyPose();
    Rigidbody* body = GetRigidbody();
    if (body != nullptr && (&body->GetGameObject() != GetGameObjectPtr() || (mask & kScaleChanged) != 0))
        UpdateAttachedRigidbodyMass();
    if ((mask & kScaleChanged) != 0)
        ScaleChanged();
}

ZEMRA_IMPLEMENT_SERIALIZE(MeshCollider)
} // namespace Zemra
