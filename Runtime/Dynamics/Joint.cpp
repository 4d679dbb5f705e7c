#include "Runtime/Dynamics/Joint.h"

#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Particles/Pipeline.h"
#include "Runtime/Serialize/Transfers.h"
#include "platform/physics-kit/PhysicsKit.h"

#include <limits>
#include <utility>

namespace Zemra
{
namespace
{
constexpr float kLargestFloat = 3.4028235e38f;

float KitBreakingLimit(float limit)
{
    return limit == std::numeric_limits<float>::infinity() ? kLargestFloat : limit;
}
} // namespace

float JointDegreesToRadians(float degrees)
{
    return degrees * 6.2831855f / 360.0f;
}

PhysicsKit::JointLimitSoftDesc AngularLimitForKit(const SoftJointLimit& limit)
{
    return {JointDegreesToRadians(limit.limit), limit.bounciness, limit.spring, limit.damper};
}

void SetKitTwistLimits(PhysicsKit::D6JointDesc& desc, const SoftJointLimit& low, const SoftJointLimit& high)
{
    desc.twistLimit.low = AngularLimitForKit(low);
    desc.twistLimit.high = AngularLimitForKit(high);
    if (desc.twistLimit.low.value > desc.twistLimit.high.value)
        std::swap(desc.twistLimit.low, desc.twistLimit.high);
}

template <class TransferFunction> void JointMotor::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(targetVelocity, "targetVelocity", kSimpleEditorMask);
    transfer.Transfer(force, "force");
    transfer.Transfer(freeSpin, "freeSpin", kNotEditableMask);
}

template <class TransferFunction> void JointLimits::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(min, "min", kSimpleEditorMask);
    transfer.Transfer(max, "max", kSimpleEditorMask);
    transfer.Transfer(minBounce, "minBounce", kSimpleEditorMask);
    transfer.Transfer(maxBounce, "maxBounce", kSimpleEditorMask);
}

template <class TransferFunction> void SoftJointLimit::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(limit, "limit", kSimpleEditorMask);
    transfer.Transfer(bounciness, "bounciness", kSimpleEditorMask);
    transfer.Transfer(spring, "spring", kSimpleEditorMask);
    transfer.Transfer(damper, "damper", kSimpleEditorMask);
}

template <class TransferFunction> void JointDrive::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(mode, "mode", kSimpleEditorMask);
    transfer.Transfer(positionSpring, "positionSpring", kSimpleEditorMask);
    transfer.Transfer(positionDamper, "positionDamper", kSimpleEditorMask);
    transfer.Transfer(maximumForce, "maximumForce", kSimpleEditorMask);
}

template <class TransferFunction> void Joint::TransferConnectedBody(TransferFunction& transfer)
{
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", kSimpleEditorMask);
}

template <class TransferFunction> void Joint::TransferFrame(TransferFunction& transfer, bool withAxis)
{
    transfer.Transfer(m_Anchor, "m_Anchor", kSimpleEditorMask | kVectorValueMetaFlag);
    if (withAxis)
        transfer.Transfer(m_Axis, "m_Axis", kSimpleEditorMask | kVectorValueMetaFlag);
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor", kSimpleEditorMask);
    transfer.Align();
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", kSimpleEditorMask | kVectorValueMetaFlag);
}

template <class TransferFunction> void Joint::TransferTail(TransferFunction& transfer)
{
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
    transfer.Transfer(m_EnableCollision, "m_EnableCollision");
}

#define ZEMRA_JOINT_TRANSFERS(TransferFunction)                                                              \
    template void JointMotor::Transfer<TransferFunction>(TransferFunction&);                                 \
    template void JointLimits::Transfer<TransferFunction>(TransferFunction&);                                \
    template void SoftJointLimit::Transfer<TransferFunction>(TransferFunction&);                             \
    template void JointDrive::Transfer<TransferFunction>(TransferFunction&);                                 \
    template void Joint::TransferConnectedBody<TransferFunction>(TransferFunction&);                         \
    template void Joint::TransferFrame<TransferFunction>(TransferFunction&, bool);                           \
    template void Joint::TransferTail<TransferFunction>(TransferFunction&);
ZEMRA_JOINT_TRANSFERS(WriteTransfer)
ZEMRA_JOINT_TRANSFERS(ReadTransfer)
ZEMRA_JOINT_TRANSFERS(RemapTransfer)
ZEMRA_JOINT_TRANSFERS(TypeTreeTransfer)
#undef ZEMRA_JOINT_TRANSFERS

