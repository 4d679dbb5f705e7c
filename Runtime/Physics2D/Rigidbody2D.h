#pragma once
// The component that moves a game object's 2D colliders under the 2D world: it owns one
// kinematic or dynamic Box2D body, keeps its settings in step with the serialized fields,
// follows pose changes of its Transform, and keeps the pose record the manager writes back
// and interpolates. Colliders on its game object or below attach to the nearest body.
//
// Mass: the body's mass is always m_Mass. Fixtures are made with density 0 inside the
// library (so its own mass recomputation, which counts triggers and can assert on far-off
// shapes, finds nothing to count) and ApplyMassRule gives the body its mass data after every
// change that recomputes it: density 1 per fixture, triggers not counted, inertia scaled to
// m_Mass (1 without any counted area), none with m_FixedAngle. Main thread only.

#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "base/Math/Quaternion.h"
#include "base/Math/Vector2.h"
#include "base/Math/Vector3.h"

#include <cstdint>
#include <vector>

class b2Body;

namespace Zemra
{
class Joint2D;
struct AnimatorMoveBuiltinData;

// Clamps into [low, high]; NaN fails both comparisons and takes the lower bound.
inline float ClampValue2D(float value, float low, float high)
{
    return value > low ? (value < high ? value : high) : low;
}

enum class RigidbodyInterpolation2D : uint8_t
{
    None = 0,
    Interpolate = 1,
    Extrapolate = 2,
};

enum class RigidbodySleepMode2D : uint8_t
{
    NeverSleep = 0,
    StartAwake = 1,
    StartAsleep = 2,
};

// A position and rotation written to (or read from) a Transform.
struct Pose2D
{
    Vector3f position{0, 0, 0};
    Quaternionf rotation;
};

class Rigidbody2D : public Component
{
    ZEMRA_DECLARE_OBJECT(Rigidbody2D, Rigidbody2D, Component, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    Rigidbody2D(MemoryLabel label, ObjectCreationMode mode);
    ~Rigidbody2D() override;

    // Class start-up: the "OnTransformChanged" and "OnAnimatorMoveBuiltin" handlers.
    static void InitializeClass();

    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(int32_t mode) override;

    // Makes the library body (when there is none) at the Transform's pose.
    void Create();
    b2Body* GetBody() const { return m_Body; }

    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    void SetGravityScale(float scale);
    void SetIsKinematic(bool kinematic);
    [[nodiscard]] bool GetIsKinematic() const { return m_IsKinematic; }
    void SetSleepingMode(uint8_t mode);
    RigidbodyInterpolation2D GetInterpolation() const
    {
        return static_cast<RigidbodyInterpolation2D>(m_Interpolate);
    }
    void SetInterpolation(RigidbodyInterpolation2D interpolation);
    float GetAngularDrag() const { return m_AngularDrag; }

    Vector2f GetVelocity() const;
    float GetAngularVelocityDegrees() const;
    // On a dynamic body: wakes it and adds the force at the centre of mass; a force that is
    // not finite is ignored.
    void AddForce(const Vector2f& force);
    // Turns the body toward the angle (radians) within the next step; undone after it.
    void MoveRotationOneStep(float angle);
    // The body's mass data by the mass rule (see the file comment).
    void ApplyMassRule();
    // Position (0, 0), angle 0 and, on a moving body, no velocity; the joints on the body are
    // made again.
    void ResetBodyPose();
    // Every 2D joint attached to the body takes its library joint down and makes it again.
    void RecreateJoints();
    // Undoes MoveRotationOneStep: the saved angular velocity and the drag come back.
    void RestoreAngularVelocityOverride();
    void TransformChanged(uint32_t mask);
    // An animator's root motion ("OnAnimatorMoveBuiltin"): a kinematic body is placed by the
    // move, a dynamic one given the velocity that makes it (gravity by the move's weight) and
    // turned toward its rotation within the next step; the move is marked applied. Nothing
    // without a body or for a move already applied.
    void AnimatorMove(AnimatorMoveBuiltinData& motion);
    // The world is going away with the body in it: drop the handle without touching it.
    void ForgetBody();

    // The pose record of the manager (Physics2DManager.cpp).
    Physics2DListNode m_DepthNode;
    Physics2DListNode m_InterpolationNode;
    Pose2D m_PreviousPose;
    Pose2D m_CurrentPose;
    Pose2D m_LastWrittenPose;
    bool m_WrittenByPhysics = false;
    bool m_PosesValid = false;
    bool m_AngularVelocityOverride = false;
    float m_SavedAngularVelocity = 0.0f;
    // Seconds the awake body has been slower than the sleep tolerances (the manager's sleep).
    float m_SleepTime = 0.0f;

    float m_Mass = 1.0f;
    float m_LinearDrag = 0.0f;
    float m_AngularDrag = 0.05f;
    float m_GravityScale = 1.0f;
    bool m_FixedAngle = false;
    bool m_IsKinematic = false;
    uint8_t m_Interpolate = 0;
    uint8_t m_SleepingMode = 1;
    uint8_t m_CollisionDetection = 0;

private:
    // Moves every enabled collider below onto the right body again.
    void RecreateCollidersBelow(Rigidbody2D* ignore);
    // `destroying`: the component or its game object is going away (passed to the joints).
    void DestroyBody(bool destroying);
    std::vector<Joint2D*> CollectJoints() const;
    // The body takes the Transform's new position and/or rotation (TransformChanged).
    void FollowTransformPose(uint32_t mask, bool managerWriting);

    b2Body* m_Body = nullptr;
};

// The Rigidbody2D of the game object or of its nearest ancestor, skipping `ignore` and any
// whose game object is not active; null when none.
Rigidbody2D* FindAttachedRigidbody2D(GameObject& gameObject, Rigidbody2D* ignore);
// 2 × atan2(z, w): the rotation about z of a quaternion, radians.
float ZAngleOfRotation(const Quaternionf& rotation);
} // namespace Zemra
