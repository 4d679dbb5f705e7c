#include "Runtime/Dynamics/SpringJoint.h"

#include "Runtime/Serialize/Transfers.h"
#include "platform/physics-kit/PhysicsKit.h"

#include <algorithm>

namespace Zemra
{
SpringJoint::SpringJoint(MemoryLabel label, ObjectCreationMode mode)
    : Joint(label, mode), m_MinDistance(0.0f), m_MaxDistance(0.0f), m_Spring(0.0f), m_Damper(0.0f)
{
}

template <class TransferFunction> void SpringJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferConnectedBody(transfer);
    TransferFrame(transfer, false);
    transfer.Transfer(m_Spring, "m_Spring", kSimpleEditorMask);
    transfer.Transfer(m_Damper, "m_Damper", kSimpleEditorMask);
    transfer.Transfer(m_MinDistance, "m_MinDistance", kSimpleEditorMask);
    transfer.Transfer(m_MaxDistance, "m_MaxDistance", kSimpleEditorMask);
    TransferTail(transfer);
}

void SpringJoint::Reset()
{
    Super::Reset();
    m_MinDistance = 0.0f;
    m_MaxDistance = 0.5f;
    m_Spring = 2.0f;
    m_Damper = 0.2f;
}

void SpringJoint::Create()
{
    PhysicsKit::DistanceJointDesc desc;
    ReadBackLiveJoint(desc);
    desc.spring.spring = m_Spring;
    desc.spring.damper = m_Damper;
    desc.minDistance = std::min(m_MinDistance, m_MaxDistance);
    desc.maxDistance = std::max(m_MinDistance, m_MaxDistance);
    desc.flags |= PhysicsKit::kDistanceMaxEnabled | PhysicsKit::kDistanceMinEnabled |
                  PhysicsKit::kDistanceSpringEnabled;
    FinishCreate(desc);
}

void SpringJoint::UpdateJointFrame(uint32_t flags)
{
    PhysicsKit::DistanceJointDesc desc;
    ApplyFrameUpdate(desc, flags);
}

void SpringJoint::SetEnableCollision(bool enable)
{
    PhysicsKit::DistanceJointDesc desc;
    ApplyCollisionSwitch(desc, enable);
}

ZEMRA_IMPLEMENT_SERIALIZE(SpringJoint)
} // namespace Zemra