Joint::Joint(MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode), m_Joint(nullptr), m_AutoConfigureConnectedAnchor(true),
      m_Axis(1.0f, 0.0f, 0.0f), m_FrameSet(false), m_BreakForce(std::numeric_limits<float>::infinity()),
      m_BreakTorque(std::numeric_limits<float>::infinity()), m_EnableCollision(false)
{
}

Joint::~Joint()
{
    ReleaseKitJoint();
}

void Joint::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    if (IsActive())
        Create();
    else
        ReleaseKitJoint();
}

void Joint::CheckConsistency()
{
    Super::CheckConsistency();
    Rigidbody* body = m_ConnectedBody;
    if (body != nullptr && body->GetGameObjectPtr() != nullptr &&
        body->GetGameObjectPtr() == GetGameObjectPtr())
        m_ConnectedBody = nullptr;
}

void Joint::Reset()
{
    Super::Reset();
    m_Anchor = Vector3f(0.0f, 0.0f, 0.0f);
    AABB bounds;
    if (GameObject* gameObject = GetGameObjectPtr();
        gameObject != nullptr && CalculateLocalAABB(*gameObject, bounds))
        m_Anchor.y = bounds.m_Center.y + bounds.m_Extent.y;
    m_ConnectedAnchor = Vector3f(0.0f, 0.0f, 0.0f);
    m_AutoConfigureConnectedAnchor = true;
    m_Axis = Vector3f(1.0f, 0.0f, 0.0f);
}

void Joint::Deactivate(int32_t mode)
{
    Super::Deactivate(mode);
    ReleaseKitJoint();
}

void Joint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    UpdateJointFrame(kJointFrameAxes);
}

void Joint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    UpdateJointFrame(kJointFrameAnchors);
}

void Joint::SetConnectedAnchor(const Vector3f& anchor)
{
    m_ConnectedAnchor = anchor;
    UpdateJointFrame(kJointFrameAnchors);
}

void Joint::SetAutoConfigureConnectedAnchor(bool autoConfigure)
{
    m_AutoConfigureConnectedAnchor = autoConfigure;
    UpdateJointFrame(kJointFrameAxes | kJointFrameAnchors);
}

Rigidbody* Joint::GetConnectedBody() const
{
    return m_ConnectedBody;
}

Transform* Joint::GetOwnTransform() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
}

Transform* Joint::GetActiveConnectedTransform() const
{
    Rigidbody* body = m_ConnectedBody;
    GameObject* gameObject = body != nullptr ? body->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr && gameObject->IsActive() ? gameObject->QueryTransform() : nullptr;
}

Vector3f Joint::UsableAxis(const Vector3f& axis)
{
    return SqrMagnitude(axis) < 1e-5f ? Vector3f(1.0f, 0.0f, 0.0f) : axis;
}

Vector3f Joint::WorldAnchor() const
{
    const Transform* transform = GetOwnTransform();
    return transform != nullptr ? transform->TransformPointFrom(m_Anchor) : m_Anchor;
}

void Joint::LocalFrameWithNormal(const Vector3f& secondary, Vector3f& anchor, Vector3f& axis,
                                 Vector3f& normal) const
{
    anchor = WorldAnchor();
    axis = UsableAxis(m_Axis);
    normal = secondary;
    OrthoNormalize(axis, normal);
}

void Joint::CalculateWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    anchor = WorldAnchor();
    axis = UsableAxis(m_Axis);
    normal = Cross(axis, m_Anchor);
    OrthoNormalize(axis, normal);
    if (const Transform* transform = GetOwnTransform())
    {
        axis = transform->TransformDirection(axis);
        normal = transform->TransformDirection(normal);
    }
}

Vector3f Joint::CalculateConnectedAnchor()
{
    const Transform* connected = GetActiveConnectedTransform();
    if (m_AutoConfigureConnectedAnchor)
    {
        const Vector3f world = WorldAnchor();
        if (connected == nullptr)
        {
            m_ConnectedAnchor = world;
            return world;
        }
        m_ConnectedAnchor = connected->InverseTransformPointRecursive(world);
    }
    return connected != nullptr ? connected->TransformPointFrom(m_ConnectedAnchor) : m_ConnectedAnchor;
}

