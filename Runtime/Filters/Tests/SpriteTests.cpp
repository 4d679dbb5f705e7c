#include "Runtime/Filters/Polygon2D.h"
#include "Runtime/Filters/Sprite.h"
#include "Runtime/Filters/SpriteOutline.h"
#include "Runtime/Filters/SpriteRenderer.h"
#include "Runtime/Filters/Tests/MeshFixture.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Math/ColorSpace.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/serialized-file-builder/SerializedFileBuilder.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <tuple>
#include <vector>

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace
{
using Path = Polygon2D::Path;

TEST(Polygon2DTest, ANewPolygonIsTheSquareAroundTheOrigin)
{
    Polygon2D polygon;
    ASSERT_EQ(polygon.GetPathCount(), 1);
    EXPECT_THAT(polygon.GetPath(0),
                ElementsAre(Vector2f(-1, -1), Vector2f(-1, 1), Vector2f(1, 1), Vector2f(1, -1)));

    polygon.SetPathCount(3);
    polygon.Reset();
    EXPECT_EQ(polygon.GetPathCount(), 1);
    EXPECT_EQ(polygon.GetTotalPointCount(), 4);
}

TEST(Polygon2DTest, PathCountGrowsWithEmptyPathsAndShrinksFromTheEnd)
{
    Polygon2D polygon;
    polygon.SetPathCount(3);
    ASSERT_EQ(polygon.GetPathCount(), 3);
    EXPECT_EQ(polygon.GetPath(0).size(), 4u);
    EXPECT_TRUE(polygon.GetPath(2).empty());

    polygon.SetPath(2, Path{Vector2f(5, 5)});
    polygon.SetPathCount(2);
    EXPECT_EQ(polygon.GetPathCount(), 2);
    EXPECT_EQ(polygon.GetTotalPointCount(), 4);
}

TEST(Polygon2DTest, SetPathCopiesIntoAnExistingPathOrTheFirstOfAnEmptyList)
{
    const Path triangle{Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)};
    Polygon2D polygon;
    polygon.SetPathCount(0);
    polygon.SetPath(0, triangle);
    ASSERT_EQ(polygon.GetPathCount(), 1);
    EXPECT_EQ(polygon.GetPath(0), triangle);

    polygon.SetPathCount(2);
    polygon.SetPath(1, Path{Vector2f(2, 2)});
    EXPECT_THAT(polygon.GetPath(1), ElementsAre(Vector2f(2, 2)));
    EXPECT_EQ(polygon.GetPath(0), triangle);
}

TEST(Polygon2DTest, AnIndexOutsideTheListIsRefusedAndChangesNothing)
{
    for (int index : {-1, 1, 7})
    {
        Polygon2D polygon;
        polygon.SetPathCount(0);
        polygon.SetPath(0, Path{Vector2f(3, 4)});
        LogCapture log;
        polygon.SetPath(index, Path{Vector2f(9, 9)});
        EXPECT_TRUE(log.Contains(LogModeError, "Failed setting path. Index is out of bounds.")) << index;
        ASSERT_EQ(polygon.GetPathCount(), 1) << index;
        EXPECT_THAT(polygon.GetPath(0), ElementsAre(Vector2f(3, 4))) << index;
    }
}

// Pixel blocks for the tracer: 4 bytes a pixel, row 0 first; `opaque` says which pixels
// get the alpha `alpha` (the others 0).
template <class Inside>
std::vector<uint8_t> AlphaBlock(int width, int height, Inside opaque, uint8_t alpha = 255)
{
    std::vector<uint8_t> pixels(size_t(width) * height * 4, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (opaque(x, y))
                pixels[(size_t(y) * width + x) * 4 + 3] = alpha;
    return pixels;
}

// A square ring: opaque `size` x `size` with a transparent `hole` x `hole` in the middle.
std::vector<uint8_t> Ring(int size, int hole)
{
    const int from = (size - hole) / 2;
    return AlphaBlock(size, size,
                      [&](int x, int y)
                      { return !(x >= from && x < from + hole && y >= from && y < from + hole); });
}

float SignedArea(const std::vector<OutlinePoint>& points)
{
    float area = 0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const Vector2f& a = points[i].pos;
        const Vector2f& b = points[(i + 1) % points.size()].pos;
        area += a.x * b.y - a.y * b.x;
    }
    return area / 2;
}

std::vector<Vector2f> Positions(const std::vector<OutlinePoint>& points)
{
    std::vector<Vector2f> out;
    for (const OutlinePoint& point : points)
        out.push_back(point.pos);
    return out;
}

OutlinePathList Trace(const std::vector<uint8_t>& pixels, int width, int height, unsigned holes,
                      int extrude = 0, float detail = 0.0f, int threshold = 0)
{
    OutlinePathList list;
    TraceAlphaOutline(list, pixels.data(), width, height, threshold, holes, extrude, kOutlineRemoveVertices,
                      detail, 0.0f);
    return list;
}

TEST(SpriteOutlineTest, ABlockTracesOneOuterPathAndConsumesItsCorners)
{
    const auto pixels = AlphaBlock(4, 4, [](int x, int y) { return x < 2 && y < 2; });
    const OutlinePathList list = Trace(pixels, 4, 4, 1);
    ASSERT_EQ(list.paths.size(), 1u);
    const OutlinePath& path = list.paths[0];
    EXPECT_EQ(path.sign, '+');
    EXPECT_FLOAT_EQ(path.area, 4.0f);
    // The staircase smooths to the block's corners, counter-clockwise.
    EXPECT_THAT(Positions(path.points),
                ElementsAre(Vector2f(0, 0), Vector2f(2, 0), Vector2f(2, 2), Vector2f(0, 2)));
    int x, y;
    EXPECT_FALSE(list.working.FindFirst(x, y));
    EXPECT_TRUE(list.reference.Get(2, 2));
    EXPECT_FALSE(list.reference.Get(3, 3));
}

