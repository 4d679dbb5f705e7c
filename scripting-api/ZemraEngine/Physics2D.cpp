#include "scripting-api/ZemraEngine/Physics2D.h"

#include "scripting-api/ZemraEngine/EngineCall.h"

namespace ZemraEngine
{
ZRT_BEGIN_STRUCT(RaycastHit2D, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Centroid);
    ZRT_FIELD(m_Point);
    ZRT_FIELD(m_Normal);
    ZRT_FIELD(m_Distance);
    ZRT_FIELD(m_Fraction);
    ZRT_FIELD(m_Collider);
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(ContactPoint2D, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Point);
    ZRT_FIELD(m_Normal);
    ZRT_FIELD(m_Collider);
    ZRT_FIELD(m_OtherCollider);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Collision2D, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Rigidbody);
    ZRT_FIELD(m_Collider);
    ZRT_FIELD(m_Contacts);
    ZRT_FIELD(m_RelativeVelocity);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Rigidbody2D, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Collider2D, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(BoxCollider2D, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(CircleCollider2D, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()

void RegisterPhysics2DClasses()
{
    zrt::RegisterClasses<RaycastHit2D, ContactPoint2D, Collision2D, Rigidbody2D, Collider2D, BoxCollider2D,
                         CircleCollider2D>();
    // The engine makes hit and contact arrays by element class: these make them typed.
    zrt::ClassOf<zrt::Array<RaycastHit2D>>();
    zrt::ClassOf<zrt::Array<ContactPoint2D>>();
    zrt::ClassOf<zrt::Array<Collider2D*>>();
}

bool Collider2D::isTrigger()
{
    return EngineCall<"Collider2D::get_isTrigger", int32_t(Collider2D*)>(this) != 0;
}

void Collider2D::set_isTrigger(bool value)
{
    EngineCall<"Collider2D::set_isTrigger", void(Collider2D*, int32_t)>(this, value ? 1 : 0);
}

Rigidbody2D* Collider2D::attachedRigidbody()
{
    return static_cast<Rigidbody2D*>(
        EngineCall<"Collider2D::get_attachedRigidbody", zrt::Object*(Collider2D*)>(this));
}

Rigidbody2D* RaycastHit2D::rigidbody() const
{
    return m_Collider != nullptr ? m_Collider->attachedRigidbody() : nullptr;
}

Transform* RaycastHit2D::transform() const
{
    if (Rigidbody2D* body = rigidbody())
        return body->transform();
    return m_Collider != nullptr ? m_Collider->transform() : nullptr;
}

Vector2 BoxCollider2D::size()
{
    Vector2 value;
    EngineCall<"BoxCollider2D::INTERNAL_get_size", void(BoxCollider2D*, Vector2*)>(this, &value);
    return value;
}

void BoxCollider2D::set_size(const Vector2& value)
{
    EngineCall<"BoxCollider2D::INTERNAL_set_size", void(BoxCollider2D*, const Vector2*)>(this, &value);
}

Vector2 BoxCollider2D::center()
{
    Vector2 value;
    EngineCall<"BoxCollider2D::INTERNAL_get_center", void(BoxCollider2D*, Vector2*)>(this, &value);
    return value;
}

void BoxCollider2D::set_center(const Vector2& value)
{
    EngineCall<"BoxCollider2D::INTERNAL_set_center", void(BoxCollider2D*, const Vector2*)>(this, &value);
}

RaycastHit2D Physics2D::Raycast(const Vector2& origin, const Vector2& direction, float distance,
                                int32_t layerMask, float minDepth, float maxDepth)
{
    RaycastHit2D hit;
    EngineCall<"Physics2D::INTERNAL_CALL_Internal_Raycast",
               void(const Vector2*, const Vector2*, float, int32_t, float, float, RaycastHit2D*)>(
        &origin, &direction, distance, layerMask, minDepth, maxDepth, &hit);
    return hit;
}

zrt::Array<RaycastHit2D>* Physics2D::RaycastAll(const Vector2& origin, const Vector2& direction,
                                                float distance, int32_t layerMask, float minDepth,
                                                float maxDepth)
{
    return static_cast<zrt::Array<RaycastHit2D>*>(
        EngineCall<"Physics2D::INTERNAL_CALL_RaycastAll",
                   zrt::ArrayBase*(const Vector2*, const Vector2*, float, int32_t, float, float)>(
            &origin, &direction, distance, layerMask, minDepth, maxDepth));
}

int32_t Physics2D::GetRayIntersectionNonAlloc(const Ray& ray, zrt::Array<RaycastHit2D>* results,
                                              float distance, int32_t layerMask)
{
    return EngineCall<"Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc",
                      int32_t(const Ray*, zrt::ArrayBase*, float, int32_t)>(&ray, results, distance,
                                                                            layerMask);
}

Collider2D* Physics2D::OverlapPoint(const Vector2& point, int32_t layerMask, float minDepth, float maxDepth)
{
    return static_cast<Collider2D*>(EngineCall<"Physics2D::INTERNAL_CALL_OverlapPoint",
                                               zrt::Object*(const Vector2*, int32_t, float, float)>(
        &point, layerMask, minDepth, maxDepth));
}

zrt::Array<Collider2D*>* Physics2D::OverlapPointAll(const Vector2& point, int32_t layerMask, float minDepth,
                                                    float maxDepth)
{
    return static_cast<zrt::Array<Collider2D*>*>(
        EngineCall<"Physics2D::INTERNAL_CALL_OverlapPointAll",
                   zrt::ArrayBase*(const Vector2*, int32_t, float, float)>(&point, layerMask, minDepth,
                                                                           maxDepth));
}
} // namespace ZemraEngine
