#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

#include "Runtime/GameCode/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Log.h"

#include <box2d/box2d.h>

#include <cmath>
#include <utility>

namespace Zemra
{
namespace
{
constexpr float kMaxJointValue = 1000000.0f;
constexpr float kMinJointDistance = 0.005f;

// The deactivation modes of component and game-object destruction.
bool IsDestroyingDeactivation(int32_t mode)
{
    return mode == 2 || mode == 3;
}

bool IsFiniteVector2(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

float ClampSymmetric(float value)
{
    return ClampValue2D(value, -kMaxJointValue, kMaxJointValue);
}

// The lossy world scale of a game object's transform in x and y.
Vector2f LossyScale2D(GameObject& go)
{
    const Vector3f scale = go.QueryTransform()->GetWorldRotationAndScale();
    return Vector2f(scale.x, scale.y);
}

b2Vec2 ToB2(const Vector2f& v)
{
    return b2Vec2(v.x, v.y);
}

// Lower and upper, swapped when given the wrong way round.
std::pair<float, float> Ordered(float lower, float upper)
{
    return lower > upper ? std::make_pair(upper, lower) : std::make_pair(lower, upper);
}

// A joint reference angle is kept across non-destroying re-creation and forgotten on
// destruction.
template <class LibraryJoint>
void KeepReferenceAngle(b2Joint* joint, bool destroying, float& angle, bool& valid)
{
    if (destroying)
        valid = false;
    else if (joint != nullptr)
    {
        angle = static_cast<LibraryJoint*>(joint)->GetReferenceAngle();
        valid = true;
    }
}

float CreationReferenceAngle(const b2JointDef& definition, float keptAngle, bool keptValid)
{
    if (keptValid && std::isfinite(keptAngle))
        return keptAngle;
    const float angle = definition.bodyB->GetAngle() - definition.bodyA->GetAngle();
    return std::isfinite(angle) ? angle : 0.0f;
}
} // namespace

void JointMotor2D::Clamp()
{
    m_MotorSpeed = ClampSymmetric(m_MotorSpeed);
    m_MaximumMotorForce = ClampValue2D(m_MaximumMotorForce, 0.0f, kMaxJointValue);
}

// ---- Joint2D -------------------------------------------------------------------------------

Joint2D::~Joint2D()
{
    // Normally gone already (deactivation takes it down); never left with a dangling owner.
    DestroyJoint(true);
}

template <class TransferFunction> void Joint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CollideConnected, "m_CollideConnected");
    transfer.Align();
    transfer.Transfer(m_ConnectedRigidBody, "m_ConnectedRigidBody");
}

ZEMRA_IMPLEMENT_SERIALIZE(Joint2D)

void Joint2D::Reset()
{
    Super::Reset();
    m_ConnectedRigidBody = PPtr<Rigidbody2D>();
    m_CollideConnected = false;
}

void Joint2D::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    if (mode == 0 || (mode & kInstantiateOrCreateFromCodeAwakeFromLoad) != 0)
        Recreate(false);
}

void Joint2D::Deactivate(int32_t mode)
{
    DestroyJoint(IsDestroyingDeactivation(mode));
    Super::Deactivate(mode);
}

void Joint2D::AddToManager()
{
    Recreate(false);
}

void Joint2D::RemoveFromManager()
{
    DestroyJoint(false);
}

void Joint2D::Recreate(bool destroying)
{
    DestroyJoint(destroying);
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActive() && GetEnabled())
        Create();
}

void Joint2D::DestroyJoint(bool /*destroying*/)
{
    if (m_Joint == nullptr || !CanChangePhysics2DWorld())
        return;
    GetPhysics2DWorld()->DestroyJoint(m_Joint);
    m_Joint = nullptr;
}

b2Body* Joint2D::GetOwnBody() const
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return nullptr;
    auto* rigidbody = static_cast<Rigidbody2D*>(go->QueryComponentByExactClassId(ClassID(Rigidbody2D)));
    if (rigidbody == nullptr)
        return nullptr;
    rigidbody->Create();
    return rigidbody->GetBody();
}

Rigidbody2D* Joint2D::GetConnectedRigidbody() const
{
    return dynamic_cast<Rigidbody2D*>(PPtrToObject(m_ConnectedRigidBody.GetInstanceID()));
}

b2Body* Joint2D::GetConnectedBody() const
{
    if (Rigidbody2D* rigidbody = GetConnectedRigidbody())
    {
        rigidbody->Create();
        return rigidbody->GetBody();
    }
    return GetGroundBody2D();
}

