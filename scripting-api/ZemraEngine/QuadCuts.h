#pragma once
// The cuts a filled sprite makes of a quad, shared by the widget toolkit's sprites and the
// scripted UI's images. A quad is four corners in the order bottom-left, top-left, top-right,
// bottom-right (positions, or texture coordinates cut the same way).

#include "scripting-api/ZemraEngine/Vectors.h"

#include <cstdint>

namespace ZemraEngine::Sprites
{
class QuadCuts
{
public:
    // The quad set to the part (fx0..fx1, fy0..fy1, factors clamped to 0..1) of the area
    // (x min, y min, x max, y max).
    static void SetPart(Vector2* quad, const Vector4& area, float fx0, float fx1, float fy0, float fy1);
    // The pie cut of the quad (positions xy, texture coordinates uv) around its corner `corner`
    // at fill 0..1, anticlockwise unless `invert` (an odd corner turns the other way): false when
    // nothing is left to draw (fill below 0.001); the quad untouched when it is drawn whole. A
    // corner outside 0..3 that must be cut raises IndexOutOfRangeException.
    [[nodiscard]] static bool RadialCut(Vector2* xy, Vector2* uv, float fill, bool invert, int32_t corner);
};
} // namespace ZemraEngine::Sprites
