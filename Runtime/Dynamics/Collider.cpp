#include "Runtime/Dynamics/Collider.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Particles/Pipeline.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Log.h"
#include "platform/physics-kit/PhysicsKit.h"

#include <algorithm>
#include <cmath>

namespace Zemra
{
namespace
{
constexpr const char* kIllegalParameters =
    "This collider has some illegal parameters. Choose 'Reset' in the component popup menu to fix it.";
constexpr const char* kCouldNotCreateActor =
    "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";

Rigidbody* BodyOfActor(const PhysicsKit::Actor& actor)
{
    return static_cast<Rigidbody*>(actor.userData);
}

Rigidbody* ActiveBodyOf(GameObject* gameObject, const Rigidbody* ignore)
{
    if (gameObject == nullptr)
        return nullptr;
    auto* body = static_cast<Rigidbody*>(gameObject->QueryComponentDerivedFrom(ClassID(Rigidbody)));
    return body != nullptr && body != ignore && gameObject->IsActive() ? body : nullptr;
}

void ColliderLayersChanged(Object* receiver, int32_t, MessageData&)
{
    auto* collider = static_cast<Collider*>(receiver);
    if (PhysicsKit::Shape* shape = collider->GetShape())
        shape->setGroup(uint16_t(collider->GetGameObject().GetLayer()));
}

void ColliderForceRecreate(Object* receiver, int32_t, MessageData&)
{
    auto* collider = static_cast<Collider*>(receiver);
    GameObject* gameObject = collider->GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActive() && collider->GetEnabled())
        collider->Create(nullptr);
}

void ColliderTransformChanged(Object* receiver, int32_t, MessageData& data)
{
    static_cast<Collider*>(receiver)->TransformChanged(uint32_t(data.data.intValue));
}
} // namespace

Collider::Collider(MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode), m_Shape(nullptr), m_IsTrigger(false), m_Enabled(true)
{
}

Collider::~Collider()
{
    Cleanup();
}

void Collider::InitializeClass()
{
    RegisterMessageHandler(ClassID(Collider), kOnLayersChanged, &ColliderLayersChanged, 0);
    RegisterMessageHandler(ClassID(Collider), kForceRecreateCollider, &ColliderForceRecreate, 0);
    RegisterMessageHandler(ClassID(Collider), kOnTransformChanged, &ColliderTransformChanged,
                           kMessageParameterInt);
}

template <class TransferFunction> void Collider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (SupportsMaterial())
        transfer.Transfer(m_Material, "m_Material", kSimpleEditorMask);
    transfer.Transfer(m_IsTrigger, "m_IsTrigger", kSimpleEditorMask);
    transfer.Transfer(m_Enabled, "m_Enabled", kHideInEditorMask | kNotEditableMask);
    transfer.Align();
}

float KitCapsuleRadius(float radius, const Vector3f& scale)
{
    return std::max(radius * std::max(std::fabs(scale.x), std::fabs(scale.z)), kMinimumColliderSize);
}

float KitCapsuleHeight(float radius, float height, const Vector3f& scale)
{
    // The radius enters the subtraction unclamped.
    const float scaledRadius = radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
    const float scaledHeight = std::max(std::fabs(height * scale.y), kMinimumColliderSize);
    return std::max(scaledHeight - 2.0f * scaledRadius, kMinimumColliderSize);
}

Vector3f Collider::GetLossyScale() const
{
    const Transform* transform = GetTransform();
    return transform != nullptr ? transform->GetWorldRotationAndScale() : Vector3f(1.0f, 1.0f, 1.0f);
}

Transform* Collider::GetTransform() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
}

bool Collider::IsActiveAndEnabled() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive() && m_Enabled;
}

// ---- Object life cycle --------------------------------------------------------------------

void Collider::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    if (!IsActiveAndEnabled())
    {
        Cleanup();
        return;
    }
    if (m_Shape != nullptr)
    {
        if (SupportsMaterial())
            SetMaterial(m_Material);
        SetIsTrigger(m_IsTrigger);
    }
    EnsureShape();
}

