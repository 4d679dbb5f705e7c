#pragma once
// 2D physics as game and toolkit code use it: bodies and colliders, the queries that find
// what lies under a point or along a ray, and what the collision messages carry
// ("OnCollisionEnter2D" and its kin receive a Collision2D, "OnTriggerEnter2D" and its kin the
// other Collider2D). A null or destroyed collider raises NullReferenceException.
//
// Result orders are part of the contract: OverlapPointAll answers colliders by their
// Transform's z, smallest first (OverlapPoint the first of them), RaycastAll by fraction,
// GetRayIntersectionNonAlloc along the 3D ray.

#include "platform/script-runtime/ValueLayouts.h"
#include "scripting-api/ZemraEngine/Geometry.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Vectors.h"

#include <cmath>
#include <cstdint>

namespace ZemraEngine
{
class Collider2D;
class Rigidbody2D;

// One hit of a 2D ray. Distance along the ray; fraction of the asked distance (the distance
// itself for an infinite one).
struct RaycastHit2D
{
    ZRT_STRUCT(RaycastHit2D)
    Vector2 m_Centroid;
    Vector2 m_Point;
    Vector2 m_Normal;
    float m_Distance = 0.0f;
    float m_Fraction = 0.0f;
    Collider2D* m_Collider = nullptr;

    Vector2 centroid() const { return m_Centroid; }
    Vector2 point() const { return m_Point; }
    Vector2 normal() const { return m_Normal; }
    float distance() const { return m_Distance; }
    float fraction() const { return m_Fraction; }
    // Null when nothing was hit.
    Collider2D* collider() const { return m_Collider; }
    // The body the hit collider hangs on, or null.
    Rigidbody2D* rigidbody() const;
    // The body's transform, else the collider's; null when nothing was hit.
    Transform* transform() const;
};
static_assert(sizeof(RaycastHit2D) == sizeof(zrt::layout::RaycastHit2D) &&
              offsetof(RaycastHit2D, m_Collider) == offsetof(zrt::layout::RaycastHit2D, m_Collider));

// A point where two colliders touch; the normal points away from the other collider.
struct ContactPoint2D
{
    ZRT_STRUCT(ContactPoint2D)
    Vector2 m_Point;
    Vector2 m_Normal;
    Collider2D* m_Collider = nullptr;
    Collider2D* m_OtherCollider = nullptr;

    Vector2 point() const { return m_Point; }
    Vector2 normal() const { return m_Normal; }
    // The receiver's side's collider is otherCollider; collider is the one it touched.
    Collider2D* collider() const { return m_Collider; }
    Collider2D* otherCollider() const { return m_OtherCollider; }
};
static_assert(sizeof(ContactPoint2D) == sizeof(zrt::layout::ContactPoint2D) &&
              offsetof(ContactPoint2D, m_OtherCollider) ==
                  offsetof(zrt::layout::ContactPoint2D, m_OtherCollider));

// The parameter of the collision messages, seen from the receiver: the collider and body it
// touched, the contact points and the receiver's velocity relative to the other side's (at
// the first contact point).
class Collision2D : public zrt::Object
{
    ZRT_CLASS(Collision2D, zrt::Object)
public:
    Rigidbody2D* rigidbody() const { return m_Rigidbody; }
    Collider2D* collider() const { return m_Collider; }
    zrt::Array<ContactPoint2D>* contacts() const { return m_Contacts; }
    Vector2 relativeVelocity() const { return m_RelativeVelocity; }

    Rigidbody2D* m_Rigidbody = nullptr;
    Collider2D* m_Collider = nullptr;
    zrt::Array<ContactPoint2D>* m_Contacts = nullptr;
    Vector2 m_RelativeVelocity;
};

class Rigidbody2D : public Component
{
    ZRT_CLASS(Rigidbody2D, Component)
};

class Collider2D : public Behaviour
{
    ZRT_CLASS(Collider2D, Behaviour)
public:
    [[nodiscard]] bool isTrigger();
    void set_isTrigger(bool value);
    // The body the collider hangs on; null on the ground (no Rigidbody2D above it).
    Rigidbody2D* attachedRigidbody();
};

class BoxCollider2D : public Collider2D
{
    ZRT_CLASS(BoxCollider2D, Collider2D)
public:
    // Local units; each axis at least 0.0001.
    Vector2 size();
    void set_size(const Vector2& value);
    Vector2 center();
    void set_center(const Vector2& value);
};

class CircleCollider2D : public Collider2D
{
    ZRT_CLASS(CircleCollider2D, Collider2D)
};

// Queries against the 2D world. A layer mask has one bit per layer; a depth range limits the
// colliders to Transforms whose z lies within it (a reversed range is the same range).
class Physics2D
{
public:
    // Every layer but "Ignore Raycast" (2).
    static constexpr int32_t DefaultRaycastLayers = ~(1 << 2);
    static constexpr int32_t AllLayers = -1;

    // The nearest hit (collider null when none).
    static RaycastHit2D Raycast(const Vector2& origin, const Vector2& direction, float distance = INFINITY,
                                int32_t layerMask = DefaultRaycastLayers, float minDepth = -INFINITY,
                                float maxDepth = INFINITY);
    // Every collider along the ray once, nearest first; never null.
    static zrt::Array<RaycastHit2D>* RaycastAll(const Vector2& origin, const Vector2& direction,
                                                float distance = INFINITY,
                                                int32_t layerMask = DefaultRaycastLayers,
                                                float minDepth = -INFINITY, float maxDepth = INFINITY);
    // A 3D ray against the 2D colliders at their depths, in the ray's order; writes as many
    // hits as the array holds (a null array holds none) and answers how many it wrote.
    static int32_t GetRayIntersectionNonAlloc(const Ray& ray, zrt::Array<RaycastHit2D>* results,
                                              float distance = INFINITY,
                                              int32_t layerMask = DefaultRaycastLayers);
    // The collider holding the point with the smallest z, or null.
    static Collider2D* OverlapPoint(const Vector2& point, int32_t layerMask = DefaultRaycastLayers,
                                    float minDepth = -INFINITY, float maxDepth = INFINITY);
    // Every collider holding the point, smallest z first; never null.
    static zrt::Array<Collider2D*>* OverlapPointAll(const Vector2& point,
                                                    int32_t layerMask = DefaultRaycastLayers,
                                                    float minDepth = -INFINITY, float maxDepth = INFINITY);
};

void RegisterPhysics2DClasses();
} // namespace ZemraEngine
