#include "Runtime/Filters/TriStripper.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace
{
constexpr uint32_t kNoLink = 0xFFFFFFFFu;

struct AdjacentTriangle
{
    uint32_t v[3];
    uint32_t link[3] = {kNoLink, kNoLink, kNoLink}; // neighbour in bits 0-29, its edge in 30-31
};

// Edge k: 0 (A, B), 1 (A, C), 2 (B, C); a pair matches in either order; -1 when absent.
int FindEdge(const AdjacentTriangle& t, uint32_t a, uint32_t b)
{
    auto is = [&](uint32_t x, uint32_t y) { return (x == a && y == b) || (x == b && y == a); };
    if (is(t.v[0], t.v[1]))
        return 0;
    if (is(t.v[0], t.v[2]))
        return 1;
    if (is(t.v[1], t.v[2]))
        return 2;
    return -1;
}

bool BuildAdjacency(const uint32_t* indices, uint32_t triangleCount, std::vector<AdjacentTriangle>& out)
{
    struct Edge
    {
        uint32_t low, high, triangle;
    };
    out.resize(triangleCount);
    std::vector<Edge> edges;
    edges.reserve(size_t(triangleCount) * 3);
    for (uint32_t t = 0; t < triangleCount; ++t)
    {
        const uint32_t a = indices[t * 3], b = indices[t * 3 + 1], c = indices[t * 3 + 2];
        out[t].v[0] = a;
        out[t].v[1] = b;
        out[t].v[2] = c;
        edges.push_back({std::min(a, b), std::max(a, b), t});
        edges.push_back({std::min(a, c), std::max(a, c), t});
        edges.push_back({std::min(b, c), std::max(b, c), t});
    }
    std::sort(edges.begin(), edges.end(),
              [](const Edge& x, const Edge& y)
              {
                  if (x.low != y.low)
                      return x.low < y.low;
                  if (x.high != y.high)
                      return x.high < y.high;
                  return x.triangle < y.triangle;
              });
    for (size_t i = 0; i < edges.size();)
    {
        size_t j = i + 1;
        while (j < edges.size() && edges[j].low == edges[i].low && edges[j].high == edges[i].high)
            ++j;
        if (j - i > 2)
            return false;
        if (j - i == 2)
        {
            AdjacentTriangle& t0 = out[edges[i].triangle];
            AdjacentTriangle& t1 = out[edges[i + 1].triangle];
            const int e0 = FindEdge(t0, edges[i].low, edges[i].high);
            const int e1 = FindEdge(t1, edges[i].low, edges[i].high);
            if (e0 < 0 || e1 < 0)
                return false;
            t0.link[e0] = edges[i + 1].triangle | (uint32_t(e1) << 30);
            t1.link[e1] = edges[i].triangle | (uint32_t(e0) << 30);
        }
        i = j;
    }
    return true;
}

bool HasDirectedEdge(const AdjacentTriangle& t, uint32_t from, uint32_t to)
{
    return (t.v[0] == from && t.v[1] == to) || (t.v[2] == from && t.v[0] == to) ||
           (t.v[1] == from && t.v[2] == to);
}

class StripBuilder
{
public:
    StripBuilder(const std::vector<AdjacentTriangle>& adjacency)
        : m_Adj(adjacency), m_Used(adjacency.size(), 0)
    {
    }

    bool Build(std::vector<uint32_t>& out)
    {
        const uint32_t count = static_cast<uint32_t>(m_Adj.size());
        std::vector<uint32_t> degree(count);
        for (uint32_t t = 0; t < count; ++t)
            for (uint32_t link : m_Adj[t].link)
                degree[t] += link != kNoLink;
        std::vector<uint32_t> order(count);
        std::iota(order.begin(), order.end(), 0u);
        std::stable_sort(order.begin(), order.end(),
                         [&](uint32_t a, uint32_t b) { return degree[a] < degree[b]; });
        uint32_t covered = 0;
        size_t position = 0;
        std::vector<std::vector<uint32_t>> strips;
        while (covered < count)
        {
            while (m_Used[order[position]] != 0)
                ++position;
            std::vector<uint32_t> strip = BestStrip(order[position]);
            covered += m_LastCovered;
            strips.push_back(std::move(strip));
        }
        Join(strips, out);
        return true;
    }

private:
    uint32_t Walk(uint32_t triangle, uint32_t oldest, uint32_t middle, int parity, uint32_t* strip,
                  uint32_t* triangles, std::vector<uint8_t>& used) const
    {
        strip[0] = oldest;
        strip[1] = middle;
        uint32_t length = 2;
        while (true)
        {
            parity ^= 1;
            const AdjacentTriangle& f = m_Adj[triangle];
            uint32_t newest = f.v[0];
            for (uint32_t v : f.v)
                if (v != oldest && v != middle)
                    newest = v;
            strip[length++] = newest;
            triangles[length - 3] = triangle;
            used[triangle] = 1;
            const int edge = FindEdge(f, middle, newest);
            if (edge < 0 || f.link[edge] == kNoLink)
                break;
            const uint32_t next = f.link[edge] & 0x3FFFFFFFu;
            if (used[next] != 0)
                break;
            const bool directed = parity == 0 ? HasDirectedEdge(m_Adj[next], middle, newest)
                                              : HasDirectedEdge(m_Adj[next], newest, middle);
            if (!directed)
                break;
            oldest = middle;
            middle = newest;
            triangle = next;
        }
        return length;
    }

    std::vector<uint32_t> BestStrip(uint32_t triangle)
    {
        const AdjacentTriangle& t = m_Adj[triangle];
        const uint32_t starts[3][2] = {{t.v[0], t.v[1]}, {t.v[2], t.v[0]}, {t.v[1], t.v[2]}};
        const size_t count = m_Adj.size();
        std::vector<uint32_t> best, bestTriangles;
        uint32_t bestLength = 0, bestForward = 0;
        for (const auto& start : starts)
        {
            std::vector<uint8_t> used = m_Used;
            std::vector<uint32_t> strip(count + 5, kNoLink), triangles(count + 2, kNoLink);
            const uint32_t forward =
                Walk(triangle, start[0], start[1], 0, strip.data(), triangles.data(), used);
            std::reverse(strip.begin(), strip.begin() + forward);
            std::reverse(triangles.begin(), triangles.begin() + (forward - 2));
            const uint32_t backward =
                Walk(triangle, strip[forward - 3], strip[forward - 2], 1, strip.data() + (forward - 3),
                     triangles.data() + (forward - 3), used);
            const uint32_t length = forward + backward - 3;
            if (length > bestLength)
            {
                bestLength = length;
                bestForward = forward;
                best.assign(strip.begin(), strip.begin() + length);
                bestTriangles.assign(triangles.begin(), triangles.begin() + (length - 2));
            }
        }
        for (uint32_t covered : bestTriangles)
            m_Used[covered] = 1;
        m_LastCovered = bestLength - 2;
        if ((bestForward & 1) != 0)
        {
            if (bestLength == 3 || bestLength == 4)
                std::swap(best[1], best[2]);
            else
            {
                std::reverse(best.begin(), best.end());
                if (((bestLength - bestForward) & 1) != 0)
                    best.insert(best.begin(), best.front());
            }
        }
        return best;
    }

    static void Join(const std::vector<std::vector<uint32_t>>& strips, std::vector<uint32_t>& out)
    {
        std::vector<uint32_t> joined;
        for (size_t s = 0; s < strips.size(); ++s)
        {
            const std::vector<uint32_t>& strip = strips[s];
            size_t first = 0;
            if (s != 0)
            {
                const size_t before = joined.size();
                joined.push_back(joined.back());
                joined.push_back(strip.front());
                if ((before & 1) != 0)
                {
                    if (strip.size() >= 2 && strip[0] == strip[1])
                        first = 1;
                    else
                        joined.push_back(strip.front());
                }
            }
            joined.insert(joined.end(), strip.begin() + static_cast<ptrdiff_t>(first), strip.end());
        }
        out.assign(joined.begin(), joined.end());
        out.shrink_to_fit();
    }

    const std::vector<AdjacentTriangle>& m_Adj;
    std::vector<uint8_t> m_Used;
    uint32_t m_LastCovered = 0;
};
} // namespace

