#include "Runtime/Dynamics/RaycastCollider.h"

#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Serialize/Transfers.h"
#include "platform/physics-kit/PhysicsKit.h"

#include <algorithm>
#include <cmath>

namespace Zemra
{
namespace
{
// A ray that triggers gets a radius a trigger can be touched with.
constexpr float kRayRadius = 1e-5f;
constexpr float kTriggerRayRadius = 0.05f;
} // namespace

RaycastCollider::RaycastCollider(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode) {}

template <class TransferFunction> void RaycastCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_Center, "m_Center", kSimpleEditorMask | kVectorValueMetaFlag);
    transfer.Transfer(m_Length, "m_Length", kSimpleEditorMask);
}

void RaycastCollider::AwakeAfterLoad(int32_t mode)
{
    if (GetShape() != nullptr)
    {
        SetLength(m_Length);
        SetCenter(m_Center);
    }
    Super::AwakeAfterLoad(mode);
}

void RaycastCollider::ResetFromSurroundings()
{
    Super::ResetFromSurroundings();
    AABB bounds;
    if (CalculateOwnLocalAABB(bounds))
    {
        SetLength(bounds.m_Extent.y);
        SetCenter(bounds.m_Center);
        return;
    }
    SetLength(1.0f);
    SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
}

void RaycastCollider::Reset()
{
    Super::Reset();
    m_Length = 1.0f;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

float RaycastCollider::GetKitLength() const
{
    const float scaleY = GetLossyScale().y;
    return std::max(std::fabs(m_Length * scaleY), kMinimumColliderSize);
}

PhysicsKit::Pose RaycastCollider::GetWorldFrame() const
{
    const Transform* transform = GetTransform();
    if (transform == nullptr)
        return PhysicsKit::Pose();
    const Vector3f start(m_Center.x, m_Center.y - 0.5f * m_Length, m_Center.z);
    return {transform->GetRotation() * Quaternionf(1.0f, 0.0f, 0.0f, -4.371139e-8f),
            transform->TransformPointFrom(start)};
}

void RaycastCollider::SetLength(float length)
{
    if (length != m_Length)
        m_Length = length;
    if (GetShape() != nullptr)
        GetShape()->setHeight(GetKitLength());
}

void RaycastCollider::SetCenter(const Vector3f& center)
{
    if (center != m_Center)
        m_Center = center;
    if (GetShape() != nullptr)
        TransformChanged(kPositionChanged | kRotationChanged);
}

void RaycastCollider::Create(Rigidbody* ignore)
{
    if (GetShape() != nullptr)
        Cleanup();
    PhysicsKit::CapsuleShapeDesc desc;
    desc.radius = GetIsTrigger() ? kTriggerRayRadius : kRayRadius;
    desc.height = GetKitLength();
    desc.flags = PhysicsKit::kCapsuleSwept;
    CreateShapeOnActor(desc, true, ignore);
}

void RaycastCollider::ScaleChanged()
{
    if (GetShape() != nullptr)
        GetShape()->setHeight(GetKitLength());
}

bool RaycastCollider::GetRelativePose(const Transform&, const Transform& body, PhysicsKit::Pose& pose) const
{
    return GetRelativePoseOfFrame(body, GetWorldFrame(), pose);
}

void RaycastCollider::TransformChanged(uint32_t mask)
{
    // No parent-change step: the ray keeps its body until it is created again.
    if (GetShape() == nullptr)
        return;
    ApplyPose();
    if ((mask & kScaleChanged) != 0)
        ScaleChanged();
}

void RaycastCollider::UpdatePoseFromTransform()
{
    MoveStaticActorTo(GetWorldFrame());
}

ZEMRA_IMPLEMENT_SERIALIZE(RaycastCollider)
} // namespace Zemra
