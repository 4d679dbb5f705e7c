#include "Runtime/Dynamics/Rigidbody.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Serialize/Transfers.h"
#include "platform/physics-kit/PhysicsKit.h"

#include <algorithm>
#include <vector>

namespace Zemra
{
namespace
{
constexpr float kMinimumMass = 1e-7f;
constexpr uint32_t kFrozenAxes = PhysicsKit::kBodyFrozen;
// Transform change bit set when a legacy animation with physics animation moved the body.
constexpr int32_t kChangedByAnimatedPhysics = 0x10;
// Meta flag of m_Constraints in the type tree.
constexpr int32_t kConstraintsMetaFlag = 0x400001;

std::vector<Collider*> CollidersOn(const PhysicsKit::Actor& actor)
{
    std::vector<Collider*> colliders;
    for (uint32_t i = 0; i < actor.getNbShapes(); ++i)
        if (auto* collider = static_cast<Collider*>(actor.getShapes()[i]->userData))
            colliders.push_back(collider);
    return colliders;
}

void RigidbodyTransformChanged(Object* receiver, int32_t, MessageData& data)
{
    static_cast<Rigidbody*>(receiver)->TransformChanged(data.data.intValue);
}

void RigidbodyApplyRootMotion(Object* receiver, int32_t, MessageData& data)
{
    if (data.data.pointerValue != nullptr)
        static_cast<Rigidbody*>(receiver)->ApplyRootMotion(
            *static_cast<AnimatorMoveBuiltinData*>(data.data.pointerValue));
}
} // namespace

Rigidbody::Rigidbody(MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode), m_OrderingNode(this), m_Actor(nullptr), m_Mass(1.0f), m_Drag(0.0f),
      m_AngularDrag(0.05f), m_InActiveScene(true), m_UseGravity(true), m_IsKinematic(false),
      m_Interpolate(kNoInterpolation), m_Constraints(0), m_CollisionDetection(0),
      m_AppliedCollisionDetection(0), m_KinematicMoved(0), m_InterpolationEntry(nullptr)
{
}

Rigidbody::~Rigidbody()
{
    ReleaseActor(false);
    RemoveInterpolationEntry();
}

void Rigidbody::InitializeClass()
{
    RegisterMessageHandler(ClassID(Rigidbody), kOnTransformChanged, &RigidbodyTransformChanged,
                           kMessageParameterInt);
    RegisterMessageHandler(ClassID(Rigidbody), kOnAnimatorMoveBuiltin, &RigidbodyApplyRootMotion,
                           kMessageParameterRootMotion);
}

template <class TransferFunction> void Rigidbody::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Mass, "m_Mass", kSimpleEditorMask);
    transfer.Transfer(m_Drag, "m_Drag", kSimpleEditorMask);
    transfer.Transfer(m_AngularDrag, "m_AngularDrag", kSimpleEditorMask);
    transfer.Transfer(m_UseGravity, "m_UseGravity", kSimpleEditorMask);
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    CheckedTransfer(transfer, m_Interpolate, "m_Interpolate", uint8_t(kNoInterpolation),
                    uint8_t(kExtrapolate));
    transfer.Align();
    transfer.Transfer(m_Constraints, "m_Constraints", kConstraintsMetaFlag);
    // Discrete, continuous or continuous dynamic.
    CheckedTransfer(transfer, m_CollisionDetection, "m_CollisionDetection", int32_t(0), int32_t(2));
}

Transform* Rigidbody::GetTransform() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
}

void Rigidbody::CheckConsistency()
{
    Super::CheckConsistency();
    m_Mass = std::max(m_Mass, kMinimumMass);
}

