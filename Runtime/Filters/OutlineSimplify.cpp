// Simplification of one traced outline: iterative removal of the cheapest vertex that keeps
// the outline outside the content and free of self-crossings, or farthest-point insertion.
#include "Runtime/Filters/SpriteOutline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
float OutlineCross(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.y - a.y * b.x;
}

// Units in the last place between two non-negative floats.
uint32_t UlpsApart(float a, float b)
{
    uint32_t ia, ib;
    std::memcpy(&ia, &a, sizeof ia);
    std::memcpy(&ib, &b, sizeof ib);
    return ia > ib ? ia - ib : ib - ia;
}

// Removing point i cuts off the triangle P, C, N, which only adds area: twice its area, or
// -1 when the triangle would take area away.
void ComputeDirectRemovalCost(OutlinePath& path, int i)
{
    if (path.Count() <= 2)
        return;
    const Vector2f& p = path.At(i - 1).pos;
    const Vector2f& c = path.At(i).pos;
    const Vector2f& n = path.At(i + 1).pos;
    const float h = OutlineCross(n - p, c - p);
    path.At(i).cost = h >= 0 ? h : -1.0f;
}

// Removing a corner by moving both neighbours outward along their normals by t, so the new
// edge still passes through the corner; the cost is the area that adds.
void ComputeDisplacedRemovalCost(OutlinePath& path, int i)
{
    if (path.Count() <= 4)
        return;
    OutlinePoint& point = path.At(i);
    const Vector2f& p = path.At(i - 1).pos;
    const Vector2f& c = point.pos;
    const Vector2f& n = path.At(i + 1).pos;
    const Vector2f& p2 = path.At(i - 2).pos;
    const Vector2f& n2 = path.At(i + 2).pos;
    const Vector2f& np = path.At(i - 1).normal;
    const Vector2f& nn = path.At(i + 1).normal;

    const float u = np.x * nn.x + np.y * nn.y;
    if (u < 0 || UlpsApart(u, 0.0f) <= 10 || UlpsApart(u, 1.0f) <= 10)
    {
        point.cost = -1.0f;
        return;
    }
    const float e = OutlineCross(nn, np);
    const float f =
        np.y * (p.x - n.x) - (p.y - n.y) * np.x + (nn.x - np.x) * (c.y - p.y) - (nn.y - np.y) * (c.x - p.x);
    const float g = (p.x - n.x) * (c.y - p.y) - (p.y - n.y) * (c.x - p.x);
    float t;
    if (std::fabs(e) < 1e-5f)
    {
        if (std::fabs(f) <= 1e-5f)
        {
            point.cost = -1.0f;
            return;
        }
        t = g / f;
    }
    else
    {
        const float d = f * f - 4 * e * g;
        if (d < 0)
        {
            point.cost = -1.0f;
            return;
        }
        const float r1 = (f + std::sqrt(d)) * 0.5f / e, r2 = (f - std::sqrt(d)) * 0.5f / e;
        t = r1 > 0 && r2 > 0 ? std::min(r1, r2) : std::max(r1, r2);
    }
    if (t < 0)
    {
        point.cost = -1.0f;
        return;
    }
    const Vector2f pd = p + np * t, nd = n + nn * t;
    point.displacement = t;
    point.cost = OutlineCross(nd - c, n - c) + OutlineCross(c - pd, p - pd) + OutlineCross(pd - p2, p - p2) +
                 OutlineCross(n2 - nd, n - nd);
}

int FindCheapestOutlineVertex(const OutlinePath& path)
{
    int cheapest = -1;
    float best = std::numeric_limits<float>::infinity();
    for (int i = 0; i < path.Count(); ++i)
    {
        const OutlinePoint& point = path.points[i];
        if (point.cost >= 0 && point.cost + point.error < best)
        {
            best = point.cost + point.error;
            cheapest = i;
        }
    }
    return cheapest;
}

bool SegmentCrossesOutline(const OutlinePath& path, const Vector2f& a, const Vector2f& b)
{
    const int n = path.Count();
    for (int i = 0; i < n; ++i)
    {
        const Vector2f& q = path.points[i].pos;
        const Vector2f& r = path.points[(i + 1) % n].pos;
        if (q == a || r == b || q == b || r == a)
            continue;
        const float g = (b.x - a.x) * (r.y - q.y) - (b.y - a.y) * (r.x - q.x);
        if (std::fabs(g) < 1e-5f)
            continue;
        const double s =
            (double(b.x - a.x) * double(a.y - q.y) - double(b.y - a.y) * double(a.x - q.x)) / double(g);
        const double t =
            (double(a.y - q.y) * double(r.x - q.x) - double(a.x - q.x) * double(r.y - q.y)) / double(g);
        if (s >= 0 && s <= 1 && t >= 0 && t <= 1)
            return true;
    }
    return false;
}