TEST(SpriteOutlineTest, TooSmallOrNotOpaqueEnoughShapesTraceNothing)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> pixels;
        int threshold;
    };
    const Case cases[] = {
        {"one pixel: area 1", AlphaBlock(4, 4, [](int x, int y) { return x == 1 && y == 1; }), 0},
        {"alpha equal to the threshold",
         AlphaBlock(
             4, 4, [](int x, int y) { return x < 3 && y < 3; }, 200),
         200},
        {"transparent", AlphaBlock(4, 4, [](int, int) { return false; }), 0},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Trace(c.pixels, 4, 4, 1, 0, 0.0f, c.threshold).paths.empty()) << c.what;
}

TEST(SpriteOutlineTest, HolesAreTracedTheOtherWayRoundAndKeptOnlyWhenAsked)
{
    struct Case
    {
        int size, hole;
        unsigned holes;
        float detail;
        std::vector<float> areas; // signed, in path order
    };
    const Case cases[] = {
        {8, 4, 1, 0.0f, {64, -4}}, // the hole's path runs through the corners strictly inside it
        {8, 4, 0, 0.0f, {64}},     // holes not asked for
        {8, 3, 1, 0.0f, {64}},     // a 3 x 3 hole leaves one corner square of area 1
        {8, 4, 1, -1.0f, {64}},    // automatic detail drops holes under a quarter of the block
        {16, 12, 1, -1.0f, {256, -100}},
    };
    for (const Case& c : cases)
    {
        const OutlinePathList list = Trace(Ring(c.size, c.hole), c.size, c.size, c.holes, 0, c.detail);
        ASSERT_EQ(list.paths.size(), c.areas.size()) << c.size << " " << c.hole << " " << c.holes;
        for (size_t i = 0; i < c.areas.size(); ++i)
        {
            EXPECT_EQ(list.paths[i].sign, c.areas[i] > 0 ? '+' : '-');
            EXPECT_FLOAT_EQ(list.paths[i].area, std::fabs(c.areas[i]));
            EXPECT_GT(SignedArea(list.paths[i].points) * c.areas[i], 0) << "orientation of path " << i;
        }
    }
}

TEST(SpriteOutlineTest, ExtrudeGrowsThePixelsByCityBlockDistance)
{
    const auto pixels = AlphaBlock(5, 5, [](int x, int y) { return x == 2 && y == 2; });
    EXPECT_TRUE(Trace(pixels, 5, 5, 1, 0).paths.empty());
    const OutlinePathList list = Trace(pixels, 5, 5, 1, 1);
    ASSERT_EQ(list.paths.size(), 1u);
    // The plus of five pixels: the traced corners cut its four notches diagonally.
    EXPECT_FLOAT_EQ(list.paths[0].area, 7.0f);
    const OutlinePath& path = list.paths[0];
    EXPECT_EQ(std::tie(path.minX, path.minY, path.maxX, path.maxY), std::make_tuple(1.0f, 1.0f, 4.0f, 4.0f));
    // A pixel two steps off the centre stays outside.
    EXPECT_FALSE(list.reference.Get(0, 0));
}

TEST(SpriteOutlineTest, CollinearPointsAndBoundingRect)
{
    std::vector<Vector2f> points{Vector2f(0, 0), Vector2f(1, 0.00005f), Vector2f(2, 0),
                                 Vector2f(2, 2), Vector2f(0, 2),        Vector2f(0, 1)};
    RemoveCollinearOutlinePoints(points);
    // The nearly collinear second point goes, and so does the last one, on the closing edge.
    EXPECT_THAT(points, ElementsAre(Vector2f(0, 0), Vector2f(2, 0), Vector2f(2, 2), Vector2f(0, 2)));

    OutlinePathList empty;
    Rectf rect{1, 2, 3, 4};
    EXPECT_FALSE(empty.GetBoundingRect(rect));
    EXPECT_EQ(rect, (Rectf{1, 2, 3, 4}));

    const OutlinePathList two =
        Trace(AlphaBlock(8, 8, [](int x, int y) { return (x < 2 && y < 2) || (x >= 5 && y >= 4 && y < 7); }),
              8, 8, 1);
    ASSERT_EQ(two.paths.size(), 2u);
    ASSERT_TRUE(two.GetBoundingRect(rect));
    EXPECT_EQ(rect, (Rectf{0, 0, 8, 7}));
}

TEST(SpriteOutlineTest, TessellationSharesCornersAndLeavesOutputsAloneWithoutPaths)
{
    std::vector<Vector2f> vertices{Vector2f(9, 9)};
    std::vector<int32_t> indices{7};
    OutlinePathList list;
    TessellateOutline(list, vertices, indices);
    EXPECT_THAT(vertices, ElementsAre(Vector2f(9, 9)));
    EXPECT_THAT(indices, ElementsAre(7));

    list.paths.resize(1);
    for (const Vector2f& p : {Vector2f(0, 0), Vector2f(2, 0), Vector2f(4, 0), Vector2f(4, 4), Vector2f(0, 4)})
        list.paths[0].points.emplace_back(p);
    TessellateOutline(list, vertices, indices);
    EXPECT_THAT(vertices,
                UnorderedElementsAre(Vector2f(0, 0), Vector2f(4, 0), Vector2f(4, 4), Vector2f(0, 4)));
    ASSERT_EQ(indices.size(), 6u);
    float area = 0;
    for (size_t t = 0; t < 6; t += 3)
    {
        const Vector2f a = vertices[indices[t]], b = vertices[indices[t + 1]], c = vertices[indices[t + 2]];
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
    }
    EXPECT_FLOAT_EQ(area, 16.0f);
}

