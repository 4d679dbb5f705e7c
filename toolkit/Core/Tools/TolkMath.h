#pragma once
// The toolkit's geometry and number routines: index and angle arithmetic, colour packing
// (0xRRGGBBAA) and hexadecimal text, pixel rectangles and texture coordinates (pixels count
// y from the top, texture coordinates from the bottom), keeping a rectangle inside an area,
// widget bounds, frame-rate independent springs, pivots, moving and resizing widgets with
// their anchors, and conversions between screen, world and local coordinates.
//
// Rounding: RoundToInt halves away from zero; snap(v), the whole-pixel snap, is
// floor(v + 0.5). The engine's Mathf::Lerp clamps its factor; Lerp here does not. Operations
// that take a transform, camera, widget or rect raise NullReferenceException for null unless
// a null case is stated. Pure functions except those that move what they are given.

#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/Color.h"
#include "scripting-api/ZemraEngine/Geometry.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Core/Widgets/UIWidget.h"

#include <cstdint>
#include <string>

class UIRect;

class TolkMath
{
public:
    // ---- Scalars and indices ----

    // Not clamped: factors outside 0..1 extrapolate.
    static float Lerp(float from, float to, float factor) { return from * (1.0f - factor) + to * factor; }
    static int32_t ClampIndex(int32_t val, int32_t max);
    // 0 when max <= 0.
    static int32_t RepeatIndex(int32_t val, int32_t max);
    // Into [-180, 180].
    static float WrapAngle(float angle);
    static float Wrap01(float val);
    // Degrees; turns from towards to by at most maxAngle the short way round.
    static float RotateTowards(float from, float to, float maxAngle);

    // ---- Hexadecimal text and colours ----

    // Any character that is no hex digit gives 15.
    static int32_t HexToDecimal(char16_t ch);
    // Above 15 gives 'F'.
    static char16_t DecimalToHexChar(int32_t num);
    static std::string DecimalToHex8(int32_t num);
    static std::string DecimalToHex24(int32_t num);
    static std::string DecimalToHex32(int32_t num);
    // Channels are neither clamped nor masked.
    static int32_t ColorToInt(const ZemraEngine::Color& c);
    static ZemraEngine::Color IntToColor(int32_t val);
    static ZemraEngine::Color HexToColor(uint32_t val) { return IntToColor(int32_t(val)); }
    // Bits (bits - 1) down to 0, a space before bits 7, 15 and 23.
    static std::string IntToBinary(int32_t val, int32_t bits);

    // ---- Texture rectangles (width and height: the texture's size in pixels) ----

    // Unchanged when width or height is 0.
    static ZemraEngine::Rect ConvertToTexCoords(const ZemraEngine::Rect& rect, int32_t width, int32_t height);
    static ZemraEngine::Rect ConvertToPixels(const ZemraEngine::Rect& rect, int32_t width, int32_t height,
                                             bool round);
    static ZemraEngine::Rect MakePixelPerfect(const ZemraEngine::Rect& rect);
    static ZemraEngine::Rect MakePixelPerfect(const ZemraEngine::Rect& rect, int32_t width, int32_t height);

    // ---- Rectangles, bounds and distances ----

    // The offset that moves the rectangle into the area; a rectangle larger than the area is
    // kept covering it.
    static ZemraEngine::Vector2 ConstrainRect(const ZemraEngine::Vector2& minRect,
                                              const ZemraEngine::Vector2& maxRect,
                                              ZemraEngine::Vector2 minArea, ZemraEngine::Vector2 maxArea);
    // World bounds of the enabled widgets on trans and its active descendants; zero bounds for
    // null.
    static ZemraEngine::Bounds CalculateAbsoluteWidgetBounds(ZemraEngine::Transform* trans);
    // Bounds of the widgets under content in relativeTo's space; widgets below a clipping panel
    // count by that panel's rectangle. Zero bounds for null or nothing found.
    static ZemraEngine::Bounds CalculateRelativeWidgetBounds(ZemraEngine::Transform* relativeTo,
                                                             ZemraEngine::Transform* content,
                                                             bool considerInactive = false);
    static ZemraEngine::Bounds CalculateRelativeWidgetBounds(ZemraEngine::Transform* trans)
    {
        return CalculateRelativeWidgetBounds(trans, trans, false);
    }
    static ZemraEngine::Bounds CalculateRelativeWidgetBounds(ZemraEngine::Transform* trans,
                                                             bool considerInactive)
    {
        return CalculateRelativeWidgetBounds(trans, trans, considerInactive);
    }
    static float DistancePointToLineSegment(const ZemraEngine::Vector2& point, const ZemraEngine::Vector2& a,
                                            const ZemraEngine::Vector2& b);
    // 0 inside the quadrilateral of the four points (in order), else the distance to its
    // nearest edge. Fewer than four points raise IndexOutOfRangeException.
    static float DistanceToRectangle(zrt::Array<ZemraEngine::Vector2>* screenPoints,
                                     const ZemraEngine::Vector2& mousePos);
    static float DistanceToRectangle(zrt::Array<ZemraEngine::Vector3>* worldPoints,
                                     const ZemraEngine::Vector2& mousePos, ZemraEngine::Camera* cam);
    // The fraction of the width and height left of and below the pivot; (0, 0) outside 0..8.
    static ZemraEngine::Vector2 GetPivotOffset(UIWidget::Pivot pv);
    // Exact 0 and 1 pick the outer columns and rows; anything else the middle.
    static UIWidget::Pivot GetPivot(const ZemraEngine::Vector2& offset);

