#pragma once
// The 2D colliders whose shape is a set of closed paths (outlines, possibly nested). Box2D
// takes only convex polygons of at most 8 vertices, so the paths are mapped into body space,
// the area they enclose (odd winding: a path inside another cuts a hole) is tessellated,
// the triangles are merged into convex pieces of at most 8 vertices, pieces the library would
// refuse are dropped, and each remaining piece becomes one fixture.

#include "Runtime/Filters/Polygon2D.h"
#include "Runtime/Physics2D/Collider2D.h"

#include <memory>
#include <vector>

class b2PolygonShape;

namespace Zemra
{
class PolygonColliderBase2D : public Collider2D
{
    ZEMRA_DECLARE_OBJECT(PolygonColliderBase2D, PolygonColliderBase2D, Collider2D, true)
public:
    PolygonColliderBase2D(MemoryLabel label, ObjectCreationMode mode) : Collider2D(label, mode) {}

    void Create(Rigidbody2D* ignoreRigidbody) override;
    // The paths to build from.
    virtual const Polygon2D& GetPaths() const = 0;

    // The convex pieces (body space) of the paths mapped through the matrix, in the order
    // they are made into fixtures. Paths of fewer than 3 points are skipped.
    static std::vector<b2PolygonShape> DecomposePaths(const Polygon2D& paths, const ColliderToBody2D& matrix);
    // The path's points mapped into body space, each within 0.005 of the last kept one
    // welded into it; 0 (the whole path refused) when a mapped point is not finite or farther
    // than 1,000,000 from the body's origin. `out` has room for the path's points.
    static int32_t TransformPath(const Polygon2D::Path& path, const ColliderToBody2D& matrix, Vector2f* out);
};

class PolygonCollider2D : public PolygonColliderBase2D
{
    ZEMRA_DECLARE_OBJECT(PolygonCollider2D, PolygonCollider2D, PolygonColliderBase2D, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    PolygonCollider2D(MemoryLabel label, ObjectCreationMode mode) : PolygonColliderBase2D(label, mode) {}

    // One path: the regular pentagon of radius 1 around the origin.
    void Reset() override;
    // The outline of the game object's sprite; else a pentagon around the renderer's or
    // mesh's bounds; else the unit pentagon (no rebuild).
    void ResetFromSurroundings() override;
    const Polygon2D& GetPaths() const override { return m_Poly; }

    // Replaces the paths and rebuilds.
    void SetPaths(const Polygon2D& paths);

private:
    Polygon2D m_Poly;
};

// Path 0 of `paths` (the only one afterwards): `vertexCount` points, the first straight above
// the offset and the rest clockwise, at the scales from it. No rebuild.
void MakeRegularPolygonPath(int32_t vertexCount, Polygon2D& paths, float scaleX, float scaleY, float offsetX,
                            float offsetY);
} // namespace Zemra
