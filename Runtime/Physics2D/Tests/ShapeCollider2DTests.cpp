#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Tests/Physics2DFixture.h"

#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/Sprite.h"
#include "Runtime/Filters/SpriteRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "testing/object-model/ObjectBytes.h"

#include <gmock/gmock.h>

#include <cstring>

namespace
{
using Zemra::EdgeCollider2D;
using Zemra::GameObject;
using Zemra::PolygonCollider2D;

EdgeCollider2D* Edge(GameObject* go)
{
    return go->QueryComponent<EdgeCollider2D>();
}

// The segments of an edge collider's fixtures in world space, as (x1, y1, x2, y2).
std::vector<std::vector<float>> Segments(const EdgeCollider2D& edge)
{
    std::vector<std::vector<float>> segments;
    for (const b2Fixture* fixture : edge.GetFixtures())
    {
        const auto* shape = static_cast<const b2EdgeShape*>(fixture->GetShape());
        const b2Vec2 a = fixture->GetBody()->GetWorldPoint(shape->m_vertex1);
        const b2Vec2 b = fixture->GetBody()->GetWorldPoint(shape->m_vertex2);
        segments.push_back({a.x, a.y, b.x, b.y});
    }
    return segments;
}

// ---- Edge ----------------------------------------------------------------------------------

TEST_F(Physics2DTest, AnEdgeIsItsWeldedPointsMappedIntoTheBody)
{
    struct Case
    {
        const char* what;
        std::vector<Vector2f> points;
        Vector3f scale;
        std::vector<std::vector<float>> segments;
    };
    const Case cases[] = {
        {"the reset line", {{-0.5f, 0}, {0.5f, 0}}, {1, 1, 1}, {{-0.5f, 0, 0.5f, 0}}},
        {"scaled", {{0, 0}, {1, 1}, {2, 0}}, {2, 3, 1}, {{0, 0, 2, 3}, {2, 3, 4, 0}}},
        {"a duplicate of the first point is welded",
         {{0, 0}, {0.005f, 0}, {1, 0}},
         {1, 1, 1},
         {{0, 0, 1, 0}}},
        {"two identical points", {{1, 1}, {1, 1}}, {1, 1, 1}, {}},
        {"scaled to nothing along the line", {{-1, 0}, {1, 0}}, {0, 1, 1}, {}},
        {"a point beyond the library's range", {{0, 0}, {2e6f, 0}}, {1, 1, 1}, {}},
    };
    for (const Case& c : cases)
    {
        GameObject* go = NewObject("Line", {"EdgeCollider2D"});
        EdgeCollider2D* edge = Edge(go);
        T(go)->SetLocalScale(c.scale);
        ASSERT_TRUE(edge->SetPoints(c.points.data(), int32_t(c.points.size()))) << c.what;
        const auto segments = Segments(*edge);
        ASSERT_EQ(segments.size(), c.segments.size()) << c.what;
        for (size_t i = 0; i < segments.size(); ++i)
            EXPECT_THAT(segments[i], testing::Pointwise(testing::FloatNear(1e-5f), c.segments[i])) << c.what;
        Zemra::DestroyObjectHighLevel(go, true);
    }

    // One point is no line: the old points and fixtures stay.
    EdgeCollider2D* edge = Edge(NewObject("Line", {"EdgeCollider2D"}));
    const std::vector<b2Fixture*> fixtures = edge->GetFixtures();
    const Vector2f one(3, 3);
    EXPECT_FALSE(edge->SetPoints(&one, 1));
    EXPECT_EQ(edge->GetPoints(), std::vector<Vector2f>({{-0.5f, 0}, {0.5f, 0}}));
    EXPECT_EQ(edge->GetFixtures(), fixtures);

    // The stored form: a count and the points.
    const std::vector<Vector2f> points{{1, 2}, {3, 4}, {5, 6}};
    ASSERT_TRUE(edge->SetPoints(points.data(), 3));
    std::vector<uint8_t> bytes = WriteObjectBytes(*edge);
    int32_t count = 0;
    ASSERT_GE(bytes.size(), 28u);
    std::memcpy(&count, bytes.data() + bytes.size() - 28, 4);
    EXPECT_EQ(count, 3);
    edge->Reset();
    ReadObjectBytes(*edge, bytes);
    EXPECT_EQ(edge->GetPoints(), points);
}

TEST_F(Physics2DTest, ABodyMeetsAnEdgeFromEitherSide)
{
    GameObject* line = NewObject("Line", {"EdgeCollider2D"});
    const Vector2f points[] = {{-5, 0}, {0, 0}, {5, 0}};
    ASSERT_TRUE(Edge(line)->SetPoints(points, 3));
    // One falls onto the line from above, one is thrown up against it from below.
    GameObject* above = NewObject("Above", {"Rigidbody2D", "BoxCollider2D"}, Vector3f(-2, 1, 0));
    GameObject* below = NewObject("Below", {"Rigidbody2D", "BoxCollider2D"}, Vector3f(2, -1, 0));
    Body(below)->SetGravityScale(0);
    Body(below)->GetBody()->SetLinearVelocity(b2Vec2(0, 5));
    Step(50);
    EXPECT_NEAR(T(above)->GetPosition().y, 0.5f, 0.05f);
    EXPECT_LT(T(below)->GetPosition().y, -0.45f);
}

TEST_F(Physics2DFitTest, AnEdgeFitsAcrossTheBoundsAtTheirCentreHeight)
{
    struct Case
    {
        const char* what;
        Vector3f extent;
        std::vector<Vector2f> points;
    };
    const Case cases[] = {
        {"bounds", {2, 1, 1}, {{-1, 3}, {3, 3}}},
        {"narrower than 5e-5", {4e-5f, 1, 1}, {{-0.5f, 0}, {0.5f, 0}}},
    };
    auto* mesh = static_cast<Mesh*>(Create(ClassID(Mesh)));
    for (const Case& c : cases)
    {
        mesh->SetBounds(AABB(Vector3f(1, 3, 0), c.extent));
        GameObject* quad = NewObject("Quad", {"MeshFilter"});
        quad->QueryComponent<Zemra::MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
        std::string error;
        auto* edge = static_cast<EdgeCollider2D*>(Zemra::AddComponentByName(*quad, "EdgeCollider2D", error));
        ASSERT_NE(edge, nullptr) << error;
        EXPECT_EQ(edge->GetPoints(), c.points) << c.what;
    }
    // Nothing to fit to: the points stay as they are.
    EdgeCollider2D* plain = Edge(NewObject("Plain", {"EdgeCollider2D"}));
    const Vector2f points[] = {{0, 0}, {0, 7}};
    ASSERT_TRUE(plain->SetPoints(points, 2));
    plain->ResetFromSurroundings();
    EXPECT_EQ(plain->GetPoints(), std::vector<Vector2f>(points, points + 2));
}

// ---- Polygon -------------------------------------------------------------------------------

Polygon2D Paths(const std::vector<Polygon2D::Path>& paths)
{
    Polygon2D polygon;
    polygon.SetPathCount(int(paths.size()));
    for (size_t i = 0; i < paths.size(); ++i)
        polygon.SetPath(int(i), paths[i]);
    return polygon;
}

Polygon2D::Path RegularPath(int count, float radius)
{
    Polygon2D polygon;
    Zemra::MakeRegularPolygonPath(count, polygon, radius, radius, 0, 0);
    return polygon.GetPath(0);
}

Polygon2D::Path Square(float half, float cx = 0)
{
    return {{cx - half, -half}, {cx + half, -half}, {cx + half, half}, {cx - half, half}};
}

TEST_F(Physics2DTest, APolygonIsCutIntoConvexPiecesOfTheAreaItsPathsEnclose)
{
    struct Case
    {
        const char* what;
        std::vector<Polygon2D::Path> paths;
        size_t minPieces, maxPieces;
        float area;
        std::vector<Vector2f> inside, outside;
    };
    const Polygon2D::Path lShape{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    const Polygon2D::Path twenty = RegularPath(20, 1);
    const float twentyArea = 0.5f * 20 * std::sin(2 * 3.14159265f / 20);
    const Case cases[] = {
        {"a square", {Square(1)}, 1, 1, 4, {{0, 0}}, {{1.5f, 0}}},
        {"an L", {lShape}, 2, 4, 3, {{0.5f, 1.5f}, {1.5f, 0.5f}}, {{1.5f, 1.5f}}},
        {"nested squares: the ring", {Square(2), Square(1)}, 2, 8, 12, {{1.5f, 0}, {0, -1.5f}}, {{0, 0}}},
        {"a 20-gon", {twenty}, 3, 18, twentyArea, {{0, 0}, {0.9f, 0}}, {{0, 1.1f}}},
        {"a first path of 2 points builds nothing", {{{0, 0}, {1, 0}}, Square(1)}, 0, 0, 0, {}, {{0, 0}}},
        {"a path with a point that is no number is dropped",
         {Square(1), {{3, 3}, {NAN, 3}, {4, 4}}},
         1,
         1,
         4,
         {{0, 0}},
         {{3.5f, 3.4f}}},
        {"a path beyond the body's range is dropped", {Square(1, 2e6f), Square(1)}, 1, 1, 4, {{0, 0}}, {}},
    };
    for (const Case& c : cases)
    {
        GameObject* go = NewObject("Shape", {"PolygonCollider2D"});
        auto* polygon = go->QueryComponent<PolygonCollider2D>();
        polygon->SetPaths(Paths(c.paths));
        const std::vector<b2Fixture*>& fixtures = polygon->GetFixtures();
        EXPECT_GE(fixtures.size(), c.minPieces) << c.what;
        EXPECT_LE(fixtures.size(), c.maxPieces) << c.what;
        float area = 0;
        for (const b2Fixture* fixture : fixtures)
        {
            const auto* shape = static_cast<const b2PolygonShape*>(fixture->GetShape());
            EXPECT_LE(shape->m_count, 8) << c.what;
            b2MassData mass;
            shape->ComputeMass(&mass, 1);
            area += mass.mass;
        }
        EXPECT_NEAR(area, c.area, 1e-3f) << c.what;
        for (const Vector2f& p : c.inside)
            EXPECT_TRUE(polygon->OverlapPoint(p)) << c.what << " " << p.x << ", " << p.y;
        for (const Vector2f& p : c.outside)
            EXPECT_FALSE(polygon->OverlapPoint(p)) << c.what << " " << p.x << ", " << p.y;
        Zemra::DestroyObjectHighLevel(go, true);
    }
}

TEST_F(Physics2DTest, APolygonResetsToThePentagonAndStoresItsPaths)
{
    auto* polygon = NewObject("Shape", {"PolygonCollider2D"})->QueryComponent<PolygonCollider2D>();
    polygon->Reset();
    ASSERT_EQ(polygon->GetPaths().GetPathCount(), 1);
    const std::vector<Vector2f> pentagon{
        {0, 1}, {0.951f, 0.309f}, {0.588f, -0.809f}, {-0.588f, -0.809f}, {-0.951f, 0.309f}};
    const Polygon2D::Path& path = polygon->GetPaths().GetPath(0);
    ASSERT_EQ(path.size(), pentagon.size());
    for (size_t i = 0; i < path.size(); ++i)
    {
        EXPECT_NEAR(path[i].x, pentagon[i].x, 1e-3f) << i;
        EXPECT_NEAR(path[i].y, pentagon[i].y, 1e-3f) << i;
    }

    // The stored form: the path count, then per path its point count and points.
    const Polygon2D paths = Paths({Square(1), {{5, 6}, {7, 8}}});
    polygon->SetPaths(paths);
    const std::vector<uint8_t> bytes = WriteObjectBytes(*polygon);
    int32_t counts[2] = {};
    ASSERT_GE(bytes.size(), 4u + 36 + 20);
    std::memcpy(&counts[0], bytes.data() + bytes.size() - 60, 4);
    std::memcpy(&counts[1], bytes.data() + bytes.size() - 20, 4);
    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(counts[1], 2);
    polygon->Reset();
    ReadObjectBytes(*polygon, bytes);
    ASSERT_EQ(polygon->GetPaths().GetPathCount(), 2);
    EXPECT_EQ(polygon->GetPaths().GetPath(0), paths.GetPath(0));
    EXPECT_EQ(polygon->GetPaths().GetPath(1), paths.GetPath(1));
}

// The sprites' textures come with the graphics classes of the filters area's start-up.
class PolygonFitTest : public Physics2DFitTest
{
protected:
    PolygonCollider2D* AddPolygon(GameObject* go)
    {
        std::string error;
        auto* polygon =
            static_cast<PolygonCollider2D*>(Zemra::AddComponentByName(*go, "PolygonCollider2D", error));
        EXPECT_NE(polygon, nullptr) << error;
        return polygon;
    }
};

TEST_F(PolygonFitTest, APolygonFitsTheSpritesOutlineElseAPentagonAroundTheBounds)
{
    // A sprite of an opaque 8 x 8 block in a 16 x 16 texture, 4 pixels to the unit.
    auto* texture = static_cast<Texture2D*>(Create(ClassID(Texture2D)));
    ASSERT_TRUE(texture->InitTexture(16, 16, kTexFormatRGBA32));
    uint8_t* pixels = texture->GetRawImageData();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pixels[(y * 16 + x) * 4 + 3] = x >= 4 && x < 12 && y >= 4 && y < 12 ? 255 : 0;
    auto* sprite = static_cast<Sprite*>(Create(ClassID(Sprite)));
    sprite->SetRect(Rectf{0, 0, 16, 16});
    sprite->SetPixelsToUnits(4.0f);
    sprite->GetRenderData().texture = PPtr<Texture2D>(texture);
    GameObject* figure = NewObject("Figure", {"SpriteRenderer"});
    figure->QueryComponent<Zemra::SpriteRenderer>()->SetSprite(sprite->GetInstanceID());
    PolygonCollider2D* fitted = AddPolygon(figure);
    Polygon2D outline;
    outline.GenerateFromSprite(*sprite, Vector2f(0, 0), 200, 1, 0.25f);
    ASSERT_GT(outline.GetPathCount(), 0);
    ASSERT_EQ(fitted->GetPaths().GetPathCount(), outline.GetPathCount());
    EXPECT_EQ(fitted->GetPaths().GetPath(0), outline.GetPath(0));
    EXPECT_TRUE(fitted->OverlapPoint(Vector2f(0.9f, 0.9f)));
    EXPECT_FALSE(fitted->OverlapPoint(Vector2f(1.9f, 0)));

    // A mesh's bounds: the pentagon of their larger extent around their centre.
    auto* mesh = static_cast<Mesh*>(Create(ClassID(Mesh)));
    mesh->SetBounds(AABB(Vector3f(1, 2, 0), Vector3f(0.5f, 3, 1)));
    GameObject* quad = NewObject("Quad", {"MeshFilter"});
    quad->QueryComponent<Zemra::MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
    const Polygon2D::Path& around = AddPolygon(quad)->GetPaths().GetPath(0);
    ASSERT_EQ(around.size(), 5u);
    EXPECT_NEAR(around[0].x, 1, 1e-5f);
    EXPECT_NEAR(around[0].y, 5, 1e-5f);

    // Nothing to fit to: the unit pentagon.
    const Polygon2D::Path& plain = AddPolygon(NewObject("Plain", {}))->GetPaths().GetPath(0);
    ASSERT_EQ(plain.size(), 5u);
    EXPECT_NEAR(plain[0].y, 1, 1e-6f);
}
} // namespace