void Collider::Deactivate(int32_t mode)
{
    Super::Deactivate(mode);
    Cleanup();
}

void Collider::SupportedMessagesDidChange(uint32_t mask)
{
    // A body's shapes leave the report group to the body.
    if (m_Shape == nullptr || BodyOfActor(m_Shape->getActor()) != nullptr)
        return;
    m_Shape->getActor().setGroup((mask & 1u) != 0 ? 2 : (mask & 2u) != 0 ? 1 : 0);
}

void Collider::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    Cleanup();
    EnsureShape();
}

void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    if (m_Shape == nullptr)
        return;
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    const bool hitTriggers = manager == nullptr || manager->GetRaycastsHitTriggers();
    m_Shape->setFlag(PhysicsKit::kShapeTriggerEnable, trigger);
    m_Shape->setFlag(PhysicsKit::kShapeDisableRaycasting, trigger && !hitTriggers);
    UpdateAttachedRigidbodyMass();
}

AABB Collider::GetBounds() const
{
    if (m_Shape != nullptr)
    {
        PhysicsKit::Bounds3 bounds;
        m_Shape->getWorldBounds(bounds);
        return AABB((bounds.min + bounds.max) * 0.5f, (bounds.max - bounds.min) * 0.5f);
    }
    const Transform* transform = GetTransform();
    return AABB(transform != nullptr ? transform->GetPosition() : Vector3f(), Vector3f());
}

void Collider::Cleanup()
{
    if (m_Shape == nullptr)
        return;
    PhysicsKit::CCDSkeleton* skeleton = m_Shape->getCCDSkeleton();
    PhysicsKit::Actor& actor = m_Shape->getActor();
    if (BodyOfActor(actor) != nullptr)
        actor.releaseShape(*m_Shape);
    else
        actor.getScene().releaseActor(actor);
    m_Shape = nullptr;
    if (skeleton != nullptr)
        if (PhysicsKit::PhysicsSDK* sdk = GetPhysicsSDK())
            sdk->releaseCCDSkeleton(*skeleton);
}

void Collider::ReCreate()
{
    if (m_Shape == nullptr)
        return;
    Cleanup();
    Create(nullptr);
}

PhysicsKit::Shape* Collider::EnsureShape()
{
    if (m_Shape == nullptr && IsActiveAndEnabled())
        Create(nullptr);
    return m_Shape;
}

void Collider::CreateIgnoring(Rigidbody* ignore)
{
    if (IsActiveAndEnabled())
        Create(ignore);
}

Rigidbody* Collider::GetRigidbody() const
{
    return m_Shape != nullptr ? BodyOfActor(m_Shape->getActor()) : nullptr;
}

