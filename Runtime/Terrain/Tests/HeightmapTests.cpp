// Heightmap sampling, normals, patch indices, errors and bounds.

#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Zemra::Heightmap;

namespace
{
// A 33 x 33 grid (levels 1) whose sample (x, y) is value(x, y).
template <class Value> std::vector<int16_t> Grid33(Value value)
{
    std::vector<int16_t> heights(33 * 33);
    for (int x = 0; x < 33; ++x)
        for (int y = 0; y < 33; ++y)
            heights[x * 33 + y] = int16_t(value(x, y));
    return heights;
}

void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
} // namespace

TEST_F(TerrainTest, PatchIndicesCoverEveryLevelFinestFirst)
{
    Heightmap& heightmap = NewTerrainData().GetHeightmap();
    heightmap.SetGrid(Grid33([](int, int) { return 0; }), 33, 33, 1, Vector3f(1, 1, 1));
    EXPECT_EQ(heightmap.GetTotalPatchCount(), 5);
    EXPECT_EQ(heightmap.GetPrecomputedError().size(), 5u);
    EXPECT_EQ(heightmap.GetMinMaxPatchHeights().size(), 10u);
    EXPECT_EQ(heightmap.PatchIndex(1, 0, 0), 1);
    EXPECT_EQ(heightmap.PatchIndex(0, 1, 0), 2);
    EXPECT_EQ(heightmap.PatchIndex(1, 1, 0), 3);
    EXPECT_EQ(heightmap.PatchIndex(0, 0, 1), 4);
}

TEST_F(TerrainTest, SamplesClampAndScaleBy32766)
{
    Heightmap& heightmap = NewTerrainData().GetHeightmap();
    heightmap.SetGrid(Grid33([](int x, int y) { return x == 0 && y == 32 ? 16383 : (x == 32 ? 32766 : 0); }),
                      33, 33, 1, Vector3f(2, 600, 3));
    EXPECT_NEAR(heightmap.GetSampleHeight(-5, 33 + 3), 300.0f, 1e-3f);
    EXPECT_NEAR(heightmap.GetSampleHeight(40, 0), 600.0f, 1e-3f);
    EXPECT_FLOAT_EQ(heightmap.GetSampleHeight(1, 1), 0.0f);
    ExpectNear(heightmap.GetTerrainSize(), Vector3f(64, 600, 96));
}

TEST_F(TerrainTest, InterpolationSplitsEachCellAlongItsDiagonal)
{
    Heightmap& heightmap = NewTerrainData().GetHeightmap();
    // h(x, y) = 100x + 10y + (x == 1 && y == 0 ? 1000 : 0): the bump shows which triangle is used.
    heightmap.SetGrid(Grid33([](int x, int y) { return 100 * x + 10 * y + (x == 1 && y == 0 ? 1000 : 0); }),
                      33, 33, 1, Vector3f(1, 32766, 1));
    const float cell = 1.0f / 32.0f;
    // tx > ty: h00 + tx (h10 - h00) + ty (h11 - h10) with h10 = 1100.
    EXPECT_NEAR(heightmap.InterpolateHeight(0.75f * cell, 0.25f * cell), 0.75f * 1100 + 0.25f * (110 - 1100),
                0.05f);
    // On the diagonal the second triangle is used: the bump at (1, 0) plays no part.
    EXPECT_NEAR(heightmap.InterpolateHeight(0.5f * cell, 0.5f * cell), 55.0f, 0.05f);
    EXPECT_FLOAT_EQ(heightmap.InterpolateHeight(1, 1), heightmap.GetSampleHeight(32, 32));
}

TEST_F(TerrainTest, FlatGroundHasUpNormalsNoErrorAndFlatPatches)
{
    Heightmap& heightmap = NewTerrainData().GetHeightmap();
    heightmap.SetGrid(Grid33([](int, int) { return 1000; }), 33, 33, 1, Vector3f(1, 100, 1));
    ExpectNear(heightmap.SampleNormal(0, 0), Vector3f(0, 1, 0));
    ExpectNear(heightmap.SampleNormal(16, 7), Vector3f(0, 1, 0));
    ExpectNear(heightmap.InterpolateNormal(0.3f, 0.9f), Vector3f(0, 1, 0));
    std::vector<int32_t> refreshed;
    heightmap.RefreshInvalidPatches(refreshed);
    EXPECT_EQ(refreshed, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_NEAR(heightmap.GetPrecomputedError()[i], 0.0f, 1e-5f);
        EXPECT_EQ(heightmap.GetMinMaxPatchHeights()[2 * i], heightmap.GetMinMaxPatchHeights()[2 * i + 1]);
    }
    // Nothing is invalid any more.
    heightmap.RefreshInvalidPatches(refreshed);
    EXPECT_TRUE(refreshed.empty());
}

