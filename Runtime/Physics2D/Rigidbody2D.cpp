#include "Runtime/Physics2D/Rigidbody2D.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/AnimatorMoveBuiltinData.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Serialize/Transfers.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace Zemra
{
namespace
{
constexpr float kMinMass = 1e-4f;
constexpr float kMaxRigidbodyValue = 1e6f;

void HandleRigidbody2DTransformChanged(Object* receiver, int32_t, MessageData& data)
{
    static_cast<Rigidbody2D*>(receiver)->TransformChanged(uint32_t(data.data.intValue));
}

void HandleRigidbody2DAnimatorMove(Object* receiver, int32_t, MessageData& data)
{
    if (data.data.pointerValue != nullptr)
        static_cast<Rigidbody2D*>(receiver)->AnimatorMove(
            *static_cast<AnimatorMoveBuiltinData*>(data.data.pointerValue));
}

bool IsFiniteVector(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// v turned by the unit quaternion q.
Vector3f Rotated(const Quaternionf& q, const Vector3f& v)
{
    const Vector3f u(q.x, q.y, q.z);
    const Vector3f t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}
} // namespace

float ZAngleOfRotation(const Quaternionf& rotation)
{
    return 2.0f * std::atan2(rotation.z, rotation.w);
}

Rigidbody2D::Rigidbody2D(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

Rigidbody2D::~Rigidbody2D()
{
    DestroyBody(true);
    m_DepthNode.Unlink();
    m_InterpolationNode.Unlink();
}

void Rigidbody2D::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &HandleRigidbody2DTransformChanged,
                           kMessageParameterInt);
    RegisterMessageHandler(kClassID, kOnAnimatorMoveBuiltin, &HandleRigidbody2DAnimatorMove,
                           kMessageParameterRootMotion);
}

void Rigidbody2D::Reset()
{
    Super::Reset();
    m_Mass = 1.0f;
    m_LinearDrag = 0.0f;
    m_AngularDrag = 0.05f;
    m_GravityScale = 1.0f;
    m_FixedAngle = false;
    m_IsKinematic = false;
    m_Interpolate = 0;
    m_SleepingMode = 1;
    m_CollisionDetection = 0;
}

void Rigidbody2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Mass = ClampValue2D(m_Mass, kMinMass, kMaxRigidbodyValue);
    m_LinearDrag = ClampValue2D(m_LinearDrag, 0.0f, kMaxRigidbodyValue);
    m_AngularDrag = ClampValue2D(m_AngularDrag, 0.0f, kMaxRigidbodyValue);
    m_GravityScale = ClampValue2D(m_GravityScale, -kMaxRigidbodyValue, kMaxRigidbodyValue);
    if (m_Interpolate > 2)
        m_Interpolate = 0;
    if (m_SleepingMode > 2)
        m_SleepingMode = 1;
    if (m_CollisionDetection > 1)
        m_CollisionDetection = 0;
}

template <class TransferFunction> void Rigidbody2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_LinearDrag, "m_LinearDrag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_GravityScale, "m_GravityScale");
    transfer.Transfer(m_FixedAngle, "m_FixedAngle");
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Transfer(m_SleepingMode, "m_SleepingMode");
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    transfer.Align();
}

ZEMRA_IMPLEMENT_SERIALIZE(Rigidbody2D)

