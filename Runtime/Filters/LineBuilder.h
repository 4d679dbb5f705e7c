#pragma once
// A line through points drawn as a camera-facing strip: every point becomes two vertices
// offset sideways (perpendicular to the line and the view ray in camera space), with a
// width and a colour interpolated from the first point (u = 0) to the last (u = 1). Shared
// by LineRenderer and TrailRenderer.

#include "base/Math/AABB.h"
#include "base/Math/Color.h"
#include "base/Math/Matrix4x4.h"
#include "base/Math/Vector2.h"
#include "base/Math/Vector3.h"

#include <cstdint>
#include <vector>

// The dynamic-buffer vertex of a line: position, colour and first uv (channel mask 13).
struct LineVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(LineVertex) == 24, "position, colour, uv");
constexpr int kLineChannels = 13;

// Five colour keys evenly spaced from the start (key 0) to the end (key 4) of a trail;
// stored as "Gradient" with fields "m_Color[0]" .. "m_Color[4]".
struct LineGradient
{
    ColorRGBA32 keys[5];

    static const char* GetTypeString() { return "Gradient"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// The colour at u in 0..1: 16.16 fixed point over the four segments; u = 1 blends key 3
// toward key 4 with factor 255/256.
ColorRGBA32 LookupLineGradient(const LineGradient& gradient, float u);

struct LineParameters
{
    LineVertex* outVertices = nullptr;
    MinMaxAABB* outAABB = nullptr;
    const LineGradient* gradient = nullptr;
    ColorRGBA32 startColor;
    ColorRGBA32 endColor;
    Matrix4x4f cameraMatrix; // world to camera at build time
    float startWidth = 1.0f;
    float endWidth = 1.0f;

    static const char* GetTypeString() { return "LineParameters"; }
    // The stored part: the widths and the two colours.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Centre and extents of a min/max box; the zero box when it holds no point.
AABB LineBoundsToAABB(const MinMaxAABB& box);

// A draw's copy of the points: on the stack up to 165 points, on the heap beyond.
class LinePointBuffer
{
public:
    explicit LinePointBuffer(size_t count);
    Vector3f* Data() { return m_Heap.empty() ? m_Stack : m_Heap.data(); }

private:
    static constexpr size_t kStackPoints = 165;
    Vector3f m_Stack[kStackPoints];
    std::vector<Vector3f> m_Heap;
};

// Writes 2 x count vertices and merges the points into the output bounds (count >= 2).
void BuildLine(const LineParameters& parameters, const Vector3f* points, int count);

class RendererPropertyBlock;
struct VertexChannelMap;

// A draw of a renderer's strip: built in the camera's space into a chunk of the device's dynamic
// buffer (BuildInDynamicBuffer: false, and nothing built, when the device gives no chunk), then
// drawn with the camera-to-world matrix as the world matrix and the renderer's own properties.
class LineStripDraw
{
public:
    [[nodiscard]] bool BuildInDynamicBuffer(LineParameters parameters, const Vector3f* points, int count,
                                            const Matrix4x4f& worldToCamera);
    void Draw(const Matrix4x4f& cameraToWorld, const RendererPropertyBlock* properties,
              const VertexChannelMap& channels) const;
    // The points' box, filled by the build.
    MinMaxAABB bounds;
};