// An outer path of the given points with the bounds of an image of that size, as the tracer
// hands it to simplification.
OutlinePath SourcePath(const std::vector<Vector2f>& points, int width, int height, int sign = '+')
{
    OutlinePath path;
    path.imageWidth = width;
    path.imageHeight = height;
    path.sign = sign;
    for (const Vector2f& p : points)
        path.points.emplace_back(p);
    path.ComputeBounds();
    path.sourcePoints = path.points;
    return path;
}

// Winding number test, with points on the boundary counted inside.
bool InsideOrOn(const std::vector<OutlinePoint>& polygon, const Vector2f& p)
{
    int winding = 0;
    for (size_t i = 0; i < polygon.size(); ++i)
    {
        const Vector2f a = polygon[i].pos, b = polygon[(i + 1) % polygon.size()].pos;
        const float side = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        const float along = (p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y);
        const float length = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
        if (std::fabs(side) <= 1e-3f * std::sqrt(length) && along >= 0 && along <= length)
            return true;
        if (a.y <= p.y && b.y > p.y && side > 0)
            ++winding;
        else if (a.y > p.y && b.y <= p.y && side < 0)
            --winding;
    }
    return winding != 0;
}

TEST(OutlineSimplificationTest, RemovalKeepsTheContentInsideAndTheOutlineInsideItsBounds)
{
    // A twelve-sided outline around (8, 8) in a 16 x 16 block.
    std::vector<Vector2f> circle;
    for (int i = 0; i < 12; ++i)
        circle.emplace_back(8 + 7 * std::cos(i * 3.14159265f / 6), 8 + 7 * std::sin(i * 3.14159265f / 6));
    for (float detail : {0.5f, 1.0f})
    {
        OutlinePath path = SourcePath(circle, 16, 16);
        SimplifyOutlinePath(path, kOutlineRemoveVertices, detail);
        EXPECT_LT(path.Count(), 12) << detail;
        EXPECT_GE(path.Count(), 4) << detail;
        for (const Vector2f& p : circle)
            EXPECT_TRUE(InsideOrOn(path.points, p)) << detail << ": " << p.x << ", " << p.y;
        for (const OutlinePoint& p : path.points)
        {
            EXPECT_TRUE(p.pos.x >= path.minX && p.pos.x <= path.maxX) << detail << ": x " << p.pos.x;
            EXPECT_TRUE(p.pos.y >= path.minY && p.pos.y <= path.maxY) << detail << ": y " << p.pos.y;
        }
    }
}

TEST(OutlineSimplificationTest, AStraightReflexPointGoesFirst)
{
    // (2, 4) sits on the top edge, walked right to left: a reflex point of cost 0.
    OutlinePath path =
        SourcePath({Vector2f(0, 0), Vector2f(4, 0), Vector2f(4, 4), Vector2f(2, 4), Vector2f(0, 4)}, 4, 4);
    SimplifyOutlinePath(path, kOutlineRemoveVertices, 0.0f);
    EXPECT_THAT(Positions(path.points),
                ElementsAre(Vector2f(0, 0), Vector2f(4, 0), Vector2f(4, 4), Vector2f(0, 4)));
}

TEST(OutlineSimplificationTest, ShortPathsAreOnlyClippedAndFarthestPointInsertionKeepsFour)
{
    OutlinePath shortPath =
        SourcePath({Vector2f(-1, 0), Vector2f(5, 0), Vector2f(5, 4), Vector2f(0, 4)}, 4, 4);
    SimplifyOutlinePath(shortPath, kOutlineRemoveVertices, 1.0f);
    for (const OutlinePoint& p : shortPath.points)
        EXPECT_TRUE(p.pos.x >= 0 && p.pos.x <= 4) << p.pos.x;
    EXPECT_TRUE(InsideOrOn(shortPath.points, Vector2f(4, 4)));

    std::vector<Vector2f> ragged;
    for (int i = 0; i < 16; ++i)
        ragged.emplace_back(8 + (i % 2 ? 5.0f : 7.0f) * std::cos(i * 3.14159265f / 8),
                            8 + (i % 2 ? 5.0f : 7.0f) * std::sin(i * 3.14159265f / 8));
    OutlinePath path = SourcePath(ragged, 16, 16);
    path.sourcePoints.back().pos = Vector2f(-3, 8); // outside the bounds: no clip in this mode
    SimplifyOutlinePath(path, kOutlineKeepFarthest, 1.0f);
    EXPECT_EQ(path.Count(), 4);
    bool outside = false;
    for (const OutlinePoint& p : path.points)
    {
        outside |= p.pos.x < 0;
        EXPECT_TRUE(std::any_of(path.sourcePoints.begin(), path.sourcePoints.end(),
                                [&](const OutlinePoint& source) { return source.pos == p.pos; }));
    }
    EXPECT_TRUE(outside);
}

// minX, minY, maxX, maxY of the points.
std::vector<float> Extremes(const std::vector<Vector2f>& points)
{
    std::vector<float> e{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Vector2f& p : points)
        e = {std::min(e[0], p.x), std::min(e[1], p.y), std::max(e[2], p.x), std::max(e[3], p.y)};
    return e;
}

class SpriteTest : public MeshTest
{
protected:
    // An RGBA32 texture whose pixel (x, y) is opaque where `opaque` says so.
    template <class Inside> Texture2D* NewTexture(int width, int height, Inside opaque)
    {
        auto* texture = static_cast<Texture2D*>(Create(ClassID(Texture2D)));
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32));
        const std::vector<uint8_t> pixels = AlphaBlock(width, height, opaque);
        std::copy(pixels.begin(), pixels.end(), texture->GetRawImageData());
        return texture;
    }
    Sprite* NewSprite(Texture2D* texture, const Rectf& rect, float pixelsToUnits = 100.0f)
    {
        auto* sprite = static_cast<Sprite*>(Create(ClassID(Sprite)));
        sprite->SetRect(rect);
        sprite->SetPixelsToUnits(pixelsToUnits);
        sprite->GetRenderData().texture = PPtr<Texture2D>(texture);
        return sprite;
    }
};