void Rigidbody2D::Create()
{
    if (m_Body != nullptr || !CanChangePhysics2DWorld())
        return;
    b2BodyDef definition;
    definition.type = m_IsKinematic ? b2_kinematicBody : b2_dynamicBody;
    definition.userData.pointer = reinterpret_cast<uintptr_t>(this);
    definition.bullet = m_CollisionDetection == 1;
    definition.linearDamping = ClampValue2D(m_LinearDrag, 0.0f, kMaxRigidbodyValue);
    definition.angularDamping = ClampValue2D(m_AngularDrag, 0.0f, kMaxRigidbodyValue);
    definition.gravityScale = ClampValue2D(m_GravityScale, -kMaxRigidbodyValue, kMaxRigidbodyValue);
    definition.fixedRotation = m_FixedAngle;
    definition.allowSleep = m_SleepingMode != 0;
    definition.awake = m_SleepingMode != 2;
    definition.enabled = true;
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActive())
    {
        Transform* transform = go->QueryTransform();
        Vector3f position;
        Quaternionf rotation;
        transform->GetPositionAndRotation(position, rotation);
        const float angle = ZAngleOfRotation(rotation);
        // A pose the library cannot take starts the body at the origin.
        if (std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(angle))
        {
            definition.position.Set(position.x, position.y);
            definition.angle = angle;
        }
        m_LastWrittenPose = Pose2D{position, rotation};
    }
    m_Body = GetPhysics2DWorld()->CreateBody(&definition);
    ApplyMassRule();
    m_PosesValid = false;
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->AddRigidbody(*this);
}

void Rigidbody2D::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActive() && m_Body == nullptr)
        Create();
    if ((mode & (kDidLoadFromDisk | kInstantiateOrCreateFromCodeAwakeFromLoad)) == 0 && m_Body != nullptr &&
        CanChangePhysics2DWorld())
    {
        SetMass(m_Mass);
        m_LinearDrag = ClampValue2D(m_LinearDrag, 0.0f, kMaxRigidbodyValue);
        m_AngularDrag = ClampValue2D(m_AngularDrag, 0.0f, kMaxRigidbodyValue);
        m_Body->SetLinearDamping(m_LinearDrag);
        if (!m_AngularVelocityOverride)
            m_Body->SetAngularDamping(m_AngularDrag);
        SetGravityScale(m_GravityScale);
        SetIsKinematic(m_IsKinematic);
        m_Body->SetFixedRotation(m_FixedAngle);
        ApplyMassRule();
        m_PosesValid = false;
        m_Body->SetBullet(m_CollisionDetection == 1);
        SetSleepingMode(m_SleepingMode);
    }
    if ((mode & kInstantiateOrCreateFromCodeAwakeFromLoad) != 0 && go != nullptr)
        RecreateCollidersBelow(nullptr);
}

void Rigidbody2D::RecreateCollidersBelow(Rigidbody2D* ignore)
{
    DynamicArrayPtr found;
    GetGameObject().CollectComponentsInChildren(false, ClassID(Collider2D), found);
    std::vector<Collider2D*> colliders;
    for (Object* object : found)
        colliders.push_back(static_cast<Collider2D*>(object));
    for (Collider2D* collider : colliders)
        if (collider->GetEnabled())
            collider->Recreate(false, ignore);
}

void Rigidbody2D::SetMass(float mass)
{
    m_Mass = ClampValue2D(mass, kMinMass, kMaxRigidbodyValue);
    ApplyMassRule();
}

void Rigidbody2D::SetGravityScale(float scale)
{
    m_GravityScale = ClampValue2D(scale, -kMaxRigidbodyValue, kMaxRigidbodyValue);
    if (m_Body == nullptr)
        return;
    m_Body->SetGravityScale(m_GravityScale);
    if (m_GravityScale != 0.0f)
        WakeBody2D(*m_Body);
}

void Rigidbody2D::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Body == nullptr || !CanChangePhysics2DWorld())
        return;
    m_Body->SetType(kinematic ? b2_kinematicBody : b2_dynamicBody);
    WakeBody2D(*m_Body);
    ApplyMassRule();
    if (!kinematic)
        return;
    if (m_AngularVelocityOverride)
        m_SavedAngularVelocity = 0.0f;
    else
    {
        m_Body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        m_Body->SetAngularVelocity(0.0f);
    }
}

void Rigidbody2D::SetSleepingMode(uint8_t mode)
{
    m_SleepingMode = mode > 2 ? 1 : mode;
    if (m_Body == nullptr)
        return;
    m_Body->SetSleepingAllowed(m_SleepingMode != 0);
    if (m_SleepingMode == 0)
        WakeBody2D(*m_Body);
}

