#pragma once
// The base of the 3D joints: ties the Rigidbody on its own game object (side 0 of the kit
// joint) to a connected Rigidbody or to the world through one kit joint. It holds what the
// joints share: the anchor and axis frame, the breaking limits, the collision switch, the
// part of the kit descriptor every joint fills and the kit joint's life. The concrete joints
// say which kit descriptor they build and write their own settings into it. Joints are data
// of scenes only: no script reaches them.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/JointSpring.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/GameCode/GameObject.h"
#include "base/Math/Vector3.h"

#include <cstdint>

namespace PhysicsKit
{
class Joint;
struct D6JointDesc;
struct JointDesc;
struct JointLimitSoftDesc;
} // namespace PhysicsKit

namespace Zemra
{
class Transform;

// The joints' value records (32-bit fields each); JointSpring (its target in degrees for the
// hinge) is shared with the wheel's suspension.
struct JointMotor
{
    float targetVelocity = 0.0f; // degrees per second
    float force = 0.0f;
    int32_t freeSpin = 0;

    static const char* GetTypeString() { return "JointMotor"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct JointLimits
{
    float min = 0.0f;
    float minBounce = 0.0f;
    float minHardness = 0.0f; // never stored or set: the kit gets 0
    float max = 0.0f;
    float maxBounce = 0.0f;
    float maxHardness = 0.0f;

    static const char* GetTypeString() { return "JointLimits"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct SoftJointLimit
{
    float limit = 0.0f; // degrees for angular limits, a distance for the linear one
    float bounciness = 0.0f;
    float spring = 0.0f;
    float damper = 0.0f;

    static const char* GetTypeString() { return "SoftJointLimit"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct JointDrive
{
    int32_t mode = 0; // kit drive-type bits: 1 position, 2 velocity
    float positionSpring = 0.0f;
    float positionDamper = 0.0f;
    float maximumForce = 3.4028235e38f;

    static const char* GetTypeString() { return "JointDrive"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Degrees to the kit's radians, as value x 2 pi / 360.
float JointDegreesToRadians(float degrees);
// An angular soft limit for the kit: the limit in radians, the rest as it is.
PhysicsKit::JointLimitSoftDesc AngularLimitForKit(const SoftJointLimit& limit);
// The six-degree joint's twist limits, the lower value always on the low side.
void SetKitTwistLimits(PhysicsKit::D6JointDesc& desc, const SoftJointLimit& low, const SoftJointLimit& high);

// Frame parts of UpdateJointFrame and of the local frame written into a descriptor.
enum JointFrameFlags : uint32_t
{
    kJointFrameAxes = 1,
    kJointFrameAnchors = 2,
};

class Joint : public Component
{
    ZEMRA_DECLARE_OBJECT(Joint, Joint, Component, true)
public:
    Joint(MemoryLabel label, ObjectCreationMode mode);
    ~Joint() override;

    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(int32_t mode) override;

    virtual void SetAxis(const Vector3f& axis);
    virtual void SetAnchor(const Vector3f& anchor);
    virtual void SetConnectedAnchor(const Vector3f& anchor);
    virtual void SetAutoConfigureConnectedAnchor(bool autoConfigure);
    virtual void SetEnableCollision(bool enable) { m_EnableCollision = enable; }
    // The joint's world anchor, axis and normal.
    virtual void CalculateWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal);
    // Builds the kit joint from all settings, or rebuilds a live one in place.
    virtual void Create() = 0;
    // Recomputes the axes (kJointFrameAxes) or anchors (kJointFrameAnchors) of a live kit joint.
    virtual void UpdateJointFrame(uint32_t flags) = 0;

    void ReleaseKitJoint();
    // The kit released a broken joint itself: only the handle goes.
    void ForgetBrokenKitJoint() { m_Joint = nullptr; }
    PhysicsKit::Joint* GetKitJoint() const { return m_Joint; }

    const Vector3f& GetAnchor() const { return m_Anchor; }
    const Vector3f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    const Vector3f& GetAxis() const { return m_Axis; }
    [[nodiscard]] bool GetAutoConfigureConnectedAnchor() const { return m_AutoConfigureConnectedAnchor; }
    [[nodiscard]] bool GetEnableCollision() const { return m_EnableCollision; }
    float GetBreakForce() const { return m_BreakForce; }
    void SetBreakForce(float force) { m_BreakForce = force; }
    float GetBreakTorque() const { return m_BreakTorque; }
    void SetBreakTorque(float torque) { m_BreakTorque = torque; }
    Rigidbody* GetConnectedBody() const;
    void SetConnectedBody(Rigidbody* body) { m_ConnectedBody = body; }

protected:
    // Stored blocks shared by the concrete classes: the leading block (m_ConnectedBody,
    // m_Anchor, m_Axis when asked, m_AutoConfigureConnectedAnchor, m_ConnectedAnchor) and the
    // tail (breaking limits and the collision switch).
    template <class TransferFunction> void TransferConnectedBody(TransferFunction& transfer);
    template <class TransferFunction> void TransferFrame(TransferFunction& transfer, bool withAxis);
    template <class TransferFunction> void TransferTail(TransferFunction& transfer);

    // Side of the kit joint that holds this joint's own body (the other holds the connected one).
    virtual int GetOwnSide() const { return 0; }
    // A frame update or collision switch may need more of the descriptor than its own change
    // (the character joint's motions); it runs after the read-back, before the descriptor is
    // applied.
    virtual void AfterReadBack(PhysicsKit::JointDesc& /*desc*/) {}

    // The live kit joint's descriptor, read into `desc` while the joint simulates.
    void ReadBackLiveJoint(PhysicsKit::JointDesc& desc) const;
    // The common fill, then the descriptor applied to the live kit joint or a new one made.
    // Without a Rigidbody on the game object no kit joint is made.
    void FinishCreate(PhysicsKit::JointDesc& desc);
    [[nodiscard]] bool FillCommonDescriptor(PhysicsKit::JointDesc& desc);
    // Writes the selected frame parts of both sides into `desc`.
    void CalculateLocalFrame(PhysicsKit::JointDesc& desc, uint32_t flags);
    // The world point of the connected anchor; with auto-configure on it is first recomputed
    // from the anchor.
    Vector3f CalculateConnectedAnchor();
    // The anchor through the own transform, and the axis and normal before any rotation.
    Vector3f WorldAnchor() const;
    static Vector3f UsableAxis(const Vector3f& axis);
    // The world anchor, and the local axis with `secondary` made a unit normal perpendicular to
    // it (the frame of the joints whose normal is a stored axis).
    void LocalFrameWithNormal(const Vector3f& secondary, Vector3f& anchor, Vector3f& axis,
                              Vector3f& normal) const;
    // The pattern of the collision switch and of the frame update, on a descriptor of the
    // joint's kind.
    void ApplyCollisionSwitch(PhysicsKit::JointDesc& desc, bool enable);
    void ApplyFrameUpdate(PhysicsKit::JointDesc& desc, uint32_t flags);

    Transform* GetOwnTransform() const;

    PhysicsKit::Joint* m_Joint;
    bool m_AutoConfigureConnectedAnchor;
    Vector3f m_Anchor;
    Vector3f m_ConnectedAnchor;
    Vector3f m_Axis;
    bool m_FrameSet;
    float m_BreakForce;
    float m_BreakTorque;
    bool m_EnableCollision;
    PPtr<Rigidbody> m_ConnectedBody;

private:
    // The connected body's transform while it joins the kit joint: a resolved body on an
    // active game object.
    Transform* GetActiveConnectedTransform() const;
};
} // namespace Zemra
