#pragma once
// The two single-fixture 2D shapes: a box (one Box2D polygon of its four mapped corners) and
// a circle (one Box2D circle, its radius scaled by the larger axis of the lossy world scale).
// Both keep their shape in the collider's local space. The widget toolkit gives its widgets
// trigger boxes sized from scripts.

#include "Runtime/Physics2D/Collider2D.h"

namespace Zemra
{
class BoxCollider2D : public Collider2D
{
    ZEMRA_DECLARE_OBJECT(BoxCollider2D, BoxCollider2D, Collider2D, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    static constexpr float kMinSize = 0.0001f;

    BoxCollider2D(MemoryLabel label, ObjectCreationMode mode) : Collider2D(label, mode) {}

    void CheckConsistency() override;
    void Reset() override;
    // Fits the box to the renderer's or mesh's local bounds (no minimum; no rebuild); without
    // either: size (1, 1), centre (0, 0).
    void ResetFromSurroundings() override;
    void Create(Rigidbody2D* ignoreRigidbody) override;

    const Vector2f& GetSize() const { return m_Size; }
    // Each axis at least 0.0001; rebuilds when the value differs from the stored one.
    void SetSize(const Vector2f& size);
    const Vector2f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector2f& center);

private:
    Vector2f m_Size{1, 1};
    Vector2f m_Center{0, 0};
};

class CircleCollider2D : public Collider2D
{
    ZEMRA_DECLARE_OBJECT(CircleCollider2D, CircleCollider2D, Collider2D, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    static constexpr float kMinRadius = 0.0001f;
    static constexpr float kMaxRadius = 1000000.0f;

    CircleCollider2D(MemoryLabel label, ObjectCreationMode mode) : Collider2D(label, mode) {}

    void CheckConsistency() override;
    void Reset() override;
    // Radius the larger half extent of the renderer's or mesh's local bounds (clamped), centre
    // theirs (no rebuild); without either: radius 0.5, centre (0, 0).
    void ResetFromSurroundings() override;
    void Create(Rigidbody2D* ignoreRigidbody) override;

    float GetRadius() const { return m_Radius; }
    const Vector2f& GetCenter() const { return m_Center; }
    // Loading and tests; a rebuild follows only through the collider's own paths.
    void SetRadiusAndCenterNoRebuild(float radius, const Vector2f& center)
    {
        m_Radius = radius;
        m_Center = center;
    }

private:
    float m_Radius = 0.5f;
    Vector2f m_Center{0, 0};
};
} // namespace Zemra
