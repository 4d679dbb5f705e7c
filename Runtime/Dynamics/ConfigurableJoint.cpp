#include "Runtime/Dynamics/ConfigurableJoint.h"

#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Serialize/Transfers.h"
#include "platform/physics-kit/PhysicsKit.h"

namespace Zemra
{
namespace
{
PhysicsKit::JointDriveDesc DriveForKit(const JointDrive& drive)
{
    return {uint32_t(drive.mode), drive.positionSpring, drive.positionDamper, drive.maximumForce};
}
} // namespace

ConfigurableJoint::ConfigurableJoint(MemoryLabel label, ObjectCreationMode mode)
    : Joint(label, mode), m_XMotion(2), m_YMotion(2), m_ZMotion(2), m_AngularXMotion(2), m_AngularYMotion(2),
      m_AngularZMotion(2), m_ProjectionMode(0), m_ProjectionDistance(0.1f), m_ProjectionAngle(5.0f),
      m_RotationDriveMode(0), m_ConfiguredInWorldSpace(false), m_SwapBodies(false),
      m_SecondaryAxis(0.0f, 1.0f, 0.0f)
{
}

template <class TransferFunction> void ConfigurableJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferConnectedBody(transfer);
    TransferFrame(transfer, true);
    transfer.Transfer(m_SecondaryAxis, "m_SecondaryAxis", kVectorValueMetaFlag);
    // Each motion is locked, limited or free.
    const int32_t locked = PhysicsKit::kD6Locked, free = PhysicsKit::kD6Free;
    CheckedTransfer(transfer, m_XMotion, "m_XMotion", locked, free);
    CheckedTransfer(transfer, m_YMotion, "m_YMotion", locked, free);
    CheckedTransfer(transfer, m_ZMotion, "m_ZMotion", locked, free);
    CheckedTransfer(transfer, m_AngularXMotion, "m_AngularXMotion", locked, free);
    CheckedTransfer(transfer, m_AngularYMotion, "m_AngularYMotion", locked, free);
    CheckedTransfer(transfer, m_AngularZMotion, "m_AngularZMotion", locked, free);
    transfer.Transfer(m_LinearLimit, "m_LinearLimit");
    transfer.Transfer(m_LowAngularXLimit, "m_LowAngularXLimit");
    transfer.Transfer(m_HighAngularXLimit, "m_HighAngularXLimit");
    transfer.Transfer(m_AngularYLimit, "m_AngularYLimit");
    transfer.Transfer(m_AngularZLimit, "m_AngularZLimit");
    transfer.Transfer(m_TargetPosition, "m_TargetPosition", kVectorValueMetaFlag);
    transfer.Transfer(m_TargetVelocity, "m_TargetVelocity", kVectorValueMetaFlag);
    transfer.Transfer(m_XDrive, "m_XDrive");
    transfer.Transfer(m_YDrive, "m_YDrive");
    transfer.Transfer(m_ZDrive, "m_ZDrive");
    transfer.Transfer(m_TargetRotation, "m_TargetRotation", kVectorValueMetaFlag);
    transfer.Transfer(m_TargetAngularVelocity, "m_TargetAngularVelocity", kVectorValueMetaFlag);
    transfer.Transfer(m_RotationDriveMode, "m_RotationDriveMode");
    transfer.Transfer(m_AngularXDrive, "m_AngularXDrive");
    transfer.Transfer(m_AngularYZDrive, "m_AngularYZDrive");
    transfer.Transfer(m_SlerpDrive, "m_SlerpDrive");
    transfer.Transfer(m_ProjectionMode, "m_ProjectionMode");
    transfer.Transfer(m_ProjectionDistance, "m_ProjectionDistance");
    transfer.Transfer(m_ProjectionAngle, "m_ProjectionAngle");
    transfer.Transfer(m_ConfiguredInWorldSpace, "m_ConfiguredInWorldSpace");
    transfer.Transfer(m_SwapBodies, "m_SwapBodies");
    transfer.Align();
    TransferTail(transfer);
}