TEST_F(SpriteTest, OutlinePathsAreInSpriteUnitsAroundThePivot)
{
    // A 12 x 8 opaque block at (2, 2) of a 16 x 12 texture; the sprite covers it all.
    Texture2D* texture =
        NewTexture(16, 12, [](int x, int y) { return x >= 2 && x < 14 && y >= 2 && y < 10; });
    Sprite* sprite = NewSprite(texture, Rectf{0, 0, 16, 12}, 2.0f);
    std::vector<std::vector<Vector2f>> paths;
    sprite->GenerateOutline(0, 1, paths, 0, 0.0f);
    ASSERT_EQ(paths.size(), 1u);
    // Extruded by one pixel and pushed out by one more, the outline reaches the texture's
    // edges, 16 x 12 pixels around the centre, halved to units (-4..4, -3..3), in whole pixels;
    // the block itself, (-3, -2)..(3, 2), stays inside.
    EXPECT_THAT(Extremes(paths[0]), ElementsAre(-4.0f, -3.0f, 4.0f, 3.0f));
    std::vector<OutlinePoint> outline;
    for (const Vector2f& p : paths[0])
    {
        outline.emplace_back(p);
        EXPECT_EQ(p.x * 2, std::floor(p.x * 2));
        EXPECT_EQ(p.y * 2, std::floor(p.y * 2));
    }
    for (const Vector2f& corner : {Vector2f(-3, -2), Vector2f(3, -2), Vector2f(3, 2), Vector2f(-3, 2)})
        EXPECT_TRUE(InsideOrOn(outline, corner)) << corner.x << ", " << corner.y;

    // The pivot offset and a rect of fractional x: pixels 10..30 are cut (w' 21), and the
    // half pixel cut off at the left moves the pivot.
    Texture2D* wide = NewTexture(40, 20, [](int x, int) { return x >= 14 && x < 26; });
    Sprite* cut = NewSprite(wide, Rectf{10.5f, 0, 20, 20}, 1.0f);
    cut->SetOffset(Vector2f(1, 0));
    std::vector<SpriteVertex> vertices;
    std::vector<uint16_t> indices;
    Rectf bounds;
    Vector4f uvTransform;
    GenerateSpriteOutline(PPtr<Texture2D>(wide), cut->GetRect(), cut->GetOffset(), 0, 1, 0,
                          kOutlineRemoveVertices, &paths, 1.0f, 0.0f, &vertices, &indices, &bounds,
                          &uvTransform);
    const float cx = 21.0f / 2 + 1 - 0.5f, cy = 10.0f;
    EXPECT_EQ(uvTransform, Vector4f(1, cx + 10.5f, 1, cy));
    ASSERT_EQ(paths.size(), 1u);
    // Columns 14..25 are 4..15 of the cut; extruded and pushed out they span 2..18.
    const std::vector<float> extremes = Extremes(paths[0]);
    EXPECT_FLOAT_EQ(extremes[0], 2 - cx);
    EXPECT_FLOAT_EQ(extremes[2], 18 - cx);
    // The bounds are taken before rounding: the band's corners were pushed out diagonally.
    const float diagonal = std::sqrt(0.5f);
    EXPECT_FLOAT_EQ(bounds.x, 3 - diagonal);
    EXPECT_FLOAT_EQ(bounds.width, 14 + 2 * diagonal);
    EXPECT_EQ(bounds.y, 0.0f);
    EXPECT_EQ(bounds.height, 20.0f);
    ASSERT_FALSE(indices.empty());
    EXPECT_EQ(indices.size() % 3, 0u);
    for (const SpriteVertex& v : vertices)
        EXPECT_EQ(v.pos.z, 0.0f);
}

