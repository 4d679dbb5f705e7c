#include "Runtime/Dynamics/WheelCollider.h"

#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Log.h"
#include "platform/physics-kit/PhysicsKit.h"

#include <algorithm>
#include <cmath>

namespace Zemra
{
namespace
{
// What a change of a live wheel leaves its body awake for (float bits 0x3ECCCCCC).
constexpr float kWheelWakeCounter = 0.39999998f;
// The physics world's friction-free material: the tyre curves do the gripping.
constexpr uint16_t kFrictionlessMaterial = 2;
constexpr uint32_t kWheelFlags = PhysicsKit::kWheelAxleSpeedOverride | PhysicsKit::kWheelInputLatSlipVelocity;
const WheelFrictionCurve kDefaultTyreCurve{1.0f, 20000.0f, 2.0f, 10000.0f, 1.0f};

PhysicsKit::TireFunctionDesc TireFunctionOf(const WheelFrictionCurve& curve)
{
    PhysicsKit::TireFunctionDesc desc;
    desc.extremumSlip = curve.extremumSlip;
    desc.extremumValue = curve.extremumValue;
    desc.asymptoteSlip = curve.asymptoteSlip;
    desc.asymptoteValue = curve.asymptoteValue;
    desc.stiffnessFactor = curve.stiffnessFactor;
    return desc;
}

PhysicsKit::SpringDesc SuspensionOf(const JointSpring& spring)
{
    PhysicsKit::SpringDesc desc;
    desc.spring = spring.spring;
    desc.damper = spring.damper;
    desc.targetValue = spring.targetPosition;
    return desc;
}
} // namespace

template <class TransferFunction> void WheelFrictionCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(extremumSlip, "extremumSlip", kSimpleEditorMask);
    transfer.Transfer(extremumValue, "extremumValue", kSimpleEditorMask);
    transfer.Transfer(asymptoteSlip, "asymptoteSlip", kSimpleEditorMask);
    transfer.Transfer(asymptoteValue, "asymptoteValue", kSimpleEditorMask);
    transfer.Transfer(stiffnessFactor, "stiffnessFactor", kSimpleEditorMask);
}

WheelCollider::WheelCollider(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode) {}

template <class TransferFunction> void WheelCollider::Transfer(TransferFunction& transfer)
{
    // Without the Collider block: no material, no trigger flag.
    Component::Transfer(transfer);
    transfer.Transfer(m_Center, "m_Center", kVectorValueMetaFlag);
    transfer.Transfer(m_Radius, "m_Radius", kSimpleEditorMask);
    transfer.Transfer(m_SuspensionDistance, "m_SuspensionDistance", kSimpleEditorMask);
    transfer.Transfer(m_SuspensionSpring, "m_SuspensionSpring", kSimpleEditorMask);
    transfer.Transfer(m_Mass, "m_Mass", kSimpleEditorMask);
    transfer.Transfer(m_ForwardFriction, "m_ForwardFriction");
    transfer.Transfer(m_SidewaysFriction, "m_SidewaysFriction");
    transfer.Transfer(EnabledField(), "m_Enabled", kHideInEditorMask | kNotEditableMask);
    transfer.Align();
}

void WheelCollider::AwakeAfterLoad(int32_t mode)
{
    if (GetShape() != nullptr)
    {
        SetCenter(m_Center);
        SetRadius(m_Radius);
        SetSuspensionDistance(m_SuspensionDistance);
        SetSuspensionSpring(m_SuspensionSpring);
        SetForwardFriction(m_ForwardFriction);
        SetSidewaysFriction(m_SidewaysFriction);
        SetMass(m_Mass);
    }
    Super::AwakeAfterLoad(mode);
}

void WheelCollider::ResetFromSurroundings()
{
    Super::ResetFromSurroundings();
    AABB bounds;
    if (CalculateOwnLocalAABB(bounds))
    {
        SetCenter(bounds.m_Center);
        SetRadius(bounds.m_Extent.y);
        SetSuspensionDistance(0.1f * bounds.m_Extent.y);
    }
    else
    {
        SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
        SetRadius(1.0f);
        SetSuspensionDistance(0.1f);
    }
    WheelFrictionCurve curve;
    curve.extremumSlip = 1.0f;
    curve.extremumValue = 20000.0f;
    curve.asymptoteSlip = 2.0f;
    curve.asymptoteValue = 10000.0f;
    curve.stiffnessFactor = 1.0f;
    SetForwardFriction(curve);
    SetSidewaysFriction(curve);
}

void WheelCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    m_SuspensionSpring = JointSpring{1.0f, 0.0f, 0.0f};
    m_ForwardFriction = kDefaultTyreCurve;
    m_SidewaysFriction = kDefaultTyreCurve;
    m_Radius = 1.0f;
    m_SuspensionDistance = 0.1f;
    m_Mass = 1.0f;
}