void ConfigurableJoint::Reset()
{
    Super::Reset();
    m_XMotion = m_YMotion = m_ZMotion = 2;
    m_AngularXMotion = m_AngularYMotion = m_AngularZMotion = 2;
    m_LinearLimit = m_LowAngularXLimit = m_HighAngularXLimit = m_AngularYLimit = m_AngularZLimit =
        SoftJointLimit();
    m_XDrive = m_YDrive = m_ZDrive = m_AngularYZDrive = m_AngularXDrive = m_SlerpDrive = JointDrive();
    m_ProjectionMode = 0;
    m_ProjectionDistance = 0.1f;
    m_ProjectionAngle = 5.0f;
    m_RotationDriveMode = 0;
    m_ConfiguredInWorldSpace = false;
    m_SwapBodies = false;
    m_TargetPosition = m_TargetVelocity = m_TargetAngularVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    m_TargetRotation = Quaternionf();
    m_SecondaryAxis = Vector3f(0.0f, 1.0f, 0.0f);
}

void ConfigurableJoint::SetSecondaryAxis(const Vector3f& axis)
{
    m_SecondaryAxis = axis;
    UpdateJointFrame(kJointFrameAxes);
}

void ConfigurableJoint::CalculateWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    LocalFrameWithNormal(m_SecondaryAxis, anchor, axis, normal);
    if (m_ConfiguredInWorldSpace)
        return;
    if (const Transform* transform = GetOwnTransform())
    {
        axis = transform->TransformDirection(axis);
        normal = transform->TransformDirection(normal);
    }
}

void ConfigurableJoint::Create()
{
    PhysicsKit::D6JointDesc desc;
    ReadBackLiveJoint(desc);
    desc.xMotion = m_XMotion;
    desc.yMotion = m_YMotion;
    desc.zMotion = m_ZMotion;
    desc.twistMotion = m_AngularXMotion;
    desc.swing1Motion = m_AngularYMotion;
    desc.swing2Motion = m_AngularZMotion;
    desc.linearLimit = {m_LinearLimit.limit, m_LinearLimit.bounciness, m_LinearLimit.spring,
                        m_LinearLimit.damper};
    desc.swing1Limit = AngularLimitForKit(m_AngularYLimit);
    desc.swing2Limit = AngularLimitForKit(m_AngularZLimit);
    SetKitTwistLimits(desc, m_LowAngularXLimit, m_HighAngularXLimit);
    desc.xDrive = DriveForKit(m_XDrive);
    desc.yDrive = DriveForKit(m_YDrive);
    desc.zDrive = DriveForKit(m_ZDrive);
    desc.swingDrive = DriveForKit(m_AngularYZDrive);
    desc.twistDrive = DriveForKit(m_AngularXDrive);
    desc.slerpDrive = DriveForKit(m_SlerpDrive);
    desc.projectionMode = m_ProjectionMode;
    desc.projectionDistance = m_ProjectionDistance;
    desc.projectionAngle = JointDegreesToRadians(m_ProjectionAngle);
    desc.flags = m_RotationDriveMode != 0 ? PhysicsKit::kD6SlerpDrive : 0u;
    desc.drivePosition = m_TargetPosition;
    desc.driveOrientation = m_TargetRotation;
    desc.driveLinearVelocity = m_TargetVelocity;
    desc.driveAngularVelocity = m_TargetAngularVelocity;

    FinishCreate(desc);
    // A kit joint that broke under the new settings is made anew from them.
    if (m_Joint != nullptr && m_Joint->getState() == PhysicsKit::kJointBroken)
    {
        ReleaseKitJoint();
        if (PhysicsKit::Scene* scene = GetDynamicsScene())
            m_Joint = scene->createJoint(desc);
    }
}

void ConfigurableJoint::UpdateJointFrame(uint32_t flags)
{
    PhysicsKit::D6JointDesc desc;
    ApplyFrameUpdate(desc, flags);
}

void ConfigurableJoint::SetEnableCollision(bool enable)
{
    PhysicsKit::D6JointDesc desc;
    ApplyCollisionSwitch(desc, enable);
}

ZEMRA_IMPLEMENT_SERIALIZE(ConfigurableJoint)
} // namespace Zemra