void Rigidbody2D::SetInterpolation(RigidbodyInterpolation2D interpolation)
{
    m_Interpolate = uint8_t(interpolation) > 2 ? 0 : uint8_t(interpolation);
    // The interpolation list is rebuilt from the depth lists at the next step.
    if (m_Body != nullptr)
        if (Physics2DManager* manager = GetPhysics2DManager())
            manager->AddRigidbody(*this);
}

Vector2f Rigidbody2D::GetVelocity() const
{
    if (m_Body == nullptr)
        return Vector2f(0.0f, 0.0f);
    const b2Vec2& v = m_Body->GetLinearVelocity();
    return Vector2f(v.x, v.y);
}

float Rigidbody2D::GetAngularVelocityDegrees() const
{
    if (m_Body == nullptr)
        return 0.0f;
    return (m_AngularVelocityOverride ? m_SavedAngularVelocity : m_Body->GetAngularVelocity()) * 57.29578f;
}

void Rigidbody2D::AddForce(const Vector2f& force)
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody || !IsFiniteVector(force))
        return;
    WakeBody2D(*m_Body);
    m_Body->ApplyForceToCenter(b2Vec2(force.x, force.y), false);
}

void Rigidbody2D::MoveRotationOneStep(float angle)
{
    if (m_Body == nullptr || !std::isfinite(angle))
        return;
    const float difference = angle - m_Body->GetAngle();
    const float reduced = std::atan2(std::sin(difference), std::cos(difference));
    if (!m_AngularVelocityOverride)
        m_SavedAngularVelocity = m_Body->GetAngularVelocity();
    const TimeManager* time = GetTimeManagerPtr();
    const float step = time != nullptr ? time->GetFixedDeltaTime() : 0.0f;
    if (m_Body->GetType() != b2_staticBody && step > 0.0f && std::isfinite(reduced / step))
        m_Body->SetAngularVelocity(reduced / step);
    m_Body->SetAngularDamping(0.0f);
    m_AngularVelocityOverride = true;
}

void Rigidbody2D::AnimatorMove(AnimatorMoveBuiltinData& motion)
{
    if (m_Body == nullptr || motion.didApply || !CanChangePhysics2DWorld())
        return;
    const float angle = ZAngleOfRotation(motion.targetRotation);
    const Vector2f delta(motion.deltaPosition.x, motion.deltaPosition.y);
    // The library aborts on values that are no numbers; such a move is left to the animator.
    if (!IsFiniteVector(delta) || !std::isfinite(angle))
        return;
    if (m_IsKinematic)
        m_Body->SetTransform(m_Body->GetPosition() + b2Vec2(delta.x, delta.y), angle);
    else
    {
        // Gravity counts by the move's weight; the animation gives the velocity along the body's
        // own axes, and the vertical one shared with what gravity made of it by that weight.
        const float weight = motion.gravityWeight;
        const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
        if (m_GravityScale > 0.0f && settings != nullptr)
            AddForce(settings->m_Gravity * (-(1.0f - weight) * m_GravityScale * m_Mass));
        if (m_Body->GetType() != b2_staticBody)
        {
            const TimeManager* time = GetTimeManagerPtr();
            const Quaternionf frame = GetGameObjectPtr() != nullptr
                                          ? GetGameObject().QueryTransform()->GetRotation()
                                          : Quaternionf();
            const Quaternionf inverse = Conjugate(frame);
            const Vector3f wanted =
                Rotated(inverse, motion.deltaPosition * (time != nullptr ? time->GetInvDeltaTime() : 0.0f));
            const b2Vec2 current = m_Body->GetLinearVelocity();
            const Vector3f now = Rotated(inverse, Vector3f(current.x, current.y, 0.0f));
            const Vector3f velocity =
                Rotated(frame, Vector3f(wanted.x, weight * now.y + (1.0f - weight) * wanted.y, wanted.z));
            if (std::isfinite(velocity.x) && std::isfinite(velocity.y))
            {
                m_Body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
                if (velocity.x != 0.0f || velocity.y != 0.0f)
                    WakeBody2D(*m_Body);
            }
        }
        MoveRotationOneStep(angle);
    }
    WakeBody2D(*m_Body);
    motion.didApply = true;
}

