#include "Runtime/Terrain/PatchIndexStripCache.h"

#include "Runtime/Filters/TriStripper.h"

#include <array>

namespace Zemra
{
namespace
{
constexpr uint32_t kStripGrid = 17;
constexpr uint32_t kStripLast = 16;

uint32_t StripVertex(uint32_t i, uint32_t j)
{
    return kStripGrid * i + j;
}

void AppendStripTriangle(std::vector<uint32_t>& out, uint32_t a, uint32_t b, uint32_t c)
{
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
}

// The band along a stitched side: p(k) on the border, q(k) on the first inner row; the odd
// border vertices are left out. Each side keeps the winding of the interior triangles.
void AppendStitchedSide(std::vector<uint32_t>& out, int side)
{
    for (uint32_t k = 2; k <= 12; k += 2)
    {
        uint32_t p0, p2, q0, q1, q2;
        switch (side)
        {
        case 0:
            p0 = StripVertex(0, k), p2 = StripVertex(0, k + 2);
            q0 = StripVertex(1, k), q1 = StripVertex(1, k + 1), q2 = StripVertex(1, k + 2);
            AppendStripTriangle(out, q0, p0, q1);
            AppendStripTriangle(out, p0, p2, q1);
            AppendStripTriangle(out, p2, q2, q1);
            break;
        case 1:
            p0 = StripVertex(kStripLast, k), p2 = StripVertex(kStripLast, k + 2);
            q0 = StripVertex(kStripLast - 1, k), q1 = StripVertex(kStripLast - 1, k + 1),
            q2 = StripVertex(kStripLast - 1, k + 2);
            AppendStripTriangle(out, q0, q1, p0);
            AppendStripTriangle(out, p0, q1, p2);
            AppendStripTriangle(out, p2, q1, q2);
            break;
        case 2:
            p0 = StripVertex(k, kStripLast), p2 = StripVertex(k + 2, kStripLast);
            q0 = StripVertex(k, kStripLast - 1), q1 = StripVertex(k + 1, kStripLast - 1),
            q2 = StripVertex(k + 2, kStripLast - 1);
            AppendStripTriangle(out, p0, q1, q0);
            AppendStripTriangle(out, q1, p0, p2);
            AppendStripTriangle(out, p2, q2, q1);
            break;
        default:
            p0 = StripVertex(k, 0), p2 = StripVertex(k + 2, 0);
            q0 = StripVertex(k, 1), q1 = StripVertex(k + 1, 1), q2 = StripVertex(k + 2, 1);
            AppendStripTriangle(out, p0, q0, q1);
            AppendStripTriangle(out, q1, p2, p0);
            AppendStripTriangle(out, p2, q1, q2);
            break;
        }
    }
}

struct CornerFan
{
    int firstSide;
    int secondSide;
    // Both sides stitched (four triangles), first plain (three), second plain (three).
    uint32_t both[12];
    uint32_t firstPlain[9];
    uint32_t secondPlain[9];
};

const CornerFan kCorners[4] = {
    {0,
     2,
     {14, 32, 31, 32, 50, 49, 16, 32, 14, 50, 32, 16},
     {16, 32, 15, 32, 50, 49, 50, 32, 16},
     {32, 31, 14, 16, 32, 14, 32, 16, 33}},
    {1,
     2,
     {270, 286, 269, 254, 270, 253, 270, 288, 286, 270, 254, 288},
     {270, 288, 287, 254, 270, 253, 270, 254, 288},
     {269, 270, 286, 270, 288, 286, 288, 270, 271}},
    {0,
     3,
     {18, 2, 19, 34, 18, 35, 18, 0, 2, 18, 34, 0},
     {18, 0, 1, 34, 18, 35, 18, 34, 0},
     {19, 18, 2, 18, 0, 2, 0, 18, 17}},
    {1,
     3,
     {274, 256, 257, 256, 238, 239, 272, 256, 274, 238, 256, 272},
     {272, 256, 273, 256, 238, 239, 238, 256, 272},
     {256, 257, 274, 272, 256, 274, 256, 272, 255}},
};
} // namespace

std::vector<uint32_t> BuildPatchTriangleList(uint32_t mask)
{
    mask &= 15u;
    auto plain = [mask](int side) { return (mask & (1u << side)) != 0; };
    std::vector<uint32_t> out;
    out.reserve(1734);
    for (int side = 0; side < 4; ++side)
        if (!plain(side))
            AppendStitchedSide(out, side);
    for (const CornerFan& corner : kCorners)
    {
        const bool firstPlain = plain(corner.firstSide);
        const bool secondPlain = plain(corner.secondSide);
        if (firstPlain && secondPlain)
            continue;
        if (!firstPlain && !secondPlain)
            out.insert(out.end(), std::begin(corner.both), std::end(corner.both));
        else if (firstPlain)
            out.insert(out.end(), std::begin(corner.firstPlain), std::end(corner.firstPlain));
        else
            out.insert(out.end(), std::begin(corner.secondPlain), std::end(corner.secondPlain));
    }
    const uint32_t iBegin = plain(0) ? 0 : 1;
    const uint32_t iEnd = plain(1) ? kStripLast : kStripLast - 1;
    const uint32_t jBegin = plain(3) ? 0 : 1;
    const uint32_t jEnd = plain(2) ? kStripLast : kStripLast - 1;
    for (uint32_t i = iBegin; i < iEnd; ++i)
    {
        for (uint32_t j = jBegin; j < jEnd; ++j)
        {
            const uint32_t v = StripVertex(i, j);
            AppendStripTriangle(out, v, v + 1, v + 18);
            AppendStripTriangle(out, v, v + 18, v + 17);
        }
    }
    return out;
}

const uint16_t* PatchIndexStripCache::GetPatchIndexStrip(uint32_t mask, uint32_t& outCount)
{
    Entry& entry = m_Entries[mask & 15u];
    if (!entry.built)
    {
        const std::vector<uint32_t> triangles = BuildPatchTriangleList(mask);
        std::vector<uint32_t> strip;
        (void)Stripify(triangles.data(), uint32_t(triangles.size()), strip);
        entry.indices.assign(strip.begin(), strip.end());
        entry.built = true;
    }
    outCount = uint32_t(entry.indices.size());
    return entry.indices.data();
}
} // namespace Zemra