bool Joint2D::CanCreate() const
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive() || !CanChangePhysics2DWorld())
        return false;
    if (m_ConnectedRigidBody.GetInstanceID() == 0)
        return true;
    Rigidbody2D* connected = GetConnectedRigidbody();
    GameObject* connectedObject = connected != nullptr ? connected->GetGameObjectPtr() : nullptr;
    return connectedObject != nullptr && connectedObject->IsActive();
}

void Joint2D::CreateJoint(b2JointDef& definition)
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive() || !CanChangePhysics2DWorld())
        return;
    b2Body* bodyA = GetOwnBody();
    b2Body* bodyB = GetConnectedBody();
    // Without a Rigidbody2D of its own (or a world) there is nothing to join.
    if (bodyA == nullptr || bodyB == nullptr)
        return;
    if (bodyA == bodyB)
    {
        DebugStringToFile("Cannot create 2D joint on '" + std::string(go->GetName()) +
                              "' as it connects to itself.\n",
                          __LINE__, LogModeWarning, GetInstanceID());
        return;
    }
    definition.bodyA = bodyA;
    definition.bodyB = bodyB;
    definition.collideConnected = m_CollideConnected;
    definition.userData.pointer = reinterpret_cast<uintptr_t>(this);
    m_Joint = GetPhysics2DWorld()->CreateJoint(&definition);
    WakeBody2D(*bodyA);
    WakeBody2D(*bodyB);
}

// ---- AnchoredJoint2D -----------------------------------------------------------------------

template <class TransferFunction> void AnchoredJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Anchor, "m_Anchor", kLocalTransformValueMask);
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", kLocalTransformValueMask);
}

ZEMRA_IMPLEMENT_SERIALIZE(AnchoredJoint2D)

void AnchoredJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    if (!IsFiniteVector2(m_Anchor))
        m_Anchor = Vector2f(0, 0);
    if (!IsFiniteVector2(m_ConnectedAnchor))
        m_ConnectedAnchor = Vector2f(0, 0);
}

void AnchoredJoint2D::Reset()
{
    Super::Reset();
    m_Anchor = Vector2f(0, 0);
    m_ConnectedAnchor = Vector2f(0, 0);
}

void AnchoredJoint2D::SetAnchor(const Vector2f& anchor)
{
    m_Anchor = anchor;
    if (GetJoint() != nullptr)
        Recreate(false);
}

void AnchoredJoint2D::SetConnectedAnchor(const Vector2f& anchor)
{
    m_ConnectedAnchor = anchor;
    if (GetJoint() != nullptr)
        Recreate(false);
}

template <class Definition> bool AnchoredJoint2D::BeginDefinition(Definition& definition)
{
    Vector2f anchorA, anchorB;
    if (!CanCreate() || !GetScaledAnchors(anchorA, anchorB))
        return false;
    definition.localAnchorA = ToB2(anchorA);
    definition.localAnchorB = ToB2(anchorB);
    definition.bodyA = GetOwnBody();
    definition.bodyB = GetConnectedBody();
    return definition.bodyA != nullptr && definition.bodyB != nullptr;
}

bool AnchoredJoint2D::GetScaledAnchors(Vector2f& anchorA, Vector2f& anchorB) const
{
    const Vector2f scaleA = LossyScale2D(GetGameObject());
    anchorA = Vector2f(m_Anchor.x * scaleA.x, m_Anchor.y * scaleA.y);
    Vector2f scaleB(1, 1);
    if (Rigidbody2D* connected = GetConnectedRigidbody())
        scaleB = LossyScale2D(connected->GetGameObject());
    anchorB = Vector2f(m_ConnectedAnchor.x * scaleB.x, m_ConnectedAnchor.y * scaleB.y);
    // The library would carry a value it cannot use into the step (and abort there).
    return IsFiniteVector2(anchorA) && IsFiniteVector2(anchorB) && IsWithinShapeRange2D(anchorA) &&
           IsWithinShapeRange2D(anchorB);
}

// ---- HingeJoint2D --------------------------------------------------------------------------

template <class TransferFunction> void HingeJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_AngleLimits, "m_AngleLimits");
}

ZEMRA_IMPLEMENT_SERIALIZE(HingeJoint2D)

void HingeJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Motor.Clamp();
    m_AngleLimits.m_LowerAngle = ClampSymmetric(m_AngleLimits.m_LowerAngle);
    m_AngleLimits.m_UpperAngle = ClampSymmetric(m_AngleLimits.m_UpperAngle);
}

void HingeJoint2D::Reset()
{
    Super::Reset();
    m_UseMotor = false;
    m_Motor = JointMotor2D();
    m_UseLimits = false;
    m_AngleLimits = JointAngleLimit2D();
}

void HingeJoint2D::DestroyJoint(bool destroying)
{
    KeepReferenceAngle<b2RevoluteJoint>(GetJoint(), destroying, m_ReferenceAngle, m_ReferenceAngleValid);
    Super::DestroyJoint(destroying);
}

void HingeJoint2D::Create()
{
    b2RevoluteJointDef definition;
    if (!BeginDefinition(definition))
        return;
    JointMotor2D motor = m_Motor;
    motor.Clamp();
    definition.enableMotor = m_UseMotor;
    definition.motorSpeed = motor.m_MotorSpeed * kDegreesToRadians2D;
    definition.maxMotorTorque = motor.m_MaximumMotorForce;
    const auto [lower, upper] = Ordered(ClampSymmetric(m_AngleLimits.m_LowerAngle) * kDegreesToRadians2D,
                                        ClampSymmetric(m_AngleLimits.m_UpperAngle) * kDegreesToRadians2D);
    definition.enableLimit = m_UseLimits;
    definition.lowerAngle = lower;
    definition.upperAngle = upper;
    definition.referenceAngle = CreationReferenceAngle(definition, m_ReferenceAngle, m_ReferenceAngleValid);
    CreateJoint(definition);
}

// ---- SliderJoint2D -------------------------------------------------------------------------

template <class TransferFunction> void SliderJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Angle, "m_Angle");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_TranslationLimits, "m_TranslationLimits");
}

ZEMRA_IMPLEMENT_SERIALIZE(SliderJoint2D)

void SliderJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Angle = ClampSymmetric(m_Angle);
    m_Motor.Clamp();
    m_TranslationLimits.m_LowerTranslation = ClampSymmetric(m_TranslationLimits.m_LowerTranslation);
    m_TranslationLimits.m_UpperTranslation = ClampValue2D(
        m_TranslationLimits.m_UpperTranslation, m_TranslationLimits.m_LowerTranslation, kMaxJointValue);
}

void SliderJoint2D::Reset()
{
    Super::Reset();
    m_Angle = 0.0f;
    m_UseMotor = false;
    m_Motor = JointMotor2D();
    m_UseLimits = false;
    m_TranslationLimits = JointTranslationLimits2D();
}

void SliderJoint2D::DestroyJoint(bool destroying)
{
    KeepReferenceAngle<b2PrismaticJoint>(GetJoint(), destroying, m_ReferenceAngle, m_ReferenceAngleValid);
    Super::DestroyJoint(destroying);
}

void SliderJoint2D::Create()
{
    b2PrismaticJointDef definition;
    if (!BeginDefinition(definition))
        return;
    const float angle = ClampSymmetric(m_Angle) * kDegreesToRadians2D;
    definition.localAxisA.Set(std::cos(angle), std::sin(angle));
    JointMotor2D motor = m_Motor;
    motor.Clamp();
    definition.enableMotor = m_UseMotor;
    definition.motorSpeed = motor.m_MotorSpeed * kDegreesToRadians2D;
    definition.maxMotorForce = motor.m_MaximumMotorForce;
    const auto [lower, upper] = Ordered(ClampSymmetric(m_TranslationLimits.m_LowerTranslation),
                                        ClampSymmetric(m_TranslationLimits.m_UpperTranslation));
    definition.enableLimit = m_UseLimits;
    definition.lowerTranslation = lower;
    definition.upperTranslation = upper;
    definition.referenceAngle = CreationReferenceAngle(definition, m_ReferenceAngle, m_ReferenceAngleValid);
    CreateJoint(definition);
}

// ---- DistanceJoint2D -----------------------------------------------------------------------

template <class TransferFunction> void DistanceJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_MaxDistanceOnly, "m_MaxDistanceOnly");
    transfer.Align();
}

ZEMRA_IMPLEMENT_SERIALIZE(DistanceJoint2D)

void DistanceJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Distance = ClampValue2D(m_Distance, kMinJointDistance, kMaxJointValue);
}

