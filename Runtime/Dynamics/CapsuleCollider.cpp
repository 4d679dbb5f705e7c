#include "Runtime/Dynamics/CapsuleCollider.h"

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
// The bottom tip, the lower ring, the upper ring, the top tip.
constexpr uint32_t kCapsuleSkeletonTriangles[48] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 1, 5, 6, 1,
                                                    6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 8, 3, 8, 4, 4, 8,
                                                    5, 4, 5, 1, 9, 6, 5, 9, 7, 6, 9, 8, 7, 9, 5, 8};

// Turns the kit capsule's Y axis onto the chosen local axis: X (0) by a quarter turn about Z,
// Z (2) by a quarter turn about X; Y (1, and any other value) by a half turn about X.
Quaternionf CapsuleDirectionTurn(int32_t direction)
{
    switch (direction)
    {
    case 0:
        return Quaternionf(0.0f, 0.0f, 0.70710677f, 0.70710677f);
    case 2:
        return Quaternionf(0.70710677f, 0.0f, 0.0f, 0.70710677f);
    default:
        return Quaternionf(1.0f, 0.0f, 0.0f, -4.371139e-8f);
    }
}
} // namespace

CapsuleCollider::CapsuleCollider(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode) {}

template <class TransferFunction> void CapsuleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_Radius, "m_Radius", kSimpleEditorMask);
    transfer.Transfer(m_Height, "m_Height", kSimpleEditorMask);
    transfer.Transfer(m_Direction, "m_Direction");
    transfer.Transfer(m_Center, "m_Center", kVectorValueMetaFlag);
}

void CapsuleCollider::AwakeAfterLoad(int32_t mode)
{
    if (GetShape() != nullptr)
    {
        SetRadius(m_Radius);
        SetHeight(m_Height);
        SetCenter(m_Center);
        // Also turns the shape onto the loaded axis.
        TransformChanged(kColliderCenterChanged);
    }
    Super::AwakeAfterLoad(mode);
}

void CapsuleCollider::ResetFromSurroundings()
{
    Super::ResetFromSurroundings();
    AABB bounds;
    if (CalculateOwnLocalAABB(bounds))
    {
        SetRadius(std::max(bounds.m_Extent.x, bounds.m_Extent.z));
        SetHeight(2.0f * bounds.m_Extent.y);
        SetCenter(bounds.m_Center);
        return;
    }
    SetRadius(0.5f);
    SetHeight(1.0f);
    SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
}

void CapsuleCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Height = 1.0f;
    m_Direction = 1;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

float CapsuleCollider::GetKitRadius() const
{
    return KitCapsuleRadius(m_Radius, GetLossyScale());
}

float CapsuleCollider::GetKitHeight() const
{
    return KitCapsuleHeight(m_Radius, m_Height, GetLossyScale());
}

PhysicsKit::Pose CapsuleCollider::GetWorldFrame() const
{
    const Transform* transform = GetTransform();
    if (transform == nullptr)
        return PhysicsKit::Pose();
    return {transform->GetRotation() * CapsuleDirectionTurn(m_Direction),
            transform->TransformPointFrom(m_Center)};
}

void CapsuleCollider::SetRadius(float radius)
{
    if (radius != m_Radius)
        m_Radius = radius;
    if (GetShape() == nullptr)
        return;
    GetShape()->setRadius(GetKitRadius());
    ShapeResized();
}

void CapsuleCollider::SetHeight(float height)
{
    if (height != m_Height)
        m_Height = height;
    if (GetShape() == nullptr)
        return;
    GetShape()->setHeight(GetKitHeight());
    ShapeResized();
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    StoreCenter(m_Center, center);
}

AABB CapsuleCollider::GetBounds() const
{
    if (GetShape() == nullptr)
        return Super::GetBounds();
    const PhysicsKit::Pose frame = GetWorldFrame();
    const float halfHeight = GetKitHeight() * 0.5f;
    PhysicsKit::Bounds3 bounds;
    bounds.include(frame.transformPoint(Vector3f(0.0f, halfHeight, 0.0f)));
    bounds.include(frame.transformPoint(Vector3f(0.0f, -halfHeight, 0.0f)));
    const float radius = GetKitRadius();
    return AABB((bounds.min + bounds.max) * 0.5f,
                (bounds.max - bounds.min) * 0.5f + Vector3f(radius, radius, radius));
}

void CapsuleCollider::Create(Rigidbody* ignore)
{
    Cleanup();
    PhysicsKit::CapsuleShapeDesc desc;
    desc.radius = GetKitRadius();
    desc.height = GetKitHeight();
    desc.flags = 0;
    CreateShapeOnActor(desc, true, ignore);
}

void CapsuleCollider::ScaleChanged()
{
    if (GetShape() == nullptr)
        return;
    GetShape()->setRadius(GetKitRadius());
    GetShape()->setHeight(GetKitHeight());
    UpdateCCDSkeleton();
}

bool CapsuleCollider::GetRelativePose(const Transform&, const Transform& body, PhysicsKit::Pose& pose) const
{
    return GetRelativePoseOfFrame(body, GetWorldFrame(), pose);
}

void CapsuleCollider::TransformChanged(uint32_t mask)
{
    Super::TransformChanged(mask);
    ApplyTransformChange(mask);
}

void CapsuleCollider::UpdatePoseFromTransform()
{
    // A static capsule moves its own actor.
    MoveStaticActorTo(GetWorldFrame());
}

PhysicsKit::CCDSkeleton* CapsuleCollider::CreateCCDSkeleton(float scale) const
{
    const float a = GetKitRadius() * scale;
    const float b = GetKitHeight() * scale;
    const Vector3f vertices[10] = {Vector3f(0, -(a + b), 0), Vector3f(-a, -b, 0), Vector3f(0, -b, -a),
                                   Vector3f(a, -b, 0),       Vector3f(0, -b, a),  Vector3f(-a, b, 0),
                                   Vector3f(0, b, -a),       Vector3f(a, b, 0),   Vector3f(0, b, a),
                                   Vector3f(0, a + b, 0)};
    return CreateSkeleton(vertices, 10, kCapsuleSkeletonTriangles, 16);
}

ZEMRA_IMPLEMENT_SERIALIZE(CapsuleCollider)
} // namespace Zemra
