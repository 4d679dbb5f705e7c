#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/PhysicsManager.h"

#include "Runtime/GameCode/Transform.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Math/Matrix3x3.h"
#include "platform/physics-kit/PhysicsKit.h"

#include <algorithm>

namespace Zemra
{
namespace
{
void LimitAngularMotions(PhysicsKit::JointDesc& desc)
{
    auto& d6 = static_cast<PhysicsKit::D6JointDesc&>(desc);
    d6.swing1Motion = d6.swing2Motion = d6.twistMotion = PhysicsKit::kD6Limited;
}
} // namespace

CharacterJoint::CharacterJoint(MemoryLabel label, ObjectCreationMode mode)
    : Joint(label, mode), m_RotationDrive(0), m_SwingAxis(0.0f, 1.0f, 0.0f), m_DriveSpring(0.0f),
      m_DriveDamping(0.0f), m_DriveForceLimit(0.0f)
{
}

template <class TransferFunction> void CharacterJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferConnectedBody(transfer);
    TransferFrame(transfer, true);
    transfer.Transfer(m_SwingAxis, "m_SwingAxis", kVectorValueMetaFlag);
    transfer.Transfer(m_LowTwistLimit, "m_LowTwistLimit");
    transfer.Transfer(m_HighTwistLimit, "m_HighTwistLimit");
    transfer.Transfer(m_Swing1Limit, "m_Swing1Limit");
    transfer.Transfer(m_Swing2Limit, "m_Swing2Limit");
    TransferTail(transfer);
}

void CharacterJoint::CheckConsistency()
{
    Super::CheckConsistency();
    m_LowTwistLimit.limit = std::clamp(m_LowTwistLimit.limit, -180.0f, 180.0f);
    m_HighTwistLimit.limit = std::clamp(m_HighTwistLimit.limit, -180.0f, 180.0f);
    m_Swing1Limit.limit = std::clamp(m_Swing1Limit.limit, 0.0f, 180.0f);
    m_Swing2Limit.limit = std::clamp(m_Swing2Limit.limit, 0.0f, 180.0f);
}

void CharacterJoint::Reset()
{
    Super::Reset();
    m_DriveSpring = 50.0f;
    m_DriveDamping = 5.0f;
    m_DriveForceLimit = 20.0f;
    m_LowTwistLimit = m_HighTwistLimit = m_Swing1Limit = m_Swing2Limit = SoftJointLimit();
    m_LowTwistLimit.limit = -20.0f;
    m_HighTwistLimit.limit = 70.0f;
    m_Swing1Limit.limit = 40.0f;
    m_Swing2Limit.limit = 0.0f;
}

void CharacterJoint::SetSwingAxis(const Vector3f& axis)
{
    m_SwingAxis = axis;
    UpdateJointFrame(kJointFrameAxes);
}

void CharacterJoint::CalculateWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    LocalFrameWithNormal(m_SwingAxis, anchor, axis, normal);
    Quaternionf bodyRotation;
    if (const Transform* transform = GetOwnTransform())
    {
        axis = transform->TransformDirection(axis);
        normal = transform->TransformDirection(normal);
        bodyRotation = transform->GetRotation();
    }
    Matrix3x3f rows;
    rows.SetRows(axis, normal, Cross(axis, normal));
    Quaternionf frame;
    MatrixToQuaternion(rows, frame);
    m_FrameRotation = frame * Conjugate(bodyRotation);
}

void CharacterJoint::Create()
{
    PhysicsKit::D6JointDesc desc;
    ReadBackLiveJoint(desc);
    desc.xMotion = desc.yMotion = desc.zMotion = PhysicsKit::kD6Locked;

    SetKitTwistLimits(desc, m_LowTwistLimit, m_HighTwistLimit);
    desc.swing1Limit = AngularLimitForKit(m_Swing1Limit);
    desc.swing2Limit = AngularLimitForKit(m_Swing2Limit);
    LimitAngularMotions(desc);

    desc.driveAngularVelocity = m_TargetAngularVelocity;
    desc.flags = PhysicsKit::kD6SlerpDrive;
    const PhysicsKit::JointDriveDesc drive{m_RotationDrive, m_DriveSpring, m_DriveDamping, m_DriveForceLimit};
    desc.swingDrive = desc.twistDrive = desc.slerpDrive = drive;

    FinishCreate(desc);
    if (m_Joint == nullptr)
        return;
    const Transform* transform = GetOwnTransform();
    const Quaternionf rotation = transform != nullptr ? transform->GetRotation() : Quaternionf();
    const float length = Magnitude(rotation);
    m_StartRotation = length < 1e-5f ? Quaternionf() : rotation / length;
    m_Joint->setDriveOrientation(m_FrameRotation * Conjugate(m_StartRotation) * Conjugate(m_FrameRotation));
}

void CharacterJoint::AfterReadBack(PhysicsKit::JointDesc& desc)
{
    LimitAngularMotions(desc);
}

void CharacterJoint::UpdateJointFrame(uint32_t flags)
{
    PhysicsKit::D6JointDesc desc;
    ApplyFrameUpdate(desc, flags);
}

void CharacterJoint::SetEnableCollision(bool enable)
{
    PhysicsKit::D6JointDesc desc;
    ApplyCollisionSwitch(desc, enable);
}

ZEMRA_IMPLEMENT_SERIALIZE(CharacterJoint)
} // namespace Zemra
