#pragma once
// The joint that turns the connected body about one axis, with an optional limit, motor and
// spring (the kit's revolute joint). Everything starts zero and off.

#include "Runtime/Dynamics/Joint.h"

namespace Zemra
{
class HingeJoint : public Joint
{
    ZEMRA_DECLARE_OBJECT(HingeJoint, HingeJoint, Joint, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    HingeJoint(MemoryLabel label, ObjectCreationMode mode);

    void SetEnableCollision(bool enable) override;
    void Create() override;
    void UpdateJointFrame(uint32_t flags) override;

    JointLimits m_Limits;
    JointSpring m_Spring;
    JointMotor m_Motor;
    bool m_UseLimits;
    bool m_UseMotor;
    bool m_UseSpring;
};
} // namespace Zemra
