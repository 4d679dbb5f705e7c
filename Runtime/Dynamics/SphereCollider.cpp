#include "Runtime/Dynamics/SphereCollider.h"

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
// An octahedron: the bottom tip, the four points of the equator, the top tip.
constexpr uint32_t kSphereSkeletonTriangles[24] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1,
                                                   5, 2, 1, 5, 3, 2, 5, 4, 3, 5, 1, 4};
} // namespace

SphereCollider::SphereCollider(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode) {}

template <class TransferFunction> void SphereCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Align();
    transfer.Transfer(m_Radius, "m_Radius", kSimpleEditorMask);
    transfer.Transfer(m_Center, "m_Center", kVectorValueMetaFlag);
}

void SphereCollider::AwakeAfterLoad(int32_t mode)
{
    if (GetShape() != nullptr)
    {
        SetRadius(m_Radius);
        SetCenter(m_Center);
    }
    Super::AwakeAfterLoad(mode);
}

void SphereCollider::ResetFromSurroundings()
{
    Super::ResetFromSurroundings();
    AABB bounds;
    if (CalculateOwnLocalAABB(bounds))
    {
        SetRadius(std::max({bounds.m_Extent.x, bounds.m_Extent.y, bounds.m_Extent.z}));
        SetCenter(bounds.m_Center);
        return;
    }
    SetRadius(0.5f);
    SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
}

void SphereCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

float SphereCollider::GetKitRadius() const
{
    const Vector3f scale = GetLossyScale();
    const float largest = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    return std::max(std::fabs(m_Radius * largest), kMinimumColliderSize);
}

void SphereCollider::SetRadius(float radius)
{
    if (radius != m_Radius)
        m_Radius = radius;
    if (GetShape() == nullptr)
        return;
    GetShape()->setRadius(GetKitRadius());
    ShapeResized();
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    StoreCenter(m_Center, center);
}

AABB SphereCollider::GetBounds() const
{
    const Transform* transform = GetTransform();
    if (GetShape() == nullptr || transform == nullptr)
        return Super::GetBounds();
    const float radius = GetKitRadius();
    return AABB(transform->TransformPointFrom(m_Center), Vector3f(radius, radius, radius));
}

void SphereCollider::Create(Rigidbody* ignore)
{
    Cleanup();
    PhysicsKit::SphereShapeDesc desc;
    desc.radius = GetKitRadius();
    CreateShapeOnActor(desc, true, ignore);
}

void SphereCollider::ScaleChanged()
{
    if (GetShape() == nullptr)
        return;
    GetShape()->setRadius(GetKitRadius());
    UpdateCCDSkeleton();
}

bool SphereCollider::GetRelativePose(const Transform& collider, const Transform& body,
                                     PhysicsKit::Pose& pose) const
{
    return GetRelativePoseAt(collider, body, m_Center, pose);
}

void SphereCollider::TransformChanged(uint32_t mask)
{
    Super::TransformChanged(mask);
    ApplyTransformChange(mask);
}

void SphereCollider::UpdatePoseFromTransform()
{
    UpdatePoseFromTransformAt(m_Center);
}

PhysicsKit::CCDSkeleton* SphereCollider::CreateCCDSkeleton(float scale) const
{
    const float a = GetKitRadius() * scale;
    const Vector3f vertices[6] = {Vector3f(0, -a, 0), Vector3f(-a, 0, 0), Vector3f(0, 0, -a),
                                  Vector3f(a, 0, 0),  Vector3f(0, 0, a),  Vector3f(0, a, 0)};
    return CreateSkeleton(vertices, 6, kSphereSkeletonTriangles, 8);
}

ZEMRA_IMPLEMENT_SERIALIZE(SphereCollider)
} // namespace Zemra
