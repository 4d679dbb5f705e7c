#pragma once
// The open-line 2D shape: a polyline of at least two points in the collider's local space.
// Box2D 2.4's chains collide from one side only, so the line is built as one two-sided edge
// fixture per segment (a body meets it from either side, as a line collider should).

#include "Runtime/Physics2D/Collider2D.h"

#include <vector>

namespace Zemra
{
class EdgeCollider2D : public Collider2D
{
    ZEMRA_DECLARE_OBJECT(EdgeCollider2D, EdgeCollider2D, Collider2D, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    EdgeCollider2D(MemoryLabel label, ObjectCreationMode mode) : Collider2D(label, mode) {}

    // (-0.5, 0) to (0.5, 0).
    void Reset() override;
    // A horizontal line across the renderer's or mesh's local bounds at their centre height
    // (rebuilt); bounds narrower than 5.025e-5 give the reset line (not rebuilt); without
    // either the points stay.
    void ResetFromSurroundings() override;
    void Create(Rigidbody2D* ignoreRigidbody) override;

    const std::vector<Vector2f>& GetPoints() const { return m_Points; }
    // Fewer than two points: false, nothing changes. Otherwise the points replace the line,
    // which is rebuilt.
    [[nodiscard]] bool SetPoints(const Vector2f* points, int32_t count);

private:
    std::vector<Vector2f> m_Points;
};
} // namespace Zemra
