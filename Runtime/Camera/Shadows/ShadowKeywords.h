#pragma once
// The shadow keywords of the global keyword set and the rules that switch them for the
// light being drawn, the device and quality tests that decide whether shadows and soft
// shadows are drawn, the upload of cascade data into the device's built-in values, and the
// blur that turns shadows collected on screen into soft ones.

#include "base/Math/Matrix4x4.h"
#include "base/Math/Rectf.h"

class RenderTexture;

enum ShadowType
{
    kShadowNone = 0,
    kShadowHard = 1,
    kShadowSoft = 2
};

// "SHADOWS_OFF" on, every other shadow keyword off.
void SetNoShadowKeywords();
// Light types 0 spot, 1 directional, 2 point.
void SetShadowKeywords(int lightType, int shadowType, bool screenSpace, bool softAllowed);
[[nodiscard]] bool CanRenderShadows();
[[nodiscard]] bool AreSoftShadowsAllowed();

struct CascadeShaderData
{
    Matrix4x4f worldToShadow[4];
    float splitDistances[5] = {};
    // Centre x, y, z and squared radius.
    float splitSpheres[4][4] = {};
};
// Matrix 0 is the render loop's own "_World2Shadow"; 1 to 3, the splits and the spheres go
// to the device's built-in values.
void SetCascadeShaderData(const CascadeShaderData& data);

// Blurs the screen shadow `source` (the collector's texture: shadow in red, depth in blue and
// alpha) with "Hidden/Shadow-ScreenBlurRotated" when it runs here (the softness then x 0.8),
// else "Hidden/Shadow-ScreenBlur", into a new ARGB32 temporary texture of screen size, which
// is returned (null when the pool has none); `source` goes back to the pool. `far`: the
// camera's far distance; `softness` (1..8) and `softnessFade`: the light's shadow settings.
// Without either blur shader `source` itself is returned: the shadow stays hard.
RenderTexture* BlurScreenShadows(RenderTexture* source, float far, float softness, float softnessFade);
// The blur's radius in texels: the softness (x 0.8 for the rotated blur) times the render
// window's area over 640 x 480, kept within 1..2.
float ScreenShadowBlurRadius(float softness, const Rectf& window, bool rotated);
// Frees the blur materials (the Camera class clean-up).
void CleanupScreenShadowBlur();
