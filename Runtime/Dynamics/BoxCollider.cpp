#include "Runtime/Dynamics/BoxCollider.h"

#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Serialize/Transfers.h"

#include "platform/physics-kit/PhysicsKit.h"

#include <algorithm>
#include <cmath>

namespace Zemra
{
namespace
{
// The eight corners of a box as triangles (three vertex indices each) of its CCD skeleton.
constexpr uint32_t kBoxSkeletonTriangles[36] = {0, 1, 3, 0, 3, 2, 3, 7, 6, 3, 6, 2, 1, 5, 7, 1, 7, 3,
                                                4, 6, 7, 4, 7, 5, 1, 0, 4, 5, 1, 4, 4, 0, 2, 4, 2, 6};
} // namespace

BoxCollider::BoxCollider(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode) {}

template <class TransferFunction> void BoxCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Align();
    transfer.Transfer(m_Size, "m_Size", kSimpleEditorMask | kVectorValueMetaFlag);
    transfer.Transfer(m_Center, "m_Center", kVectorValueMetaFlag);
}

void BoxCollider::AwakeAfterLoad(int32_t mode)
{
    // A live shape is brought up to the loaded values first.
    if (GetShape() != nullptr)
    {
        SetSize(m_Size);
        SetCenter(m_Center);
    }
    Super::AwakeAfterLoad(mode);
}

void BoxCollider::ResetFromSurroundings()
{
    Super::ResetFromSurroundings();
    AABB bounds;
    if (CalculateOwnLocalAABB(bounds))
    {
        SetSize(bounds.m_Extent * 2.0f);
        SetCenter(bounds.m_Center);
        return;
    }
    SetSize(Vector3f(1.0f, 1.0f, 1.0f));
    SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
}

void BoxCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    m_Size = Vector3f(1.0f, 1.0f, 1.0f);
}

Vector3f BoxCollider::GetKitHalfExtents() const
{
    const Vector3f scale = GetLossyScale();
    return Vector3f(std::fabs(m_Size.x * scale.x * 0.5f), std::fabs(m_Size.y * scale.y * 0.5f),
                    std::fabs(m_Size.z * scale.z * 0.5f));
}

void BoxCollider::SetSize(const Vector3f& size)
{
    if (size != m_Size)
        m_Size = size;
    if (GetShape() == nullptr)
        return;
    GetShape()->setDimensions(GetKitHalfExtents());
    ShapeResized();
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    StoreCenter(m_Center, center);
}

void BoxCollider::Create(Rigidbody* ignore)
{
    Cleanup();
    PhysicsKit::BoxShapeDesc desc;
    desc.dimensions = GetKitHalfExtents();
    CreateShapeOnActor(desc, true, ignore);
}

void BoxCollider::ScaleChanged()
{
    if (GetShape() == nullptr)
        return;
    GetShape()->setDimensions(GetKitHalfExtents());
    UpdateCCDSkeleton();
}

bool BoxCollider::GetRelativePose(const Transform& collider, const Transform& body,
                                  PhysicsKit::Pose& pose) const
{
    return GetRelativePoseAt(collider, body, m_Center, pose);
}

void BoxCollider::TransformChanged(uint32_t mask)
{
    Super::TransformChanged(mask);
    ApplyTransformChange(mask);
}

void BoxCollider::UpdatePoseFromTransform()
{
    UpdatePoseFromTransformAt(m_Center);
}

PhysicsKit::CCDSkeleton* BoxCollider::CreateCCDSkeleton(float scale) const
{
    const Vector3f e = GetKitHalfExtents() * scale;
    Vector3f vertices[8];
    for (int i = 0; i < 8; ++i)
        vertices[i] =
            Vector3f((i & 4) != 0 ? -e.x : e.x, (i & 2) != 0 ? e.y : -e.y, (i & 1) != 0 ? e.z : -e.z);
    return CreateSkeleton(vertices, 8, kBoxSkeletonTriangles, 12);
}

ZEMRA_IMPLEMENT_SERIALIZE(BoxCollider)
} // namespace Zemra
