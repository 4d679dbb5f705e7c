#pragma once
// The joint that exposes the kit's six-degree joint almost field for field: a motion mode per
// linear and angular degree, soft limits, position and velocity drives with their targets,
// projection, a frame that can be given in world space, and the option to put the own body
// on the kit joint's second side.

#include "Runtime/Dynamics/Joint.h"
#include "base/Math/Quaternion.h"

namespace Zemra
{
class ConfigurableJoint : public Joint
{
    ZEMRA_DECLARE_OBJECT(ConfigurableJoint, ConfigurableJoint, Joint, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    ConfigurableJoint(MemoryLabel label, ObjectCreationMode mode);

    void Reset() override;
    void SetEnableCollision(bool enable) override;
    void CalculateWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) override;
    void Create() override;
    void UpdateJointFrame(uint32_t flags) override;
    virtual void SetSecondaryAxis(const Vector3f& axis);

    // Motions: 0 locked, 1 limited, 2 free.
    int32_t m_XMotion;
    int32_t m_YMotion;
    int32_t m_ZMotion;
    int32_t m_AngularXMotion;
    int32_t m_AngularYMotion;
    int32_t m_AngularZMotion;
    // Angular limits in degrees.
    SoftJointLimit m_LinearLimit;
    SoftJointLimit m_LowAngularXLimit;
    SoftJointLimit m_HighAngularXLimit;
    SoftJointLimit m_AngularYLimit;
    SoftJointLimit m_AngularZLimit;
    JointDrive m_XDrive;
    JointDrive m_YDrive;
    JointDrive m_ZDrive;
    JointDrive m_AngularYZDrive;
    JointDrive m_AngularXDrive;
    JointDrive m_SlerpDrive;
    int32_t m_ProjectionMode;
    float m_ProjectionDistance;
    float m_ProjectionAngle;     // degrees
    int32_t m_RotationDriveMode; // 0 swing and twist drives, else the slerp drive
    bool m_ConfiguredInWorldSpace;
    bool m_SwapBodies;
    Vector3f m_TargetPosition;
    Quaternionf m_TargetRotation;
    Vector3f m_TargetVelocity;
    Vector3f m_TargetAngularVelocity;
    Vector3f m_SecondaryAxis;

protected:
    int GetOwnSide() const override { return m_SwapBodies ? 1 : 0; }
};
} // namespace Zemra
