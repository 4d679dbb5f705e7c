#include "Runtime/Terrain/Heightmap.h"

#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zemra
{
namespace
{
// Levels beyond this cannot be a stored terrain (2^15 patches per edge); a file claiming more is
// treated as having no patches rather than overflowing the index arithmetic.
constexpr int32_t kMaxHeightmapLevels = 15;

// A grid coordinate from a float one: not a number reads as 0, and values far outside any grid
// are held where the conversion to int32 stays defined (the sampling clamps them anyway).
int32_t GridCoordinate(float value)
{
    if (!(value == value))
        return 0;
    return int32_t(std::clamp(value, -1073741824.0f, 1073741824.0f));
}

// Edge counts minus one as floats, without overflowing for any stored count.
float LastIndex(int32_t count)
{
    return float(int64_t(count) - 1);
}

const Heightmap* NeighborHeightmap(const TerrainRenderer* renderer)
{
    if (renderer == nullptr)
        return nullptr;
    TerrainData* data = renderer->GetTerrainData();
    return data != nullptr ? &data->GetHeightmap() : nullptr;
}
} // namespace

Heightmap::Heightmap()
{
    m_Colliders.previous = &m_Colliders;
    m_Colliders.next = &m_Colliders;
}

Vector3f Heightmap::GetTerrainSize() const
{
    return Vector3f(LastIndex(m_Width) * m_Scale.x, m_Scale.y, LastIndex(m_Height) * m_Scale.z);
}

float Heightmap::GetSampleHeight(int32_t x, int32_t y) const
{
    if (m_Width <= 0 || m_Height <= 0)
        return 0.0f;
    x = std::clamp(x, 0, m_Width - 1);
    y = std::clamp(y, 0, m_Height - 1);
    const size_t index = size_t(x) * size_t(m_Height) + size_t(y);
    // A stored grid shorter than its edges claim reads as flat where samples are missing.
    if (index >= m_Heights.size())
        return 0.0f;
    return float(m_Heights[index]) * (m_Scale.y / kMaxHeight);
}

float Heightmap::GetSampleHeightAcrossNeighbors(int32_t x, int32_t y, const TerrainRenderer* renderer) const
{
    const Heightmap* heightmap = this;
    if (x < 0 && renderer != nullptr)
        if (const Heightmap* left = NeighborHeightmap(renderer->GetLeftNeighbor()))
        {
            renderer = renderer->GetLeftNeighbor();
            heightmap = left;
            x += heightmap->m_Width - 1;
        }
    if (renderer != nullptr && x >= heightmap->m_Width)
        if (const Heightmap* right = NeighborHeightmap(renderer->GetRightNeighbor()))
        {
            x = x + 1 - heightmap->m_Width;
            renderer = renderer->GetRightNeighbor();
            heightmap = right;
        }
    if (y < 0 && renderer != nullptr)
        if (const Heightmap* bottom = NeighborHeightmap(renderer->GetBottomNeighbor()))
        {
            renderer = renderer->GetBottomNeighbor();
            heightmap = bottom;
            y += heightmap->m_Height - 1;
        }
    if (renderer != nullptr && y >= heightmap->m_Height)
        if (const Heightmap* top = NeighborHeightmap(renderer->GetTopNeighbor()))
        {
            y = y + 1 - heightmap->m_Height;
            heightmap = top;
        }
    return heightmap->GetSampleHeight(x, y);
}

float Heightmap::InterpolateHeight(float u, float v) const
{
    const float fx = LastIndex(m_Width) * u;
    const float fy = LastIndex(m_Height) * v;
    const int32_t ix = GridCoordinate(fx);
    const int32_t iy = GridCoordinate(fy);
    const float tx = fx - float(ix);
    const float ty = fy - float(iy);
    const float h00 = GetSampleHeight(ix, iy);
    const float h11 = GetSampleHeight(ix + 1, iy + 1);
    if (tx > ty)
    {
        const float h10 = GetSampleHeight(ix + 1, iy);
        return (h00 + tx * (h10 - h00)) + ty * (h11 - h10);
    }
    const float h01 = GetSampleHeight(ix, iy + 1);
    return (h00 + tx * (h11 - h01)) + ty * (h01 - h00);
}

namespace
{
// Sobel filter over the eight neighbours' world heights; the unnormalised up component is 8.
template <class Sample> Vector3f SobelNormal(int32_t x, int32_t y, const Vector3f& scale, Sample sample)
{
    const float dx = (sample(x + 1, y - 1) + 2.0f * sample(x + 1, y) + sample(x + 1, y + 1) -
                      sample(x - 1, y - 1) - 2.0f * sample(x - 1, y) - sample(x - 1, y + 1)) /
                     scale.x;
    const float dy = (sample(x - 1, y + 1) + 2.0f * sample(x, y + 1) + sample(x + 1, y + 1) -
                      sample(x - 1, y - 1) - 2.0f * sample(x, y - 1) - sample(x + 1, y - 1)) /
                     scale.z;
    const float length = std::sqrt(dx * dx + 64.0f + dy * dy);
    // A grid without extent along x or z (scale 0) has no slope to measure: it stands up.
    if (!std::isfinite(length))
        return Vector3f(0.0f, 1.0f, 0.0f);
    return Vector3f(-dx, 8.0f, -dy) / length;
}
} // namespace

Vector3f Heightmap::SampleNormal(int32_t x, int32_t y) const
{
    return SobelNormal(x, y, m_Scale, [this](int32_t sx, int32_t sy) { return GetSampleHeight(sx, sy); });
}

Vector3f Heightmap::SampleNormalAcrossNeighbors(int32_t x, int32_t y, const TerrainRenderer* renderer) const
{
    return SobelNormal(x, y, m_Scale,
                       [this, renderer](int32_t sx, int32_t sy)
                       { return GetSampleHeightAcrossNeighbors(sx, sy, renderer); });
}

Vector3f Heightmap::InterpolateNormal(float u, float v) const
{
    const float fx = LastIndex(m_Width) * u;
    const float fy = LastIndex(m_Height) * v;
    const int32_t ix = GridCoordinate(fx);
    const int32_t iy = GridCoordinate(fy);
    const float tx = fx - float(ix);
    const float ty = fy - float(iy);
    const Vector3f n = (SampleNormal(ix, iy) * (1.0f - tx) + SampleNormal(ix + 1, iy) * tx) * (1.0f - ty) +
                       (SampleNormal(ix, iy + 1) * (1.0f - tx) + SampleNormal(ix + 1, iy + 1) * tx) * ty;
    const float squared = n.x * n.x + n.y * n.y + n.z * n.z;
    return squared == 0.0f ? Vector3f(0.0f, 0.0f, 0.0f) : n / std::sqrt(squared);
}

int32_t Heightmap::PatchIndex(int32_t x, int32_t y, int32_t level) const
{
    // -1 (outside every table) for a level the heightmap cannot have.
    if (m_Levels < 0 || m_Levels > kMaxHeightmapLevels || level < 0 || level > m_Levels)
        return -1;
    int32_t index = 0;
    for (int32_t i = 0; i < level; ++i)
    {
        const int32_t edge = 1 << (m_Levels - i);
        index += edge * edge;
    }
    return index + x + y * (1 << (m_Levels - level));
}

int32_t Heightmap::GetTotalPatchCount() const
{
    if (m_Levels < 0 || m_Levels > kMaxHeightmapLevels)
        return 0;
    return PatchIndex(0, 0, m_Levels) + 1;
}

float Heightmap::GetPatchError(int32_t x, int32_t y, int32_t level) const
{
    const size_t index = size_t(PatchIndex(x, y, level));
    return index < m_PrecomputedError.size() ? m_PrecomputedError[index] : 0.0f;
}

AABB Heightmap::GetPatchBounds(int32_t x, int32_t y, int32_t level) const
{
    const size_t index = size_t(PatchIndex(x, y, level));
    float minimum = 0.0f;
    float maximum = 0.0f;
    if (2 * index + 1 < m_MinMaxPatchHeights.size())
    {
        minimum = m_MinMaxPatchHeights[2 * index] * m_Scale.y;
        maximum = m_MinMaxPatchHeights[2 * index + 1] * m_Scale.y;
    }
    const int32_t step = kPatchSize << level;
    const float x0 = float(x * step) * m_Scale.x;
    const float x1 = float((x + 1) * step) * m_Scale.x;
    const float z0 = float(y * step) * m_Scale.z;
    const float z1 = float((y + 1) * step) * m_Scale.z;
    return AABB(Vector3f((x1 + x0) / 2.0f, (maximum + minimum) / 2.0f, (z1 + z0) / 2.0f),
                Vector3f((x1 - x0) / 2.0f, (maximum - minimum) / 2.0f, (z1 - z0) / 2.0f));
}

void Heightmap::GetPatchSamples(int32_t x, int32_t y, int32_t level, float* samples) const
{
    // Clamped reads: the same samples for a grid of the expected size, no stray read for another.
    for (int32_t i = 0; i < kPatchVertices; ++i)
        for (int32_t j = 0; j < kPatchVertices; ++j)
            samples[i * kPatchVertices + j] =
                GetSampleHeight((kPatchSize * x + i) << level, (kPatchSize * y + j) << level);
}

float Heightmap::ComputePatchError(int32_t x, int32_t y, int32_t level) const
{
    if (level == 0)
        return 0.0f;
    float samples[kPatchVertices * kPatchVertices];
    GetPatchSamples(x, y, level, samples);
    const int32_t n = (kPatchSize << level) + 1;
    const float step = 1.0f / float(kPatchVertices << level);
    float largest = 0.0f;
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j)
        {
            const float fa = 17.0f * (step * float(i));
            const float fb = 17.0f * (step * float(j));
            const int32_t ia = int32_t(fa);
            const int32_t ib = int32_t(fb);
            const float ta = fa - float(ia);
            const float tb = fb - float(ib);
            const int32_t ia1 = ia >= kPatchSize ? kPatchSize : ia + 1;
            const int32_t ib1 = std::min(ib + 1, kPatchSize);
            const auto s = [&samples](int32_t r, int32_t c) { return samples[r * kPatchVertices + c]; };
            const float interpolated = (1.0f - tb) * ((1.0f - ta) * s(ia, ib) + ta * s(ia1, ib)) +
                                       tb * ((1.0f - ta) * s(ia, ib1) + ta * s(ia1, ib1));
            const float actual =
                GetSampleHeight((kPatchSize * x << level) + i, (kPatchSize * y << level) + j);
            largest = std::max(largest, std::fabs(actual - interpolated));
        }
    return largest;
}