TEST_F(TerrainTest, SlopeNormalLeansAgainstTheRise)
{
    Heightmap& heightmap = NewTerrainData().GetHeightmap();
    // One world unit of height per sample step along x: dx = 8 / scale.x, the normal (-8, 8, 0).
    heightmap.SetGrid(Grid33([](int x, int) { return 10 * x; }), 33, 33, 1, Vector3f(1, 32766 / 10.0f, 1));
    ExpectNear(heightmap.SampleNormal(5, 5), Vector3f(-1, 1, 0) / std::sqrt(2.0f), 1e-4f);

    // On a twisted surface the normals differ sample by sample: between samples the normal is
    // their blend by the distance along each axis (half along x, a quarter along y here).
    heightmap.SetGrid(Grid33([](int x, int y) { return 10 * x * y; }), 33, 33, 1,
                      Vector3f(1, 32766 / 10.0f, 1));
    const Vector3f blend =
        (heightmap.SampleNormal(5, 7) * 0.5f + heightmap.SampleNormal(6, 7) * 0.5f) * 0.75f +
        (heightmap.SampleNormal(5, 8) * 0.5f + heightmap.SampleNormal(6, 8) * 0.5f) * 0.25f;
    ExpectNear(heightmap.InterpolateNormal(5.5f / 32, 7.25f / 32), blend / Magnitude(blend), 1e-5f);
}

TEST_F(TerrainTest, PatchErrorMeasuresWhatTheCoarseLevelMisses)
{
    Heightmap& heightmap = NewTerrainData().GetHeightmap();
    // A plane: the level-1 patch drawn from every second sample misses nothing.
    heightmap.SetGrid(Grid33([](int x, int y) { return 30 * x + 20 * y; }), 33, 33, 1, Vector3f(1, 32766, 1));
    EXPECT_NEAR(heightmap.ComputePatchError(0, 0, 1), 0.0f, 0.01f);
    // A spike on an odd sample is skipped by the level-1 grid: its whole height is the error.
    heightmap.SetGrid(Grid33([](int x, int y) { return x == 5 && y == 7 ? 500 : 0; }), 33, 33, 1,
                      Vector3f(1, 32766, 1));
    EXPECT_EQ(heightmap.ComputePatchError(0, 0, 0), 0.0f);
    EXPECT_NEAR(heightmap.ComputePatchError(0, 0, 1), 500.0f, 1e-3f);
    std::vector<int32_t> refreshed;
    heightmap.RefreshInvalidPatches(refreshed);
    const AABB bounds = heightmap.GetPatchBounds(0, 0, 0);
    ExpectNear(bounds.m_Center, Vector3f(8, 250, 8), 1e-3f);
    ExpectNear(bounds.m_Extent, Vector3f(8, 250, 8), 1e-3f);
    const AABB whole = heightmap.GetPatchBounds(0, 0, 1);
    // The level-1 patch sees only even samples: the spike is not in its bounds.
    ExpectNear(whole.m_Center, Vector3f(16, 0, 16), 1e-3f);
    EXPECT_FLOAT_EQ(heightmap.GetPatchError(0, 0, 1), heightmap.ComputePatchError(0, 0, 1));
}

