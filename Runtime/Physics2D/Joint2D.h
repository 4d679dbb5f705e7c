#pragma once
// The 2D joints: components that tie the Box2D body of the Rigidbody2D on their game object
// (body A) to the body of a connected Rigidbody2D or, without one, to the world's ground body
// (body B). A joint owns at most one library joint: it makes it when it becomes active and
// enabled, takes it down when disabled, deactivated or destroyed, and makes it again from the
// serialized values whenever something that shapes it changes; the library joint is never
// edited. The concrete joints only fill a library joint definition (Create). Joints exist as
// serialized components only (no script uses them). Main thread only.
//
// Anchors are in the local space of their transform before scale: they enter the definition
// multiplied by the lossy world scale of that transform. Angles are degrees, speeds degrees
// per second.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "base/Math/Vector2.h"

#include <cstdint>

class b2Body;
class b2Joint;
struct b2JointDef;

namespace Zemra
{
class Rigidbody2D;

class Joint2D : public Behaviour
{
    ZEMRA_DECLARE_OBJECT(Joint2D, Joint2D, Behaviour, true)
    ZEMRA_DECLARE_SERIALIZE()
public:
    Joint2D(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    ~Joint2D() override;

    void AwakeAfterLoad(int32_t mode) override;
    void Reset() override;
    void Deactivate(int32_t mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Takes the library joint down (DestroyJoint with the flag) and, when enabled on an
    // active game object, creates it again.
    void Recreate(bool destroying);
    // Takes the library joint down when there is one. `destroying` says the component or its
    // game object is going away (the hinge and the slider then forget their zero angle).
    virtual void DestroyJoint(bool destroying);
    // The world is going away with the joint in it: drop the handle without touching it.
    void ForgetJoint() { m_Joint = nullptr; }

    b2Joint* GetJoint() const { return m_Joint; }
    [[nodiscard]] bool GetCollideConnected() const { return m_CollideConnected; }
    void SetCollideConnected(bool collide) { m_CollideConnected = collide; }
    int32_t GetConnectedRigidbodyInstanceID() const { return m_ConnectedRigidBody.GetInstanceID(); }
    void SetConnectedRigidbody(int32_t instanceID) { m_ConnectedRigidBody.SetInstanceID(instanceID); }

protected:
    // Fills a definition and hands it to CreateJoint.
    virtual void Create() = 0;
    // The body of this game object's Rigidbody2D (made first when it has none); null without
    // one.
    b2Body* GetOwnBody() const;
    // The connected Rigidbody2D's body (made first when it has none), else the ground body.
    b2Body* GetConnectedBody() const;
    Rigidbody2D* GetConnectedRigidbody() const;
    // What every joint checks before it fills its definition: an active game object and, when
    // a connected body is set, an active game object under it.
    [[nodiscard]] bool CanCreate() const;
    // Completes the definition (bodies, collide-connected, user data), creates the joint and
    // wakes both bodies. A joint that would connect a body to itself warns and is not made.
    void CreateJoint(b2JointDef& definition);

private:
    PPtr<Rigidbody2D> m_ConnectedRigidBody;
    bool m_CollideConnected = false;
    b2Joint* m_Joint = nullptr;
};

class AnchoredJoint2D : public Joint2D
{
    ZEMRA_DECLARE_OBJECT(AnchoredJoint2D, AnchoredJoint2D, Joint2D, true)
    ZEMRA_DECLARE_SERIALIZE()
public:
    AnchoredJoint2D(MemoryLabel label, ObjectCreationMode mode) : Joint2D(label, mode) {}

    // An anchor that is not finite becomes (0, 0).
    void CheckConsistency() override;
    void Reset() override;

    const Vector2f& GetAnchor() const { return m_Anchor; }
    const Vector2f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    // Store the value; an existing library joint is made again with it.
    void SetAnchor(const Vector2f& anchor);
    void SetConnectedAnchor(const Vector2f& anchor);

protected:
    // The start every concrete joint shares: CanCreate, the scaled anchors as the local
    // anchors A and B, and the two bodies. False (nothing to make) when the joint cannot be
    // made, a scaled anchor is not finite or beyond the library's coordinate range, or a body
    // is missing.
    template <class Definition> [[nodiscard]] bool BeginDefinition(Definition& definition);

private:
    [[nodiscard]] bool GetScaledAnchors(Vector2f& anchorA, Vector2f& anchorB) const;

private:
    Vector2f m_Anchor{0, 0};
    Vector2f m_ConnectedAnchor{0, 0};
};

struct JointMotor2D
{
    float m_MotorSpeed = 0.0f; // degrees per second
    float m_MaximumMotorForce = 10000.0f;

    static const char* GetTypeString() { return "JointMotor2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_MotorSpeed, "m_MotorSpeed");
        transfer.Transfer(m_MaximumMotorForce, "m_MaximumMotorForce");
    }
    void Clamp();
};

struct JointAngleLimit2D
{
    float m_LowerAngle = 0.0f; // degrees
    float m_UpperAngle = 359.0f;

    static const char* GetTypeString() { return "JointAngleLimit2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LowerAngle, "m_LowerAngle");
        transfer.Transfer(m_UpperAngle, "m_UpperAngle");
    }
};

struct JointTranslationLimits2D
{
    float m_LowerTranslation = 0.0f;
    float m_UpperTranslation = 0.0f;

    static const char* GetTypeString() { return "JointTranslationLimits2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LowerTranslation, "m_LowerTranslation");
        transfer.Transfer(m_UpperTranslation, "m_UpperTranslation");
    }
};

struct JointSuspension2D
{
    float m_DampingRatio = 0.7f;
    float m_Frequency = 2.0f; // hertz
    float m_Angle = 90.0f;    // degrees

    static const char* GetTypeString() { return "JointSuspension2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_DampingRatio, "m_DampingRatio");
        transfer.Transfer(m_Frequency, "m_Frequency");
        transfer.Transfer(m_Angle, "m_Angle");
    }
};

// A revolute joint: body B turns about the anchor; optional motor and angle limits. The
// limits count from the pose at creation, which the joint keeps while it is only disabled,
// deactivated or made again, and forgets when destroyed.
class HingeJoint2D : public AnchoredJoint2D
{
    ZEMRA_DECLARE_OBJECT(HingeJoint2D, HingeJoint2D, AnchoredJoint2D, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    HingeJoint2D(MemoryLabel label, ObjectCreationMode mode) : AnchoredJoint2D(label, mode) {}

    void CheckConsistency() override;
    void Reset() override;
    void DestroyJoint(bool destroying) override;

    bool m_UseMotor = false;
    JointMotor2D m_Motor;
    bool m_UseLimits = false;
    JointAngleLimit2D m_AngleLimits;

protected:
    void Create() override;

private:
    float m_ReferenceAngle = 0.0f; // radians
    bool m_ReferenceAngleValid = false;
};

// A prismatic joint: body B slides along the axis at m_Angle in body A's frame.
class SliderJoint2D : public AnchoredJoint2D
{
    ZEMRA_DECLARE_OBJECT(SliderJoint2D, SliderJoint2D, AnchoredJoint2D, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    SliderJoint2D(MemoryLabel label, ObjectCreationMode mode) : AnchoredJoint2D(label, mode) {}

    void CheckConsistency() override;
    void Reset() override;
    void DestroyJoint(bool destroying) override;

    float m_Angle = 0.0f;
    bool m_UseMotor = false;
    JointMotor2D m_Motor;
    bool m_UseLimits = false;
    JointTranslationLimits2D m_TranslationLimits;

protected:
    void Create() override;

private:
    float m_ReferenceAngle = 0.0f; // radians
    bool m_ReferenceAngleValid = false;
};

// A rigid rod of length m_Distance or, with m_MaxDistanceOnly, a rope: the anchors may come
// closer but not part beyond it.
class DistanceJoint2D : public AnchoredJoint2D
{
    ZEMRA_DECLARE_OBJECT(DistanceJoint2D, DistanceJoint2D, AnchoredJoint2D, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    DistanceJoint2D(MemoryLabel label, ObjectCreationMode mode) : AnchoredJoint2D(label, mode) {}

    void CheckConsistency() override;
    void Reset() override;

    float m_Distance = 1.0f;
    bool m_MaxDistanceOnly = false;

protected:
    void Create() override;
};

// A spring of rest length m_Distance; frequency 0 makes it rigid.
class SpringJoint2D : public AnchoredJoint2D
{
    ZEMRA_DECLARE_OBJECT(SpringJoint2D, SpringJoint2D, AnchoredJoint2D, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    SpringJoint2D(MemoryLabel label, ObjectCreationMode mode) : AnchoredJoint2D(label, mode) {}

    void CheckConsistency() override;
    void Reset() override;

    float m_Distance = 1.0f;
    float m_DampingRatio = 0.0f;
    float m_Frequency = 1.0f;

protected:
    void Create() override;
};

// A wheel on a sprung suspension along the axis at the suspension's angle; made only with a
// connected body (the wheel).
class WheelJoint2D : public AnchoredJoint2D
{
    ZEMRA_DECLARE_OBJECT(WheelJoint2D, WheelJoint2D, AnchoredJoint2D, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    WheelJoint2D(MemoryLabel label, ObjectCreationMode mode) : AnchoredJoint2D(label, mode) {}

    void CheckConsistency() override;
    void Reset() override;

    JointSuspension2D m_Suspension;
    bool m_UseMotor = false;
    JointMotor2D m_Motor;

protected:
    void Create() override;
};
} // namespace Zemra