bool Stripify(const uint32_t* indices, uint32_t indexCount, std::vector<uint32_t>& outStrip)
{
    outStrip.clear();
    const uint32_t triangleCount = indexCount / 3;
    if (triangleCount == 0)
        return false;
    std::vector<AdjacentTriangle> adjacency;
    if (!BuildAdjacency(indices, triangleCount, adjacency))
        return false;
    return StripBuilder(adjacency).Build(outStrip);
}

namespace
{
template <class Emit> void ForEachStripTriangle(const uint16_t* strip, uint32_t count, Emit emit)
{
    for (uint32_t j = 0; j + 2 < count; ++j)
    {
        const uint16_t a = strip[j], b = strip[j + 1], c = strip[j + 2];
        if (a == b || b == c || a == c)
            continue;
        if ((j & 1) == 0)
            emit(a, b, c);
        else
            emit(b, a, c);
    }
}
} // namespace

uint32_t CountTrianglesInStrip(const uint16_t* strip, uint32_t indexCount)
{
    uint32_t count = 0;
    ForEachStripTriangle(strip, indexCount, [&](uint16_t, uint16_t, uint16_t) { ++count; });
    return count;
}

uint32_t Destripify(const uint16_t* strip, uint32_t indexCount, uint16_t* outTriangles)
{
    uint32_t written = 0;
    ForEachStripTriangle(strip, indexCount,
                         [&](uint16_t a, uint16_t b, uint16_t c)
                         {
                             outTriangles[written++] = a;
                             outTriangles[written++] = b;
                             outTriangles[written++] = c;
                         });
    return written;
}

void AppendStripAsTriangles(const uint16_t* strip, uint32_t indexCount, std::vector<int32_t>& out)
{
    out.reserve(out.size() + size_t(CountTrianglesInStrip(strip, indexCount)) * 3);
    ForEachStripTriangle(strip, indexCount,
                         [&](uint16_t a, uint16_t b, uint16_t c) {
                             out.insert(out.end(), {a, b, c});
                         });
}