TEST_F(TerrainTest, SamplesCarryAcrossNeighbouringTerrains)
{
    Zemra::TerrainData& here = NewTerrainData();
    Zemra::TerrainData& right = NewTerrainData();
    Zemra::TerrainData& top = NewTerrainData();
    here.GetHeightmap().SetGrid(Grid33([](int x, int) { return x; }), 33, 33, 1, Vector3f(1, 32766, 1));
    right.GetHeightmap().SetGrid(Grid33([](int x, int) { return 1000 + x; }), 33, 33, 1,
                                 Vector3f(1, 32766, 1));
    top.GetHeightmap().SetGrid(Grid33([](int x, int y) { return 2000 + x + 100 * y; }), 33, 33, 1,
                               Vector3f(1, 32766, 1));
    Zemra::TerrainData& bottom = NewTerrainData();
    bottom.GetHeightmap().SetGrid(Grid33([](int, int y) { return 3000 + y; }), 33, 33, 1,
                                  Vector3f(1, 32766, 1));
    Zemra::TerrainRenderer hereRenderer(&here), rightRenderer(&right), topRenderer(&top),
        bottomRenderer(&bottom);
    hereRenderer.SetNeighbors(nullptr, nullptr, &rightRenderer, &bottomRenderer);
    rightRenderer.SetNeighbors(&hereRenderer, &topRenderer, nullptr, nullptr);
    const Heightmap& heightmap = here.GetHeightmap();
    EXPECT_EQ(heightmap.GetSampleHeightAcrossNeighbors(33, 4, &hereRenderer), 1001.0f);
    EXPECT_EQ(heightmap.GetSampleHeightAcrossNeighbors(32, 4, &hereRenderer), 32.0f);
    // Below: the bottom terrain's top row is this one's row 0, so row -1 is its row 31.
    EXPECT_EQ(heightmap.GetSampleHeightAcrossNeighbors(4, -1, &hereRenderer), 3031.0f);
    EXPECT_EQ(heightmap.GetSampleHeightAcrossNeighbors(4, -2, &hereRenderer), 3030.0f);
    // Diagonal: right, then the right terrain's top neighbour.
    EXPECT_EQ(heightmap.GetSampleHeightAcrossNeighbors(34, 33, &hereRenderer), 2000.0f + 2 + 100);
    // No left neighbour: clamped on this terrain.
    EXPECT_EQ(heightmap.GetSampleHeightAcrossNeighbors(-1, 4, &hereRenderer), 0.0f);
    EXPECT_EQ(right.GetHeightmap().GetSampleHeightAcrossNeighbors(-1, 4, &rightRenderer), 31.0f);
}

TEST_F(TerrainTest, HeightmapWithoutSamplesIsFlat)
{
    const Heightmap& heightmap = NewTerrainData().GetHeightmap();
    EXPECT_EQ(heightmap.GetSampleHeight(3, 3), 0.0f);
    EXPECT_EQ(heightmap.InterpolateHeight(0.5f, 0.5f), 0.0f);
    ExpectNear(heightmap.SampleNormal(0, 0), Vector3f(0, 1, 0));
}

// Grids that are valid to store but degenerate to sample: one sample, one row, two by two,
// a scale of 0 along an axis. Heights, normals, patch errors and bounds stay finite, and the
// normals are unit vectors.
TEST_F(TerrainTest, DegenerateGridsSampleFiniteHeightsNormalsAndBounds)
{
    struct Case
    {
        const char* what;
        int32_t width, height;
        Vector3f scale;
    };
    const Case cases[] = {
        {"1 x 1", 1, 1, Vector3f(1, 600, 1)},
        {"1 x 5", 1, 5, Vector3f(2, 600, 2)},
        {"5 x 1", 5, 1, Vector3f(2, 600, 2)},
        {"2 x 2", 2, 2, Vector3f(10, 600, 10)},
        {"scale 0 across", 17, 17, Vector3f(0, 600, 0)},
        {"height scale 0", 17, 17, Vector3f(1, 0, 1)},
    };
    for (const Case& c : cases)
    {
        Heightmap& heightmap = NewTerrainData().GetHeightmap();
        std::vector<int16_t> heights(size_t(c.width) * size_t(c.height));
        for (size_t i = 0; i < heights.size(); ++i)
            heights[i] = int16_t((i * 977) % 32767);
        heightmap.SetGrid(heights, c.width, c.height, 0, c.scale);
        for (float u : {-1.0f, 0.0f, 0.3f, 1.0f, 2.0f})
            for (float v : {-1.0f, 0.0f, 0.7f, 1.0f})
            {
                EXPECT_TRUE(std::isfinite(heightmap.InterpolateHeight(u, v)))
                    << c.what << " " << u << "," << v;
                const Vector3f n = heightmap.InterpolateNormal(u, v);
                EXPECT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z)) << c.what;
            }
        for (int x : {-1, 0, c.width - 1, c.width})
            for (int y : {-1, 0, c.height - 1, c.height})
            {
                const Vector3f n = heightmap.SampleNormal(x, y);
                EXPECT_NEAR(Magnitude(n), 1.0f, 1e-4f) << c.what << " sample " << x << "," << y;
            }
        const AABB bounds = heightmap.GetPatchBounds(0, 0, 0);
        EXPECT_TRUE(std::isfinite(bounds.m_Center.x) && std::isfinite(bounds.m_Center.y) &&
                    std::isfinite(bounds.m_Center.z) && std::isfinite(bounds.m_Extent.x) &&
                    std::isfinite(bounds.m_Extent.y) && std::isfinite(bounds.m_Extent.z))
            << c.what;
        EXPECT_TRUE(std::isfinite(heightmap.ComputePatchError(0, 0, 0))) << c.what;
        const Vector3f size = heightmap.GetTerrainSize();
        EXPECT_TRUE(std::isfinite(size.x) && std::isfinite(size.z)) << c.what;
    }
}
