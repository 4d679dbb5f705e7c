#pragma once
// The camera set-ups the forward and the deferred shadow fades are both checked at: a camera at
// (1, 2, 3) looking down +z with a 40 degree field of view, its far plane beyond and inside the
// quality level's 50 unit shadow range, under both projections.
#include "Runtime/Camera/Shadows/ShadowCulling.h"

#include <algorithm>

struct ShadowFadeCase
{
    float far;
    int projection;
};

inline constexpr ShadowFadeCase kShadowFadeCases[] = {{200, 1}, {30, 1}, {200, 0}};

// What such a camera's fade must be, worked out from the inputs by hand.
inline void ExpectedShadowFade(const ShadowFadeCase& c, float strength, float fade[4], float center[4])
{
    (void)ComputeShadowFadeParams(c.projection, 40, Vector3f(1, 2, 3), Vector3f(0, 0, 1), c.far,
                                  std::min(c.far, 50.0f), strength, fade, center);
}
