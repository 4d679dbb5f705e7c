#pragma once
// Byte layouts of the value types that native code writes straight into script
// memory (by address, or as array elements from byte 32 of an array), and of the few
// class fields it fills in objects it makes. The script API's own types must match them
// field for field; it checks with
//   static_assert(sizeof(ZemraEngine::RaycastHit) == sizeof(zrt::layout::RaycastHit));
// Every field is 4-byte aligned except the references (8).

#include <cstddef>
#include <cstdint>

namespace zrt::layout
{
struct Vector2
{
    float x, y;
};
struct Vector3
{
    float x, y, z;
};
struct Vector4
{
    float x, y, z, w;
};
struct Rect
{
    float x, y, width, height;
};
struct Color32
{
    uint8_t r, g, b, a;
};

struct RaycastHit
{
    Vector3 m_Point;
    Vector3 m_Normal;
    int32_t m_FaceID;
    float m_Distance;
    Vector2 m_UV;
    void* m_Collider; // native collider, then replaced by its script object
};
static_assert(sizeof(RaycastHit) == 48 && offsetof(RaycastHit, m_Collider) == 40);

struct ContactPoint
{
    Vector3 m_Point;
    Vector3 m_Normal;
    void* m_ThisCollider; // script Collider objects
    void* m_OtherCollider;
};
static_assert(sizeof(ContactPoint) == 40 && offsetof(ContactPoint, m_ThisCollider) == 24);

// The fields of a Collision object (a class), from byte 16 after the object header.
struct CollisionFields
{
    Vector3 m_RelativeVelocity;
    void* m_Rigidbody; // script Rigidbody object
    void* m_Collider;  // script Collider object
    void* m_Contacts;  // ContactPoint array
};
static_assert(sizeof(CollisionFields) == 40 && offsetof(CollisionFields, m_Rigidbody) == 16 &&
              offsetof(CollisionFields, m_Contacts) == 32);
constexpr size_t kCollisionFieldsOffset = 16;

// The fields of a ControllerColliderHit object (a class), from byte 16 after the object header.
struct ControllerColliderHitFields
{
    void* m_Controller; // script CharacterController object
    void* m_Collider;   // script Collider object
    Vector3 m_Point;
    Vector3 m_Normal;
    Vector3 m_MoveDirection;
    float m_MoveLength;
    int32_t m_Push;
};
static_assert(sizeof(ControllerColliderHitFields) == 64 &&
              offsetof(ControllerColliderHitFields, m_Point) == 16 &&
              offsetof(ControllerColliderHitFields, m_MoveLength) == 52);
constexpr size_t kControllerColliderHitFieldsOffset = 16;

struct RaycastHit2D
{
    Vector2 m_Centroid;
    Vector2 m_Point;
    Vector2 m_Normal;
    float m_Distance;
    float m_Fraction;
    void* m_Collider;
};
static_assert(sizeof(RaycastHit2D) == 40 && offsetof(RaycastHit2D, m_Collider) == 32);

struct ContactPoint2D
{
    Vector2 m_Point;
    Vector2 m_Normal;
    void* m_Collider; // script objects
    void* m_OtherCollider;
};
static_assert(sizeof(ContactPoint2D) == 32 && offsetof(ContactPoint2D, m_OtherCollider) == 24);

struct UIVertex
{
    Vector3 position;
    Vector3 normal;
    Color32 color;
    Vector2 uv0;
    Vector2 uv1;
    Vector4 tangent;
};
static_assert(sizeof(UIVertex) == 60 && offsetof(UIVertex, color) == 24 && offsetof(UIVertex, uv0) == 28 &&
              offsetof(UIVertex, uv1) == 36 && offsetof(UIVertex, tangent) == 44);

struct UICharInfo
{
    Vector2 cursorPos;
    float charWidth;
};
static_assert(sizeof(UICharInfo) == 12);

struct UILineInfo
{
    int32_t startCharIdx;
    int32_t height;
};
static_assert(sizeof(UILineInfo) == 8);

struct CharacterInfo
{
    int32_t index;
    Rect uv;
    Rect vert;
    float width;
    int32_t size;
    int32_t style;
    int32_t flipped; // bool in a 4-byte slot
};
static_assert(sizeof(CharacterInfo) == 52 && offsetof(CharacterInfo, flipped) == 48);

struct AnimatorStateInfo
{
    int32_t m_Name;
    int32_t m_Path;
    float m_NormalizedTime;
    float m_Length;
    int32_t m_Tag;
    int32_t m_Loop;
};
static_assert(sizeof(AnimatorStateInfo) == 24);

struct Keyframe
{
    float time;
    float value;
    float inTangent;
    float outTangent;
};
static_assert(sizeof(Keyframe) == 16);

} // namespace zrt::layout
