#include "Runtime/Dynamics/ConstantForce.h"

#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Log.h"

namespace Zemra
{
ConstantForce::ConstantForce(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_FixedNode(this)
{
}

ConstantForce::~ConstantForce()
{
    m_FixedNode.RemoveFromList();
}

template <class TransferFunction> void ConstantForce::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Force, "m_Force", kVectorValueMetaFlag);
    transfer.Transfer(m_RelativeForce, "m_RelativeForce", kVectorValueMetaFlag);
    transfer.Transfer(m_Torque, "m_Torque", kVectorValueMetaFlag);
    transfer.Transfer(m_RelativeTorque, "m_RelativeTorque", kVectorValueMetaFlag);
}

void ConstantForce::Reset()
{
    Super::Reset();
    m_Force = m_RelativeForce = m_Torque = m_RelativeTorque = Vector3f(0.0f, 0.0f, 0.0f);
}

void ConstantForce::FixedUpdate()
{
    auto* body = static_cast<Rigidbody*>(GetGameObject().QueryComponentDerivedFrom(ClassID(Rigidbody)));
    if (body == nullptr)
    {
        ErrorStringObject("ConstantForce requires a Rigidbody component, but non is present.",
                          GetInstanceID());
        return;
    }
    body->AddForce(m_Force);
    body->AddRelativeForce(m_RelativeForce);
    body->AddTorque(m_Torque);
    body->AddRelativeTorque(m_RelativeTorque);
}

void ConstantForce::AddToManager()
{
    // Before the script behaviours of order 0.
    GetFixedBehaviourManager().AddBehaviour(m_FixedNode, -1);
}

void ConstantForce::RemoveFromManager()
{
    m_FixedNode.RemoveFromList();
}

ZEMRA_IMPLEMENT_SERIALIZE(ConstantForce)
} // namespace Zemra
