#include "scripting-api/ZemraEngine/RectTransform.h"

#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/Canvas.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/EngineApiState.h"
#include "scripting-api/ZemraEngine/EngineCall.h"
#include "scripting-api/ZemraEngine/StaticEvent.h"

#include <string>
#include <utility>

namespace ZemraEngine
{
ZRT_BEGIN_ENUM(RectTransform::Edge, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_ENUM_VALUE(Left);
    ZRT_ENUM_VALUE(Right);
    ZRT_ENUM_VALUE(Top);
    ZRT_ENUM_VALUE(Bottom);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(RectTransform::Axis, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_ENUM_VALUE(Horizontal);
    ZRT_ENUM_VALUE(Vertical);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(DrivenTransformProperties, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_ENUM_VALUE(None);
    ZRT_ENUM_VALUE(AnchoredPositionX);
    ZRT_ENUM_VALUE(AnchoredPositionY);
    ZRT_ENUM_VALUE(AnchoredPositionZ);
    ZRT_ENUM_VALUE(Rotation);
    ZRT_ENUM_VALUE(ScaleX);
    ZRT_ENUM_VALUE(ScaleY);
    ZRT_ENUM_VALUE(ScaleZ);
    ZRT_ENUM_VALUE(AnchorMinX);
    ZRT_ENUM_VALUE(AnchorMinY);
    ZRT_ENUM_VALUE(AnchorMaxX);
    ZRT_ENUM_VALUE(AnchorMaxY);
    ZRT_ENUM_VALUE(SizeDeltaX);
    ZRT_ENUM_VALUE(SizeDeltaY);
    ZRT_ENUM_VALUE(PivotX);
    ZRT_ENUM_VALUE(PivotY);
    ZRT_ENUM_VALUE(AnchoredPosition);
    ZRT_ENUM_VALUE(AnchoredPosition3D);
    ZRT_ENUM_VALUE(Scale);
    ZRT_ENUM_VALUE(AnchorMin);
    ZRT_ENUM_VALUE(AnchorMax);
    ZRT_ENUM_VALUE(Anchors);
    ZRT_ENUM_VALUE(SizeDelta);
    ZRT_ENUM_VALUE(Pivot);
    ZRT_ENUM_VALUE(All);
ZRT_END_ENUM()

ZRT_BEGIN_STRUCT(DrivenRectTransformTracker, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_METHOD(Add);
    ZRT_METHOD(Clear);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(RectTransform, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_METHOD(SendReapplyDrivenProperties);
ZRT_END_CLASS()

namespace
{
void LogCornersRefused(const char* which)
{
    Debug::LogError(std::string("Calling ") + which +
                    " with an array that is null or has less than 4 elements.");
}
} // namespace

Rect RectTransform::rect()
{
    Rect value;
    EngineCall<"RectTransform::INTERNAL_get_rect", void(RectTransform*, Rect*)>(this, &value);
    return value;
}

#define ZEMRA_RECT_TRANSFORM_VECTOR(getter, setter, name)                                                    \
    Vector2 RectTransform::getter()                                                                          \
    {                                                                                                        \
        Vector2 value;                                                                                       \
        EngineCall<"RectTransform::INTERNAL_get_" name, void(RectTransform*, Vector2*)>(this, &value);       \
        return value;                                                                                        \
    }                                                                                                        \
    void RectTransform::setter(const Vector2& value)                                                         \
    {                                                                                                        \
        EngineCall<"RectTransform::INTERNAL_set_" name, void(RectTransform*, const Vector2*)>(this, &value); \
    }
ZEMRA_RECT_TRANSFORM_VECTOR(anchorMin, set_anchorMin, "anchorMin")
ZEMRA_RECT_TRANSFORM_VECTOR(anchorMax, set_anchorMax, "anchorMax")
ZEMRA_RECT_TRANSFORM_VECTOR(anchoredPosition, set_anchoredPosition, "anchoredPosition")
ZEMRA_RECT_TRANSFORM_VECTOR(sizeDelta, set_sizeDelta, "sizeDelta")
ZEMRA_RECT_TRANSFORM_VECTOR(pivot, set_pivot, "pivot")
#undef ZEMRA_RECT_TRANSFORM_VECTOR

void RectTransform::GetLocalCorners(zrt::Array<Vector3>* fourCornersArray)
{
    if (fourCornersArray == nullptr || fourCornersArray->Length() < 4)
    {
        LogCornersRefused("GetLocalCorners");
        return;
    }
    const Rect area = rect();
    Vector3* corners = fourCornersArray->begin();
    corners[0] = Vector3(area.x(), area.y(), 0.0f);
    corners[1] = Vector3(area.x(), area.yMax(), 0.0f);
    corners[2] = Vector3(area.xMax(), area.yMax(), 0.0f);
    corners[3] = Vector3(area.xMax(), area.y(), 0.0f);
}

void RectTransform::GetWorldCorners(zrt::Array<Vector3>* fourCornersArray)
{
    if (fourCornersArray == nullptr || fourCornersArray->Length() < 4)
    {
        LogCornersRefused("GetWorldCorners");
        return;
    }
    GetLocalCorners(fourCornersArray);
    Vector3* corners = fourCornersArray->begin();
    for (int i = 0; i < 4; ++i)
        corners[i] = TransformPoint(corners[i]);
}

Vector2 RectTransform::parentSize()
{
    auto* parentRect = zrt::Cast<RectTransform>(parent());
    return ZemraEngine::Object::Alive(parentRect) ? parentRect->rect().size() : Vector2::zero();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size)
{
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchor = end ? 1.0f : 0.0f;

    Vector2 anchors = anchorMin();
    anchors[axis] = anchor;
    set_anchorMin(anchors);
    anchors = anchorMax();
    anchors[axis] = anchor;
    set_anchorMax(anchors);

    Vector2 size2 = sizeDelta();
    size2[axis] = size;
    set_sizeDelta(size2);

    Vector2 position = anchoredPosition();
    const float pivotOnAxis = pivot()[axis];
    position[axis] = end ? -inset - size * (1.0f - pivotOnAxis) : inset + size * pivotOnAxis;
    set_anchoredPosition(position);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size)
{
    const int index = int(axis);
    Vector2 size2 = sizeDelta();
    size2[index] = size - parentSize()[index] * (anchorMax()[index] - anchorMin()[index]);
    set_sizeDelta(size2);
}

void RectTransform::add_reapplyDrivenProperties(ReapplyDrivenProperties callback)
{
    GetEngineApiState().reapplyDrivenProperties.Add(callback, "reapplyDrivenProperties");
}

void RectTransform::remove_reapplyDrivenProperties(ReapplyDrivenProperties callback)
{
    if (EngineApiState* state = FindEngineApiState())
        state->reapplyDrivenProperties.Remove(callback);
}

void RectTransform::SendReapplyDrivenProperties(RectTransform* driven)
{
    GetEngineApiState().reapplyDrivenProperties.Raise(driven);
}

// ---- RectTransformUtility ----

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform* rect, const Vector2& screenPoint,
                                                        Camera* camera)
{
    return EngineCall<"RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint",
                      int32_t(RectTransform*, const Vector2*, Camera*)>(rect, &screenPoint, camera) != 0;
}

Vector2 RectTransformUtility::PixelAdjustPoint(const Vector2& point, Transform* elementTransform,
                                               Canvas* canvas)
{
    Vector2 output;
    EngineCall<"RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint",
               void(const Vector2*, Transform*, Canvas*, Vector2*)>(&point, elementTransform, canvas,
                                                                    &output);
    return output;
}

Rect RectTransformUtility::PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas)
{
    return EngineCall<"RectTransformUtility::PixelAdjustRect", Rect(RectTransform*, Canvas*)>(rectTransform,
                                                                                              canvas);
}

Ray RectTransformUtility::ScreenPointToRay(Camera* camera, const Vector2& screenPosition)
{
    if (ZemraEngine::Object::Alive(camera))
        return camera->ScreenPointToRay(Vector3(screenPosition));
    Vector3 origin(screenPosition);
    origin.z -= 100.0f;
    return Ray(origin, Vector3::forward());
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(RectTransform* rect, const Vector2& screenPoint,
                                                              Camera* camera, Vector3& worldPoint)
{
    worldPoint = Vector3::zero();
    const Ray ray = ScreenPointToRay(camera, screenPoint);
    const Plane plane(rect->rotation() * Vector3::back(), rect->position());
    float enter = 0.0f;
    if (!plane.Raycast(ray, enter))
        return false;
    worldPoint = ray.GetPoint(enter);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform* rect, const Vector2& screenPoint,
                                                              Camera* camera, Vector2& localPoint)
{
    localPoint = Vector2::zero();
    Vector3 worldPoint;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, worldPoint))
        return false;
    localPoint = Vector2(rect->InverseTransformPoint(worldPoint));
    return true;
}

namespace
{
// Each child rect transform of `rect`, in child order.
template <class Visit> void ForEachChildRect(RectTransform* rect, Visit visit)
{
    for (int32_t i = 0; i < rect->childCount(); ++i)
        if (auto* child = zrt::Cast<RectTransform>(rect->GetChild(i)))
            visit(child);
}
} // namespace

void RectTransformUtility::FlipLayoutOnAxis(RectTransform* rect, int32_t axis, bool keepPositioning,
                                            bool recursive)
{
    if (!ZemraEngine::Object::Alive(rect))
        return;
    if (recursive)
        ForEachChildRect(rect, [axis](RectTransform* child) { FlipLayoutOnAxis(child, axis, false, true); });

    Vector2 pivot = rect->pivot();
    pivot[axis] = 1.0f - pivot[axis];
    rect->set_pivot(pivot);
    if (keepPositioning)
        return;

    Vector2 position = rect->anchoredPosition();
    position[axis] = -position[axis];
    rect->set_anchoredPosition(position);
    Vector2 anchorMin = rect->anchorMin();
    Vector2 anchorMax = rect->anchorMax();
    const float oldMin = anchorMin[axis];
    anchorMin[axis] = 1.0f - anchorMax[axis];
    anchorMax[axis] = 1.0f - oldMin;
    rect->set_anchorMin(anchorMin);
    rect->set_anchorMax(anchorMax);
}

void RectTransformUtility::FlipLayoutAxes(RectTransform* rect, bool keepPositioning, bool recursive)
{
    if (!ZemraEngine::Object::Alive(rect))
        return;
    if (recursive)
        ForEachChildRect(rect, [](RectTransform* child) { FlipLayoutAxes(child, false, true); });

    const auto swapped = [](const Vector2& v) { return Vector2(v.y, v.x); };
    rect->set_pivot(swapped(rect->pivot()));
    rect->set_sizeDelta(swapped(rect->sizeDelta()));
    if (keepPositioning)
        return;
    rect->set_anchoredPosition(swapped(rect->anchoredPosition()));
    rect->set_anchorMin(swapped(rect->anchorMin()));
    rect->set_anchorMax(swapped(rect->anchorMax()));
}

void RegisterRectTransformClasses()
{
    zrt::RegisterClasses<RectTransform, DrivenRectTransformTracker>();
    zrt::ClassOf<DrivenTransformProperties>();
    zrt::ClassOf<RectTransform::Edge>();
    zrt::ClassOf<RectTransform::Axis>();
}
} // namespace ZemraEngine
