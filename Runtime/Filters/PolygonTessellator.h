#pragma once
// Triangulation of a set of closed contours (non-zero winding: overlapping contours merge,
// a contour running the other way inside another cuts a hole), through GLU's tessellator.

#include "Runtime/Math/Vector2.h"

#include <vector>

// Appends three corners per triangle to `triangleCorners`; false (and nothing appended) when
// the tessellator reports an error.
bool TessellatePolygons(const std::vector<std::vector<Vector2f>>& contours,
                        std::vector<Vector2f>& triangleCorners);