void Rigidbody::Reset()
{
    Super::Reset();
    m_Interpolate = kNoInterpolation;
    if (m_Actor == nullptr)
    {
        m_Mass = 1.0f;
        m_Drag = 0.0f;
        m_AngularDrag = 0.05f;
        m_Constraints = 0;
        m_IsKinematic = false;
        m_UseGravity = true;
        m_CollisionDetection = 0;
        m_AppliedCollisionDetection = 0;
        return;
    }
    SetMass(1.0f);
    SetAngularDrag(0.05f);
    SetDrag(0.0f);
    SetConstraints(0);
    SetIsKinematic(false);
    SetUseGravity(true);
    SetCollisionDetectionMode(0);
    UpdateInterpolationEntry();
}

// ---- The actor ----------------------------------------------------------------------------

void Rigidbody::CreateActor(bool active)
{
    PhysicsKit::Scene* scene = active ? GetDynamicsScene() : GetInactiveScene();
    if (scene == nullptr || (m_Actor != nullptr && m_InActiveScene == active))
        return;
    PhysicsKit::BodyDesc body;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        body.solverIterationCount = uint32_t(manager->GetSolverIterationCount());
    if (m_Actor != nullptr)
    {
        (void)m_Actor->saveBodyToDesc(body);
        ReleaseActor(true);
    }
    else
    {
        body.mass = m_Mass;
        body.linearDamping = m_Drag;
        body.angularDamping = m_AngularDrag;
        body.massSpaceInertia = Vector3f(1.0f, 1.0f, 1.0f);
        if (!m_UseGravity)
            body.flags |= PhysicsKit::kBodyDisableGravity;
        if (m_IsKinematic)
            body.flags |= PhysicsKit::kBodyKinematic;
        body.flags |= uint32_t(m_Constraints) & kFrozenAxes;
    }
    PhysicsKit::ActorDesc desc;
    desc.body = &body;
    desc.userData = this;
    m_Actor = scene->createActor(desc);
    m_InActiveScene = active;
    if (m_Actor != nullptr && active)
    {
        if (GameObject* gameObject = GetGameObjectPtr())
            SupportedMessagesDidChange(gameObject->GetSupportedMessages());
    }
    UpdateInterpolationEntry();
}

void Rigidbody::ReleaseActor(bool reattach)
{
    if (m_Actor != nullptr)
    {
        const std::vector<Collider*> colliders = CollidersOn(*m_Actor);
        for (Collider* collider : colliders)
            collider->Cleanup();
        m_Actor->getScene().releaseActor(*m_Actor);
        m_Actor = nullptr;
        if (reattach)
        {
            for (Collider* collider : colliders)
                collider->CreateIgnoring(this);
        }
        RemoveInterpolationEntry();
        m_AppliedCollisionDetection = m_CollisionDetection;
    }
    m_OrderingNode.RemoveFromList();
}

void Rigidbody::UpdateMassProperties()
{
    if (m_Actor == nullptr)
        return;
    bool solid = false;
    for (uint32_t i = 0; i < m_Actor->getNbShapes() && !solid; ++i)
    {
        const PhysicsKit::Shape& shape = *m_Actor->getShapes()[i];
        const auto* collider = static_cast<const Collider*>(shape.userData);
        solid = (shape.getFlags() & PhysicsKit::kShapeTriggerEnable) == 0 &&
                (collider == nullptr || collider->GetClassID() != ClassID(RaycastCollider));
    }
    // Solid shapes give the centre of mass and the inertia; the mass stays the body's. A
    // body whose shapes have no volume keeps the form it has without solid shapes.
    if (solid && m_Actor->updateMassFromShapes(0.0f, m_Mass))
        return;
    m_Actor->setMass(m_Mass);
    m_Actor->setCMassOffsetLocalPosition(Vector3f());
    m_Actor->setMassSpaceInertiaTensor(Vector3f(1.0f, 1.0f, 1.0f));
}

void Rigidbody::UpdateInterpolationEntry()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (m_Interpolate != kNoInterpolation && m_Actor != nullptr && m_InActiveScene && manager != nullptr)
    {
        if (m_InterpolationEntry == nullptr)
        {
            m_InterpolationEntry = new RigidbodyInterpolationEntry(this);
            manager->AddInterpolationEntry(*m_InterpolationEntry);
        }
        return;
    }
    RemoveInterpolationEntry();
}

