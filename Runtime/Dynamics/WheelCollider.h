#pragma once
// A vehicle wheel: the kit's ray-cast wheel shape with a radius, a spring-damper suspension of
// a given travel, a wheel mass and forward and sideways tyre friction curves, at a local
// centre. It works only on a body (without one it makes no shape and says so) and stores no
// material and no trigger flag. Every change of a live wheel wakes the body.

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/JointSpring.h"

namespace Zemra
{
// A tyre force curve: rises to (extremumSlip, extremumValue), then runs to (asymptoteSlip,
// asymptoteValue) and stays flat; scaled by stiffnessFactor.
struct WheelFrictionCurve
{
    float extremumSlip = 1.0f;
    float extremumValue = 0.02f;
    float asymptoteSlip = 2.0f;
    float asymptoteValue = 0.01f;
    float stiffnessFactor = 1000000.0f;

    bool operator==(const WheelFrictionCurve&) const = default;
    static const char* GetTypeString() { return "WheelFrictionCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

class WheelCollider : public Collider
{
    ZEMRA_DECLARE_OBJECT(WheelCollider, WheelCollider, Collider, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    WheelCollider(MemoryLabel label, ObjectCreationMode mode);

    void AwakeAfterLoad(int32_t mode) override;
    void Reset() override;
    // Fits the shape to what the game object shows (its renderer's or mesh's local bounds).
    void ResetFromSurroundings() override;

    [[nodiscard]] bool SupportsMaterial() const override { return false; }
    void Create(Rigidbody* ignore) override;
    void ScaleChanged() override;
    [[nodiscard]] bool GetRelativePose(const Transform& collider, const Transform& body,
                                       PhysicsKit::Pose& pose) const override;
    void TransformChanged(uint32_t mask) override;
    void UpdatePoseFromTransform() override;

    // Each stores the value and pushes it to a live shape (even when unchanged), then wakes
    // the body.
    void SetCenter(const Vector3f& center);
    void SetRadius(float radius);
    void SetSuspensionDistance(float distance);
    void SetSuspensionSpring(const JointSpring& spring);
    void SetForwardFriction(const WheelFrictionCurve& curve);
    void SetSidewaysFriction(const WheelFrictionCurve& curve);
    // At least 1e-5.
    void SetMass(float mass);

    const Vector3f& GetCenter() const { return m_Center; }
    float GetRadius() const { return m_Radius; }
    float GetSuspensionDistance() const { return m_SuspensionDistance; }
    const JointSpring& GetSuspensionSpring() const { return m_SuspensionSpring; }
    const WheelFrictionCurve& GetForwardFriction() const { return m_ForwardFriction; }
    const WheelFrictionCurve& GetSidewaysFriction() const { return m_SidewaysFriction; }
    float GetMass() const { return m_Mass; }
    // max(|value x lossy scale.y|, 1e-5).
    float GetKitRadius() const;
    float GetKitSuspensionTravel() const;

private:
    void WakeBody();

    Vector3f m_Center;
    JointSpring m_SuspensionSpring{1.0f, 0.0f, 0.0f};
    WheelFrictionCurve m_ForwardFriction;
    WheelFrictionCurve m_SidewaysFriction;
    float m_Radius = 1.0f;
    float m_SuspensionDistance = 0.1f;
    float m_Mass = 1.0f;
};
} // namespace Zemra