void Joint::CalculateLocalFrame(PhysicsKit::JointDesc& desc, uint32_t flags)
{
    Vector3f anchor, axis, normal;
    CalculateWorldFrame(anchor, axis, normal);
    const Vector3f connectedAnchor = CalculateConnectedAnchor();
    const int own = GetOwnSide();
    const int other = 1 - own;
    // Frames are in the actors' unscaled space: position and rotation only.
    const auto writeSide = [&](int side, const Transform* transform, const Vector3f& worldAnchor)
    {
        if ((flags & kJointFrameAxes) != 0)
        {
            desc.localAxis[side] = transform != nullptr ? transform->InverseTransformDirection(axis) : axis;
            desc.localNormal[side] =
                transform != nullptr ? transform->InverseTransformDirection(normal) : normal;
        }
        if ((flags & kJointFrameAnchors) != 0)
            desc.localAnchor[side] =
                transform != nullptr
                    ? transform->InverseTransformDirection(worldAnchor - transform->GetPosition())
                    : worldAnchor;
    };
    writeSide(own, GetOwnTransform(), anchor);
    writeSide(other, GetActiveConnectedTransform(), connectedAnchor);
}

bool Joint::FillCommonDescriptor(PhysicsKit::JointDesc& desc)
{
    desc.maxForce = KitBreakingLimit(m_BreakForce);
    desc.maxTorque = KitBreakingLimit(m_BreakTorque);
    desc.userData = static_cast<Object*>(this);
    if (m_EnableCollision)
        desc.jointFlags |= PhysicsKit::kJointCollisionEnabled;
    else
        desc.jointFlags &= ~uint32_t(PhysicsKit::kJointCollisionEnabled);

    GameObject* gameObject = GetGameObjectPtr();
    auto* body = gameObject != nullptr
                     ? static_cast<Rigidbody*>(gameObject->QueryComponentDerivedFrom(ClassID(Rigidbody)))
                     : nullptr;
    if (body == nullptr)
        return false;
    body->CreateActor(true);
    body->SetActorPoseFromTransform();
    if (body->GetActor() == nullptr)
        return false;

    const int own = GetOwnSide();
    const int other = 1 - own;
    const bool ownChanged = desc.actor[own] != body->GetActor();
    desc.actor[own] = body->GetActor();

    PhysicsKit::Actor* connectedActor = nullptr;
    if (GetActiveConnectedTransform() != nullptr)
    {
        Rigidbody* connected = m_ConnectedBody;
        connected->CreateActor(true);
        connected->SetActorPoseFromTransform();
        connectedActor = connected->GetActor();
    }
    if (desc.actor[other] != connectedActor || ownChanged)
    {
        desc.actor[other] = connectedActor;
        ReleaseKitJoint();
    }
    if (!m_FrameSet || m_Joint == nullptr)
    {
        CalculateLocalFrame(desc, kJointFrameAxes | kJointFrameAnchors);
        m_FrameSet = true;
    }
    return true;
}

void Joint::ReadBackLiveJoint(PhysicsKit::JointDesc& desc) const
{
    if (m_Joint != nullptr && m_Joint->getState() == PhysicsKit::kJointSimulating)
        (void)m_Joint->saveToDesc(desc);
}

void Joint::FinishCreate(PhysicsKit::JointDesc& desc)
{
    if (!FillCommonDescriptor(desc))
    {
        ReleaseKitJoint();
        return;
    }
    if (m_Joint != nullptr)
    {
        (void)m_Joint->loadFromDesc(desc);
        return;
    }
    if (PhysicsKit::Scene* scene = GetDynamicsScene())
        m_Joint = scene->createJoint(desc);
}

void Joint::ApplyCollisionSwitch(PhysicsKit::JointDesc& desc, bool enable)
{
    if (m_Joint != nullptr)
    {
        (void)m_Joint->saveToDesc(desc);
        AfterReadBack(desc);
        if (enable)
            desc.jointFlags |= PhysicsKit::kJointCollisionEnabled;
        else
            desc.jointFlags &= ~uint32_t(PhysicsKit::kJointCollisionEnabled);
        (void)m_Joint->loadFromDesc(desc);
    }
    m_EnableCollision = enable;
}

void Joint::ApplyFrameUpdate(PhysicsKit::JointDesc& desc, uint32_t flags)
{
    if (!IsActive() || m_Joint == nullptr)
        return;
    (void)m_Joint->saveToDesc(desc);
    AfterReadBack(desc);
    CalculateLocalFrame(desc, flags);
    (void)m_Joint->loadFromDesc(desc);
}

void Joint::ReleaseKitJoint()
{
    if (m_Joint == nullptr)
        return;
    m_Joint->getScene().releaseJoint(*m_Joint);
    m_Joint = nullptr;
}
} // namespace Zemra