void Rigidbody::RemoveInterpolationEntry()
{
    if (m_InterpolationEntry == nullptr)
        return;
    m_InterpolationEntry->node.RemoveFromList();
    delete m_InterpolationEntry;
    m_InterpolationEntry = nullptr;
}

void Rigidbody::MarkInterpolationMoved()
{
    if (m_InterpolationEntry != nullptr)
        m_InterpolationEntry->moved = 1;
}

// A body put somewhere new by a script (not by the write-back of a parent body, which a sleeping
// child follows asleep) goes on from there: asleep, it would hang where it was put.
void Rigidbody::WakeAfterTeleport()
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr && !manager->GetColliderTransformMessagesEnabled())
        return;
    if (m_Actor->isSleeping())
        m_Actor->wakeUp(PhysicsKit::kDefaultWakeCounter);
}

void Rigidbody::SetActorPoseFromTransform()
{
    Transform* transform = GetTransform();
    if (m_Actor == nullptr || transform == nullptr)
        return;
    PhysicsKit::Pose pose;
    transform->GetPositionAndRotation(pose.position, pose.rotation);
    m_Actor->setGlobalPose(pose);
    if (m_IsKinematic)
    {
        m_Actor->moveGlobalPose(pose);
        m_KinematicMoved = 1;
    }
}

void Rigidbody::UpdateOrdering()
{
    m_OrderingNode.RemoveFromList();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    Transform* transform = GetTransform();
    if (m_Actor != nullptr && m_InActiveScene && manager != nullptr && transform != nullptr)
        manager->InsertIntoOrdering(m_OrderingNode, transform->CountParents());
}

// ---- Object life cycle --------------------------------------------------------------------

void Rigidbody::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    GameObject* gameObject = GetGameObjectPtr();
    const bool active = gameObject != nullptr && gameObject->IsActive();
    CreateActor(active);
    if ((mode & kDidLoadFromDisk) == 0)
    {
        SetIsKinematic(m_IsKinematic);
        SetMass(m_Mass);
        SetDrag(m_Drag);
        SetAngularDrag(m_AngularDrag);
        SetUseGravity(m_UseGravity);
        SetCollisionDetectionMode(m_CollisionDetection);
        SetConstraints(m_Constraints);
    }
    UpdateInterpolationEntry();
    if (active)
        SetActorPoseFromTransform();
    if (m_Actor != nullptr && !m_IsKinematic)
        m_KinematicMoved = 0;
    if ((mode & kActivateAwakeFromLoad) != 0)
    {
        if (Transform* transform = GetTransform())
        {
            MessageData data;
            transform->BroadcastMessage(kForceRecreateCollider, data);
        }
    }
    UpdateOrdering();
}

void Rigidbody::Deactivate(int32_t mode)
{
    Super::Deactivate(mode);
    if (mode != 3)
        CreateActor(false);
    m_OrderingNode.RemoveFromList();
}

void Rigidbody::SupportedMessagesDidChange(uint32_t mask)
{
    // Report groups of the main scene: 2 hears continued touch too, 1 start and end of touch.
    if (m_Actor != nullptr)
        m_Actor->setGroup((mask & 1u) != 0 ? 2 : (mask & 2u) != 0 ? 1 : 0);
}

// ---- Settings -----------------------------------------------------------------------------

void Rigidbody::SetMass(float mass)
{
    m_Mass = mass;
    UpdateMassProperties();
}

void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag;
    if (m_Actor != nullptr)
        m_Actor->setLinearDamping(drag);
}

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    if (m_Actor != nullptr)
        m_Actor->setAngularDamping(drag);
}

