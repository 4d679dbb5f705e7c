#include "Runtime/Dynamics/PhysicsScriptBindings.h"

#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "platform/physics-kit/PhysicsKit.h"
#include "platform/script-runtime/ValueLayouts.h"

#include <cmath>
#include <cstring>
#include <iterator>

namespace Zemra
{
namespace
{
static_assert(sizeof(RaycastHit) == sizeof(zrt::layout::RaycastHit) &&
                  offsetof(RaycastHit, collider) == offsetof(zrt::layout::RaycastHit, m_Collider),
              "native hits are copied into script RaycastHit arrays as one block");

// Directions this short cannot be normalised: the query answers nothing.
constexpr float kMinimumRayDirection = 1e-5f;

bool NormalizedRay(const Vector3f& origin, const Vector3f& direction, PhysicsKit::Ray& ray)
{
    const float length =
        std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (!(length > kMinimumRayDirection))
        return false;
    ray.origin = origin;
    ray.direction = Vector3f(direction.x / length, direction.y / length, direction.z / length);
    return true;
}

zrt::Object* ScriptObjectOf(Object* object)
{
    return ScriptingObjectFromNative(object);
}

// The collider field of a hit written into script memory, from native pointer to script object.
void ConvertHitCollider(zrt::layout::RaycastHit& hit)
{
    hit.m_Collider = ScriptObjectOf(static_cast<Collider*>(hit.m_Collider));
}

// ---- Physics ------------------------------------------------------------------------------

int32_t Physics_INTERNAL_CALL_Internal_Raycast(const Vector3f* origin, const Vector3f* direction,
                                               zrt::layout::RaycastHit* hitInfo, float distance,
                                               int32_t layerMask)
{
    hitInfo->m_Collider = nullptr;
    PhysicsKit::Ray ray;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (!NormalizedRay(*origin, *direction, ray) || manager == nullptr)
        return 0;
    RaycastHit hit;
    if (!manager->Raycast(ray, hit, uint32_t(layerMask), distance))
        return 0;
    std::memcpy(static_cast<void*>(hitInfo), &hit, sizeof(hit));
    ConvertHitCollider(*hitInfo);
    return 1;
}

zrt::ArrayBase* Physics_INTERNAL_CALL_RaycastAll(const Vector3f* origin, const Vector3f* direction,
                                                 float distance, int32_t layerMask)
{
    PhysicsKit::Ray ray;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (!NormalizedRay(*origin, *direction, ray) || manager == nullptr)
        return ConvertRaycastHitsToScripting({});
    return ConvertRaycastHitsToScripting(manager->RaycastAll(ray, uint32_t(layerMask), distance));
}

// ---- Rigidbody ----------------------------------------------------------------------------

Rigidbody& BodyOf(zrt::Object* self)
{
    return *ScriptingWrapperToNativeOrThrow<Rigidbody>(self);
}

void Rigidbody_INTERNAL_set_velocity(zrt::Object* self, const Vector3f* value)
{
    BodyOf(self).SetVelocity(*value);
}

void Rigidbody_set_mass(zrt::Object* self, float value)
{
    BodyOf(self).SetMass(value);
}

void Rigidbody_set_useGravity(zrt::Object* self, int32_t value)
{
    BodyOf(self).SetUseGravity(value != 0);
}

void Rigidbody_set_isKinematic(zrt::Object* self, int32_t value)
{
    BodyOf(self).SetIsKinematic(value != 0);
}

void Rigidbody_INTERNAL_get_rotation(zrt::Object* self, Quaternionf* value)
{
    *value = BodyOf(self).GetRotation();
}

void Rigidbody_INTERNAL_CALL_MoveRotation(zrt::Object* self, const Quaternionf* rotation)
{
    BodyOf(self).MoveRotation(*rotation);
}

void Rigidbody_INTERNAL_CALL_Sleep(zrt::Object* self)
{
    BodyOf(self).Sleep();
}

void Rigidbody_INTERNAL_CALL_WakeUp(zrt::Object* self)
{
    BodyOf(self).WakeUp();
}

// ---- Collider -----------------------------------------------------------------------------

Collider& ColliderOf(zrt::Object* self)
{
    return *ScriptingWrapperToNativeOrThrow<Collider>(self);
}

int32_t Collider_get_enabled(zrt::Object* self)
{
    return ColliderOf(self).GetEnabled() ? 1 : 0;
}

void Collider_set_enabled(zrt::Object* self, int32_t value)
{
    ColliderOf(self).SetEnabled(value != 0);
}

zrt::Object* Collider_get_attachedRigidbody(zrt::Object* self)
{
    return ScriptObjectOf(ColliderOf(self).GetRigidbody());
}

void Collider_set_isTrigger(zrt::Object* self, int32_t value)
{
    ColliderOf(self).SetIsTrigger(value != 0);
}

// ---- BoxCollider --------------------------------------------------------------------------

BoxCollider& BoxOf(zrt::Object* self)
{
    return *ScriptingWrapperToNativeOrThrow<BoxCollider>(self);
}

void BoxCollider_INTERNAL_get_center(zrt::Object* self, Vector3f* value)
{
    *value = BoxOf(self).GetCenter();
}

void BoxCollider_INTERNAL_set_center(zrt::Object* self, const Vector3f* value)
{
    BoxOf(self).SetCenter(*value);
}

void BoxCollider_INTERNAL_set_size(zrt::Object* self, const Vector3f* value)
{
    BoxOf(self).SetSize(*value);
}

const EngineInternalCall kPhysicsCalls[] = {
    ZEMRA_ENGINE_CALL(Physics, INTERNAL_CALL_Internal_Raycast),
    ZEMRA_ENGINE_CALL(Physics, INTERNAL_CALL_RaycastAll),
    ZEMRA_ENGINE_CALL(Rigidbody, INTERNAL_set_velocity),
    ZEMRA_ENGINE_CALL(Rigidbody, set_mass),
    ZEMRA_ENGINE_CALL(Rigidbody, set_useGravity),
    ZEMRA_ENGINE_CALL(Rigidbody, set_isKinematic),
    ZEMRA_ENGINE_CALL(Rigidbody, INTERNAL_get_rotation),
    ZEMRA_ENGINE_CALL(Rigidbody, INTERNAL_CALL_MoveRotation),
    ZEMRA_ENGINE_CALL(Rigidbody, INTERNAL_CALL_Sleep),
    ZEMRA_ENGINE_CALL(Rigidbody, INTERNAL_CALL_WakeUp),
    ZEMRA_ENGINE_CALL(Collider, get_enabled),
    ZEMRA_ENGINE_CALL(Collider, set_enabled),
    ZEMRA_ENGINE_CALL(Collider, get_attachedRigidbody),
    ZEMRA_ENGINE_CALL(Collider, set_isTrigger),
    ZEMRA_ENGINE_CALL(BoxCollider, INTERNAL_get_center),
    ZEMRA_ENGINE_CALL(BoxCollider, INTERNAL_set_center),
    ZEMRA_ENGINE_CALL(BoxCollider, INTERNAL_set_size),
};
} // namespace

zrt::ArrayBase* ConvertRaycastHitsToScripting(const std::vector<RaycastHit>& hits)
{
    ScriptingClassPtr hitClass = GetCoreScriptingClasses().raycastHit;
    if (hitClass == nullptr)
        return nullptr;
    const auto count = int32_t(hits.size());
    zrt::ArrayBase* array = Scripting::ArrayNew(hitClass, int32_t(sizeof(RaycastHit)), count);
    if (count == 0)
        return array;
    void* elements = Scripting::ArrayElementAddress(array, 0, int32_t(sizeof(RaycastHit)));
    std::memcpy(elements, hits.data(), hits.size() * sizeof(RaycastHit));
    for (int32_t i = 0; i < count; ++i)
        ConvertHitCollider(*static_cast<zrt::layout::RaycastHit*>(
            Scripting::ArrayElementAddress(array, i, sizeof(RaycastHit))));
    return array;
}

zrt::Object* ConvertCollisionToScripting(void* nativeRecord)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    if (nativeRecord == nullptr || core.collision == nullptr || core.contactPoint == nullptr)
        return nullptr;
    const auto& record = *static_cast<const CollisionRecord*>(nativeRecord);
    // The receiving side sees the other side: its body, its collider, its velocity relative
    // to the receiver, and each contact from its own collider's point of view.
    const bool toSide1 = record.sideFlag == 1;
    zrt::Object* collision = Scripting::ObjectNew(core.collision);
    auto& fields = *reinterpret_cast<zrt::layout::CollisionFields*>(reinterpret_cast<char*>(collision) +
                                                                    zrt::layout::kCollisionFieldsOffset);
    const Vector3f velocity = toSide1 ? record.relativeVelocity : -record.relativeVelocity;
    fields.m_RelativeVelocity = {velocity.x, velocity.y, velocity.z};
    fields.m_Rigidbody = ScriptObjectOf(toSide1 ? record.body0 : record.body1);
    fields.m_Collider = ScriptObjectOf(toSide1 ? record.collider0 : record.collider1);
    const auto count = int32_t(record.contacts.size());
    zrt::ArrayBase* contacts =
        Scripting::ArrayNew(core.contactPoint, int32_t(sizeof(zrt::layout::ContactPoint)), count);
    for (int32_t i = 0; i < count; ++i)
    {
        const ContactPointRecord& source = record.contacts[size_t(i)];
        auto& contact = *static_cast<zrt::layout::ContactPoint*>(
            Scripting::ArrayElementAddress(contacts, i, int32_t(sizeof(zrt::layout::ContactPoint))));
        const Vector3f normal = toSide1 ? -source.normal : source.normal;
        contact.m_Point = {source.point.x, source.point.y, source.point.z};
        contact.m_Normal = {normal.x, normal.y, normal.z};
        contact.m_ThisCollider = ScriptObjectOf(toSide1 ? source.collider1 : source.collider0);
        contact.m_OtherCollider = ScriptObjectOf(toSide1 ? source.collider0 : source.collider1);
    }
    fields.m_Contacts = contacts;
    return collision;
}