    // ---- Springs (strength: a stiffness; deltaTime: the frame, seconds) ----
    // One simulated millisecond per step, so the same total time gives the same result at
    // any frame rate; a frame over a second counts as one second.

    // The offset to move by this frame; damps velocity in place. Strength below 1000; at 0
    // (no damping) the velocity stays and the offset is what it covers in the frame.
    static ZemraEngine::Vector3 SpringDampen(ZemraEngine::Vector3& velocity, float strength, float deltaTime);
    static ZemraEngine::Vector2 SpringDampen(ZemraEngine::Vector2& velocity, float strength, float deltaTime);
    // An interpolation factor in [0, 1].
    static float SpringLerp(float strength, float deltaTime);
    static float SpringLerp(float from, float to, float strength, float deltaTime);
    static ZemraEngine::Vector2 SpringLerp(const ZemraEngine::Vector2& from, const ZemraEngine::Vector2& to,
                                           float strength, float deltaTime);
    static ZemraEngine::Vector3 SpringLerp(const ZemraEngine::Vector3& from, const ZemraEngine::Vector3& to,
                                           float strength, float deltaTime);
    static ZemraEngine::Quaternion SpringLerp(const ZemraEngine::Quaternion& from,
                                              const ZemraEngine::Quaternion& to, float strength,
                                              float deltaTime);

    // ---- Moving and resizing (pixels; anchors follow) ----

    static void MoveRect(UIRect* rect, float x, float y);
    static void MoveWidget(UIRect* w, float x, float y) { MoveRect(w, x, y); }
    // Drags the handle at `pivot`; Center asks for the size (x, y) instead, grown evenly.
    static void ResizeWidget(UIWidget* w, UIWidget::Pivot pivot, float x, float y, int32_t minWidth,
                             int32_t minHeight, int32_t maxWidth = 100000, int32_t maxHeight = 100000);
    // Moves the widget's edges along its own axes (positive: right or up), keeping it within
    // the limits (the opposite edge stays) and centred widgets even.
    static void AdjustWidget(UIWidget* w, float left, float bottom, float right, float top,
                             int32_t minWidth = 2, int32_t minHeight = 2, int32_t maxWidth = 100000,
                             int32_t maxHeight = 100000);

    // ---- Screen, world and local coordinates ----

    // A pixel height scaled to a 96-dpi reference, forced even.
    static int32_t AdjustByDPI(float height);
    // Without a camera for relativeTo's layer: a warning, and pos unchanged.
    static ZemraEngine::Vector2 ScreenToPixels(const ZemraEngine::Vector2& pos,
                                               ZemraEngine::Transform* relativeTo);
    static ZemraEngine::Vector2 ScreenToParentPixels(const ZemraEngine::Vector2& pos,
                                                     ZemraEngine::Transform* relativeTo);
    // In relativeTo's parent's space; the world point itself without relativeTo or its parent.
    static ZemraEngine::Vector3 WorldToLocalPoint(const ZemraEngine::Vector3& worldPos,
                                                  ZemraEngine::Camera* worldCam, ZemraEngine::Camera* uiCam,
                                                  ZemraEngine::Transform* relativeTo);
    static void OverlayPosition(ZemraEngine::Transform* trans, const ZemraEngine::Vector3& worldPos,
                                ZemraEngine::Camera* worldCam, ZemraEngine::Camera* myCam);
    // The cameras of the layers; nothing moves without them.
    static void OverlayPosition(ZemraEngine::Transform* trans, const ZemraEngine::Vector3& worldPos,
                                ZemraEngine::Camera* worldCam);
    static void OverlayPosition(ZemraEngine::Transform* trans, ZemraEngine::Transform* target);
};