void DistanceJoint2D::Reset()
{
    Super::Reset();
    m_Distance = 1.0f;
    m_MaxDistanceOnly = false;
}

void DistanceJoint2D::Create()
{
    b2DistanceJointDef definition;
    if (!BeginDefinition(definition))
        return;
    // Box2D 2.4 has no rope joint: a distance joint without a spring keeps its length between
    // the minimum and the maximum, so a rope is (0, distance) and a rod (distance, distance).
    const float distance = ClampValue2D(m_Distance, kMinJointDistance, kMaxJointValue);
    definition.length = distance;
    definition.minLength = m_MaxDistanceOnly ? 0.0f : distance;
    definition.maxLength = distance;
    CreateJoint(definition);
}

// ---- SpringJoint2D -------------------------------------------------------------------------

template <class TransferFunction> void SpringJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_DampingRatio, "m_DampingRatio");
    transfer.Transfer(m_Frequency, "m_Frequency");
}

ZEMRA_IMPLEMENT_SERIALIZE(SpringJoint2D)

void SpringJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Distance = ClampValue2D(m_Distance, kMinJointDistance, kMaxJointValue);
    m_DampingRatio = ClampValue2D(m_DampingRatio, 0.0f, 1.0f);
    m_Frequency = ClampValue2D(m_Frequency, 0.0f, kMaxJointValue);
}

void SpringJoint2D::Reset()
{
    Super::Reset();
    m_Distance = 1.0f;
    m_DampingRatio = 0.0f;
    m_Frequency = 1.0f;
}

void SpringJoint2D::Create()
{
    b2DistanceJointDef definition;
    if (!BeginDefinition(definition))
        return;
    definition.length = ClampValue2D(m_Distance, kMinJointDistance, kMaxJointValue);
    // Box2D 2.4 takes stiffness and damping, made here from the frequency and damping ratio
    // with the bodies' masses at creation; frequency 0 is a rigid rod, as before.
    const float frequency = ClampValue2D(m_Frequency, 0.0f, kMaxJointValue);
    if (frequency > 0.0f)
    {
        b2LinearStiffness(definition.stiffness, definition.damping, frequency,
                          ClampValue2D(m_DampingRatio, 0.0f, 1.0f), definition.bodyA, definition.bodyB);
        definition.minLength = 0.0f;
    }
    else
    {
        definition.minLength = definition.length;
        definition.maxLength = definition.length;
    }
    CreateJoint(definition);
}

// ---- WheelJoint2D --------------------------------------------------------------------------

template <class TransferFunction> void WheelJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Suspension, "m_Suspension");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
}

ZEMRA_IMPLEMENT_SERIALIZE(WheelJoint2D)

void WheelJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Suspension.m_DampingRatio = ClampValue2D(m_Suspension.m_DampingRatio, 0.0f, 1.0f);
    m_Suspension.m_Frequency = ClampValue2D(m_Suspension.m_Frequency, 0.0f, kMaxJointValue);
    m_Suspension.m_Angle = ClampSymmetric(m_Suspension.m_Angle);
    m_Motor.Clamp();
}

void WheelJoint2D::Reset()
{
    Super::Reset();
    m_Suspension = JointSuspension2D();
    m_UseMotor = false;
    m_Motor = JointMotor2D();
}

void WheelJoint2D::Create()
{
    b2WheelJointDef definition;
    if (GetConnectedRigidbodyInstanceID() == 0 || !BeginDefinition(definition))
        return;
    const float angle = ClampSymmetric(m_Suspension.m_Angle) / 360.0f * 2.0f * 3.1415927f;
    definition.localAxisA.Set(std::cos(angle), std::sin(angle));
    JointMotor2D motor = m_Motor;
    motor.Clamp();
    definition.enableMotor = m_UseMotor;
    definition.motorSpeed = motor.m_MotorSpeed * kDegreesToRadians2D;
    definition.maxMotorTorque = motor.m_MaximumMotorForce;
    // Box2D 2.4 takes the suspension as stiffness and damping (see SpringJoint2D::Create).
    b2LinearStiffness(definition.stiffness, definition.damping,
                      ClampValue2D(m_Suspension.m_Frequency, 0.0f, kMaxJointValue),
                      ClampValue2D(m_Suspension.m_DampingRatio, 0.0f, 1.0f), definition.bodyA,
                      definition.bodyB);
    CreateJoint(definition);
}
} // namespace Zemra
