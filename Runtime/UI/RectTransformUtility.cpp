#include "Runtime/UI/RectTransformUtility.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/Intersection.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/UI/Canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zemra::UI
{
namespace
{
// The point through the matrix with the perspective division; a w of 1e-7 or less gives 0.
Vector3f ProjectThrough(const Matrix4x4f& m, const Vector3f& p)
{
    const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    const float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    if (std::fabs(w) <= 1e-7f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return Vector3f(x / w, y / w, z / w);
}

RectTransform* CanvasRectTransform(Canvas* canvas)
{
    GameObject* gameObject = canvas->GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
    return transform != nullptr && transform->IsDerivedFromClassID(ClassID(RectTransform))
               ? static_cast<RectTransform*>(transform)
               : nullptr;
}

// What both snapping services share: element-to-canvas matrices, the canvas rect corner and
// the scale. False when the input is to be returned unchanged.
struct PixelSnapSpace
{
    Matrix4x4f toCanvas;
    Matrix4x4f fromCanvas;
    float rx = 0.0f;
    float ry = 0.0f;
    float k = 1.0f;
    Vector3f offset;

    bool Prepare(Transform* element, Canvas* canvas)
    {
        if (element == nullptr || canvas == nullptr || canvas->GetRenderMode() == kRenderModeWorldSpace)
            return false;
        k = canvas->GetScaleFactor();
        RectTransform* canvasRect = CanvasRectTransform(canvas);
        if (k == 0.0f || canvasRect == nullptr)
            return false;
        toCanvas = canvasRect->GetWorldToLocalMatrix();
        toCanvas.MultiplyInPlace(element->GetLocalToWorldMatrix());
        if (!toCanvas.Invert(fromCanvas))
            fromCanvas.SetZero();
        const Rectf& area = canvasRect->GetRect();
        rx = area.x;
        ry = area.y;
        offset = GetAncestorPixelOffset(element, canvasRect, k);
        return true;
    }

    Vector2f Snap(const Vector2f& point) const
    {
        const Vector3f q = ProjectThrough(toCanvas, Vector3f(point.x, point.y, 0.0f) + offset);
        const float x = (rx + std::floor(k * q.x - rx + 0.5f)) / k;
        const float y = (ry + std::floor(k * q.y - ry + 0.5f)) / k;
        const Vector3f back = ProjectThrough(fromCanvas, Vector3f(x, y, q.z));
        return Vector2f(back.x, back.y);
    }
};
} // namespace

float PointSegmentDistance(const Vector2f& point, const Vector2f& a, const Vector2f& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float lengthSquared = dx * dx + dy * dy;
    float t = 0.0f;
    if (lengthSquared > 0.0f)
        t = std::clamp(((point.x - a.x) * dx + (point.y - a.y) * dy) / lengthSquared, 0.0f, 1.0f);
    const float px = a.x + t * dx - point.x;
    const float py = a.y + t * dy - point.y;
    return std::sqrt(px * px + py * py);
}

float PointInQuadDistance(const Vector2f& point, const Vector2f quad[4])
{
    bool inside = false;
    for (int i = 0, j = 3; i < 4; j = i++)
    {
        const Vector2f& a = quad[i];
        const Vector2f& b = quad[j];
        if ((a.y > point.y) != (b.y > point.y))
        {
            const float x = a.x + (point.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (x > point.x)
                inside = !inside;
        }
    }
    if (inside)
        return 0.0f;
    float distance = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 4; ++i)
        distance = std::min(distance, PointSegmentDistance(point, quad[i], quad[(i + 1) % 4]));
    return distance;
}

Vector3f GetAncestorPixelOffset(Transform* t, Transform* stop, float k)
{
    Vector3f sum(0.0f, 0.0f, 0.0f);
    for (Transform* ancestor = t != nullptr ? t->GetParent() : nullptr;
         ancestor != nullptr && ancestor != stop; ancestor = ancestor->GetParent())
    {
        const Vector3f& p = ancestor->GetLocalPosition();
        sum.x += std::floor(p.x * k + 0.4999f) - p.x * k;
        sum.y += std::floor(p.y * k + 0.4999f) - p.y * k;
    }
    return sum * (1.0f / k);
}

bool RectangleContainsScreenPoint(const Vector2f& screenPoint, RectTransform* rect, Camera* camera)
{
    if (rect == nullptr)
        return true;
    const Rectf& area = rect->GetRect();
    const Matrix4x4f toWorld = rect->GetLocalToWorldMatrix();
    const Vector3f corners[4] = {
        toWorld.MultiplyPoint3(Vector3f(area.x, area.y, 0.0f)),
        toWorld.MultiplyPoint3(Vector3f(area.x, area.y + area.height, 0.0f)),
        toWorld.MultiplyPoint3(Vector3f(area.x + area.width, area.y + area.height, 0.0f)),
        toWorld.MultiplyPoint3(Vector3f(area.x + area.width, area.y, 0.0f)),
    };
    if (camera != nullptr)
    {
        const ::Rectf view = camera->GetRenderRectangle(false);
        if (view.width <= 0.0f || view.height <= 0.0f)
            return false;
        const float nx = (screenPoint.x - view.x) / view.width * 2.0f - 1.0f;
        const float ny = (screenPoint.y - view.y) / view.height * 2.0f - 1.0f;
        Matrix4x4f clipToWorld;
        if (!camera->GetWorldToClipMatrix().Invert(clipToWorld))
            return false;
        const Vector3f nearPoint = ProjectThrough(clipToWorld, Vector3f(nx, ny, -1.0f));
        const Vector3f farPoint = ProjectThrough(clipToWorld, Vector3f(nx, ny, 1.0f));
        const Ray ray{nearPoint, farPoint - nearPoint};
        return IntersectRayTriangle(ray, corners[0], corners[1], corners[2]) ||
               IntersectRayTriangle(ray, corners[0], corners[2], corners[3]);
    }
    const Vector2f quad[4] = {Vector2f(corners[0].x, corners[0].y), Vector2f(corners[1].x, corners[1].y),
                              Vector2f(corners[2].x, corners[2].y), Vector2f(corners[3].x, corners[3].y)};
    return PointInQuadDistance(screenPoint, quad) == 0.0f;
}

Vector2f PixelAdjustPoint(const Vector2f& point, Transform* element, Canvas* canvas)
{
    PixelSnapSpace space;
    if (!space.Prepare(element, canvas))
        return point;
    return space.Snap(point);
}

Rectf PixelAdjustRect(RectTransform* rect, Canvas* canvas)
{
    if (rect == nullptr)
        return Rectf();
    const Rectf area = rect->GetRect();
    PixelSnapSpace space;
    if (!space.Prepare(rect, canvas))
        return area;
    const Vector2f left = space.Snap(Vector2f(area.x, area.y + area.height * 0.5f));
    const Vector2f bottom = space.Snap(Vector2f(area.x + area.width * 0.5f, area.y));
    const Vector2f right = space.Snap(Vector2f(area.x + area.width, area.y + area.height * 0.5f));
    const Vector2f top = space.Snap(Vector2f(area.x + area.width * 0.5f, area.y + area.height));
    Rectf out;
    out.x = left.x;
    out.y = bottom.y;
    out.width = right.x - out.x;
    out.height = top.y - out.y;
    return out;
}
} // namespace Zemra::UI
