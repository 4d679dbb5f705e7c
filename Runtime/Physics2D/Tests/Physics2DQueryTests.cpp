#include "Runtime/Physics2D/Tests/Physics2DFixture.h"

#include <cfloat>
#include <cmath>

namespace
{
using Zemra::Collider2D;
using Zemra::RaycastHit2D;

constexpr float kInf = INFINITY;
constexpr int32_t kAllLayers = -1;

class Physics2DQueryTest : public Physics2DTest
{
protected:
    std::vector<std::string> Names(const std::vector<Collider2D*>& colliders)
    {
        std::vector<std::string> names;
        for (Collider2D* collider : colliders)
            names.push_back(collider->GetGameObject().GetName());
        return names;
    }
    std::vector<std::string> Names(const std::vector<RaycastHit2D>& hits)
    {
        std::vector<std::string> names;
        for (const RaycastHit2D& hit : hits)
            names.push_back(hit.m_Collider->GetGameObject().GetName());
        return names;
    }
    std::vector<RaycastHit2D> RaycastAll(const Vector2f& origin, const Vector2f& direction, float distance,
                                         float minDepth = -kInf, float maxDepth = kInf)
    {
        std::vector<RaycastHit2D> hits;
        Manager().RaycastAll(origin, direction, distance, kAllLayers, minDepth, maxDepth, hits);
        return hits;
    }
};

TEST_F(Physics2DQueryTest, OverlapPointAnswersTheSmallestDepthFirst)
{
    NewBox("Back", Vector3f(0, 0, 2));
    NewBox("Touch", Vector3f(0.2f, 0, -1));
    NewBox("Middle", Vector3f(-0.2f, 0, 0));
    NewBox("Elsewhere", Vector3f(5, 0, -3));

    std::vector<Collider2D*> all;
    EXPECT_EQ(Manager().OverlapPointAll(Vector2f(0, 0), kAllLayers, -kInf, kInf, all), 3);
    EXPECT_EQ(Names(all), (std::vector<std::string>{"Touch", "Middle", "Back"}));
    Collider2D* first = Manager().OverlapPoint(Vector2f(0, 0), kAllLayers, -kInf, kInf);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetGameObject().GetName(), "Touch");

    // A reversed depth range is the same range; a layer outside the mask is not seen.
    EXPECT_EQ(Manager().OverlapPointAll(Vector2f(0, 0), kAllLayers, 2.5f, -0.5f, all), 2);
    EXPECT_EQ(Names(all), (std::vector<std::string>{"Middle", "Back"}));
    all.front()->GetGameObject().SetLayer(5);
    EXPECT_EQ(Manager().OverlapPointAll(Vector2f(0, 0), ~(1 << 5), -kInf, kInf, all), 2);
    EXPECT_EQ(Manager().OverlapPoint(Vector2f(9, 9), kAllLayers, -kInf, kInf), nullptr);
}

TEST_F(Physics2DQueryTest, TriggersAreSeenOnlyWhileTheSettingSaysSo)
{
    NewBox("Trigger", Vector3f(0, 0, 0), Vector2f(1, 1), true);
    EXPECT_NE(Manager().OverlapPoint(Vector2f(0, 0), kAllLayers, -kInf, kInf), nullptr);
    EXPECT_EQ(RaycastAll(Vector2f(-5, 0), Vector2f(1, 0), 10).size(), 1u);
    m_Settings->m_RaycastsHitTriggers = false;
    EXPECT_EQ(Manager().OverlapPoint(Vector2f(0, 0), kAllLayers, -kInf, kInf), nullptr);
    EXPECT_TRUE(RaycastAll(Vector2f(-5, 0), Vector2f(1, 0), 10).empty());
}

TEST_F(Physics2DQueryTest, RaycastAllSortsByFractionAndListsEachColliderOnce)
{
    NewBox("Far", Vector3f(6, 0, 0));
    NewBox("Near", Vector3f(2, 0, 0));
    // Two fixtures on the ray, each crossed: listed once, at the nearer crossing (x 2.75).
    MakeTwoBoxes(NewObject("Pair", {"PolygonCollider2D"}, Vector3f(4, 0, 0)));
    NewBox("Off", Vector3f(4, 5, 0));

    const std::vector<RaycastHit2D> hits = RaycastAll(Vector2f(0, 0), Vector2f(2, 0), 10);
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"Near", "Pair", "Far"}));
    EXPECT_FLOAT_EQ(hits[0].m_Point.x, 1.5f);
    EXPECT_NEAR(hits[1].m_Point.x, 2.75f, 1e-4f);
    EXPECT_NEAR(hits[1].m_Fraction, 0.275f, 1e-5f);
    EXPECT_NEAR(hits[1].m_Distance, 2.75f, 1e-4f);
    EXPECT_FLOAT_EQ(hits[0].m_Normal.x, -1.0f);
    for (size_t i = 1; i < hits.size(); ++i)
        EXPECT_LT(hits[i - 1].m_Fraction, hits[i].m_Fraction);

    // The nearest hit alone, and nothing asked for.
    RaycastHit2D nearest;
    EXPECT_EQ(Manager().Raycast(Vector2f(0, 0), Vector2f(1, 0), 10, kAllLayers, -kInf, kInf, &nearest, 1), 1);
    EXPECT_STREQ(nearest.m_Collider->GetGameObject().GetName(), "Near");
    EXPECT_EQ(Manager().Raycast(Vector2f(0, 0), Vector2f(1, 0), 10, kAllLayers, -kInf, kInf, &nearest, 0), 0);
}

