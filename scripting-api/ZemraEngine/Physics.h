#pragma once
// 3D physics as game and toolkit code see it: bodies, colliders and their materials, ray
// casts into the world (the toolkit's touch tests) and what collision messages carry.
// A null or destroyed component raises NullReferenceException.

#include "scripting-api/ZemraEngine/Geometry.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Quaternion.h"
#include "scripting-api/ZemraEngine/Vectors.h"

#include <cstdint>
#include <limits>

namespace ZemraEngine
{
class Rigidbody;

// Friction and bounciness of colliders (an asset).
class PhysicMaterial : public Object
{
    ZRT_CLASS(PhysicMaterial, Object)
};

class Rigidbody : public Component
{
    ZRT_CLASS(Rigidbody, Component)
public:
    void set_velocity(const Vector3& value);
    void set_mass(float value);
    void set_useGravity(bool value);
    // A kinematic body is moved by its transform, not by forces.
    void set_isKinematic(bool value);
    Quaternion rotation();
    // Turns the body to the rotation (a kinematic one during the next step).
    void MoveRotation(const Quaternion& rotation);
    void Sleep();
    void WakeUp();
};

class Collider : public Component
{
    ZRT_CLASS(Collider, Component)
public:
    // A disabled collider takes no part in collisions and ray casts.
    [[nodiscard]] bool enabled();
    void set_enabled(bool value);
    // The body the collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody();
    // Triggers report overlaps (OnTriggerEnter ...) instead of colliding.
    void set_isTrigger(bool value);
};

class BoxCollider : public Collider
{
    ZRT_CLASS(BoxCollider, Collider)
public:
    // In the game object's local space, scaled with it.
    Vector3 center();
    void set_center(const Vector3& value);
    // The full size along the local axes, before the object's scale.
    void set_size(const Vector3& value);
};

// One hit of a ray cast.
struct RaycastHit
{
    ZRT_STRUCT(RaycastHit)
    Vector3 m_Point;
    Vector3 m_Normal;
    int32_t m_FaceID = 0;
    float m_Distance = 0.0f;
    Vector2 m_UV;
    Collider* m_Collider = nullptr;

    // The impact point and the surface normal there, in world space.
    Vector3 point() const { return m_Point; }
    Vector3 normal() const { return m_Normal; }
    // From the ray's origin.
    float distance() const { return m_Distance; }
    // The triangle of a mesh that was hit, and the impact's barycentric coordinates in it.
    int32_t triangleIndex() const { return m_FaceID; }
    Vector3 barycentricCoordinate() const { return Vector3(1.0f - (m_UV.y + m_UV.x), m_UV.x, m_UV.y); }
    Collider* collider() const { return m_Collider; }
    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

// A point where two colliders touch, seen from the receiver of the collision message.
struct ContactPoint
{
    ZRT_STRUCT(ContactPoint)
    Vector3 m_Point;
    Vector3 m_Normal;
    Collider* m_ThisCollider = nullptr;
    Collider* m_OtherCollider = nullptr;

    Vector3 point() const { return m_Point; }
    // Points away from the other collider.
    Vector3 normal() const { return m_Normal; }
    Collider* thisCollider() const { return m_ThisCollider; }
    Collider* otherCollider() const { return m_OtherCollider; }
};

// What OnCollisionEnter, OnCollisionStay and OnCollisionExit receive: the other side.
class Collision : public zrt::Object
{
    ZRT_CLASS(Collision, zrt::Object)
public:
    Vector3 m_RelativeVelocity;
    Rigidbody* m_Rigidbody = nullptr;
    Collider* m_Collider = nullptr;
    zrt::Array<ContactPoint>* m_Contacts = nullptr;

    // The other side's velocity relative to the receiver.
    Vector3 relativeVelocity() const { return m_RelativeVelocity; }
    // The other side's body (null for a static collider) and collider.
    Rigidbody* rigidbody() const { return m_Rigidbody; }
    Collider* collider() const { return m_Collider; }
    Transform* transform() const;
    GameObject* gameObject() const;
    zrt::Array<ContactPoint>* contacts() const { return m_Contacts; }
};

// A collider that moves its game object as an upright capsule, sliding along what it touches.
class CharacterController : public Collider
{
    ZRT_CLASS(CharacterController, Collider)
};

// What OnControllerColliderHit receives: one shape a character controller's move touched.
class ControllerColliderHit : public zrt::Object
{
    ZRT_CLASS(ControllerColliderHit, zrt::Object)
public:
    CharacterController* m_Controller = nullptr;
    Collider* m_Collider = nullptr;
    Vector3 m_Point;
    Vector3 m_Normal;
    Vector3 m_MoveDirection;
    float m_MoveLength = 0.0f;
    int32_t m_Push = 0;

    CharacterController* controller() const { return m_Controller; }
    Collider* collider() const { return m_Collider; }
    Rigidbody* rigidbody() const { return m_Collider != nullptr ? m_Collider->attachedRigidbody() : nullptr; }
    GameObject* gameObject() const { return m_Collider != nullptr ? m_Collider->gameObject() : nullptr; }
    Transform* transform() const { return m_Collider != nullptr ? m_Collider->transform() : nullptr; }
    // The touch point and the surface normal there, in world space.
    Vector3 point() const { return m_Point; }
    Vector3 normal() const { return m_Normal; }
    // The direction and length of the move that made the touch.
    Vector3 moveDirection() const { return m_MoveDirection; }
    float moveLength() const { return m_MoveLength; }
};

// Queries of the 3D physics world.
class Physics
{
public:
    static constexpr int32_t kIgnoreRaycastLayer = 1 << 2;
    static constexpr int32_t kDefaultRaycastLayers = ~kIgnoreRaycastLayer;
    static constexpr int32_t kAllLayers = -1;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest collider the ray meets within the distance on the layers of the mask.
    // A direction of length 1e-5 or less meets nothing.
    [[nodiscard]] static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hitInfo,
                                      float distance = kInfinity, int32_t layerMask = kDefaultRaycastLayers);
    [[nodiscard]] static bool Raycast(const Vector3& origin, const Vector3& direction,
                                      float distance = kInfinity, int32_t layerMask = kDefaultRaycastLayers);
    [[nodiscard]] static bool Raycast(const Ray& ray, RaycastHit& hitInfo, float distance = kInfinity,
                                      int32_t layerMask = kDefaultRaycastLayers);
    // Every collider the ray meets, in no particular order (never null).
    static zrt::Array<RaycastHit>* RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float distance = kInfinity,
                                              int32_t layerMask = kDefaultRaycastLayers);
    static zrt::Array<RaycastHit>* RaycastAll(const Ray& ray, float distance = kInfinity,
                                              int32_t layerMask = kDefaultRaycastLayers);
};

void RegisterPhysicsClasses();
} // namespace ZemraEngine
