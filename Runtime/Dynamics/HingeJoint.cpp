#include "Runtime/Dynamics/HingeJoint.h"

#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Log.h"
#include "platform/physics-kit/PhysicsKit.h"

namespace Zemra
{
namespace
{
// Limits beyond a whole turn either way are clamped for the kit only; the stored value stays.
float HingeLimitForKit(float degrees)
{
    if (degrees >= -360.0f && degrees <= 360.0f)
        return degrees;
    ErrorString(
        "Joint limits for hinge joint out of bounds. Limits need to be between -360 and 360 degrees.");
    return degrees < -360.0f ? -360.0f : 360.0f;
}
} // namespace

HingeJoint::HingeJoint(MemoryLabel label, ObjectCreationMode mode)
    : Joint(label, mode), m_UseLimits(false), m_UseMotor(false), m_UseSpring(false)
{
}

template <class TransferFunction> void HingeJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferConnectedBody(transfer);
    TransferFrame(transfer, true);
    transfer.Transfer(m_UseSpring, "m_UseSpring");
    transfer.Align();
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_Limits, "m_Limits");
    TransferTail(transfer);
}

void HingeJoint::Create()
{
    PhysicsKit::RevoluteJointDesc desc;
    ReadBackLiveJoint(desc);
    desc.motor.velTarget = JointDegreesToRadians(m_Motor.targetVelocity);
    desc.motor.maxForce = m_Motor.force;
    desc.motor.freeSpin = m_Motor.freeSpin != 0;

    const float low = JointDegreesToRadians(HingeLimitForKit(m_Limits.min));
    const float high = JointDegreesToRadians(HingeLimitForKit(m_Limits.max));
    PhysicsKit::JointLimitDesc minLimit{low, m_Limits.minBounce, m_Limits.minHardness};
    PhysicsKit::JointLimitDesc maxLimit{high, m_Limits.maxBounce, m_Limits.maxHardness};
    desc.limit.low = low <= high ? minLimit : maxLimit;
    desc.limit.high = low <= high ? maxLimit : minLimit;

    desc.spring.spring = m_Spring.spring;
    desc.spring.damper = m_Spring.damper;
    desc.spring.targetValue = JointDegreesToRadians(m_Spring.targetPosition);

    desc.flags = (m_UseMotor ? PhysicsKit::kRevoluteMotorEnabled : 0u) |
                 (m_UseLimits ? PhysicsKit::kRevoluteLimitEnabled : 0u) |
                 (m_UseSpring ? PhysicsKit::kRevoluteSpringEnabled : 0u);
    FinishCreate(desc);
}

void HingeJoint::UpdateJointFrame(uint32_t flags)
{
    PhysicsKit::RevoluteJointDesc desc;
    ApplyFrameUpdate(desc, flags);
}

void HingeJoint::SetEnableCollision(bool enable)
{
    PhysicsKit::RevoluteJointDesc desc;
    ApplyCollisionSwitch(desc, enable);
}

ZEMRA_IMPLEMENT_SERIALIZE(HingeJoint)
} // namespace Zemra