TEST_F(SpriteTest, OutlineOfNothingUnreadableOrOutsideTheTexture)
{
    Texture2D* texture = NewTexture(8, 8, [](int, int) { return false; });
    std::vector<std::vector<Vector2f>> paths{{Vector2f(1, 1)}};
    std::vector<SpriteVertex> vertices(2);
    std::vector<uint16_t> indices{1, 2, 3};
    Rectf bounds;
    GenerateSpriteOutline(PPtr<Texture2D>(texture), Rectf{0, 0, 8, 8}, Vector2f(), 0, 1, 0,
                          kOutlineRemoveVertices, &paths, 100.0f, 0.0f, &vertices, &indices, &bounds,
                          nullptr);
    EXPECT_TRUE(paths.empty());
    EXPECT_EQ(vertices.size(), 2u); // no mesh: the outputs keep what they held
    EXPECT_EQ(bounds, (Rectf{0, 0, 8, 8}));

    // Outside the texture, or not a place at all: nothing, silently.
    paths.assign(1, {Vector2f(1, 1)});
    LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Rectf& rect : {Rectf{-1, 0, 4, 4}, Rectf{0, 0, 10, 4}, Rectf{0, 5, 4, 5}, Rectf{nan, 0, 4, 4},
                              Rectf{0, 0, 4, nan}})
    {
        GenerateSpriteOutline(PPtr<Texture2D>(texture), rect, Vector2f(), 0, 1, 0, kOutlineRemoveVertices,
                              &paths, 100.0f, 0.0f, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(paths.size(), 1u) << rect.x << " " << rect.width;
    }
    EXPECT_EQ(log.Count(), 0u);

    texture->SetIsReadable(false);
    texture->UploadTexture(false);
    ASSERT_EQ(texture->GetRawImageData(), nullptr);
    GenerateSpriteOutline(PPtr<Texture2D>(texture), Rectf{0, 0, 8, 8}, Vector2f(), 0, 1, 0,
                          kOutlineRemoveVertices, &paths, 100.0f, 0.0f, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(log.Contains(LogModeError,
                             "Sprite outline generation failed - could not read texture pixel data. "
                             "Did you forget to make the texture readable?"));
    EXPECT_EQ(paths.size(), 1u);
}

TEST_F(SpriteTest, PolygonFromASpriteIsItsOutlineMovedByTheOffset)
{
    Texture2D* texture =
        NewTexture(16, 12, [](int x, int y) { return x >= 2 && x < 14 && y >= 2 && y < 10; });
    Sprite* sprite = NewSprite(texture, Rectf{0, 0, 16, 12}, 2.0f);
    sprite->SetExtrude(5); // the polygon never extrudes by the sprite's own amount
    Polygon2D polygon;
    polygon.GenerateFromSprite(*sprite, Vector2f(0.5f, 0), 200, 1, 0.25f);
    std::vector<std::vector<Vector2f>> unmoved;
    sprite->GenerateOutline(200, 1, unmoved, 0, 0.25f);
    ASSERT_EQ(polygon.GetPathCount(), 1);
    ASSERT_EQ(unmoved.size(), 1u);
    ASSERT_EQ(polygon.GetPath(0).size(), unmoved[0].size());
    for (size_t i = 0; i < unmoved[0].size(); ++i)
        EXPECT_EQ(polygon.GetPath(0)[i], unmoved[0][i] + Vector2f(0.5f, 0)) << i;
    EXPECT_THAT(Extremes(polygon.GetPath(0)), ElementsAre(-3.5f, -3.0f, 4.5f, 3.0f));

    texture->SetIsReadable(false);
    texture->UploadTexture(false);
    LogCapture log;
    polygon.GenerateFromSprite(*sprite, Vector2f(), 200, 1, 0.25f);
    EXPECT_EQ(polygon.GetPathCount(), 0);
    EXPECT_TRUE(log.Contains(LogModeError, "Did you forget to make the texture readable?"));
}

TEST_F(SpriteTest, BoundsAndUVRectangles)
{
    Texture2D* texture = NewTexture(128, 64, [](int, int) { return true; });
    Sprite* sprite = NewSprite(texture, Rectf{0, 0, 64, 64});
    const AABB bounds = sprite->GetBounds();
    EXPECT_EQ(bounds.m_Center, Vector3f(0, 0, 0));
    EXPECT_EQ(bounds.m_Extent, Vector3f(0.32f, 0.32f, 0.1f));
    sprite->SetOffset(Vector2f(10, -20));
    EXPECT_EQ(sprite->GetBounds(Vector2f(1, 1)).m_Center, Vector3f(0.9f, 1.2f, 0));

    SpriteMeshData& data = sprite->GetRenderData();
    data.textureRect = Rectf{10, 20, 30, 40};
    EXPECT_EQ(sprite->GetOuterUV(), Vector4f(0.078125f, 0.3125f, 0.3125f, 0.9375f));
    // Trimmed 2 pixels at the left and 4 at the bottom of a 40 x 50 rect; borders 5 all round.
    sprite->SetRect(Rectf{0, 0, 40, 50});
    data.textureRectOffset = Vector2f(2, 4);
    sprite->SetBorder(Vector4f(5, 5, 5, 5));
    EXPECT_EQ(sprite->GetPadding(), Vector4f(2, 4, 8, 6));
    EXPECT_EQ(sprite->GetInnerUV(), Vector4f(13 / 128.0f, 21 / 64.0f, 43 / 128.0f, 61 / 64.0f));

    data.texture = PPtr<Texture2D>();
    EXPECT_EQ(sprite->GetOuterUV(), Vector4f(0, 0, 1, 1));
    EXPECT_EQ(sprite->GetInnerUV(), Vector4f(0, 0, 1, 1));
    EXPECT_EQ(Sprite::GetVertexChannels(0xff), 0x2fu);
    EXPECT_EQ(Sprite::GetVertexChannels(0), 0x0du);
}

TEST_F(SpriteTest, AwakeComputesUVsFromPositionsInTheSizeTheDeviceSamples)
{
    struct Case
    {
        const char* what;
        int npot, width, height;
        uint32_t settings;
        Vector2f uv; // of the vertex at (0.5, -0.25)
    };
    // uvTransform (100, 40, 100, 30): texture pixel (90, 5).
    const Case cases[] = {
        {"power of two", 0, 128, 64, 0x80, Vector2f(90 / 128.0f, 5 / 64.0f)},
        {"padded by the device", 0, 100, 50, 0x80, Vector2f(90 / 128.0f, 5 / 64.0f)},
        {"uploaded as it is", 1, 100, 50, 0x80, Vector2f(90 / 100.0f, 5 / 50.0f)},
        {"UVs stored", 0, 128, 64, 0x01, Vector2f(0.25f, 0.75f)},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().npot = c.npot;
        Sprite* sprite =
            NewSprite(NewTexture(c.width, c.height, [](int, int) { return true; }), Rectf{0, 0, 8, 8});
        SpriteMeshData& data = sprite->GetRenderData();
        SpriteVertex vertex;
        vertex.pos = Vector3f(0.5f, -0.25f, 0);
        vertex.uv = Vector2f(0.25f, 0.75f);
        data.vertices.assign(1, vertex);
        data.settingsRaw = c.settings;
        data.uvTransform = Vector4f(100, 40, 100, 30);
        sprite->AwakeAfterLoad(0);
        EXPECT_EQ(data.vertices[0].uv, c.uv) << c.what;
        EXPECT_FALSE(data.uvDirty) << c.what;
    }
}

TEST_F(SpriteTest, UVsWaitForTheTextureAndAreRecomputedAfterTexturesReload)
{
    Texture2D* texture = NewTexture(64, 64, [](int, int) { return true; });
    Sprite* sprite = NewSprite(nullptr, Rectf{0, 0, 8, 8});
    SpriteMeshData& data = sprite->GetRenderData();
    data.vertices.resize(1);
    data.vertices[0].pos = Vector3f(0.32f, 0, 0);
    data.settingsRaw = 0x80;
    data.uvTransform = Vector4f(100, 0, 100, 0);
    sprite->AwakeAfterLoad(0);
    EXPECT_TRUE(data.uvDirty);

    data.texture = PPtr<Texture2D>(texture);
    sprite->AwakeAfterLoad(0);
    EXPECT_FLOAT_EQ(data.vertices[0].uv.x, 0.5f);
    data.vertices[0].uv = Vector2f();
    sprite->AwakeAfterLoad(0); // clean: left alone
    EXPECT_EQ(data.vertices[0].uv, Vector2f());

    Texture::ReloadAllToGfxDevice(true, true, false);
    EXPECT_TRUE(data.uvDirty);
    sprite->AwakeAfterLoad(0);
    EXPECT_FLOAT_EQ(data.vertices[0].uv.x, 0.5f);
}

// The reference passes (the asset collector's, cloning's) reach the sprite's texture: a texture
// only a shown sprite uses is kept by an unload of unused assets and remapped by a copy.
TEST_F(SpriteTest, TheReferencePassesReachTheTexture)
{
    Texture2D* texture = NewTexture(8, 8, [](int, int) { return true; });
    Sprite* sprite = NewSprite(texture, Rectf{0, 0, 8, 8});
    struct Recorder : GenerateIDFunctor
    {
        std::vector<int32_t> seen;
        int32_t GenerateInstanceID(int32_t id, int32_t) override
        {
            seen.push_back(id);
            return id == 0 ? 0 : id + 1000;
        }
    } recorder;
    RemapTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&recorder);
    sprite->TransferRemap(remap);
    EXPECT_EQ(recorder.seen, std::vector<int32_t>{texture->GetInstanceID()});
    EXPECT_EQ(sprite->GetRenderData().texture.GetInstanceID(), texture->GetInstanceID() + 1000);
}