zrt::Object* ConvertControllerHitToScripting(CharacterController& controller, const ControllerHitRecord& hit)
{
    ScriptingClassPtr hitClass = GetCoreScriptingClasses().controllerColliderHit;
    if (hitClass == nullptr)
        return nullptr;
    zrt::Object* object = Scripting::ObjectNew(hitClass);
    auto& fields = *reinterpret_cast<zrt::layout::ControllerColliderHitFields*>(
        reinterpret_cast<char*>(object) + zrt::layout::kControllerColliderHitFieldsOffset);
    fields.m_Controller = ScriptObjectOf(&controller);
    fields.m_Collider = ScriptObjectOf(hit.collider);
    fields.m_Point = {hit.point.x, hit.point.y, hit.point.z};
    fields.m_Normal = {hit.normal.x, hit.normal.y, hit.normal.z};
    fields.m_MoveDirection = {hit.moveDirection.x, hit.moveDirection.y, hit.moveDirection.z};
    fields.m_MoveLength = hit.moveLength;
    fields.m_Push = 0;
    return object;
}

const EngineInternalCall* GetPhysicsInternalCalls(size_t& count)
{
    count = std::size(kPhysicsCalls);
    return kPhysicsCalls;
}

void AddPhysicsInternalCalls()
{
    AddEngineInternalCallList(kPhysicsCalls, std::size(kPhysicsCalls));
}
} // namespace Zemra
