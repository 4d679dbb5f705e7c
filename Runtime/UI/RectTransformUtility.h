#pragma once
// Screen-point hit tests of a RectTransform's rectangle and the snapping of an element's
// points and rectangles to whole screen pixels of its canvas. Missing arguments give neutral
// answers, never errors. Main thread only.

#include "Runtime/GameCode/RectTransform.h"
#include "base/Math/Vector2.h"

namespace Zemra
{
class Camera;
class Transform;
} // namespace Zemra

namespace Zemra::UI
{
class Canvas;

// No rect: true. With a camera, the ray through the point against the rectangle's two
// triangles; without, the point against the rectangle's world x and y (edges inside).
[[nodiscard]] bool RectangleContainsScreenPoint(const Vector2f& screenPoint, RectTransform* rect,
                                                Camera* camera);
Vector2f PixelAdjustPoint(const Vector2f& point, Transform* element, Canvas* canvas);
Rectf PixelAdjustRect(RectTransform* rect, Canvas* canvas);

// Smallest distance from the point to the quad's edges, 0 inside (even-odd rule).
float PointInQuadDistance(const Vector2f& point, const Vector2f quad[4]);
float PointSegmentDistance(const Vector2f& point, const Vector2f& a, const Vector2f& b);
// The rounding error of the ancestors' local x and y at scale k, from t's parent up to (not
// including) stop, divided by k.
Vector3f GetAncestorPixelOffset(Transform* t, Transform* stop, float k);
} // namespace Zemra::UI
