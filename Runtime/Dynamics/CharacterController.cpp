#include "Runtime/Dynamics/CharacterController.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/DynamicsState.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsScriptBindings.h"
#include "Runtime/GameCode/AnimatorMoveBuiltinData.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Log.h"
#include "platform/physics-kit/PhysicsKit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace Zemra
{
namespace
{
constexpr uint32_t kCollisionBelow = PhysicsKit::kCollisionDown;

// The controller manager's allocations come from the C library.
class ControllerManagerAllocator final : public PhysicsKit::UserAllocator
{
public:
    void* malloc(size_t size, const char*, int) override { return std::malloc(size); }
    void* realloc(void* memory, size_t size) override { return std::realloc(memory, size); }
    void free(void* memory) override { std::free(memory); }
};

// Collects the shapes a move touches, for controllers whose object hears of them.
class ControllerHitReport final : public PhysicsKit::UserControllerHitReport
{
public:
    int onShapeHit(const PhysicsKit::ControllerShapeHit& hit) override
    {
        auto* controller = hit.controller != nullptr
                               ? static_cast<CharacterController*>(hit.controller->getUserData())
                               : nullptr;
        GameObject* gameObject = controller != nullptr ? controller->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr || !gameObject->WillHandleMessage(kOnControllerColliderHit))
            return 0;
        ControllerHitRecord record;
        record.collider = hit.shape != nullptr ? static_cast<Collider*>(hit.shape->userData) : nullptr;
        record.point = Vector3f(float(hit.worldPos[0]), float(hit.worldPos[1]), float(hit.worldPos[2]));
        record.normal = hit.worldNormal;
        record.moveDirection = hit.dir;
        record.moveLength = hit.length;
        hits.push_back(record);
        return 0;
    }
    int onControllerHit(const PhysicsKit::ControllersHit&) override { return 0; }

    std::vector<ControllerHitRecord> hits;
};

void ToDoubles(const Vector3f& v, double out[3])
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

void CharacterControllerRootMotion(Object* receiver, int32_t, MessageData& data)
{
    if (auto* motion = static_cast<AnimatorMoveBuiltinData*>(data.data.pointerValue))
        static_cast<CharacterController*>(receiver)->ApplyRootMotion(*motion);
}
} // namespace

// The running physics area's controller manager and the report its moves fill.
struct ControllerManagerRecord
{
    ControllerManagerAllocator allocator;
    PhysicsKit::ControllerManager* manager = nullptr;
    ControllerHitReport report;
};

namespace
{
ControllerManagerRecord* Controllers()
{
    DynamicsState* area = GetDynamicsState();
    return area != nullptr ? area->controllers : nullptr;
}
} // namespace

void CreateControllerManager()
{
    DynamicsState* area = GetDynamicsState();
    if (area == nullptr || area->controllers != nullptr)
        return;
    area->controllers = new ControllerManagerRecord();
    area->controllers->manager = PhysicsKit::CreateControllerManager(&area->controllers->allocator);
}

void DestroyControllerManager()
{
    DynamicsState* area = GetDynamicsState();
    if (area == nullptr || area->controllers == nullptr)
        return;
    if (area->controllers->manager != nullptr)
        PhysicsKit::ReleaseControllerManager(*area->controllers->manager);
    delete area->controllers;
    area->controllers = nullptr;
}

CharacterController::CharacterController(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode)
{
}

CharacterController::~CharacterController()
{
    // The base destructor's clean-up would leave the kit controller behind.
    Cleanup();
}

void CharacterController::InitializeClass()
{
    RegisterMessageHandler(ClassID(CharacterController), kOnAnimatorMoveBuiltin,
                           &CharacterControllerRootMotion, kMessageParameterRootMotion);
}