Rigidbody* Collider::FindNewAttachedRigidbody(Rigidbody* ignore) const
{
    GameObject* gameObject = GetGameObjectPtr();
    if (Rigidbody* own = ActiveBodyOf(gameObject, ignore))
        return own;
    const Transform* transform = GetTransform();
    for (const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
    {
        if (Rigidbody* body = ActiveBodyOf(parent->GetGameObjectPtr(), ignore))
            return body;
    }
    return nullptr;
}

void Collider::UpdateAttachedRigidbodyMass()
{
    if (Rigidbody* body = GetRigidbody())
        body->UpdateMassProperties();
}

void Collider::UpdateCCDSkeleton()
{
    Rigidbody* body = GetRigidbody();
    if (body == nullptr || body->GetCollisionDetectionMode() == 0)
        return;
    PhysicsKit::CCDSkeleton* old = m_Shape->getCCDSkeleton();
    m_Shape->setCCDSkeleton(CreateCCDSkeleton(0.5f));
    if (old != nullptr)
        if (PhysicsKit::PhysicsSDK* sdk = GetPhysicsSDK())
            sdk->releaseCCDSkeleton(*old);
}

PhysicsKit::CCDSkeleton* Collider::CreateSkeleton(const Vector3f* vertices, uint32_t vertexCount,
                                                  const uint32_t* triangles, uint32_t triangleCount)
{
    PhysicsKit::PhysicsSDK* sdk = GetPhysicsSDK();
    if (sdk == nullptr)
        return nullptr;
    PhysicsKit::SimpleTriangleMesh mesh;
    mesh.numVertices = vertexCount;
    mesh.numTriangles = triangleCount;
    mesh.points = vertices;
    mesh.triangles = triangles;
    return sdk->createCCDSkeleton(mesh);
}

// ---- Material -----------------------------------------------------------------------------

void Collider::SetMaterial(PPtr<PhysicMaterial> material)
{
    if (!SupportsMaterial())
        ErrorStringObject(
            std::string("Setting the Material property is not supported for Colliders of type ") +
                GetClassName() + ".",
            GetInstanceID());
    m_Material = material;
    if (m_Shape != nullptr)
        m_Shape->setMaterial(uint16_t(GetMaterialIndex()));
}

int32_t Collider::GetMaterialIndex() const
{
    const PhysicMaterial* material = m_Material;
    return material != nullptr && material->GetMaterialIndex() > 0 ? material->GetMaterialIndex() : 0;
}

// ---- Shapes and poses ---------------------------------------------------------------------

void Collider::CreateShapeOnActor(PhysicsKit::ShapeDesc& desc, bool withMaterial, Rigidbody* ignore)
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    Transform* transform = GetTransform();
    if (scene == nullptr || transform == nullptr)
        return;
    GameObject& gameObject = GetGameObject();
    if (m_IsTrigger)
    {
        desc.shapeFlags |= PhysicsKit::kShapeTriggerEnable;
        const PhysicsManager* manager = GetPhysicsManagerPtr();
        if (manager != nullptr && !manager->GetRaycastsHitTriggers())
            desc.shapeFlags |= PhysicsKit::kShapeDisableRaycasting;
    }
    Rigidbody* body = FindNewAttachedRigidbody(ignore);
    desc.userData = this;
    if (withMaterial)
        desc.materialIndex = uint16_t(GetMaterialIndex());
    desc.group = uint16_t(gameObject.GetLayer());
    if (!desc.isValid())
    {
        ErrorStringObject(kIllegalParameters, GetInstanceID());
        return;
    }
    if (body == nullptr)
    {
        PhysicsKit::ActorDesc actorDesc;
        actorDesc.shapes.push_back(&desc);
        PhysicsKit::Actor* actor = scene->createActor(actorDesc);
        if (actor == nullptr)
        {
            ErrorStringObject(kCouldNotCreateActor, GetInstanceID());
            return;
        }
        m_Shape = actor->getShapes()[0];
        UpdatePoseFromTransform();
        SupportedMessagesDidChange(gameObject.GetSupportedMessages());
        return;
    }
    if (body->GetCollisionDetectionMode() != 0)
    {
        desc.ccdSkeleton = CreateCCDSkeleton(0.5f);
        if (body->GetCollisionDetectionMode() == 2)
            desc.shapeFlags |= PhysicsKit::kShapeDynamicDynamicCCD;
    }
    body->CreateActor(true);
    PhysicsKit::Actor* actor = body->GetActor();
    Transform* bodyTransform = body->GetGameObject().QueryTransform();
    if (actor != nullptr && bodyTransform != nullptr)
    {
        PhysicsKit::Pose local;
        if (GetRelativePose(*transform, *bodyTransform, local))
        {
            desc.localPose = local;
            m_Shape = actor->createShape(desc);
        }
    }
    else
        ErrorStringObject(kCouldNotCreateActor, GetInstanceID());
    if (m_Shape == nullptr)
    {
        if (desc.ccdSkeleton != nullptr)
            GetPhysicsSDK()->releaseCCDSkeleton(*desc.ccdSkeleton);
        return;
    }
    // The body keeps its mass; its centre of mass and inertia follow the new shape.
    if (!m_IsTrigger && GetClassID() != ClassID(RaycastCollider))
        (void)actor->updateMassFromShapes(0.0f, actor->getMass());
}

