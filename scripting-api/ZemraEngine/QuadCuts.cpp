#include "scripting-api/ZemraEngine/QuadCuts.h"

#include "platform/script-runtime/ScriptRuntime.h"
#include "scripting-api/ZemraEngine/Mathf.h"

namespace ZemraEngine::Sprites
{
namespace
{
// Below this a fill draws nothing; above 1 minus it, all of the quad.
constexpr float kFillEpsilon = 0.001f;
// A quarter turn in radians, as a float.
constexpr float kQuarterTurn = 1.5707964f;

// Moves the quad's corners along its edges for the angle whose cosine and sine are given; each
// step reads what the previous one left.
void CutCorners(Vector2* xy, float cos, float sin, bool invert, int32_t corner)
{
    if (corner < 0 || corner > 3)
        zrt::RaiseIndexOutOfRangeException();
    const int32_t i0 = corner, i1 = (corner + 1) % 4, i2 = (corner + 2) % 4, i3 = (corner + 3) % 4;
    if ((corner & 1) == 1)
    {
        if (sin > cos)
        {
            cos /= sin;
            sin = 1.0f;
            if (invert)
            {
                xy[i1].x = Mathf::Lerp(xy[i0].x, xy[i2].x, cos);
                xy[i2].x = xy[i1].x;
            }
        }
        else if (cos > sin)
        {
            sin /= cos;
            cos = 1.0f;
            if (!invert)
            {
                xy[i2].y = Mathf::Lerp(xy[i0].y, xy[i2].y, sin);
                xy[i3].y = xy[i2].y;
            }
        }
        else
            cos = sin = 1.0f;
        if (!invert)
            xy[i3].x = Mathf::Lerp(xy[i0].x, xy[i2].x, cos);
        else
            xy[i1].y = Mathf::Lerp(xy[i0].y, xy[i2].y, sin);
        return;
    }
    if (cos > sin)
    {
        sin /= cos;
        cos = 1.0f;
        if (!invert)
        {
            xy[i1].y = Mathf::Lerp(xy[i0].y, xy[i2].y, sin);
            xy[i2].y = xy[i1].y;
        }
    }
    else if (sin > cos)
    {
        cos /= sin;
        sin = 1.0f;
        if (invert)
        {
            xy[i2].x = Mathf::Lerp(xy[i0].x, xy[i2].x, cos);
            xy[i3].x = xy[i2].x;
        }
    }
    else
        cos = sin = 1.0f;
    if (invert)
        xy[i3].y = Mathf::Lerp(xy[i0].y, xy[i2].y, sin);
    else
        xy[i1].x = Mathf::Lerp(xy[i0].x, xy[i2].x, cos);
}
} // namespace

void QuadCuts::SetPart(Vector2* quad, const Vector4& area, float fx0, float fx1, float fy0, float fy1)
{
    const float x0 = Mathf::Lerp(area.x, area.z, fx0), x1 = Mathf::Lerp(area.x, area.z, fx1);
    const float y0 = Mathf::Lerp(area.y, area.w, fy0), y1 = Mathf::Lerp(area.y, area.w, fy1);
    quad[0] = Vector2(x0, y0);
    quad[1] = Vector2(x0, y1);
    quad[2] = Vector2(x1, y1);
    quad[3] = Vector2(x1, y0);
}

bool QuadCuts::RadialCut(Vector2* xy, Vector2* uv, float fill, bool invert, int32_t corner)
{
    if (fill < kFillEpsilon)
        return false;
    if ((corner & 1) == 1)
        invert = !invert;
    if (!invert && fill > 1.0f - kFillEpsilon)
        return true;
    float angle = Mathf::Clamp01(fill);
    if (invert)
        angle = 1.0f - angle;
    angle *= kQuarterTurn;
    const float cos = Mathf::Cos(angle);
    const float sin = Mathf::Sin(angle);
    CutCorners(xy, cos, sin, invert, corner);
    CutCorners(uv, cos, sin, invert, corner);
    return true;
}
} // namespace ZemraEngine::Sprites
