#pragma once
// The base of the 2D shape components. A collider turns its shape into Box2D fixtures on one
// body: the nearest active Rigidbody2D's on its game object or an ancestor, else the world's
// ground body. It builds them when it becomes active and enabled, destroys them when disabled,
// deactivated or destroyed, and rebuilds them from the serialized values whenever something
// that shapes them changes (trigger flag, shape values, transform, the body it should hang on);
// no fixture is edited in place. The shapes say only how their shape is built (Create).
// Main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "base/Math/Vector2.h"
#include "base/Math/Vector3.h"

#include <cstdint>
#include <vector>

class b2Body;
class b2Fixture;
class b2Shape;
struct b2FixtureDef;

namespace Zemra
{
class Rigidbody2D;

// The rows the shapes use of the collider-to-body matrix: body-space point =
// (m00·x + m01·y + m03, m10·x + m11·y + m13).
struct ColliderToBody2D
{
    float m00 = 1, m01 = 0, m03 = 0;
    float m10 = 0, m11 = 1, m13 = 0;

    Vector2f Map(const Vector2f& p) const
    {
        return Vector2f(m00 * p.x + m01 * p.y + m03, m10 * p.x + m11 * p.y + m13);
    }
    [[nodiscard]] bool IsFinite() const;
};

class Collider2D : public Behaviour
{
    ZEMRA_DECLARE_OBJECT(Collider2D, Collider2D, Behaviour, true)
    ZEMRA_DECLARE_SERIALIZE()
public:
    Collider2D(MemoryLabel label, ObjectCreationMode mode);
    ~Collider2D() override;

    // Class start-up: "OnTransformChanged" and "OnLayersChanged".
    static void InitializeClass();

    void AwakeAfterLoad(int32_t mode) override;
    void Reset() override;
    void Deactivate(int32_t mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Each shape builds its Box2D shape(s) and calls CreateFixtures.
    virtual void Create(Rigidbody2D* /*ignoreRigidbody*/) {}

    [[nodiscard]] bool GetIsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger);
    int32_t GetMaterialInstanceID() const { return m_Material.GetInstanceID(); }
    void SetMaterial(int32_t materialInstanceID) { m_Material.SetInstanceID(materialInstanceID); }
    // The body's Rigidbody2D; null on the ground body or without fixtures.
    Rigidbody2D* GetRigidbody() const;
    // True when a fixture's shape holds the point (world units) on an active game object.
    [[nodiscard]] bool OverlapPoint(const Vector2f& point) const;
    // Takes the fixtures down (keeping the contacts when asked and enabled) and builds them
    // again when enabled on an active game object.
    void Recreate(bool keepContacts, Rigidbody2D* ignoreRigidbody);
    void Cleanup(bool keepContacts);
    const std::vector<b2Fixture*>& GetFixtures() const { return m_Fixtures; }
    // The world is going away with the fixtures in it: drop them without touching them.
    void ForgetFixtures() { m_Fixtures.clear(); }

    void TransformChanged(uint32_t mask);
    void LayersChanged();

protected:
    // The bounds a shape fits itself to when the object model fully resets it (a new
    // component): CalculateLocalAABB's, the visible renderer's bounds in the object's frame, else
    // the mesh filter's mesh bounds; false when the game object has neither.
    [[nodiscard]] bool GetLocalBoundsForFitting(Vector3f& center, Vector3f& extent) const;
    // The body to attach to and the collider-to-body matrix.
    b2Body* GetBodyAndTransform(Rigidbody2D* ignoreRigidbody, ColliderToBody2D& matrix) const;
    // One fixture per shape (or one from the definition's own shape), with the surface values,
    // the sensor flag and this collider as user data. Nothing on an inactive game object or a
    // disabled collider.
    void CreateFixtures(b2FixtureDef& definition, b2Body& body, const b2Shape* const* shapes,
                        int32_t shapeCount);
    [[nodiscard]] bool IsActiveAndEnabled() const;

private:
    PPtr<PhysicsMaterial2D> m_Material;
    bool m_IsTrigger = false;
    std::vector<b2Fixture*> m_Fixtures;
};

// The largest coordinate (body space) a shape may have: the library's time-of-impact solver
// asserts on shapes much larger or farther out (it works in single precision). Shapes beyond
// it are not built, as shapes the library cannot make.
constexpr float kMaxShapeCoordinate2D = 1000000.0f;
[[nodiscard]] bool IsWithinShapeRange2D(const Vector2f& point);
[[nodiscard]] bool IsFiniteAndWithinShapeRange2D(const Vector2f& point);

inline float LengthSquared2D(const Vector2f& v)
{
    return v.x * v.x + v.y * v.y;
}

// Room for a shape's points mapped into body space: on the stack up to 248 points (the shapes'
// usual size), in a heap block above.
class TemporaryPoints2D
{
public:
    explicit TemporaryPoints2D(size_t count)
    {
        if (count > kStackPoints)
            m_Heap.resize(count);
        m_Points = count > kStackPoints ? m_Heap.data() : m_Stack;
    }
    TemporaryPoints2D(const TemporaryPoints2D&) = delete;
    TemporaryPoints2D& operator=(const TemporaryPoints2D&) = delete;
    Vector2f& operator[](size_t index) { return m_Points[index]; }
    Vector2f* Data() { return m_Points; }

private:
    static constexpr size_t kStackPoints = 248;
    Vector2f m_Stack[kStackPoints];
    std::vector<Vector2f> m_Heap;
    Vector2f* m_Points = nullptr;
};

// True when Box2D makes a proper convex polygon of the points: 3 to 8 points which, welded
// (points closer than 0.05 to a kept one dropped), wrap into a hull of 3 to 8 points whose
// edges are not degenerate and whose area exceeds 1.1920929e-7. `welded` (when given) receives
// the kept points, which the caller hands to the library.
[[nodiscard]] bool IsValidPolygonShape(const Vector2f* points, int32_t count,
                                       std::vector<Vector2f>* welded = nullptr);
} // namespace Zemra