bool RemoveCheapestOutlineVertex(OutlinePath& path)
{
    const int n = path.Count();
    if (n < 5)
        return false;
    for (int attempt = 0; attempt < n; ++attempt)
    {
        const int i = FindCheapestOutlineVertex(path);
        if (i < 0)
            return false;
        OutlinePoint& point = path.points[i];
        OutlinePoint& p = path.At(i - 1);
        OutlinePoint& nx = path.At(i + 1);
        if (point.sign < 0)
        {
            const Vector2f pd = p.pos + p.normal * point.displacement,
                           nd = nx.pos + nx.normal * point.displacement;
            if (SegmentCrossesOutline(path, path.At(i - 2).pos, pd) || SegmentCrossesOutline(path, pd, nd) ||
                SegmentCrossesOutline(path, nd, path.At(i + 2).pos))
            {
                point.cost = -1.0f;
                continue;
            }
            p.pos = pd;
            nx.pos = nd;
            path.work.insert(path.work.end(), {path.Wrap(i - 2), path.Wrap(i + 2)});
        }
        else if (SegmentCrossesOutline(path, p.pos, nx.pos))
        {
            point.cost = -1.0f;
            continue;
        }
        p.error += point.cost;
        nx.error += point.cost;
        path.work.insert(path.work.end(), {path.Wrap(i - 1), path.Wrap(i + 1)});
        path.points.erase(path.points.begin() + i);
        std::sort(path.work.begin(), path.work.end());
        path.work.erase(std::unique(path.work.begin(), path.work.end()), path.work.end());
        for (int32_t& index : path.work)
            if (index > i)
                --index;
        return true;
    }
    return false;
}

Vector2f IntersectOutlineSide(const Vector2f& a, const Vector2f& b, bool vertical, float value)
{
    const float m = (b.y - a.y) / (b.x - a.x);
    if (vertical)
        return Vector2f(value, a.y - a.x * m + m * value);
    const float x = (value - (a.y - a.x * m)) / m;
    return Vector2f(std::isfinite(m) ? x : a.x, value);
}

// One side of the clip: points with `coordinate` on the kept side of `value` (greater when
// keepAbove) stay, edges crossing the side are cut at it.
void ClipOutlineToBoundsSide(std::vector<OutlinePoint>& points, bool vertical, float value, bool keepAbove)
{
    const size_t n = points.size();
    std::vector<OutlinePoint> clipped;
    auto inside = [&](const Vector2f& p)
    {
        const float v = vertical ? p.x : p.y;
        return keepAbove ? v >= value : v <= value;
    };
    for (size_t i = 0; i < n; ++i)
    {
        const Vector2f& current = points[i].pos;
        const Vector2f& next = points[(i + 1) % n].pos;
        const bool currentIn = inside(current), nextIn = inside(next);
        if (currentIn && nextIn)
            clipped.emplace_back(next);
        else if (currentIn)
            clipped.emplace_back(IntersectOutlineSide(current, next, vertical, value));
        else if (nextIn)
        {
            clipped.emplace_back(IntersectOutlineSide(current, next, vertical, value));
            clipped.emplace_back(next);
        }
    }
    points = std::move(clipped);
}

void ClipOutlineToBounds(OutlinePath& path)
{
    ClipOutlineToBoundsSide(path.points, true, path.minX, true);
    ClipOutlineToBoundsSide(path.points, true, path.maxX, false);
    ClipOutlineToBoundsSide(path.points, false, path.minY, true);
    ClipOutlineToBoundsSide(path.points, false, path.maxY, false);
}

float DistanceToOutlineSegment(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    const Vector2f ab = b - a;
    const float lengthSquared = ab.x * ab.x + ab.y * ab.y;
    const float t = lengthSquared > 0
                        ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / lengthSquared, 0.0f, 1.0f)
                        : 0.0f;
    const Vector2f d = p - (a + ab * t);
    return std::sqrt(d.x * d.x + d.y * d.y);
}

int FindFarthestOutlineVertex(const OutlinePath& path, int from)
{
    int farthest = from;
    float largest = -1.0f;
    const Vector2f& origin = path.points[from].pos;
    for (int i = 0; i < path.Count(); ++i)
    {
        const Vector2f d = path.points[i].pos - origin;
        const float distance = std::sqrt(d.x * d.x + d.y * d.y);
        if (distance >= largest)
        {
            largest = distance;
            farthest = i;
        }
    }
    return farthest;
}

struct OutlineChord
{
    int start, end, farthest, span;
};

