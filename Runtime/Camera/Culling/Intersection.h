#pragma once
// Geometry helpers on boxes, planes, rays and triangles shared by renderer bounds,
// culling and picking. Float32 throughout. A point p is on a plane's positive side when
// n.p + d >= 0.

#include "base/Math/AABB.h"
#include "base/Math/Matrix4x4.h"
#include "base/Math/Vector3.h"

#include <cstdint>
#include <vector>

struct Plane
{
    Vector3f normal;
    float distance;
};

struct Ray
{
    Vector3f origin;
    Vector3f direction; // need not be unit length
};

float SqrDistancePointAABB(const Vector3f& point, const AABB& box);
[[nodiscard]] bool AABBContains(const AABB& box, const Vector3f& point);
void AABBEncapsulate(AABB& box, const Vector3f& point);
[[nodiscard]] bool IntersectAABBAABBExclusive(const AABB& a, const AABB& b);
[[nodiscard]] bool IntersectAABBSphere(const AABB& box, const Vector3f& center, float radius);
// Centre through the matrix, extents through the absolute 3x3 part.
AABB TransformAABB(const AABB& box, const Matrix4x4f& matrix);
AABB TransformAABBByCorners(const AABB& box, const Matrix4x4f& matrix);
MinMaxAABB CombineMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b);
[[nodiscard]] bool IsEmpty(const MinMaxAABB& box);

[[nodiscard]] bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count);
// Writes the indices of the boxes for which IntersectAABBPlanes holds to `indices`, in order,
// and returns how many there are.
int32_t IntersectAABBsPlanes(const AABB* boxes, int32_t count, const Plane* planes, int planeCount,
                             int32_t* indices);
[[nodiscard]] bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, uint32_t mask);
float DistanceOutsidePlanes(const Vector3f& point, const Plane* planes, int count);

[[nodiscard]] bool IntersectRayPlane(const Ray& ray, const Plane& plane, float* outT);
[[nodiscard]] bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane,
                                         Vector3f* outPoint);
[[nodiscard]] bool IntersectRayAABBEntryExit(const Ray& ray, const AABB& box, float* outEnter,
                                             float* outExit);
[[nodiscard]] bool IntersectRayAABB(const Ray& ray, const AABB& box, float* outEnter);
[[nodiscard]] bool IntersectRayTriangleWithDistance(const Ray& ray, const Vector3f& a, const Vector3f& b,
                                                    const Vector3f& c, float* outT);
[[nodiscard]] bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b,
                                        const Vector3f& c);
float CalculateTriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c);

struct Quaternionf;

// Rotation then translation: c' = R c + position, extents through |R|.
AABB TransformAABBByPositionRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation);
// The inverse: c' = R^-1 (c - position), extents through |R^-1|.
AABB InverseTransformAABBByPositionRotation(const AABB& box, const Vector3f& position,
                                            const Quaternionf& rotation);
[[nodiscard]] bool IntersectAABBFrustum(const AABB& box, const Plane planes[6]);

// The projective transform of a point; a point whose w is within 1e-7 of zero maps to the
// origin.
Vector3f ProjectPoint(const Matrix4x4f& matrix, const Vector3f& point);

// Frustum corners: 0-3 on the near plane and 4-7 on the far plane, each four in the order
// (min x, min y), (max x, min y), (max x, max y), (min x, max y) of the unit cube.
constexpr int kFrustumCornerCount = 8;
// The cube [-1, 1]^3 through the projective transform of `matrix` (a point whose w is
// within 1e-7 of zero maps to the origin).
void CalculateFrustumCorners(const Matrix4x4f& matrix, Vector3f outCorners[kFrustumCornerCount]);
// The slice between the fractions `nearFraction` and `farFraction` of the way from the
// near to the far plane.
void CalculateFrustumSliceCorners(const Vector3f corners[kFrustumCornerCount], float nearFraction,
                                  float farFraction, Vector3f outCorners[kFrustumCornerCount]);
// Apex at the matrix's translation, then the four base corners at `distance` along local z,
// the base half width being distance / ratio.
void CalculatePyramidCorners(const Matrix4x4f& matrix, float distance, float ratio, Vector3f outCorners[5]);
void CalculateBoundingSphereOfFrustumPoints(const Vector3f corners[kFrustumCornerCount], Vector3f& outCenter,
                                            float& outRadius);
// Circumsphere of four points (determinants in double precision).
void CalculateSphereFrom4Points(const Vector3f points[4], Vector3f& outCenter, float& outRadius);

// Polygon clipping works in fixed buffers of this many points, without allocation.
constexpr int kMaxClipPolygonPoints = 128;
// Clips the polygon (`count` points) to the plane's positive side into `out` (room for
// kMaxClipPolygonPoints) and answers the count written. Every crossing point is also
// appended to `cutPoints` at `cutCount` (kept by the caller across calls).
int ClipPolygonAgainstPlane(const Vector3f* polygon, int count, const Plane& plane, Vector3f* out,
                            Vector3f* cutPoints, int& cutCount);
// Polygons packed one after the other in `points`, `counts[i]` points each (at most 255
// polygons). Each is clipped to the plane; the clipped points, through the projective
// transform of `matrix`, grow `bounds`, whose x and y are then kept within [-1, 1].
void ClipPolygonsAndProjectBounds(const Vector3f* points, const uint8_t* counts, int polygonCount,
                                  const Plane& plane, const Matrix4x4f& matrix, MinMaxAABB& bounds);
// The frustum's faces clipped to the box, and each remaining point extruded backwards
// along `direction` to the box's far side; points are appended to `outPoints`.
void ClipFrustumToBoxAndExtrude(const Vector3f corners[kFrustumCornerCount], const Vector3f& direction,
                                const MinMaxAABB& box, std::vector<Vector3f>& outPoints);
