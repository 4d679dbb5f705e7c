#include "Runtime/Filters/PolygonTessellator.h"

#include "base/Utilities/Log.h"

#include <GL/glu.h>

#include <array>
#include <deque>

namespace
{
struct TessellationState
{
    std::deque<std::array<GLdouble, 3>> positions; // stable addresses for the tessellator
    std::vector<Vector2f> corners;
    bool failed = false;
};

void ZemraTessBegin(GLenum, void*) {}
// Present so that the output is separate triangles only (no fans or strips).
void ZemraTessEdgeFlag(GLboolean, void*) {}
void ZemraTessVertex(void* vertex, void* data)
{
    const GLdouble* p = static_cast<const GLdouble*>(vertex);
    static_cast<TessellationState*>(data)->corners.emplace_back(float(p[0]), float(p[1]));
}
void ZemraTessCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* data)
{
    auto* state = static_cast<TessellationState*>(data);
    state->positions.push_back({coords[0], coords[1], 0.0});
    *out = state->positions.back().data();
}
void ZemraTessError(GLenum, void* data)
{
    static_cast<TessellationState*>(data)->failed = true;
}
} // namespace

bool TessellatePolygons(const std::vector<std::vector<Vector2f>>& contours,
                        std::vector<Vector2f>& triangleCorners, PolygonWinding winding)
{
    GLUtesselator* tess = gluNewTess();
    if (tess == nullptr)
    {
        ErrorString("Polygon tessellation failed: could not create a tessellator.");
        return false;
    }
    using Callback = _GLUfuncptr;
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(&ZemraTessBegin));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(&ZemraTessEdgeFlag));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(&ZemraTessVertex));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(&ZemraTessCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(&ZemraTessError));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE,
                    winding == PolygonWinding::Odd ? GLU_TESS_WINDING_ODD : GLU_TESS_WINDING_NONZERO);

    TessellationState state;
    gluTessBeginPolygon(tess, &state);
    for (const std::vector<Vector2f>& contour : contours)
    {
        gluTessBeginContour(tess);
        for (const Vector2f& point : contour)
        {
            state.positions.push_back({point.x, point.y, 0.0});
            gluTessVertex(tess, state.positions.back().data(), state.positions.back().data());
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    if (state.failed || state.corners.size() % 3 != 0)
        return false;
    triangleCorners.insert(triangleCorners.end(), state.corners.begin(), state.corners.end());
    return true;
}
