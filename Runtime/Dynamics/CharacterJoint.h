#pragma once
// A ball-and-socket joint for ragdoll limbs (the kit's six-degree joint): the linear degrees
// are locked, the twist about the axis and the two swings about the swing axis and the
// third axis are held by soft limits. Its rotation drive is not stored and stays off.

#include "Runtime/Dynamics/Joint.h"
#include "base/Math/Quaternion.h"

namespace Zemra
{
class CharacterJoint : public Joint
{
    ZEMRA_DECLARE_OBJECT(CharacterJoint, CharacterJoint, Joint, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    CharacterJoint(MemoryLabel label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void Reset() override;
    void SetEnableCollision(bool enable) override;
    void CalculateWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) override;
    void Create() override;
    void UpdateJointFrame(uint32_t flags) override;
    virtual void SetSwingAxis(const Vector3f& axis);

    const Vector3f& GetSwingAxis() const { return m_SwingAxis; }
    uint8_t GetRotationDriveType() const { return m_RotationDrive; }
    float GetDriveSpring() const { return m_DriveSpring; }
    float GetDriveDamping() const { return m_DriveDamping; }
    float GetDriveForceLimit() const { return m_DriveForceLimit; }

    // Limits in degrees.
    SoftJointLimit m_LowTwistLimit;
    SoftJointLimit m_HighTwistLimit;
    SoftJointLimit m_Swing1Limit;
    SoftJointLimit m_Swing2Limit;

protected:
    void AfterReadBack(PhysicsKit::JointDesc& desc) override;

private:
    uint8_t m_RotationDrive;     // drive type of the swing, twist and slerp drives: 0 off, 1 position
    Quaternionf m_StartRotation; // the body's world rotation at the last Create
    Vector3f m_TargetAngularVelocity;
    Quaternionf m_FrameRotation; // written by CalculateWorldFrame
    Vector3f m_SwingAxis;
    float m_DriveSpring;
    float m_DriveDamping;
    float m_DriveForceLimit;
};
} // namespace Zemra
