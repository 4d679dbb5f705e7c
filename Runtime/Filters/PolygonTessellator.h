#pragma once
// Triangulation of a set of closed contours through GLU's tessellator. Non-zero winding:
// overlapping contours merge, a contour running the other way inside another cuts a hole.
// Odd winding: every contour inside another cuts a hole, whichever way it runs.

#include "base/Math/Vector2.h"

#include <vector>

enum class PolygonWinding
{
    NonZero,
    Odd,
};

// Appends three corners per triangle to `triangleCorners`; false (and nothing appended) when
// the tessellator reports an error.
[[nodiscard]] bool TessellatePolygons(const std::vector<std::vector<Vector2f>>& contours,
                                      std::vector<Vector2f>& triangleCorners,
                                      PolygonWinding winding = PolygonWinding::NonZero);
