#pragma once
// A behaviour that pushes its game object's Rigidbody with four fixed vectors in every fixed
// update: a world force, a body-local force, a world torque and a body-local torque.

#include "Runtime/GameCode/Behaviour.h"
#include "base/Math/Vector3.h"

namespace Zemra
{
class ConstantForce : public Behaviour
{
    ZEMRA_DECLARE_OBJECT(ConstantForce, ConstantForce, Behaviour, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    ConstantForce(MemoryLabel label, ObjectCreationMode mode);
    ~ConstantForce() override;

    void Reset() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    Vector3f m_Force;
    Vector3f m_RelativeForce;
    Vector3f m_Torque;
    Vector3f m_RelativeTorque;

private:
    BehaviourListNode m_FixedNode;
};
} // namespace Zemra
