#pragma once
// Outlines of the opaque pixels of an image: closed paths traced along pixel corners,
// smoothed, pushed outward, simplified and rounded to whole pixels; their triangulation;
// and the sprite-level entry that cuts a sprite's pixels out of its texture, traces them
// and converts the paths into sprite units. Pixel blocks are 4 bytes per pixel (alpha the
// fourth byte), row 0 first; outline coordinates are pixel corners, (0, 0)..(W, H).

#include "Runtime/BaseClasses/PPtr.h"
#include "base/Math/Rectf.h"
#include "base/Math/Vector2.h"
#include "base/Math/Vector4.h"

#include <cstdint>
#include <vector>

class Texture2D;
struct SpriteVertex;

struct OutlinePoint
{
    Vector2f pos;
    Vector2f normal;
    int32_t sign = 0;          // convexity: +1 or -1
    float error = 0.0f;        // the costs of the neighbours removed next to it
    float cost = 0.0f;         // removal cost; -1 when the point may not be removed
    float displacement = 0.0f; // how far a displaced removal moves the neighbours

    OutlinePoint() = default;
    explicit OutlinePoint(const Vector2f& position) : pos(position) {}
};

// W x H bits, row-major.
class OutlineCornerGrid
{
public:
    void Resize(int width, int height);
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    [[nodiscard]] bool Get(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < m_Width && y < m_Height &&
               (m_Bits[Index(x, y) >> 6] >> (Index(x, y) & 63)) & 1u;
    }
    void Set(int x, int y) { m_Bits[Index(x, y) >> 6] |= uint64_t(1) << (Index(x, y) & 63); }
    void Clear(int x, int y);
    // Flips (x, y) for min(a, b) <= x < max(a, b); bits outside the grid are ignored.
    void FlipRow(int y, int a, int b);
    // The first set bit in index order; false when none is set.
    [[nodiscard]] bool FindFirst(int& x, int& y) const;

private:
    size_t Index(int x, int y) const { return size_t(x) + size_t(y) * size_t(m_Width); }
    std::vector<uint64_t> m_Bits;
    int m_Width = 0, m_Height = 0;
};

struct OutlinePath
{
    enum
    {
        kOuter = '+',
        kHole = '-'
    };
    std::vector<OutlinePoint> points;
    int32_t imageWidth = 0, imageHeight = 0;
    int32_t sign = kOuter;
    float area = 0.0f; // enclosed area of the path as traced, before smoothing
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    std::vector<OutlinePoint> sourcePoints; // what simplification starts from
    std::vector<int32_t> work;              // points whose cost must be recomputed

    int Count() const { return static_cast<int>(points.size()); }
    // Cyclic access: -1 is the last point.
    int Wrap(int index) const
    {
        const int n = Count();
        return ((index % n) + n) % n;
    }
    OutlinePoint& At(int index) { return points[Wrap(index)]; }

    void ComputeVertexNormal(int index);
    void ComputeVertexConvexity(int index);
    // The points' extremes limited to the image, (0, 0)..(W, H).
    void ComputeBounds();
};

struct OutlinePathList
{
    std::vector<OutlinePath> paths;
    OutlineCornerGrid reference; // the corners of the opaque pixels
    OutlineCornerGrid working;   // consumed by tracing

    // Path `index` without its nearly collinear points.
    std::vector<Vector2f> CopyPath(int index) const;
    // False (rect untouched) without a path.
    [[nodiscard]] bool GetBoundingRect(Rectf& rect) const;
};

// Simplification modes.
enum
{
    kOutlineRemoveVertices = 1, // iterative removal that keeps the outline outside the content
    kOutlineKeepFarthest = 0    // any other value: farthest-point insertion
};

// detail 0..1: the share of points simplification removes; negative: chosen from the areas,
// and holes smaller than a quarter of the block are dropped. extrude grows the opaque area
// by that many pixels (city-block distance); offset pushes every outline outward.
void TraceAlphaOutline(OutlinePathList& list, const uint8_t* pixels, int width, int height,
                       int alphaThreshold, unsigned holeFlags, int extrude, int simplifyMode, float detail,
                       float offset);
void SimplifyOutlinePath(OutlinePath& path, int mode, float detail);
void RemoveCollinearOutlinePoints(std::vector<Vector2f>& points);
// Triangles over all paths (non-zero winding); vertices rounded to whole pixels. Nothing,
// not even clearing the outputs, when the list has no path.
void TessellateOutline(const OutlinePathList& list, std::vector<Vector2f>& vertices,
                       std::vector<int32_t>& indices);

// The outline of the pixels of `rect` in `texture`, in sprite units around the pivot.
// Outputs that are null are not produced; a texture without pixel data logs an error.
void GenerateSpriteOutline(PPtr<Texture2D> texture, const Rectf& rect, const Vector2f& offset,
                           unsigned alphaThreshold, unsigned holeFlags, int extrude, int simplifyMode,
                           std::vector<std::vector<Vector2f>>* outPaths, float pixelsToUnits, float detail,
                           std::vector<SpriteVertex>* outVertices, std::vector<uint16_t>* outIndices,
                           Rectf* outBounds, Vector4f* outUVTransform);