OutlineChord FindFarthestFromChord(const OutlinePath& path, int start, int end)
{
    OutlineChord chord{start, end, -1, 0};
    float largest = -1.0f;
    const Vector2f& a = path.points[start].pos;
    const Vector2f& b = path.points[end].pos;
    for (int i = start; i != end; i = path.Wrap(i + 1))
    {
        ++chord.span;
        const float distance = DistanceToOutlineSegment(path.points[i].pos, a, b);
        if (distance >= largest)
        {
            largest = distance;
            chord.farthest = i;
        }
    }
    return chord;
}

// A max-heap on the span; on equal spans the right child moves up.
class OutlineChordHeap
{
public:
    bool Empty() const { return m_Items.empty(); }
    void Push(const OutlineChord& chord)
    {
        m_Items.push_back(chord);
        SiftUp(m_Items.size() - 1);
    }
    OutlineChord Pop()
    {
        const OutlineChord top = m_Items[0];
        const OutlineChord last = m_Items.back();
        m_Items.pop_back();
        if (m_Items.empty())
            return top;
        size_t hole = 0;
        while (true)
        {
            const size_t left = hole * 2 + 1, right = left + 1;
            if (left >= m_Items.size())
                break;
            const size_t child =
                right < m_Items.size() && m_Items[right].span >= m_Items[left].span ? right : left;
            m_Items[hole] = m_Items[child];
            hole = child;
        }
        m_Items[hole] = last;
        SiftUp(hole);
        return top;
    }

private:
    void SiftUp(size_t index)
    {
        while (index > 0 && m_Items[(index - 1) / 2].span < m_Items[index].span)
        {
            std::swap(m_Items[(index - 1) / 2], m_Items[index]);
            index = (index - 1) / 2;
        }
    }
    std::vector<OutlineChord> m_Items;
};

void KeepFarthestOutlinePoints(OutlinePath& path, int target)
{
    const int b = FindFarthestOutlineVertex(path, 0);
    const int c = FindFarthestOutlineVertex(path, b);
    std::vector<bool> kept(path.points.size(), false);
    kept[b] = kept[c] = true;
    OutlineChordHeap heap;
    for (const OutlineChord& chord : {FindFarthestFromChord(path, b, c), FindFarthestFromChord(path, c, b)})
        if (chord.farthest >= 0)
            heap.Push(chord);
    int remaining = std::max(target, 4) - 2;
    while (!heap.Empty())
    {
        const OutlineChord chord = heap.Pop();
        kept[chord.farthest] = true;
        if (--remaining <= 0)
            break;
        for (const OutlineChord& half : {FindFarthestFromChord(path, chord.start, chord.farthest),
                                         FindFarthestFromChord(path, chord.farthest, chord.end)})
            if (half.farthest >= 0)
                heap.Push(half);
    }
    std::vector<OutlinePoint> points;
    for (size_t i = 0; i < path.points.size(); ++i)
        if (kept[i])
            points.push_back(path.points[i]);
    path.points = std::move(points);
}
} // namespace

void OutlinePath::ComputeVertexConvexity(int index)
{
    if (Count() < 3)
        return;
    const Vector2f& p = At(index - 1).pos;
    const Vector2f& c = At(index).pos;
    const Vector2f& n = At(index + 1).pos;
    const float v = OutlineCross(n - p, c - p);
    const bool positive = v > 0 || (v == 0 && ((p.y == n.y && n.x < p.x) || (p.y != n.y && p.y < n.y)));
    At(index).sign = positive ? 1 : -1;
}

void SimplifyOutlinePath(OutlinePath& path, int mode, float detail)
{
    detail = std::clamp(detail, 0.0f, 1.0f);
    path.points = path.sourcePoints;
    const int n = path.Count();
    const int target = static_cast<int>(float(n) * (1.0f - detail));
    if (n >= 5 && mode == kOutlineRemoveVertices)
    {
        const int limit = std::max(target, 5);
        path.work.resize(n);
        for (int i = 0; i < n; ++i)
            path.work[i] = i;
        while (true)
        {
            const int countAtStart = path.Count();
            for (int index : path.work)
            {
                path.ComputeVertexNormal(index);
                path.ComputeVertexConvexity(index);
            }
            for (int index : path.work)
            {
                if (path.points[index].sign > 0)
                    ComputeDirectRemovalCost(path, index);
                else
                    ComputeDisplacedRemovalCost(path, index);
            }
            path.work.clear();
            if (!RemoveCheapestOutlineVertex(path) || countAtStart <= limit)
                break;
        }
        path.work.clear();
    }
    else if (n >= 5)
        KeepFarthestOutlinePoints(path, target);
    if (mode == kOutlineRemoveVertices && path.sign == OutlinePath::kOuter)
        ClipOutlineToBounds(path);
}