template <class TransferFunction> void CharacterController::Transfer(TransferFunction& transfer)
{
    // Without the Collider block.
    Component::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Height, "m_Height", kSimpleEditorMask);
    transfer.Transfer(m_Radius, "m_Radius", kSimpleEditorMask);
    transfer.Transfer(m_SlopeLimit, "m_SlopeLimit", kSimpleEditorMask);
    transfer.Transfer(m_StepOffset, "m_StepOffset", kSimpleEditorMask);
    transfer.Transfer(m_SkinWidth, "m_SkinWidth", kSimpleEditorMask);
    transfer.Transfer(m_MinMoveDistance, "m_MinMoveDistance");
    transfer.Transfer(m_Center, "m_Center", kVectorValueMetaFlag);
}

void CharacterController::AwakeAfterLoad(int32_t mode)
{
    // A fresh kit controller on every awake.
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActive())
        Create(nullptr);
    Super::AwakeAfterLoad(mode);
}

void CharacterController::Reset()
{
    Super::Reset();
    m_MinMoveDistance = 0.0f;
    m_SkinWidth = 0.08f;
    m_SlopeLimit = 45.0f;
    m_StepOffset = 0.3f;
    m_Height = 2.0f;
    m_Radius = 0.3f;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

void CharacterController::SetIsTrigger(bool trigger)
{
    if (trigger)
        ErrorStringObject("A Character Controller cannot be a trigger.", GetInstanceID());
    ClearTriggerFlag();
}

float CharacterController::GetKitRadius() const
{
    return KitCapsuleRadius(m_Radius, GetLossyScale());
}

float CharacterController::GetKitHeight() const
{
    return KitCapsuleHeight(m_Radius, m_Height, GetLossyScale());
}

float CharacterController::GetKitSlopeLimit() const
{
    return std::max(std::cos(m_SlopeLimit / 360.0f * 2.0f * 3.1415927f), 0.0f);
}

AABB CharacterController::GetBounds() const
{
    const Transform* transform = GetTransform();
    if (GetShape() == nullptr || transform == nullptr)
        return Super::GetBounds();
    // Upright whatever the transform's rotation.
    const float extent = GetKitRadius();
    return AABB(transform->TransformPointFrom(m_Center),
                Vector3f(extent, GetKitHeight() * 0.5f + extent, extent));
}

void CharacterController::ApplyKitSizes()
{
    if (m_Controller == nullptr)
        return;
    m_Controller->setRadius(GetKitRadius());
    m_Controller->setHeight(GetKitHeight());
}

void CharacterController::SetRadius(float radius)
{
    m_Radius = radius;
    ApplyKitSizes();
}

void CharacterController::SetHeight(float height)
{
    m_Height = height;
    ApplyKitSizes();
}

void CharacterController::Create(Rigidbody*)
{
    if (m_Controller != nullptr)
        Cleanup();
    PhysicsKit::Scene* scene = GetDynamicsScene();
    const Transform* transform = GetTransform();
    ControllerManagerRecord* controllers = Controllers();
    if (controllers == nullptr || controllers->manager == nullptr || scene == nullptr || transform == nullptr)
        return;
    PhysicsKit::CapsuleControllerDesc desc;
    ToDoubles(transform->TransformPointFrom(m_Center), desc.position);
    desc.upDirection = Vector3f(0.0f, 1.0f, 0.0f);
    desc.slopeLimit = GetKitSlopeLimit();
    desc.skinWidth = m_SkinWidth;
    desc.stepOffset = m_StepOffset;
    desc.userData = this;
    desc.radius = GetKitRadius();
    desc.height = GetKitHeight();
    desc.interactionFlag = 2;
    desc.climbingMode = 1;
    desc.callback = &controllers->report;
    // The kit refuses a negative skin width or step offset: the component then has no
    // controller and no shape.
    m_Controller = controllers->manager->createController(scene, desc);
    if (m_Controller == nullptr)
    {
        ErrorStringObject(
            "The Character Controller could not be created: its skin width and step offset must "
            "not be negative.",
            GetInstanceID());
        return;
    }
    PhysicsKit::Shape* shape = m_Controller->getActor()->getShapes()[0];
    shape->userData = this;
    shape->setGroup(uint16_t(GetGameObject().GetLayer()));
    SetShapeField(shape);
    m_Controller->setCollision(m_DetectCollisions);
}

void CharacterController::Cleanup()
{
    ControllerManagerRecord* controllers = Controllers();
    if (m_Controller != nullptr && controllers != nullptr && controllers->manager != nullptr)
        controllers->manager->releaseController(*m_Controller);
    m_Controller = nullptr;
    SetShapeField(nullptr);
}

void CharacterController::ScaleChanged()
{
    ApplyKitSizes();
}

void CharacterController::TransformChanged(uint32_t mask)
{
    // Rotations and parent changes do not reach the kit.
    if (m_Controller == nullptr)
        return;
    if ((mask & kScaleChanged) != 0)
        ApplyKitSizes();
    if ((mask & kPositionChanged) != 0)
    {
        double position[3];
        ToDoubles(GetTransform()->TransformPointFrom(m_Center), position);
        (void)m_Controller->setPosition(position);
        m_VerticalSpeed = 0.0f;
    }
}

uint32_t CharacterController::Move(const Vector3f& displacement)
{
    ControllerManagerRecord* controllers = Controllers();
    if (m_Controller == nullptr || controllers == nullptr)
        return 0;
    double before[3];
    m_Controller->getPosition(before);
    m_Controller->reportSceneChanged();
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    const uint32_t groups =
        manager != nullptr ? manager->LayerCollisionRow(GetGameObject().GetLayer()) : 0xFFFFFFFFu;
    controllers->report.hits.clear();
    const uint32_t flags = m_Controller->move(displacement, groups, m_MinMoveDistance, 1.0f);
    // Taken out of the report first: a handler may move a controller again.
    std::vector<ControllerHitRecord> hits;
    hits.swap(controllers->report.hits);

    // Handlers may not destroy objects at once while the hits are delivered: the move is still
    // under way.
    const int32_t disallowImmediateDestroy = GetDisallowImmediateDestroy();
    SetDisallowImmediateDestroy(1);
    for (const ControllerHitRecord& hit : hits)
    {
        MessageData data;
        data.type = kMessageParameterScriptingObject;
        data.scriptingObject = ConvertControllerHitToScripting(*this, hit);
        SendMessage(kOnControllerColliderHit, data);
        if (m_Controller == nullptr)
        {
            // A handler took the controller away: the move ends here.
            SetDisallowImmediateDestroy(disallowImmediateDestroy);
            return flags;
        }
    }
    SetDisallowImmediateDestroy(disallowImmediateDestroy);

    m_CollisionFlags = flags;
    if ((flags & kCollisionBelow) != 0 && m_VerticalSpeed < 0.0f)
        m_VerticalSpeed = 0.0f;
    double after[3];
    m_Controller->getFilteredPosition(after);
    const Vector3f moved(float(after[0] - before[0]), float(after[1] - before[1]),
                         float(after[2] - before[2]));
    m_Velocity = moved * GetTimeManager().GetInvDeltaTime();

    // Our own move is not a move from outside.
    SetMessageHandledByClass(ClassID(CharacterController), kOnTransformChanged, false);
    GetTransform()->AlignLocalPointToWorld(Vector3f(float(after[0]), float(after[1]), float(after[2])),
                                           m_Center);
    SetMessageHandledByClass(ClassID(CharacterController), kOnTransformChanged, true);
    return flags;
}

void CharacterController::ApplyRootMotion(AnimatorMoveBuiltinData& motion)
{
    if (!GetEnabled())
        return;
    const float dt = GetTimeManager().GetDeltaTime();
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    m_VerticalSpeed += dt * (manager != nullptr ? manager->GetGravity().y : 0.0f);
    const float weight = std::clamp(motion.gravityWeight, 0.0f, 1.0f);
    Vector3f displacement = motion.deltaPosition;
    displacement.y = dt * m_VerticalSpeed * weight + motion.deltaPosition.y * (1.0f - weight);
    Move(displacement);
    GetTransform()->SetRotation(motion.targetRotation);
    motion.didApply = true;
}

ZEMRA_IMPLEMENT_SERIALIZE(CharacterController)
} // namespace Zemra