void Rigidbody2D::RestoreAngularVelocityOverride()
{
    if (!m_AngularVelocityOverride)
        return;
    m_AngularVelocityOverride = false;
    if (m_Body == nullptr)
        return;
    if (m_Body->GetType() != b2_staticBody)
        m_Body->SetAngularVelocity(m_SavedAngularVelocity);
    m_Body->SetAngularDamping(ClampValue2D(m_AngularDrag, 0.0f, kMaxRigidbodyValue));
}

void Rigidbody2D::ApplyMassRule()
{
    if (m_Body == nullptr || !CanChangePhysics2DWorld() || m_Body->GetType() != b2_dynamicBody)
        return;
    // Every fixture counts with density 1 unless its collider is a trigger.
    float shapeMass = 0.0f;
    float shapeInertia = 0.0f;
    b2Vec2 center(0.0f, 0.0f);
    for (b2Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
    {
        auto* collider = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
        if (collider == nullptr || collider->GetIsTrigger() || fixture->IsSensor())
            continue;
        b2MassData shape;
        fixture->GetShape()->ComputeMass(&shape, 1.0f);
        shapeMass += shape.mass;
        center += shape.mass * shape.center;
        shapeInertia += shape.I;
    }
    if (shapeMass > 0.0f)
        center *= 1.0f / shapeMass;
    if (!std::isfinite(center.x) || !std::isfinite(center.y))
        center.SetZero();

    b2MassData data;
    data.mass = ClampValue2D(m_Mass, kMinMass, kMaxRigidbodyValue);
    data.center = center;
    data.I = 0.0f;
    if (!m_FixedAngle)
    {
        const float offset = b2Dot(center, center);
        float inertia = shapeInertia > 0.0f && shapeMass > 0.0f
                            ? (data.mass / shapeMass) * (shapeInertia - shapeMass * offset)
                            : 1.0f;
        if (!(inertia > 0.0f) || !std::isfinite(inertia))
            inertia = 1.0f;
        // The library takes the inertia about the body origin and asserts that it stays
        // positive after it takes the offset off again; where rounding would break that the
        // body gets no rotational inertia.
        data.I = inertia + data.mass * offset;
        if (!(data.I - data.mass * offset > 0.0f) || !std::isfinite(data.I))
            data.I = 0.0f;
    }
    m_Body->SetMassData(&data);
}

void Rigidbody2D::ResetBodyPose()
{
    if (m_Body == nullptr || !CanChangePhysics2DWorld())
        return;
    m_Body->SetTransform(b2Vec2(0.0f, 0.0f), 0.0f);
    if (m_Body->GetType() != b2_staticBody)
    {
        m_Body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        m_Body->SetAngularVelocity(0.0f);
    }
    RecreateJoints();
}

void Rigidbody2D::TransformChanged(uint32_t mask)
{
    if (m_Body == nullptr || !CanChangePhysics2DWorld())
        return;
    Physics2DManager* manager = GetPhysics2DManager();
    const bool managerWriting = manager != nullptr && !manager->GetTransformMessagesEnabled();
    if (managerWriting && (m_WrittenByPhysics || (m_Body->GetType() == b2_dynamicBody && m_Body->IsAwake())))
        return;
    if ((mask & kParentChanged) != 0 && manager != nullptr)
        manager->AddRigidbody(*this);
    if ((mask & (kPositionChanged | kRotationChanged)) != 0)
        FollowTransformPose(mask, managerWriting);
    // The joints' anchors are placed by the pose and scaled by the scale.
    if ((mask & (kPositionChanged | kRotationChanged | kScaleChanged)) != 0)
        RecreateJoints();
}

void Rigidbody2D::FollowTransformPose(uint32_t mask, bool managerWriting)
{
    Transform* transform = GetGameObject().QueryTransform();
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    bool moved = (mask & kPositionChanged) != 0;
    if (moved && m_PosesValid && m_Interpolate == uint8_t(RigidbodyInterpolation2D::Interpolate))
        moved = std::fabs(position.x - m_LastWrittenPose.position.x) >= 1e-4f ||
                std::fabs(position.y - m_LastWrittenPose.position.y) >= 1e-4f;
    m_LastWrittenPose = Pose2D{position, rotation};
    const bool rotated = (mask & kRotationChanged) != 0;
    if (!rotated && !moved)
        return;
    const b2Vec2 bodyPosition =
        (mask & kPositionChanged) != 0 ? b2Vec2(position.x, position.y) : m_Body->GetPosition();
    const float angle = rotated ? ZAngleOfRotation(rotation) : m_Body->GetAngle();
    // A pose the library cannot take puts the body at the origin, as the write-back does
    // with a body whose pose became infinite.
    if (bodyPosition.IsValid() && std::isfinite(angle))
        m_Body->SetTransform(bodyPosition, angle);
    else
        ResetBodyPose();
    WakeBody2D(*m_Body);
    m_CurrentPose = Pose2D{position, rotation};
    if (managerWriting)
        return;
    if (moved)
        m_PosesValid = false;
    if (rotated)
        RestoreAngularVelocityOverride();
}

void Rigidbody2D::Deactivate(int32_t mode)
{
    Super::Deactivate(mode);
    // Modes 2 and 3: the component or its game object is being destroyed.
    DestroyBody(mode == 2 || mode == 3);
}

std::vector<Joint2D*> Rigidbody2D::CollectJoints() const
{
    std::vector<Joint2D*> joints;
    if (m_Body == nullptr)
        return joints;
    for (b2JointEdge* edge = m_Body->GetJointList(); edge != nullptr; edge = edge->next)
        if (auto* joint = reinterpret_cast<Joint2D*>(edge->joint->GetUserData().pointer))
            joints.push_back(joint);
    return joints;
}

void Rigidbody2D::RecreateJoints()
{
    if (!CanChangePhysics2DWorld())
        return;
    for (Joint2D* joint : CollectJoints())
        joint->Recreate(false);
}

void Rigidbody2D::DestroyBody(bool destroying)
{
    if (m_Body == nullptr)
        return;
    if (!CanChangePhysics2DWorld())
        return;
    std::vector<Collider2D*> colliders;
    for (b2Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
    {
        auto* collider = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
        if (collider != nullptr && std::find(colliders.begin(), colliders.end(), collider) == colliders.end())
            colliders.push_back(collider);
    }
    GameObject* go = GetGameObjectPtr();
    const bool active = go != nullptr && go->IsActive() && !go->IsDestroying();
    for (Collider2D* collider : colliders)
    {
        if (active)
            collider->Recreate(false, this);
        else
            collider->Cleanup(false);
    }
    if (CollisionListener2D* listener = GetCollisionListener2D())
        listener->RemoveRigidbody(*this);
    // The library would destroy the joints with the body behind their components' backs.
    for (Joint2D* joint : CollectJoints())
        joint->DestroyJoint(destroying);
    GetPhysics2DWorld()->DestroyBody(m_Body);
    m_Body = nullptr;
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RemoveRigidbody(*this);
}

void Rigidbody2D::ForgetBody()
{
    m_Body = nullptr;
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RemoveRigidbody(*this);
}

Rigidbody2D* FindAttachedRigidbody2D(GameObject& gameObject, Rigidbody2D* ignore)
{
    for (Transform* transform = gameObject.QueryTransform(); transform != nullptr;
         transform = transform->GetParent())
    {
        GameObject* go = transform->GetGameObjectPtr();
        if (go == nullptr || !go->IsActive())
            continue;
        auto* body = static_cast<Rigidbody2D*>(go->QueryComponentByExactClassId(ClassID(Rigidbody2D)));
        if (body != nullptr && body != ignore)
            return body;
    }
    return nullptr;
}
} // namespace Zemra