bool Collider::GetRelativePose(const Transform& collider, const Transform& body, PhysicsKit::Pose& pose) const
{
    if (&collider == &body)
    {
        pose = PhysicsKit::Pose();
        return true;
    }
    return GetRelativePoseAt(collider, body, Vector3f(), pose);
}

bool Collider::GetRelativePoseAt(const Transform& collider, const Transform& body, const Vector3f& center,
                                 PhysicsKit::Pose& pose) const
{
    // The centre scales with the object, the rotation does not.
    return GetRelativePoseOfFrame(body, {collider.GetRotation(), collider.TransformPointFrom(center)}, pose);
}

bool Collider::GetRelativePoseOfFrame(const Transform& body, const PhysicsKit::Pose& frame,
                                      PhysicsKit::Pose& pose) const
{
    PhysicsKit::Pose bodyPose;
    body.GetPositionAndRotation(bodyPose.position, bodyPose.rotation);
    const PhysicsKit::Pose relative = bodyPose.inverse() * frame;
    if (!relative.isFinite())
    {
        ErrorString("Invalid parameter because it was infinity or nan.");
        return false;
    }
    pose = relative;
    return true;
}

void Collider::MoveStaticActorTo(const PhysicsKit::Pose& frame)
{
    if (m_Shape == nullptr)
        return;
    // The shape keeps its identity local pose.
    PhysicsKit::Actor& actor = m_Shape->getActor();
    actor.setGlobalPosition(frame.position);
    actor.setGlobalOrientationQuat(frame.rotation);
}

void Collider::UpdatePoseFromTransform()
{
    const Transform* transform = GetTransform();
    if (m_Shape == nullptr || transform == nullptr)
        return;
    PhysicsKit::Pose pose;
    transform->GetPositionAndRotation(pose.position, pose.rotation);
    m_Shape->setGlobalPose(pose);
}

void Collider::UpdatePoseFromTransformAt(const Vector3f& center)
{
    const Transform* transform = GetTransform();
    if (m_Shape == nullptr || transform == nullptr)
        return;
    m_Shape->setGlobalPose({transform->GetRotation(), transform->TransformPointFrom(center)});
}

void Collider::TransformChanged(uint32_t mask)
{
    if (m_Shape == nullptr || (mask & kParentChanged) == 0)
        return;
    if (FindNewAttachedRigidbody(nullptr) != GetRigidbody())
        ReCreate();
}

void Collider::StoreCenter(Vector3f& field, const Vector3f& center)
{
    field = center;
    if (m_Shape != nullptr)
        TransformChanged(kColliderCenterChanged | kPositionChanged | kRotationChanged);
}

void Collider::ShapeResized()
{
    UpdateAttachedRigidbodyMass();
    UpdateCCDSkeleton();
}

void Collider::ApplyPose()
{
    if (m_Shape == nullptr)
        return;
    Rigidbody* body = GetRigidbody();
    if (body == nullptr)
    {
        UpdatePoseFromTransform();
        return;
    }
    const Transform* transform = GetTransform();
    const Transform* bodyTransform = body->GetGameObject().QueryTransform();
    PhysicsKit::Pose local;
    if (transform != nullptr && bodyTransform != nullptr &&
        GetRelativePose(*transform, *bodyTransform, local))
        m_Shape->setLocalPose(local);
}

void Collider::ApplyTransformChange(uint32_t mask)
{
    if (m_Shape == nullptr)
        return;
    ApplyPose();
    // The shape takes its new size before the body's mass follows it.
    if ((mask & kScaleChanged) != 0)
        ScaleChanged();
    Rigidbody* body = GetRigidbody();
    if (body != nullptr && (&body->GetGameObject() != GetGameObjectPtr() ||
                            (mask & (kColliderCenterChanged | kScaleChanged)) != 0))
        UpdateAttachedRigidbodyMass();
}

ZEMRA_IMPLEMENT_SERIALIZE(Collider)

bool Collider::CalculateOwnLocalAABB(AABB& bounds) const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && CalculateLocalAABB(*gameObject, bounds);
}
} // namespace Zemra
