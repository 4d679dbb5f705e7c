#pragma once
// Geometry helpers on boxes, planes, rays and triangles shared by renderer bounds,
// culling and picking. Float32 throughout. A point p is on a plane's positive side when
// n.p + d >= 0.

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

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
bool AABBContains(const AABB& box, const Vector3f& point);
void AABBEncapsulate(AABB& box, const Vector3f& point);
bool IntersectAABBAABBExclusive(const AABB& a, const AABB& b);
bool IntersectAABBSphere(const AABB& box, const Vector3f& center, float radius);
// Centre through the matrix, extents through the absolute 3x3 part.
AABB TransformAABB(const AABB& box, const Matrix4x4f& matrix);
AABB TransformAABBByCorners(const AABB& box, const Matrix4x4f& matrix);
MinMaxAABB CombineMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b);
bool IsEmpty(const MinMaxAABB& box);

bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count);
bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, uint32_t mask);
float DistanceOutsidePlanes(const Vector3f& point, const Plane* planes, int count);

bool IntersectRayPlane(const Ray& ray, const Plane& plane, float* outT);
bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f* outPoint);
bool IntersectRayAABBEntryExit(const Ray& ray, const AABB& box, float* outEnter, float* outExit);
bool IntersectRayAABB(const Ray& ray, const AABB& box, float* outEnter);
bool IntersectRayTriangleWithDistance(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c,
                                      float* outT);
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c);
float CalculateTriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c);