float WheelCollider::GetKitRadius() const
{
    const float scaleY = GetLossyScale().y;
    return std::max(std::fabs(m_Radius * scaleY), kMinimumColliderSize);
}

float WheelCollider::GetKitSuspensionTravel() const
{
    const float scaleY = GetLossyScale().y;
    return std::max(std::fabs(m_SuspensionDistance * scaleY), kMinimumColliderSize);
}

void WheelCollider::WakeBody()
{
    if (GetShape() != nullptr)
        GetShape()->getActor().wakeUp(kWheelWakeCounter);
}

void WheelCollider::SetCenter(const Vector3f& center)
{
    if (center != m_Center)
        m_Center = center;
    if (GetShape() == nullptr)
        return;
    TransformChanged(kPositionChanged | kRotationChanged);
    WakeBody();
}

void WheelCollider::SetRadius(float radius)
{
    if (radius != m_Radius)
        m_Radius = radius;
    if (GetShape() == nullptr)
        return;
    GetShape()->setRadius(GetKitRadius());
    WakeBody();
}

void WheelCollider::SetSuspensionDistance(float distance)
{
    if (distance != m_SuspensionDistance)
        m_SuspensionDistance = distance;
    if (GetShape() == nullptr)
        return;
    GetShape()->setSuspensionTravel(GetKitSuspensionTravel());
    WakeBody();
}

void WheelCollider::SetSuspensionSpring(const JointSpring& spring)
{
    if (!(spring == m_SuspensionSpring))
        m_SuspensionSpring = spring;
    if (GetShape() == nullptr)
        return;
    GetShape()->setSuspension(SuspensionOf(m_SuspensionSpring));
    WakeBody();
}

void WheelCollider::SetForwardFriction(const WheelFrictionCurve& curve)
{
    if (!(curve == m_ForwardFriction))
        m_ForwardFriction = curve;
    if (GetShape() == nullptr)
        return;
    GetShape()->setLongitudalTireForceFunction(TireFunctionOf(m_ForwardFriction));
    WakeBody();
}

void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& curve)
{
    if (!(curve == m_SidewaysFriction))
        m_SidewaysFriction = curve;
    if (GetShape() == nullptr)
        return;
    GetShape()->setLateralTireForceFunction(TireFunctionOf(m_SidewaysFriction));
    WakeBody();
}

void WheelCollider::SetMass(float mass)
{
    if (mass != m_Mass)
        m_Mass = std::max(mass, kMinimumColliderSize);
    if (GetShape() == nullptr)
        return;
    GetShape()->setInverseWheelMass(1.0f / m_Mass);
    WakeBody();
}

void WheelCollider::Create(Rigidbody* ignore)
{
    if (GetShape() != nullptr)
        Cleanup();
    PhysicsKit::WheelShapeDesc desc;
    desc.radius = GetKitRadius();
    desc.suspensionTravel = GetKitSuspensionTravel();
    desc.suspension = SuspensionOf(m_SuspensionSpring);
    desc.inverseWheelMass = m_Mass < kMinimumColliderSize ? 100000.0f : 1.0f / m_Mass;
    desc.wheelFlags = kWheelFlags;
    desc.materialIndex = kFrictionlessMaterial;
    desc.longitudalTireForceFunction = TireFunctionOf(m_ForwardFriction);
    desc.lateralTireForceFunction = TireFunctionOf(m_SidewaysFriction);
    desc.motorTorque = 0.0f;
    desc.brakeTorque = 0.0f;
    desc.steerAngle = 0.0f;
    ClearTriggerFlag();
    if (FindNewAttachedRigidbody(ignore) == nullptr)
    {
        ErrorStringObject("WheelCollider requires an attached Rigidbody to function.", GetInstanceID());
        return;
    }
    CreateShapeOnActor(desc, false, ignore);
}

void WheelCollider::ScaleChanged()
{
    if (GetShape() == nullptr)
        return;
    GetShape()->setRadius(GetKitRadius());
    GetShape()->setSuspensionTravel(GetKitSuspensionTravel());
    WakeBody();
}

bool WheelCollider::GetRelativePose(const Transform& collider, const Transform& body,
                                    PhysicsKit::Pose& pose) const
{
    return GetRelativePoseAt(collider, body, m_Center, pose);
}

void WheelCollider::TransformChanged(uint32_t mask)
{
    // No parent-change step; the body's mass does not follow wheels.
    if (GetShape() == nullptr)
        return;
    ApplyPose();
    if ((mask & kScaleChanged) != 0)
        ScaleChanged();
    WakeBody();
}

void WheelCollider::UpdatePoseFromTransform()
{
    UpdatePoseFromTransformAt(m_Center);
}

ZEMRA_IMPLEMENT_SERIALIZE(WheelCollider)
} // namespace Zemra