TEST_F(Physics2DQueryTest, ARayStartingInsideAColliderReportsItAtFractionZeroWhileTheSettingIsOn)
{
    NewBox("Around", Vector3f(0, 0, 0), Vector2f(2, 2));
    NewBox("Ahead", Vector3f(5, 0, 0));

    std::vector<RaycastHit2D> hits = RaycastAll(Vector2f(0.2f, 0.1f), Vector2f(1, 0), 10);
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"Around", "Ahead"}));
    EXPECT_EQ(hits[0].m_Fraction, 0.0f);
    EXPECT_EQ(hits[0].m_Distance, 0.0f);
    EXPECT_FLOAT_EQ(hits[0].m_Point.x, 0.2f);
    EXPECT_FLOAT_EQ(hits[0].m_Normal.x, -1.0f) << "back along the ray";
    EXPECT_FLOAT_EQ(hits[0].m_Normal.y, 0.0f);

    // A ray of no length finds only what holds its start, with a zero normal.
    hits = RaycastAll(Vector2f(0.2f, 0.1f), Vector2f(0, 0), 10);
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"Around"}));
    EXPECT_EQ(hits[0].m_Normal, Vector2f(0, 0));

    m_Settings->m_RaycastsStartInColliders = false;
    EXPECT_EQ(Names(RaycastAll(Vector2f(0.2f, 0.1f), Vector2f(1, 0), 10)),
              (std::vector<std::string>{"Ahead"}));
}

TEST_F(Physics2DQueryTest, RaysFollowTheDistanceAndDepthRules)
{
    NewBox("Box", Vector3f(3, 0, 2));

    // An infinite distance reports the distance along the ray as the fraction.
    std::vector<RaycastHit2D> hits = RaycastAll(Vector2f(0, 0), Vector2f(1, 0), kInf);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].m_Fraction, 2.5f, 1e-3f);
    EXPECT_NEAR(hits[0].m_Distance, 2.5f, 1e-4f);
    // Too short, and a depth range that leaves the box out; reversed ranges are swapped.
    EXPECT_TRUE(RaycastAll(Vector2f(0, 0), Vector2f(1, 0), 2).empty());
    EXPECT_TRUE(RaycastAll(Vector2f(0, 0), Vector2f(1, 0), 10, 3, 8).empty());
    EXPECT_EQ(RaycastAll(Vector2f(0, 0), Vector2f(1, 0), 10, 5, 1).size(), 1u);
    // Values the library cannot take find nothing (and do not reach it).
    EXPECT_TRUE(RaycastAll(Vector2f(NAN, 0), Vector2f(1, 0), 10).empty());
    EXPECT_TRUE(RaycastAll(Vector2f(0, 0), Vector2f(INFINITY, 0), 10).empty());
    EXPECT_EQ(RaycastAll(Vector2f(0, 0), Vector2f(1, 0), NAN).size(), 1u)
        << "a distance that is no number: 1e5";
    EXPECT_EQ(Manager().OverlapPoint(Vector2f(NAN, NAN), kAllLayers, -kInf, kInf), nullptr);
}

TEST_F(Physics2DQueryTest, GetRayIntersectionOrdersHitsAlongTheRay)
{
    NewBox("Middle", Vector3f(0, 0, 3));
    NewBox("Near", Vector3f(0, 0, -2));
    NewBox("Far", Vector3f(0, 0, 5));
    NewBox("Aside", Vector3f(4, 0, 0));

    // From z -10 toward +z through the stack at the origin, slightly slanted so that the 2D
    // segment has a length.
    const Vector3f direction(0.01f, 0, 1);
    Zemra::Ray2DQueryRay ray{Vector3f(-0.1f, 0, -10), direction};
    RaycastHit2D hits[4];
    ASSERT_EQ(Manager().GetRayIntersection(ray, 100, kAllLayers, hits, 4), 3);
    const char* expected[] = {"Near", "Middle", "Far"};
    const float depths[] = {-2, 3, 5};
    const float length = std::sqrt(direction.x * direction.x + 1.0f);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_STREQ(hits[i].m_Collider->GetGameObject().GetName(), expected[i]);
        const float t = (depths[i] + 10) * length;
        // The distance along the ray, and the fraction of the asked distance.
        EXPECT_NEAR(hits[i].m_Distance, t, 1e-3f);
        EXPECT_NEAR(hits[i].m_Fraction, t / 100, 1e-5f);
        EXPECT_NEAR(hits[i].m_Point.x, -0.1f + t * direction.x / length, 1e-4f);
    }
    // As many as the caller has room for.
    EXPECT_EQ(Manager().GetRayIntersection(ray, 100, kAllLayers, hits, 2), 2);
    EXPECT_EQ(Manager().GetRayIntersection(ray, 100, kAllLayers, hits, 0), 0);

    // Toward -z the largest depth comes first; an infinite distance gives the distance as the
    // fraction too.
    ray = Zemra::Ray2DQueryRay{Vector3f(-0.1f, 0, 10), Vector3f(0.01f, 0, -1)};
    ASSERT_EQ(Manager().GetRayIntersection(ray, kInf, kAllLayers, hits, 4), 3);
    EXPECT_STREQ(hits[0].m_Collider->GetGameObject().GetName(), "Far");
    EXPECT_STREQ(hits[2].m_Collider->GetGameObject().GetName(), "Near");
    EXPECT_FLOAT_EQ(hits[0].m_Fraction, hits[0].m_Distance);

    // A ray that does not move in z meets nothing.
    ray = Zemra::Ray2DQueryRay{Vector3f(-5, 0, 0), Vector3f(1, 0, 0)};
    EXPECT_EQ(Manager().GetRayIntersection(ray, 100, kAllLayers, hits, 4), 0);
}
} // namespace
