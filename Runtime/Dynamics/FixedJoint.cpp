#include "Runtime/Dynamics/FixedJoint.h"

#include "Runtime/Serialize/Transfers.h"
#include "platform/physics-kit/PhysicsKit.h"

namespace Zemra
{
template <class TransferFunction> void FixedJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferConnectedBody(transfer);
    TransferTail(transfer);
}

void FixedJoint::Create()
{
    PhysicsKit::D6JointDesc desc;
    desc.xMotion = desc.yMotion = desc.zMotion = PhysicsKit::kD6Locked;
    desc.swing1Motion = desc.swing2Motion = desc.twistMotion = PhysicsKit::kD6Locked;
    ReadBackLiveJoint(desc);
    FinishCreate(desc);
}

void FixedJoint::UpdateJointFrame(uint32_t flags)
{
    PhysicsKit::D6JointDesc desc;
    ApplyFrameUpdate(desc, flags);
}

void FixedJoint::SetEnableCollision(bool enable)
{
    PhysicsKit::D6JointDesc desc;
    ApplyCollisionSwitch(desc, enable);
}

ZEMRA_IMPLEMENT_SERIALIZE(FixedJoint)
} // namespace Zemra