TEST_F(SpriteTest, StoredFormIsLaidOutFieldByFieldAndReadsBack)
{
    Sprite* sprite = NewSprite(nullptr, Rectf{1, 2, 3, 4}, 50.0f);
    sprite->SetName("s");
    sprite->SetOffset(Vector2f(5, 6));
    sprite->SetBorder(Vector4f(7, 8, 9, 10));
    sprite->SetExtrude(2);
    SpriteMeshData& data = sprite->GetRenderData();
    data.vertices.resize(1);
    data.vertices[0].pos = Vector3f(0.5f, 0.25f, 0);
    data.vertices[0].uv = Vector2f(0.75f, 0.75f); // not stored
    data.indices = {0, 0, 0};
    data.textureRect = Rectf{11, 12, 13, 14};
    data.textureRectOffset = Vector2f(15, 16);
    data.settingsRaw = 0x83;
    data.uvTransform = Vector4f(50, 1, 50, 2);

    ByteStreamBuilder expected;
    expected.String("s").F32(1).F32(2).F32(3).F32(4).F32(5).F32(6).F32(7).F32(8).F32(9).F32(10).F32(50).U32(
        2);
    expected.PPtr(0, 0).I32(1).F32(0.5f).F32(0.25f).F32(0).I32(3).U16(0).U16(0).U16(0).Align4();
    expected.F32(11).F32(12).F32(13).F32(14).F32(15).F32(16).U32(0x83).F32(50).F32(1).F32(50).F32(2);
    const std::vector<uint8_t> bytes = MeshTesting::Write(*sprite);
    EXPECT_EQ(bytes, expected.Data());

    auto* copy = static_cast<Sprite*>(Create(ClassID(Sprite)));
    MeshTesting::Read(*copy, bytes);
    EXPECT_EQ(copy->GetName(), std::string("s"));
    EXPECT_EQ(copy->GetRect(), (Rectf{1, 2, 3, 4}));
    EXPECT_EQ(copy->GetExtrude(), 2u);
    const SpriteMeshData& read = copy->GetRenderData();
    ASSERT_EQ(read.vertices.size(), 1u);
    EXPECT_EQ(read.vertices[0].pos, Vector3f(0.5f, 0.25f, 0));
    EXPECT_EQ(read.vertices[0].uv, Vector2f());
    EXPECT_EQ(read.indices, (std::vector<uint16_t>{0, 0, 0}));
    EXPECT_EQ(read.uvTransform, Vector4f(50, 1, 50, 2));
    EXPECT_EQ(MeshTesting::Write(*copy), bytes);
}

// The indices are drawn as stored: one past the vertices fails the read, naming the field, and
// leaves the sprite with nothing to draw.
TEST_F(SpriteTest, AnIndexPastTheVerticesFailsTheRead)
{
    Sprite* sprite = NewSprite(nullptr, Rectf{0, 0, 4, 4}, 50.0f);
    SpriteMeshData& data = sprite->GetRenderData();
    data.vertices.resize(2);
    data.indices = {0, 1, 2};
    const std::vector<uint8_t> bytes = MeshTesting::Write(*sprite);

    auto* copy = static_cast<Sprite*>(Create(ClassID(Sprite)));
    LogCapture log;
    MeshTesting::Read(*copy, bytes);
    EXPECT_TRUE(log.Contains(LogModeError, "is corrupted! Remove it and launch zemra again!\n"
                                           "[Value out of range! m_RD.indices: 2 is not in 0..1]"));
    EXPECT_TRUE(copy->GetRenderData().indices.empty());
    EXPECT_TRUE(copy->GetRenderData().vertices.empty());
}