void Rigidbody::SetUseGravity(bool use)
{
    m_UseGravity = use;
    if (m_Actor == nullptr)
        return;
    if (use)
    {
        m_Actor->clearBodyFlag(PhysicsKit::kBodyDisableGravity);
        m_Actor->wakeUp(PhysicsKit::kDefaultWakeCounter);
    }
    else
        m_Actor->raiseBodyFlag(PhysicsKit::kBodyDisableGravity);
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    if (m_Actor != nullptr)
    {
        if (kinematic)
            m_Actor->raiseBodyFlag(PhysicsKit::kBodyKinematic);
        else
            m_Actor->clearBodyFlag(PhysicsKit::kBodyKinematic);
    }
    m_IsKinematic = kinematic;
    UpdateInterpolationEntry();
    m_KinematicMoved = 0;
}

void Rigidbody::SetConstraints(int32_t constraints)
{
    const uint32_t frozen = uint32_t(constraints) & kFrozenAxes;
    if (m_Actor != nullptr)
    {
        // A released axis wakes the body, so that it starts moving along it.
        if ((uint32_t(m_Constraints) & ~frozen) != 0)
            m_Actor->wakeUp(PhysicsKit::kDefaultWakeCounter);
        m_Actor->clearBodyFlag(kFrozenAxes);
        if (frozen != 0)
            m_Actor->raiseBodyFlag(frozen);
    }
    m_Constraints = int32_t(frozen);
}

void Rigidbody::SetCollisionDetectionMode(int32_t mode)
{
    if (mode == m_AppliedCollisionDetection)
        return;
    m_CollisionDetection = mode;
    m_AppliedCollisionDetection = mode;
    if (m_Actor == nullptr)
        return;
    for (Collider* collider : CollidersOn(*m_Actor))
        collider->ReCreate();
}

void Rigidbody::SetInterpolation(uint8_t interpolation)
{
    m_Interpolate = interpolation;
    UpdateInterpolationEntry();
}

// ---- Motion -------------------------------------------------------------------------------

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr)
        m_Actor->setLinearVelocity(velocity);
}

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor != nullptr ? m_Actor->getLinearVelocity() : Vector3f();
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr)
        m_Actor->setAngularVelocity(velocity);
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != nullptr ? m_Actor->getAngularVelocity() : Vector3f();
}

Vector3f Rigidbody::GetPosition() const
{
    return m_Actor != nullptr ? m_Actor->getGlobalPosition() : Vector3f();
}

Quaternionf Rigidbody::GetRotation() const
{
    return m_Actor != nullptr ? m_Actor->getGlobalOrientationQuat() : Quaternionf();
}

void Rigidbody::SetPosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    if (m_IsKinematic)
    {
        m_Actor->setGlobalPosition(position);
        m_Actor->moveGlobalPosition(position);
        m_KinematicMoved = 0;
        return;
    }
    MarkInterpolationMoved();
    m_Actor->setGlobalPosition(position);
    WakeAfterTeleport();
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr)
        return;
    if (m_IsKinematic)
    {
        m_Actor->setGlobalOrientationQuat(rotation);
        m_Actor->moveGlobalOrientationQuat(rotation);
        m_KinematicMoved = 0;
        return;
    }
    MarkInterpolationMoved();
    m_Actor->setGlobalOrientationQuat(rotation);
    WakeAfterTeleport();
}

void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr)
        return;
    if (m_IsKinematic)
    {
        m_Actor->moveGlobalOrientationQuat(rotation);
        m_KinematicMoved = 0;
    }
    else
    {
        m_Actor->setGlobalOrientationQuat(rotation);
        WakeAfterTeleport();
    }
}

bool Rigidbody::IsSleeping() const
{
    return m_Actor != nullptr && m_Actor->isSleeping();
}

void Rigidbody::Sleep()
{
    if (m_Actor != nullptr)
        m_Actor->putToSleep();
}

void Rigidbody::WakeUp()
{
    if (m_Actor != nullptr)
        m_Actor->wakeUp(PhysicsKit::kDefaultWakeCounter);
}

void Rigidbody::ApplyForce(ActorForce apply, const Vector3f& amount, int32_t mode)
{
    if (m_Actor != nullptr && !m_IsKinematic)
        (m_Actor->*apply)(amount, mode, true);
}

