#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Tests/Physics2DFixture.h"

#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "testing/object-model/ObjectBytes.h"

#include <gmock/gmock.h>

#include <cstring>

namespace
{
using Zemra::EdgeCollider2D;
using Zemra::GameObject;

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
    edge->SetPoints(points.data(), 3);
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
    Edge(line)->SetPoints(points, 3);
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
    plain->SetPoints(points, 2);
    plain->ResetFromSurroundings();
    EXPECT_EQ(plain->GetPoints(), std::vector<Vector2f>(points, points + 2));
}
} // namespace