TEST_F(SpriteTest, MeshArraysComeFromTheResourceImageInThatMode)
{
    ByteStreamBuilder image;
    image.Zeros(4).F32(1).F32(2).F32(3).F32(0.5f).F32(0.25f).F32(4).F32(5).F32(6).F32(1).F32(1).U16(1).U16(0);
    ResourceImage resource;
    resource.data = image.Data().data();
    resource.size = uint32_t(image.Size());
    resource.path = "sprites.resource";

    ByteStreamBuilder stream;
    stream.PPtr(0, 0).I32(2).U32(4).I32(2).U32(44);
    stream.F32(0).F32(0).F32(2).F32(2).F32(0).F32(0).U32(0).F32(1).F32(0).F32(1).F32(0);
    // The second: the indices' block lies past the end of the image.
    ByteStreamBuilder outside;
    outside.PPtr(0, 0).I32(2).U32(4).I32(2).U32(46);
    outside.F32(0).F32(0).F32(2).F32(2).F32(0).F32(0).U32(0).F32(1).F32(0).F32(1).F32(0);
    for (const ByteStreamBuilder* bytes : {&stream, &outside})
    {
        SpriteMeshData data;
        MemoryCacheReader source(bytes->Data());
        ReadTransfer transfer(0);
        transfer.SetInput(&source, 0, bytes->Size());
        transfer.SetResourceImage(0, &resource);
        transfer.SetActiveResourceImage(0);
        LogCapture log;
        data.Transfer(transfer);
        transfer.EndReading();
        EXPECT_FALSE(transfer.HasActiveResourceImage());
        ASSERT_EQ(data.vertices.size(), 2u);
        EXPECT_EQ(data.vertices[0].pos, Vector3f(1, 2, 3));
        EXPECT_EQ(data.vertices[0].uv, Vector2f(0.5f, 0.25f));
        EXPECT_EQ(data.vertices[1].pos, Vector3f(4, 5, 6));
        EXPECT_EQ(data.textureRect, (Rectf{0, 0, 2, 2}));
        if (bytes == &stream)
        {
            EXPECT_EQ(data.indices, (std::vector<uint16_t>{1, 0}));
            EXPECT_EQ(log.Count(), 0u);
        }
        else
        {
            EXPECT_TRUE(data.indices.empty());
            EXPECT_TRUE(log.Contains(LogModeError, "couldn't be loaded!"));
        }
    }
}

class SpriteRendererTest : public SpriteTest
{
protected:
    // A sprite of `quads` quads (4 vertices, 6 indices each) on a 64 x 64 texture.
    Sprite* NewQuadSprite(int quads)
    {
        Sprite* sprite = NewSprite(
            texture != nullptr ? texture : (texture = NewTexture(64, 64, [](int, int) { return true; })),
            Rectf{0, 0, 64, 64});
        SpriteMeshData& data = sprite->GetRenderData();
        for (int q = 0; q < quads; ++q)
        {
            const uint16_t base = uint16_t(data.vertices.size());
            for (const Vector2f& p : {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)})
            {
                SpriteVertex vertex;
                vertex.pos = Vector3f(p.x, p.y, 0);
                vertex.uv = p;
                data.vertices.push_back(vertex);
            }
            for (uint16_t i : {0, 1, 2, 0, 2, 3})
                data.indices.push_back(uint16_t(base + i));
        }
        return sprite;
    }
    Zemra::SpriteRenderer* NewRenderer(Sprite* sprite)
    {
        auto* renderer = Add<Zemra::SpriteRenderer>(NewGameObject("sprite"), ClassID(SpriteRenderer));
        renderer->SetSprite(PPtr<Sprite>(sprite));
        return renderer;
    }
    static VertexChannelMap Channels()
    {
        VertexChannelMap channels;
        channels.m_SourceMap = 0x0d;
        return channels;
    }
    RecordingDynamicVBO& DynamicBuffer()
    {
        return static_cast<RecordingDynamicVBO&>(device->GetDynamicVBO());
    }

    Texture2D* texture = nullptr;
};

TEST_F(SpriteRendererTest, ColourIsPackedIntoEveryVertexInTheActiveColourSpace)
{
    Zemra::SpriteRenderer* renderer = NewRenderer(NewQuadSprite(1));
    renderer->SetColor(ColorRGBAf(1, 0.5f, 0, 0.5f));
    struct Case
    {
        int space;
        ColorRGBA32 packed;
    };
    for (const Case& c : {Case{0, ColorRGBA32(255, 128, 0, 128)}, Case{1, ColorRGBA32(255, 55, 0, 128)}})
    {
        static int space;
        space = c.space;
        SetActiveColorSpaceProvider([] { return space; });
        device->ClearLog();
        renderer->Render(0, Channels());
        SetActiveColorSpaceProvider(nullptr);
        EXPECT_THAT(device->Calls("DynamicVBO.DrawChunk"),
                    ElementsAre("DynamicVBO.DrawChunk([0 1 2 0 2 3])"));
        const RecordingDynamicVBO& vbo = DynamicBuffer();
        ASSERT_EQ(vbo.m_VertexStride, 24); // position, colour, uv
        ASSERT_EQ(vbo.m_Vertices.size(), 4u * 24);
        for (int v = 0; v < 4; ++v)
        {
            ColorRGBA32 color;
            std::memcpy(&color, vbo.m_Vertices.data() + v * 24 + 12, 4);
            EXPECT_EQ(std::tie(color.r, color.g, color.b, color.a),
                      std::tie(c.packed.r, c.packed.g, c.packed.b, c.packed.a))
                << "space " << c.space << " vertex " << v;
            float uv[2];
            std::memcpy(uv, vbo.m_Vertices.data() + v * 24 + 16, 8);
            EXPECT_EQ(Vector2f(uv[0], uv[1]), renderer->GetSprite()->GetRenderData().vertices[v].uv);
        }
    }
}

