#include "scripting-api/ZemraEngine/Physics.h"

#include "platform/script-runtime/ValueLayouts.h"
#include "scripting-api/ZemraEngine/EngineCall.h"

#include <cstddef>

namespace ZemraEngine
{
ZRT_BEGIN_CLASS(PhysicMaterial, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Rigidbody, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Collider, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(BoxCollider, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(RaycastHit, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Point).Private();
    ZRT_FIELD(m_Normal).Private();
    ZRT_FIELD(m_FaceID).Private();
    ZRT_FIELD(m_Distance).Private();
    ZRT_FIELD(m_UV).Private();
    ZRT_FIELD(m_Collider).Private();
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(ContactPoint, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Point).Private();
    ZRT_FIELD(m_Normal).Private();
    ZRT_FIELD(m_ThisCollider).Private();
    ZRT_FIELD(m_OtherCollider).Private();
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Collision, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_RelativeVelocity).Private();
    ZRT_FIELD(m_Rigidbody).Private();
    ZRT_FIELD(m_Collider).Private();
    ZRT_FIELD(m_Contacts).Private();
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(CharacterController, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(ControllerColliderHit, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Controller).Private();
    ZRT_FIELD(m_Collider).Private();
    ZRT_FIELD(m_Point).Private();
    ZRT_FIELD(m_Normal).Private();
    ZRT_FIELD(m_MoveDirection).Private();
    ZRT_FIELD(m_MoveLength).Private();
    ZRT_FIELD(m_Push).Private();
ZRT_END_CLASS()

// The engine writes hits, contacts and collisions straight into these.
static_assert(sizeof(RaycastHit) == sizeof(zrt::layout::RaycastHit) &&
              offsetof(RaycastHit, m_Collider) == offsetof(zrt::layout::RaycastHit, m_Collider));
static_assert(sizeof(ContactPoint) == sizeof(zrt::layout::ContactPoint) &&
              offsetof(ContactPoint, m_OtherCollider) ==
                  offsetof(zrt::layout::ContactPoint, m_OtherCollider));
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(Collision, m_RelativeVelocity) == zrt::layout::kCollisionFieldsOffset &&
              offsetof(Collision, m_Rigidbody) ==
                  zrt::layout::kCollisionFieldsOffset + offsetof(zrt::layout::CollisionFields, m_Rigidbody) &&
              offsetof(Collision, m_Collider) ==
                  zrt::layout::kCollisionFieldsOffset + offsetof(zrt::layout::CollisionFields, m_Collider) &&
              offsetof(Collision, m_Contacts) ==
                  zrt::layout::kCollisionFieldsOffset + offsetof(zrt::layout::CollisionFields, m_Contacts));
static_assert(offsetof(ControllerColliderHit, m_Controller) ==
                  zrt::layout::kControllerColliderHitFieldsOffset &&
              offsetof(ControllerColliderHit, m_Point) ==
                  zrt::layout::kControllerColliderHitFieldsOffset +
                      offsetof(zrt::layout::ControllerColliderHitFields, m_Point) &&
              offsetof(ControllerColliderHit, m_MoveLength) ==
                  zrt::layout::kControllerColliderHitFieldsOffset +
                      offsetof(zrt::layout::ControllerColliderHitFields, m_MoveLength) &&
              offsetof(ControllerColliderHit, m_Push) ==
                  zrt::layout::kControllerColliderHitFieldsOffset +
                      offsetof(zrt::layout::ControllerColliderHitFields, m_Push));
#pragma GCC diagnostic pop

void RegisterPhysicsClasses()
{
    zrt::RegisterClasses<PhysicMaterial, Rigidbody, Collider, BoxCollider, RaycastHit, ContactPoint,
                         Collision, CharacterController, ControllerColliderHit>();
    // The engine makes hit and contact arrays by element class: these make them arrays of the
    // typed view.
    zrt::ClassOf<zrt::Array<RaycastHit>>();
    zrt::ClassOf<zrt::Array<ContactPoint>>();
}

// ---- Rigidbody ----------------------------------------------------------------------------

void Rigidbody::set_velocity(const Vector3& value)
{
    EngineCall<"Rigidbody::INTERNAL_set_velocity", void(Rigidbody*, const Vector3*)>(this, &value);
}

void Rigidbody::set_mass(float value)
{
    EngineCall<"Rigidbody::set_mass", void(Rigidbody*, float)>(this, value);
}

void Rigidbody::set_useGravity(bool value)
{
    EngineCall<"Rigidbody::set_useGravity", void(Rigidbody*, int32_t)>(this, value ? 1 : 0);
}

void Rigidbody::set_isKinematic(bool value)
{
    EngineCall<"Rigidbody::set_isKinematic", void(Rigidbody*, int32_t)>(this, value ? 1 : 0);
}

Quaternion Rigidbody::rotation()
{
    Quaternion value;
    EngineCall<"Rigidbody::INTERNAL_get_rotation", void(Rigidbody*, Quaternion*)>(this, &value);
    return value;
}

void Rigidbody::MoveRotation(const Quaternion& rotation)
{
    EngineCall<"Rigidbody::INTERNAL_CALL_MoveRotation", void(Rigidbody*, const Quaternion*)>(this, &rotation);
}

void Rigidbody::Sleep()
{
    EngineCall<"Rigidbody::INTERNAL_CALL_Sleep", void(Rigidbody*)>(this);
}

void Rigidbody::WakeUp()
{
    EngineCall<"Rigidbody::INTERNAL_CALL_WakeUp", void(Rigidbody*)>(this);
}

// ---- Colliders ----------------------------------------------------------------------------

bool Collider::enabled()
{
    return EngineCall<"Collider::get_enabled", int32_t(Collider*)>(this) != 0;
}

void Collider::set_enabled(bool value)
{
    EngineCall<"Collider::set_enabled", void(Collider*, int32_t)>(this, value ? 1 : 0);
}

Rigidbody* Collider::attachedRigidbody()
{
    return static_cast<Rigidbody*>(EngineCall<"Collider::get_attachedRigidbody", Object*(Collider*)>(this));
}

void Collider::set_isTrigger(bool value)
{
    EngineCall<"Collider::set_isTrigger", void(Collider*, int32_t)>(this, value ? 1 : 0);
}

Vector3 BoxCollider::center()
{
    Vector3 value;
    EngineCall<"BoxCollider::INTERNAL_get_center", void(BoxCollider*, Vector3*)>(this, &value);
    return value;
}

void BoxCollider::set_center(const Vector3& value)
{
    EngineCall<"BoxCollider::INTERNAL_set_center", void(BoxCollider*, const Vector3*)>(this, &value);
}

void BoxCollider::set_size(const Vector3& value)
{
    EngineCall<"BoxCollider::INTERNAL_set_size", void(BoxCollider*, const Vector3*)>(this, &value);
}

// ---- Hits and collisions ------------------------------------------------------------------

Rigidbody* RaycastHit::rigidbody() const
{
    return m_Collider != nullptr ? m_Collider->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const
{
    if (Rigidbody* body = rigidbody())
        return body->transform();
    return m_Collider != nullptr ? m_Collider->transform() : nullptr;
}

Transform* Collision::transform() const
{
    if (m_Rigidbody != nullptr)
        return m_Rigidbody->transform();
    return m_Collider != nullptr ? m_Collider->transform() : nullptr;
}

GameObject* Collision::gameObject() const
{
    if (m_Rigidbody != nullptr)
        return m_Rigidbody->gameObject();
    return m_Collider != nullptr ? m_Collider->gameObject() : nullptr;
}

// ---- Physics ------------------------------------------------------------------------------

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hitInfo, float distance,
                      int32_t layerMask)
{
    return EngineCall<"Physics::INTERNAL_CALL_Internal_Raycast",
                      int32_t(const Vector3*, const Vector3*, RaycastHit*, float, int32_t)>(
               &origin, &direction, &hitInfo, distance, layerMask) != 0;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float distance, int32_t layerMask)
{
    RaycastHit hit;
    return Raycast(origin, direction, hit, distance, layerMask);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hitInfo, float distance, int32_t layerMask)
{
    return Raycast(ray.m_Origin, ray.m_Direction, hitInfo, distance, layerMask);
}

zrt::Array<RaycastHit>* Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float distance,
                                            int32_t layerMask)
{
    return static_cast<zrt::Array<RaycastHit>*>(
        EngineCall<"Physics::INTERNAL_CALL_RaycastAll",
                   zrt::ArrayBase*(const Vector3*, const Vector3*, float, int32_t)>(&origin, &direction,
                                                                                    distance, layerMask));
}

zrt::Array<RaycastHit>* Physics::RaycastAll(const Ray& ray, float distance, int32_t layerMask)
{
    return RaycastAll(ray.m_Origin, ray.m_Direction, distance, layerMask);
}
} // namespace ZemraEngine
