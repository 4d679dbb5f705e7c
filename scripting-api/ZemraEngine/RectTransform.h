#pragma once
// The transform of the UI's elements as script code holds it: a rectangle laid out in the parent
// rect transform's rectangle by two anchors (fractions of the parent's rectangle), an anchored
// position, a size delta and a pivot (a fraction of the own rectangle); the engine keeps the
// rectangle and the local position current. `rect` is in the transform's own space, its x and y
// the minimum corner relative to the pivot. A null or destroyed rect transform raises
// NullReferenceException.
//
// reapplyDrivenProperties: the engine asks, through the static SendReapplyDrivenProperties, that
// the values other components drive on a rect transform be computed again; the layout
// subscribes to it.
//
// RectTransformUtility: screen points against rectangles, pixel snapping for pixel-perfect
// canvases and mirroring of layouts.
//
// DrivenRectTransformTracker: what a layout component records about the values it sets on rect
// transforms (DrivenTransformProperties), and releases again. Only editing tools act on such
// records (they keep driven values from being edited by hand); the player has none, so Add and
// Clear keep nothing and change nothing.

#include "scripting-api/ZemraEngine/Geometry.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Vectors.h"

#include <cstdint>

namespace ZemraEngine
{
class Camera;
class Canvas;

class RectTransform : public Transform
{
    ZRT_CLASS(RectTransform, Transform)
public:
    enum class Edge : int32_t
    {
        Left = 0,
        Right = 1,
        Top = 2,
        Bottom = 3,
    };
    enum class Axis : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
    };
    // A subscriber of reapplyDrivenProperties: a plain function, kept for the whole run.
    using ReapplyDrivenProperties = void (*)(RectTransform* driven);

    Rect rect();
    Vector2 anchorMin();
    void set_anchorMin(const Vector2& value);
    Vector2 anchorMax();
    void set_anchorMax(const Vector2& value);
    Vector2 anchoredPosition();
    void set_anchoredPosition(const Vector2& value);
    Vector2 sizeDelta();
    void set_sizeDelta(const Vector2& value);
    Vector2 pivot();
    void set_pivot(const Vector2& value);

    // The corners of `rect` in the own space (z 0), then carried to world space, into the first
    // four elements: bottom-left, top-left, top-right, bottom-right. A null array or one of fewer
    // than four elements logs "Calling Get<Local|World>Corners with an array that is null or has
    // less than 4 elements." and is left as it is.
    void GetLocalCorners(zrt::Array<Vector3>* fourCornersArray);
    void GetWorldCorners(zrt::Array<Vector3>* fourCornersArray);
    // Both anchors on the edge's side of the parent (0 left and bottom, 1 right and top) on the
    // edge's axis, the size on that axis `size`, the pivot `inset` in from that edge.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // The size on the axis becomes `size` without moving the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // Subscribers run in the order added; at most 16.
    static void add_reapplyDrivenProperties(ReapplyDrivenProperties callback);
    static void remove_reapplyDrivenProperties(ReapplyDrivenProperties callback);
    // The engine's call: raises reapplyDrivenProperties with the rect transform.
    static void SendReapplyDrivenProperties(RectTransform* driven);

private:
    Vector2 parentSize();
};
ZRT_ENUM(RectTransform::Edge);
ZRT_ENUM(RectTransform::Axis);

// Values of a rect transform another component sets (bits).
enum class DrivenTransformProperties : int32_t
{
    None = 0,
    AnchoredPositionX = 1 << 1,
    AnchoredPositionY = 1 << 2,
    AnchoredPositionZ = 1 << 3,
    Rotation = 1 << 4,
    ScaleX = 1 << 5,
    ScaleY = 1 << 6,
    ScaleZ = 1 << 7,
    AnchorMinX = 1 << 8,
    AnchorMinY = 1 << 9,
    AnchorMaxX = 1 << 10,
    AnchorMaxY = 1 << 11,
    SizeDeltaX = 1 << 12,
    SizeDeltaY = 1 << 13,
    PivotX = 1 << 14,
    PivotY = 1 << 15,
    AnchoredPosition = AnchoredPositionX | AnchoredPositionY,
    AnchoredPosition3D = AnchoredPosition | AnchoredPositionZ,
    Scale = ScaleX | ScaleY | ScaleZ,
    AnchorMin = AnchorMinX | AnchorMinY,
    AnchorMax = AnchorMaxX | AnchorMaxY,
    Anchors = AnchorMin | AnchorMax,
    SizeDelta = SizeDeltaX | SizeDeltaY,
    Pivot = PivotX | PivotY,
    All = -1,
};
ZRT_ENUM(DrivenTransformProperties);

constexpr DrivenTransformProperties operator|(DrivenTransformProperties a, DrivenTransformProperties b)
{
    return DrivenTransformProperties(int32_t(a) | int32_t(b));
}

struct DrivenRectTransformTracker
{
    ZRT_STRUCT(DrivenRectTransformTracker)

    // `driver` sets `drivenProperties` of `rectTransform`.
    void Add(Object* /*driver*/, RectTransform* /*rectTransform*/,
             DrivenTransformProperties /*drivenProperties*/)
    {
    }
    // Releases everything added.
    void Clear() {}
};

class RectTransformUtility
{
public:
    // Whether the screen point lies in the rectangle as seen through the camera (screen pixels
    // without one: overlay canvases); a missing rect transform contains every point.
    [[nodiscard]] static bool RectangleContainsScreenPoint(RectTransform* rect, const Vector2& screenPoint,
                                                           Camera* camera = nullptr);
    // A point in the element's space, or the element's rectangle, snapped to the pixel grid of
    // the canvas; unchanged on a world-space canvas or without an element or canvas.
    static Vector2 PixelAdjustPoint(const Vector2& point, Transform* elementTransform, Canvas* canvas);
    static Rect PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas);

    // The ray through the screen point: the camera's, or without one a ray along +z from 100
    // units in front of the screen plane.
    static Ray ScreenPointToRay(Camera* camera, const Vector2& screenPosition);
    // Where that ray meets the rectangle's plane, in world space or in the rectangle's own space
    // (x, y); false, and the output (0, 0, 0) or (0, 0), when it does not meet it in front.
    [[nodiscard]] static bool ScreenPointToWorldPointInRectangle(RectTransform* rect,
                                                                 const Vector2& screenPoint, Camera* camera,
                                                                 Vector3& worldPoint);
    [[nodiscard]] static bool ScreenPointToLocalPointInRectangle(RectTransform* rect,
                                                                 const Vector2& screenPoint, Camera* camera,
                                                                 Vector2& localPoint);

    // Mirrors the layout on the axis (0 x, 1 y): the pivot, and unless keepPositioning the
    // anchored position and the anchors too; `recursive` mirrors the child rect transforms
    // fully first. Nothing for a null rect transform.
    static void FlipLayoutOnAxis(RectTransform* rect, int32_t axis, bool keepPositioning, bool recursive);
    // Swaps x and y of the pivot and the size delta, and unless keepPositioning of the anchored
    // position and the anchors.
    static void FlipLayoutAxes(RectTransform* rect, bool keepPositioning, bool recursive);
};

void RegisterRectTransformClasses();
} // namespace ZemraEngine