void Rigidbody::AddForce(const Vector3f& force, int32_t mode)
{
    ApplyForce(&PhysicsKit::Actor::addForce, force, mode);
}

void Rigidbody::AddRelativeForce(const Vector3f& force, int32_t mode)
{
    ApplyForce(&PhysicsKit::Actor::addLocalForce, force, mode);
}

void Rigidbody::AddTorque(const Vector3f& torque, int32_t mode)
{
    ApplyForce(&PhysicsKit::Actor::addTorque, torque, mode);
}

void Rigidbody::AddRelativeTorque(const Vector3f& torque, int32_t mode)
{
    ApplyForce(&PhysicsKit::Actor::addLocalTorque, torque, mode);
}

// ---- Messages -----------------------------------------------------------------------------

void Rigidbody::TransformChanged(int32_t mask)
{
    if (m_Actor == nullptr)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // The physics writing poses back: an awake body already is where it is put.
    if (manager != nullptr && !manager->GetColliderTransformMessagesEnabled() && !m_IsKinematic &&
        !m_Actor->isSleeping())
        return;
    Transform* transform = GetTransform();
    if (transform == nullptr)
        return;
    PhysicsKit::Pose pose;
    transform->GetPositionAndRotation(pose.position, pose.rotation);
    const bool both =
        (mask & (kPositionChanged | kRotationChanged)) == (kPositionChanged | kRotationChanged) ||
        (mask & kScaleChanged) != 0;
    const bool rotation = both || (mask & kRotationChanged) != 0;
    const bool position = both || (mask & kPositionChanged) != 0;
    if (!rotation && !position)
        return;
    const auto teleport = [&]
    {
        if (both)
            m_Actor->setGlobalPose(pose);
        else if (rotation)
            m_Actor->setGlobalOrientationQuat(pose.rotation);
        else
            m_Actor->setGlobalPosition(pose.position);
    };
    if (m_IsKinematic)
    {
        if ((mask & kChangedByAnimatedPhysics) == 0)
            teleport();
        if (both)
            m_Actor->moveGlobalPose(pose);
        else if (rotation)
            m_Actor->moveGlobalOrientationQuat(pose.rotation);
        else
            m_Actor->moveGlobalPosition(pose.position);
        m_KinematicMoved = 1;
        return;
    }
    teleport();
    MarkInterpolationMoved();
    WakeAfterTeleport();
}

void Rigidbody::ApplyRootMotion(AnimatorMoveBuiltinData& motion)
{
    if (m_Actor == nullptr || motion.didApply)
        return;
    if (m_IsKinematic)
    {
        SetPosition(m_Actor->getGlobalPosition() + motion.deltaPosition);
        SetRotation(motion.targetRotation);
        motion.didApply = true;
        return;
    }
    const float w = motion.gravityWeight;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (!m_Actor->readBodyFlag(PhysicsKit::kBodyDisableGravity) && manager != nullptr)
        m_Actor->addForce(manager->GetGravity() * -(1.0f - w), PhysicsKit::kForce, true);
    TimeManager* time = GetTimeManagerPtr();
    const float inverseStep = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
    // In the body's frame the animation gives the horizontal velocity, and the vertical one
    // by the gravity weight.
    const PhysicsKit::Pose frame{m_Actor->getGlobalOrientationQuat(), Vector3f()};
    const PhysicsKit::Pose inverse = frame.inverse();
    const Vector3f wanted = inverse.rotate(motion.deltaPosition * inverseStep);
    const Vector3f current = inverse.rotate(m_Actor->getLinearVelocity());
    const Vector3f local(wanted.x, w * current.y + (1.0f - w) * wanted.y, wanted.z);
    m_Actor->setLinearVelocity(frame.rotate(local));
    MoveRotation(motion.targetRotation);
    motion.didApply = true;
}

ZEMRA_IMPLEMENT_SERIALIZE(Rigidbody)
} // namespace Zemra