TEST_F(SpriteRendererTest, AResetRendererHasOneMaterialTheDefaultOrNone)
{
    Zemra::SpriteRenderer* renderer = NewRenderer(NewQuadSprite(1));
    renderer->SetMaterialCount(3);
    LogCapture log;
    renderer->Reset();
    // Without built-in resources the default sprite material is missing: reference 0.
    ASSERT_EQ(renderer->GetMaterialCount(), 1);
    EXPECT_EQ(renderer->GetMaterial(0).GetInstanceID(), 0);
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(SpriteRendererTest, NothingIsDrawnWithoutASpriteIndicesOrBufferMemory)
{
    Zemra::SpriteRenderer* empty = NewRenderer(nullptr);
    Zemra::SpriteRenderer* noIndices = NewRenderer(NewQuadSprite(0));
    Zemra::SpriteRenderer* refused = NewRenderer(NewQuadSprite(1));
    DynamicBuffer().m_ChunkAvailable = false;
    device->ClearLog();
    for (Zemra::SpriteRenderer* renderer : {empty, noIndices, refused})
        renderer->Render(0, Channels());
    EXPECT_TRUE(device->Calls("DynamicVBO.DrawChunk").empty());
    DynamicBuffer().m_ChunkAvailable = true;
}

TEST_F(SpriteRendererTest, RunsAreJoinedInGroupsOfAtMost2048Indices)
{
    struct Case
    {
        const char* what;
        std::vector<int> quads; // per renderer; 0 stands for a renderer without a sprite
        std::vector<std::string> chunks;
    };
    const Case cases[] = {
        {"three small", {1, 1, 1}, {"DynamicVBO.ReleaseChunk(12,18)"}},
        {"400 small",
         std::vector<int>(400, 1),
         {"DynamicVBO.ReleaseChunk(1364,2046)", "DynamicVBO.ReleaseChunk(236,354)"}},
        {"a large one alone",
         {1, 500, 1, 0},
         {"DynamicVBO.ReleaseChunk(4,6)", "DynamicVBO.ReleaseChunk(2000,3000)",
          "DynamicVBO.ReleaseChunk(4,6)"}},
    };
    for (const Case& c : cases)
    {
        std::vector<BatchInstanceData> entries(c.quads.size());
        std::map<int, Sprite*> sprites;
        for (size_t i = 0; i < c.quads.size(); ++i)
        {
            Sprite*& sprite = sprites[c.quads[i]];
            if (sprite == nullptr && c.quads[i] > 0)
                sprite = NewQuadSprite(c.quads[i]);
            if (sprite == nullptr && c.quads[i] < 0)
            {
                sprite = NewQuadSprite(-c.quads[i] - 1);
                sprite->GetRenderData().texture =
                    PPtr<Texture2D>(NewTexture(8, 8, [](int, int) { return true; }));
            }
            entries[i].renderer = NewRenderer(c.quads[i] != 0 ? sprite : nullptr);
            entries[i].matrix.SetIdentity();
        }
        device->ClearLog();
        Zemra::SpriteRenderer::RenderBatch(entries.data(), entries.size(), Channels());
        EXPECT_EQ(device->Calls("DynamicVBO.ReleaseChunk"), c.chunks) << c.what;
    }
}

// A sprite that goes away waits on the fence after the batch that read it, not one before it.
TEST_F(SpriteRendererTest, ASpriteWaitsOnTheFenceAfterItsBatch)
{
    Sprite* sprite = NewQuadSprite(1);
    BatchInstanceData entries[2];
    for (BatchInstanceData& entry : entries)
    {
        entry.renderer = NewRenderer(sprite);
        entry.matrix.SetIdentity();
    }
    device->ClearLog();
    device->m_CountsFences = true;
    Zemra::SpriteRenderer::RenderBatch(entries, 2, Channels());
    const size_t drawn = device->Log().size();
    ASSERT_EQ(device->Calls("DynamicVBO.ReleaseChunk").size(), 1u) << "drawn as one batch";

    Delete(sprite);
    ASSERT_EQ(device->m_WaitedFences.size(), 1u);
    const int fence = device->m_WaitedFences[0];
    ASSERT_GE(fence, 1);
    ASSERT_LE(static_cast<size_t>(fence), device->m_FenceLogPositions.size()) << "a fence that went in";
    EXPECT_EQ(device->m_FenceLogPositions[static_cast<size_t>(fence) - 1], drawn);
}

TEST_F(SpriteRendererTest, SpriteGivesBoundsAndTextureProperties)
{
    Sprite* sprite = NewQuadSprite(1);
    Zemra::SpriteRenderer* renderer = NewRenderer(nullptr);
    EXPECT_EQ(renderer->GetLocalAABB().m_Extent, Vector3f(0, 0, 0));
    EXPECT_EQ(renderer->GetCustomProperties(), nullptr);

    renderer->GetTransform()->SetPosition(Vector3f(2, 0, 0));
    renderer->SetSprite(PPtr<Sprite>(sprite));
    const AABB& world = renderer->GetWorldAABB();
    EXPECT_EQ(world.m_Center, Vector3f(2, 0, 0));
    EXPECT_FLOAT_EQ(world.m_Extent.x, 0.32f);
    EXPECT_FLOAT_EQ(world.m_Extent.y, 0.32f);
    EXPECT_FLOAT_EQ(world.m_Extent.z, 0.1f);
    EXPECT_EQ(renderer->GetTransformType() & 3, 2);

    ASSERT_NE(renderer->GetCustomProperties(), nullptr);
    EXPECT_NE(renderer->GetCustomPropertiesHash(), 0u) << "the hash follows the texture";
    const RendererPropertyBlock& block = *renderer->GetCustomProperties();
    const float* texel = block.FindVector(FastPropertyName::Init("_MainTex_TexelSize"));
    ASSERT_NE(texel, nullptr);
    EXPECT_EQ(std::vector<float>(texel, texel + 4), (std::vector<float>{1 / 64.0f, 1 / 64.0f, 64, 64}));
    const float* mainTex = block.FindValue(FastPropertyName::Init("_MainTex"), 1, 1);
    ASSERT_NE(mainTex, nullptr);
    uint32_t textureID;
    std::memcpy(&textureID, mainTex, 4);
    EXPECT_EQ(textureID, uint32_t(texture->GetTextureID()));
}
} // namespace
