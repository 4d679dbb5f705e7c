#pragma once
// A collider that moves its game object as an upright capsule through the physics world
// without being a body: each move is a displacement the kit's character controller resolves
// against the scene (climbing steps and slopes up to set limits, sliding along walls); the
// transform then follows the capsule, and the velocity and collision flags of the move are
// kept. Moves come from scripts or from the animator's root motion, with gravity blended in.
// The kit's controllers live in one controller manager the physics start-up makes.

#include "Runtime/Dynamics/Collider.h"

namespace PhysicsKit
{
class Controller;
}

namespace Zemra
{
struct AnimatorMoveBuiltinData;

// A shape the controller touched during a move.
struct ControllerHitRecord
{
    Collider* collider = nullptr;
    Vector3f point;
    Vector3f normal;
    Vector3f moveDirection;
    float moveLength = 0.0f;
};

class CharacterController : public Collider
{
    ZEMRA_DECLARE_OBJECT(CharacterController, CharacterController, Collider, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    CharacterController(MemoryLabel label, ObjectCreationMode mode);
    ~CharacterController() override;

    static void InitializeClass();

    void AwakeAfterLoad(int32_t mode) override;
    void Reset() override;

    void SetIsTrigger(bool trigger) override;
    AABB GetBounds() const override;
    void Create(Rigidbody* ignore) override;
    void ScaleChanged() override;
    void Cleanup() override;
    void TransformChanged(uint32_t mask) override;

    // Moves by the displacement; answers the kit's collision flags (4: touching below), 0
    // without a kit controller.
    uint32_t Move(const Vector3f& displacement);
    // The animator's root motion with gravity blended in by its weight; nothing while disabled.
    void ApplyRootMotion(AnimatorMoveBuiltinData& motion);

    void SetRadius(float radius);
    void SetHeight(float height);
    float GetRadius() const { return m_Radius; }
    float GetHeight() const { return m_Height; }
    void SetSlopeLimit(float degrees) { m_SlopeLimit = degrees; }
    void SetStepOffset(float offset) { m_StepOffset = offset; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    uint32_t GetCollisionFlags() const { return m_CollisionFlags; }
    float GetVerticalSpeed() const { return m_VerticalSpeed; }
    PhysicsKit::Controller* GetController() const { return m_Controller; }
    // max(radius x max(|scale.x|, |scale.z|), 1e-5), and the height between the hemisphere
    // centres: the scaled full height less the scaled diameter, at least 1e-5.
    float GetKitRadius() const;
    float GetKitHeight() const;
    // The cosine of the slope limit the kit gets (0 past a right angle).
    float GetKitSlopeLimit() const;

private:
    void ApplyKitSizes();

    PhysicsKit::Controller* m_Controller = nullptr;
    float m_MinMoveDistance = 0.0f;
    float m_SkinWidth = 0.08f;
    float m_SlopeLimit = 45.0f;
    float m_StepOffset = 0.3f;
    float m_Height = 2.0f;
    float m_Radius = 0.3f;
    Vector3f m_Center;
    bool m_DetectCollisions = true;
    float m_VerticalSpeed = 0.0f;
    Vector3f m_Velocity;
    uint32_t m_CollisionFlags = 0;
};

// The kit's controller manager, from the physics start-up to its shutdown.
void CreateControllerManager();
void DestroyControllerManager();
} // namespace Zemra
