#pragma once
// The component that makes a game object a simulated body. It owns one dynamic kit actor:
// in the main scene while its game object is active, in the inactive scene (with its state)
// while it is not. The colliders of its game object and of children without a body of their
// own put their shapes on that actor; the fixed step writes the simulated pose back to the
// transform (PhysicsStep.cpp). Settings made before the actor exists are only stored.

#include "Runtime/GameCode/AnimatorMoveBuiltinData.h"
#include "Runtime/GameCode/GameObject.h"
#include "base/Math/Quaternion.h"
#include "base/Math/Vector3.h"
#include "base/Utilities/OwnedListNode.h"

#include <cstdint>

namespace PhysicsKit
{
class Actor;
}

namespace Zemra
{
struct RigidbodyInterpolationEntry;
class Transform;

class Rigidbody : public Component
{
    ZEMRA_DECLARE_OBJECT(Rigidbody, Rigidbody, Component, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    enum Interpolation : uint8_t
    {
        kNoInterpolation = 0,
        kInterpolate = 1,
        kExtrapolate = 2,
    };

    Rigidbody(MemoryLabel label, ObjectCreationMode mode);
    ~Rigidbody() override;

    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void SupportedMessagesDidChange(uint32_t mask) override;
    void Deactivate(int32_t mode) override;

    static void InitializeClass();

    // Settings.
    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    float GetDrag() const { return m_Drag; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    [[nodiscard]] bool GetUseGravity() const { return m_UseGravity; }
    void SetUseGravity(bool use);
    [[nodiscard]] bool GetIsKinematic() const { return m_IsKinematic; }
    void SetIsKinematic(bool kinematic);
    // Frozen axes, only the bits of 0x7E count: 2, 4, 8 position x, y, z; 0x10, 0x20, 0x40
    // rotation x, y, z.
    int32_t GetConstraints() const { return m_Constraints; }
    void SetConstraints(int32_t constraints);
    int32_t GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetCollisionDetectionMode(int32_t mode);
    uint8_t GetInterpolation() const { return m_Interpolate; }
    void SetInterpolation(uint8_t interpolation);

    // Motion; reads answer zeros (and the identity) without an actor.
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void MoveRotation(const Quaternionf& rotation);
    [[nodiscard]] bool IsSleeping() const;
    void Sleep();
    void WakeUp();
    // Force modes of the kit (PhysicsKit::ForceMode); nothing for a kinematic body.
    void AddForce(const Vector3f& force, int32_t mode = 0);
    void AddRelativeForce(const Vector3f& force, int32_t mode = 0);
    void AddTorque(const Vector3f& torque, int32_t mode = 0);
    void AddRelativeTorque(const Vector3f& torque, int32_t mode = 0);

    // Life cycle of the actor.
    PhysicsKit::Actor* GetActor() const { return m_Actor; }
    // Makes the actor in the main scene (active) or the inactive scene, moving an existing
    // one with its body state.
    void CreateActor(bool active);
    // Releases the actor; with reattach the colliders on it move to the next body up the
    // hierarchy or become static.
    void ReleaseActor(bool reattach);
    void UpdateMassProperties();
    void UpdateInterpolationEntry();
    void SetActorPoseFromTransform();
    void UpdateOrdering();
    [[nodiscard]] bool GetKinematicMoved() const { return m_KinematicMoved != 0; }
    RigidbodyInterpolationEntry* GetInterpolationEntry() const { return m_InterpolationEntry; }

    // "OnTransformChanged" and "OnAnimatorMoveBuiltin".
    void TransformChanged(int32_t mask);
    void ApplyRootMotion(AnimatorMoveBuiltinData& motion);

private:
    using ActorForce = void (PhysicsKit::Actor::*)(const Vector3f&, int, bool);
    // Nothing for a kinematic body or without an actor; wakes the body.
    void ApplyForce(ActorForce apply, const Vector3f& amount, int32_t mode);
    void RemoveInterpolationEntry();
    void MarkInterpolationMoved();
    void WakeAfterTeleport();
    Transform* GetTransform() const;

    OwnedListNode<Rigidbody> m_OrderingNode;
    PhysicsKit::Actor* m_Actor;
    float m_Mass;
    float m_Drag;
    float m_AngularDrag;
    bool m_InActiveScene;
    bool m_UseGravity;
    bool m_IsKinematic;
    uint8_t m_Interpolate;
    int32_t m_Constraints;
    int32_t m_CollisionDetection;
    int32_t m_AppliedCollisionDetection;
    int32_t m_KinematicMoved;
    RigidbodyInterpolationEntry* m_InterpolationEntry;
};
} // namespace Zemra