void Heightmap::ComputePatchMinMax(int32_t x, int32_t y, int32_t level)
{
    const size_t index = size_t(PatchIndex(x, y, level));
    if (2 * index + 1 >= m_MinMaxPatchHeights.size())
        return;
    float samples[kPatchVertices * kPatchVertices];
    GetPatchSamples(x, y, level, samples);
    float minimum = std::numeric_limits<float>::infinity();
    float maximum = -std::numeric_limits<float>::infinity();
    for (float sample : samples)
    {
        if (sample < minimum)
            minimum = sample;
        if (sample > maximum)
            maximum = sample;
    }
    m_MinMaxPatchHeights[2 * index] = minimum / m_Scale.y;
    m_MinMaxPatchHeights[2 * index + 1] = maximum / m_Scale.y;
}

void Heightmap::RefreshInvalidPatches(std::vector<int32_t>& refreshed)
{
    refreshed.clear();
    if (m_Levels < 0 || m_Levels > kMaxHeightmapLevels)
        return;
    for (int32_t level = 0; level <= m_Levels; ++level)
    {
        const int32_t edge = 1 << (m_Levels - level);
        for (int32_t y = 0; y < edge; ++y)
            for (int32_t x = 0; x < edge; ++x)
            {
                const int32_t index = PatchIndex(x, y, level);
                // Indices only grow from here: a short table ends the walk.
                if (size_t(index) >= m_PrecomputedError.size())
                    return;
                if (m_PrecomputedError[size_t(index)] != std::numeric_limits<float>::infinity())
                    continue;
                m_PrecomputedError[size_t(index)] = ComputePatchError(x, y, level);
                ComputePatchMinMax(x, y, level);
                refreshed.push_back(index);
            }
    }
}

void Heightmap::SetGrid(std::vector<int16_t> heights, int32_t width, int32_t height, int32_t levels,
                        const Vector3f& scale)
{
    m_Heights = std::move(heights);
    m_Width = width;
    m_Height = height;
    m_Levels = levels;
    m_Scale = scale;
    const size_t patches = size_t(GetTotalPatchCount());
    m_PrecomputedError.assign(patches, std::numeric_limits<float>::infinity());
    m_MinMaxPatchHeights.assign(2 * patches, 0.0f);
}
} // namespace Zemra
