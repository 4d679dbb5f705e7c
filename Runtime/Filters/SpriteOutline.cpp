#include "Runtime/Filters/SpriteOutline.h"

#include "Runtime/Filters/PolygonTessellator.h"
#include "Runtime/Filters/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>

namespace
{
// Neighbour directions 0..7 around a corner.
constexpr int kOutlineStepX[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
constexpr int kOutlineStepY[8] = {0, -1, -1, -1, 0, 1, 1, 1};

int SignOf(float v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// The direction class of the step from a to b: for the previous vertex a of b, the direction
// just after the one pointing from b back to a. -1 for a step of no length.
int OutlineDirectionClass(const Vector2f& a, const Vector2f& b)
{
    static constexpr int kTable[9] = {0, 1, 2, 7, -1, 3, 6, 5, 4};
    return kTable[4 + 3 * SignOf(a.x - b.x) - SignOf(a.y - b.y)];
}

float Cross(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.y - a.y * b.x;
}

// Each pixel's city-block distance to the nearest inside pixel (0 inside, at most
// width + height), by one forward and one backward pass.
std::vector<int> CityBlockDistanceTransform(const std::vector<uint8_t>& inside, int width, int height)
{
    std::vector<int> distance(inside.size());
    for (size_t i = 0; i < inside.size(); ++i)
        distance[i] = inside[i] ? 0 : width + height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            int& d = distance[size_t(y) * width + x];
            if (y > 0)
                d = std::min(d, distance[size_t(y - 1) * width + x] + 1);
            if (x > 0)
                d = std::min(d, distance[size_t(y) * width + x - 1] + 1);
        }
    for (int y = height - 1; y >= 0; --y)
        for (int x = width - 1; x >= 0; --x)
        {
            int& d = distance[size_t(y) * width + x];
            if (y + 1 < height)
                d = std::min(d, distance[size_t(y + 1) * width + x] + 1);
            if (x + 1 < width)
                d = std::min(d, distance[size_t(y) * width + x + 1] + 1);
        }
    return distance;
}

// Pixels at most `extrude` steps (city-block) from an inside pixel join the inside.
void ExtrudeOutlineMask(std::vector<uint8_t>& inside, int width, int height, int extrude)
{
    const std::vector<int> distance = CityBlockDistanceTransform(inside, width, height);
    for (size_t i = 0; i < inside.size(); ++i)
        inside[i] = distance[i] <= extrude ? 1 : 0;
}

// A (width + 1) x (height + 1) grid with the four corners of every inside pixel set.
void BuildCornerGrid(OutlineCornerGrid& grid, const std::vector<uint8_t>& inside, int width, int height)
{
    grid.Resize(width + 1, height + 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (inside[size_t(y) * width + x])
            {
                grid.Set(x, y);
                grid.Set(x + 1, y);
                grid.Set(x, y + 1);
                grid.Set(x + 1, y + 1);
            }
}

// Clears the corners enclosed by the path (and its own corners) from the working grid, so
// the next trace starts on another outline; enclosed corners that were clear become set,
// which is how holes are found.
void XorOutlineInterior(OutlineCornerGrid& grid, const std::vector<OutlinePoint>& points)
{
    const size_t n = points.size();
    const int xr = static_cast<int>(points[0].pos.x);
    float c = points[n - 1].pos.y;
    size_t start = 0;
    while (true)
    {
        float a = points[start].pos.x;
        const float y = points[start].pos.y;
        size_t end = start + 1;
        for (; end < n && points[end].pos.y == y; ++end)
        {
            const float qx = points[end].pos.x;
            if ((qx > a && c < y) || (qx < a && c > y))
                a = qx;
        }
        grid.FlipRow(static_cast<int>(y), static_cast<int>(a), xr);
        if (end >= n)
            break;
        if (c != y && points[end].pos.y == c)
            grid.FlipRow(static_cast<int>(y), static_cast<int>(a), xr);
        c = y;
        start = end;
    }
    for (const OutlinePoint& point : points)
        grid.Clear(static_cast<int>(point.pos.x), static_cast<int>(point.pos.y));
}

// The first set corner around `current`, testing the neighbours from the direction of the step
// that led there; false when none is set.
[[nodiscard]] bool FindNextOutlineVertex(const OutlineCornerGrid& grid, const Vector2f& previous,
                                         const Vector2f& current, Vector2f& next)
{
    const int first = OutlineDirectionClass(previous, current);
    for (int k = 0; k < 8; ++k)
    {
        const int direction = (first + k) & 7;
        const int nx = int(current.x) + kOutlineStepX[direction],
                  ny = int(current.y) + kOutlineStepY[direction];
        if (grid.Get(nx, ny))
        {
            next = Vector2f(float(nx), float(ny));
            return true;
        }
    }
    return false;
}

// The next outline of the working grid, oriented so outer outlines have positive area and
// holes negative; false when no corner is left. Outlines of area below 4 are skipped.
bool TraceNextOutline(OutlinePathList& list, OutlinePath& path)
{
    int sx, sy;
    while (list.working.FindFirst(sx, sy))
    {
        path.points.clear();
        path.sign = list.reference.Get(sx, sy) ? OutlinePath::kOuter : OutlinePath::kHole;
        const Vector2f start(static_cast<float>(sx), static_cast<float>(sy));
        Vector2f previous(static_cast<float>(sx - 1), static_cast<float>(sy)), current = start;
        float area = 0.0f;
        // A walk visits a corner at most once per neighbour: a longer one cannot come back.
        const size_t stepLimit = size_t(list.working.GetWidth()) * size_t(list.working.GetHeight()) * 8;
        while (path.points.size() < stepLimit)
        {
            path.points.emplace_back(current);
            Vector2f next;
            if (!FindNextOutlineVertex(list.working, previous, current, next))
                break;
            area += (current.x * next.y - current.y * next.x) / 2.0f;
            if (next == start)
                break;
            previous = current;
            current = next;
        }
        XorOutlineInterior(list.working, path.points);
        if (std::fabs(area) < 4.0f)
            continue;
        if ((path.sign == OutlinePath::kOuter && area < 0) || (path.sign == OutlinePath::kHole && area > 0))
            std::reverse(path.points.begin(), path.points.end());
        path.area = std::fabs(area);
        return true;
    }
    return false;
}

// Keeps, between run starts s and e, the points that stand out of the straight line by more
// than half a step; indices may run past the end (they wrap).
void KeepFarthestStepPoints(const std::vector<OutlinePoint>& points, int s, int e, std::vector<int>& kept)
{
    const int n = static_cast<int>(points.size());
    if (e == s || e == s + 1)
    {
        kept.push_back(e);
        return;
    }
    const Vector2f& ps = points[s % n].pos;
    const Vector2f chord = points[e % n].pos - ps;
    float largest = -1.0f;
    int farthest = s;
    for (int i = s; i <= e; ++i)
    {
        const float distance = std::fabs(Cross(chord, points[i % n].pos - ps));
        if (distance > largest)
        {
            largest = distance;
            farthest = i;
        }
    }
    if (largest <= std::max(std::fabs(chord.x), std::fabs(chord.y)) * 0.5f || farthest == s || farthest == e)
    {
        kept.push_back(e);
        return;
    }
    KeepFarthestStepPoints(points, s, farthest, kept);
    KeepFarthestStepPoints(points, farthest, e, kept);
}

// Turns the staircase of pixel corners into straight runs, then moves every point by
// `offset` along its normal.
void SmoothOutlineSteps(OutlinePath& path, float offset)
{
    const int n = path.Count();
    if (n < 3)
        return;
    std::vector<int> starts{0};
    int runDirection = -1;
    unsigned used = 0;
    for (int i = 0; i < n; ++i)
    {
        const int direction = OutlineDirectionClass(path.points[i].pos, path.points[(i + 1) % n].pos);
        if (direction < 0)
            continue;
        if (runDirection < 0)
        {
            runDirection = direction;
            used = 1u << direction;
            continue;
        }
        used |= 1u << direction;
        const bool near = direction == runDirection || direction == ((runDirection + 1) & 7) ||
                          direction == ((runDirection + 7) & 7);
        if (!near || std::popcount(used) > 2)
        {
            if (starts.back() != i)
                starts.push_back(i);
            runDirection = -1;
            used = 0;
        }
    }
    std::vector<int> kept;
    for (size_t r = 0; r < starts.size(); ++r)
        KeepFarthestStepPoints(path.points, starts[r], r + 1 < starts.size() ? starts[r + 1] : starts[0] + n,
                               kept);
    // The last pair ends on the first start: put it first, so the points stay in path order.
    std::rotate(kept.begin(), kept.end() - 1, kept.end());
    std::vector<OutlinePoint> smoothed;
    smoothed.reserve(kept.size());
    for (int index : kept)
        smoothed.emplace_back(path.points[index % n].pos);
    path.points = std::move(smoothed);
    for (int i = 0; i < path.Count(); ++i)
        path.ComputeVertexNormal(i);
    for (OutlinePoint& point : path.points)
        point.pos = point.pos + point.normal * offset;
}

float ComputeAutomaticOutlineDetail(const std::vector<OutlinePath>& paths, float signedArea)
{
    float weight = 0.0f;
    for (const OutlinePath& path : paths)
        weight += path.sign == OutlinePath::kOuter ? float(path.Count() - 2) : 2.0f;
    if (weight <= 0.0f)
        return 0.0f;
    return std::clamp(1.0f - 0.00040690103f * signedArea / weight, 0.0f, 1.0f);
}

// True when p lies within 1e-4 of the segment [a, b].
bool IsNearOutlineSegment(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    const Vector2f ab = b - a;
    const float lengthSquared = ab.x * ab.x + ab.y * ab.y;
    float t = lengthSquared > 0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / lengthSquared : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const Vector2f d = p - (a + ab * t);
    return std::sqrt(d.x * d.x + d.y * d.y) <= 1e-4f;
}
} // namespace

void OutlineCornerGrid::Resize(int width, int height)
{
    m_Width = width;
    m_Height = height;
    m_Bits.assign((size_t(width) * size_t(height) + 63) / 64, 0);
}

void OutlineCornerGrid::Clear(int x, int y)
{
    if (x >= 0 && y >= 0 && x < m_Width && y < m_Height)
        m_Bits[Index(x, y) >> 6] &= ~(uint64_t(1) << (Index(x, y) & 63));
}

void OutlineCornerGrid::FlipRow(int y, int a, int b)
{
    if (y < 0 || y >= m_Height)
        return;
    const int from = std::max(std::min(a, b), 0), to = std::min(std::max(a, b), m_Width);
    for (int x = from; x < to; ++x)
        m_Bits[Index(x, y) >> 6] ^= uint64_t(1) << (Index(x, y) & 63);
}

bool OutlineCornerGrid::FindFirst(int& x, int& y) const
{
    for (size_t word = 0; word < m_Bits.size(); ++word)
        if (m_Bits[word] != 0)
        {
            const size_t index = word * 64 + size_t(std::countr_zero(m_Bits[word]));
            x = int(index % size_t(m_Width));
            y = int(index / size_t(m_Width));
            return true;
        }
    return false;
}

void OutlinePath::ComputeVertexNormal(int index)
{
    const Vector2f& p = At(index - 1).pos;
    const Vector2f& c = At(index).pos;
    const Vector2f& n = At(index + 1).pos;
    auto edgeNormal = [](const Vector2f& from, const Vector2f& to)
    {
        const Vector2f d = to - from;
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        return length <= 1e-5f ? Vector2f() : Vector2f(d.y / length, -d.x / length);
    };
    const Vector2f sum = edgeNormal(p, c) + edgeNormal(c, n);
    const float length = std::sqrt(sum.x * sum.x + sum.y * sum.y);
    At(index).normal = length <= 1e-5f ? Vector2f() : sum * (1.0f / length);
}

void OutlinePath::ComputeBounds()
{
    if (points.empty())
        return;
    minX = maxX = points[0].pos.x;
    minY = maxY = points[0].pos.y;
    for (const OutlinePoint& point : points)
    {
        minX = std::min(minX, point.pos.x);
        maxX = std::max(maxX, point.pos.x);
        minY = std::min(minY, point.pos.y);
        maxY = std::max(maxY, point.pos.y);
    }
    minX = std::clamp(minX, 0.0f, float(imageWidth));
    maxX = std::clamp(maxX, 0.0f, float(imageWidth));
    minY = std::clamp(minY, 0.0f, float(imageHeight));
    maxY = std::clamp(maxY, 0.0f, float(imageHeight));
}

std::vector<Vector2f> OutlinePathList::CopyPath(int index) const
{
    std::vector<Vector2f> points;
    points.reserve(paths[index].points.size());
    for (const OutlinePoint& point : paths[index].points)
        points.push_back(point.pos);
    RemoveCollinearOutlinePoints(points);
    return points;
}

bool OutlinePathList::GetBoundingRect(Rectf& rect) const
{
    if (paths.empty())
        return false;
    float minX = paths[0].minX, minY = paths[0].minY, maxX = paths[0].maxX, maxY = paths[0].maxY;
    for (const OutlinePath& path : paths)
    {
        minX = std::min(minX, path.minX);
        minY = std::min(minY, path.minY);
        maxX = std::max(maxX, path.maxX);
        maxY = std::max(maxY, path.maxY);
    }
    rect = Rectf{minX, minY, maxX - minX, maxY - minY};
    return true;
}

void RemoveCollinearOutlinePoints(std::vector<Vector2f>& points)
{
    for (size_t q = 0; q + 2 < points.size(); ++q)
        while (q + 2 < points.size() && IsNearOutlineSegment(points[q + 1], points[q], points[q + 2]))
            points.erase(points.begin() + std::ptrdiff_t(q + 1));
    if (points.size() >= 3 && IsNearOutlineSegment(points.front(), points.back(), points[1]))
        points.erase(points.begin());
    if (points.size() >= 3 && IsNearOutlineSegment(points.back(), points[points.size() - 2], points.front()))
        points.pop_back();
}

void TraceAlphaOutline(OutlinePathList& list, const uint8_t* pixels, int width, int height,
                       int alphaThreshold, unsigned holeFlags, int extrude, int simplifyMode, float detail,
                       float offset)
{
    std::vector<uint8_t> inside(size_t(width) * size_t(height));
    for (size_t i = 0; i < inside.size(); ++i)
        inside[i] = pixels[i * 4 + 3] > alphaThreshold ? 1 : 0;
    if (extrude > 0)
        ExtrudeOutlineMask(inside, width, height, extrude);

    BuildCornerGrid(list.reference, inside, width, height);
    list.working = list.reference;

    const bool automatic = detail < 0.0f;
    float signedArea = 0.0f;
    OutlinePath path;
    while (TraceNextOutline(list, path))
    {
        if (path.sign == OutlinePath::kHole &&
            ((holeFlags & 1u) == 0 || (automatic && path.area < float(width) * float(height) * 0.25f)))
            continue;
        path.imageWidth = width;
        path.imageHeight = height;
        SmoothOutlineSteps(path, offset);
        path.ComputeBounds();
        path.sourcePoints = path.points;
        signedArea += path.sign == OutlinePath::kOuter ? path.area : -path.area;
        list.paths.push_back(path);
    }

    const float used = automatic ? ComputeAutomaticOutlineDetail(list.paths, signedArea) : detail;
    for (OutlinePath& traced : list.paths)
    {
        SimplifyOutlinePath(traced, simplifyMode, used);
        for (OutlinePoint& point : traced.points)
            point.pos = Vector2f(std::floor(point.pos.x + 0.5f), std::floor(point.pos.y + 0.5f));
    }
}

void TessellateOutline(const OutlinePathList& list, std::vector<Vector2f>& vertices,
                       std::vector<int32_t>& indices)
{
    if (list.paths.empty())
        return;
    vertices.clear();
    indices.clear();
    std::vector<std::vector<Vector2f>> contours;
    for (int i = 0; i < static_cast<int>(list.paths.size()); ++i)
    {
        std::vector<Vector2f> contour = list.CopyPath(i);
        if (!contour.empty())
            contours.push_back(std::move(contour));
    }
    std::vector<Vector2f> corners;
    (void)TessellatePolygons(contours, corners);
    for (const Vector2f& corner : corners)
    {
        int32_t match = -1;
        for (size_t v = 0; v < vertices.size() && match < 0; ++v)
            if (std::fabs(vertices[v].x - corner.x) <= 1e-5f && std::fabs(vertices[v].y - corner.y) <= 1e-5f)
                match = int32_t(v);
        if (match < 0)
        {
            match = int32_t(vertices.size());
            vertices.push_back(corner);
        }
        indices.push_back(match);
    }
    for (Vector2f& vertex : vertices)
        vertex = Vector2f(std::floor(vertex.x + 0.5f), std::floor(vertex.y + 0.5f));
}

void GenerateSpriteOutline(PPtr<Texture2D> textureRef, const Rectf& rect, const Vector2f& offset,
                           unsigned alphaThreshold, unsigned holeFlags, int extrude, int simplifyMode,
                           std::vector<std::vector<Vector2f>>* outPaths, float pixelsToUnits, float detail,
                           std::vector<SpriteVertex>* outVertices, std::vector<uint16_t>* outIndices,
                           Rectf* outBounds, Vector4f* outUVTransform)
{
    const Texture2D* texture = textureRef;
    if (texture == nullptr)
        return;
    const int textureWidth = texture->GetDataWidth(), textureHeight = texture->GetDataHeight();
    const float left = std::floor(rect.x), bottom = std::floor(rect.y);
    const float right = std::ceil(rect.x + rect.width), top = std::ceil(rect.y + rect.height);
    // Written so that a rectangle with a NaN (from a stored sprite) fits nowhere either.
    if (!(left >= 0 && bottom >= 0 && right <= float(textureWidth) + 1 && top <= float(textureHeight) + 1))
        return;
    const int x0 = int(left), y0 = int(bottom);
    const int x1 = std::min(int(right), textureWidth), y1 = std::min(int(top), textureHeight);
    const int width = std::max(x1 - x0, 0), height = std::max(y1 - y0, 0);

    // Compressed levels decode in whole blocks.
    const int block = std::max(1, GetMinimumMipSizeForFormat(texture->GetTextureFormat()));
    std::unique_ptr<ColorRGBA32[]> whole(
        new ColorRGBA32[size_t(std::max(textureWidth, block)) * size_t(std::max(textureHeight, block))]);
    if (!texture->GetPixels32(0, whole.get()))
    {
        ErrorString(
            "Sprite outline generation failed - could not read texture pixel data. Did you forget to make "
            "the texture readable?");
        return;
    }
    std::vector<ColorRGBA32> cut(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        std::copy_n(whole.get() + size_t(y0 + y) * textureWidth + x0, width, cut.data() + size_t(y) * width);
    whole.reset();

    OutlinePathList list;
    TraceAlphaOutline(list, reinterpret_cast<const uint8_t*>(cut.data()), width, height, int(alphaThreshold),
                      holeFlags, std::clamp(extrude, 1, 32), simplifyMode,
                      detail >= 0.0f ? 1.0f - std::clamp(detail, 0.0f, 1.0f) : detail, 1.0f);

    const float cx = float(width) / 2 + offset.x - (rect.x - left);
    const float cy = float(height) / 2 + offset.y - (rect.y - bottom);
    auto toSprite = [&](const Vector2f& p)
    { return Vector2f((p.x - cx) / pixelsToUnits, (p.y - cy) / pixelsToUnits); };
    if (outUVTransform != nullptr)
        *outUVTransform = Vector4f(pixelsToUnits, cx + rect.x, pixelsToUnits, cy + rect.y);
    if (outPaths != nullptr)
    {
        outPaths->resize(list.paths.size());
        for (size_t i = 0; i < list.paths.size(); ++i)
        {
            std::vector<Vector2f> points = list.CopyPath(int(i));
            for (Vector2f& point : points)
                point = toSprite(point);
            (*outPaths)[i] = std::move(points);
        }
    }
    if (outVertices != nullptr && outIndices != nullptr)
    {
        std::vector<Vector2f> vertices;
        std::vector<int32_t> indices;
        TessellateOutline(list, vertices, indices);
        if (!indices.empty())
        {
            outVertices->clear();
            outIndices->assign(indices.rbegin(), indices.rend());
            for (const Vector2f& vertex : vertices)
            {
                const Vector2f p = toSprite(vertex);
                SpriteVertex out;
                out.pos = Vector3f(p.x, p.y, 0);
                out.uv = Vector2f();
                outVertices->push_back(out);
            }
        }
    }
    if (outBounds != nullptr && !list.GetBoundingRect(*outBounds))
        *outBounds = Rectf{0, 0, float(width), float(height)};
}
