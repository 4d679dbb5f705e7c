#include "Runtime/Physics2D/Tests/Physics2DFixture.h"

#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/SkinnedMeshRenderer.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/object-model/ObjectBytes.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstring>

namespace
{
using Zemra::Physics2DSettings;
using Zemra::Rigidbody2D;

template <class T> void PutAt(std::vector<uint8_t>& bytes, size_t offset, T value)
{
    ASSERT_LE(offset + sizeof(T), bytes.size());
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

b2AABB FixtureBounds(const b2Fixture& fixture)
{
    b2AABB box;
    fixture.GetShape()->ComputeAABB(&box, fixture.GetBody()->GetTransform(), 0);
    return box;
}

// ---- Polygon test -------------------------------------------------------------------------

TEST(IsValidPolygonShape, AcceptsWhatTheLibraryBuildsWithoutDegenerating)
{
    struct Case
    {
        const char* what;
        std::vector<Vector2f> points;
        bool valid;
        size_t kept;
    };
    const Case cases[] = {
        {"unit square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true, 4},
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, true, 3},
        {"two points", {{0, 0}, {1, 0}}, false, 0},
        {"nine points",
         {{1, 0},
          {0.77f, 0.64f},
          {0.17f, 0.98f},
          {-0.5f, 0.87f},
          {-0.94f, 0.34f},
          {-0.94f, -0.34f},
          {-0.5f, -0.87f},
          {0.17f, -0.98f},
          {0.77f, -0.64f}},
         false,
         0},
        {"two points within 0.05 weld to a triangle", {{0, 0}, {1, 0}, {1.04f, 0}, {0, 1}}, true, 3},
        {"welded to two", {{0, 0}, {0.01f, 0}, {1, 0}, {1.02f, 0.01f}}, false, 0},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}}, false, 0},
        {"area 1e-7", {{0, 0}, {1, 0}, {0, 2e-7f}}, false, 0},
        {"a point that is no number", {{0, 0}, {1, 0}, {NAN, 1}}, false, 0},
    };
    for (const Case& c : cases)
    {
        std::vector<Vector2f> welded;
        EXPECT_EQ(Zemra::IsValidPolygonShape(c.points.data(), int32_t(c.points.size()), &welded), c.valid)
            << c.what;
        if (c.valid)
            EXPECT_EQ(welded.size(), c.kept) << c.what;
    }
}

// ---- Mass ----------------------------------------------------------------------------------

TEST_F(Physics2DTest, TheBodyTakesItsMassFromTheComponentNotCountingTriggers)
{
    Zemra::GameObject* crate = NewObject("Crate", {"Rigidbody2D", "BoxCollider2D"});
    Rigidbody2D* body = Body(crate);
    body->SetMass(2);
    b2Body* b2 = body->GetBody();
    EXPECT_FLOAT_EQ(b2->GetMass(), 2);
    // A unit box of density 1 has 1/6 about its centre; scaled to the mass of 2.
    EXPECT_NEAR(b2->GetInertia(), 2.0f / 6.0f, 1e-5f);

    // Only a trigger: the mass stays and the inertia is 1.
    Box(crate)->SetIsTrigger(true);
    EXPECT_FLOAT_EQ(b2->GetMass(), 2);
    EXPECT_FLOAT_EQ(b2->GetInertia(), 1);

    // An offset collider moves the centre of mass; a fixed angle takes the inertia away.
    Box(crate)->SetIsTrigger(false);
    Box(crate)->SetCenter(Vector2f(3, 0));
    EXPECT_NEAR(b2->GetLocalCenter().x, 3, 1e-5f);
    EXPECT_NEAR(b2->GetInertia() - 2 * 9, 2.0f / 6.0f, 1e-4f);
    body->m_FixedAngle = true;
    body->AwakeAfterLoad(0);
    EXPECT_EQ(b2->GetInertia() - 2 * 9, 0.0f);
    EXPECT_FLOAT_EQ(b2->GetMass(), 2);

    // Removing the collider (disabling it) recomputes too; the library alone would say 1.
    body->m_FixedAngle = false;
    body->AwakeAfterLoad(0);
    Box(crate)->SetEnabled(false);
    EXPECT_FLOAT_EQ(b2->GetMass(), 2);
    EXPECT_FLOAT_EQ(b2->GetInertia(), 1);
}

TEST_F(Physics2DTest, RigidbodyValuesAreClampedAndRoundTrip)
{
    Zemra::GameObject* go = NewObject("Body", {"Rigidbody2D"});
    Rigidbody2D* body = Body(go);
    body->m_Mass = 0;
    body->m_LinearDrag = -1;
    body->m_GravityScale = NAN;
    body->m_Interpolate = 7;
    body->m_SleepingMode = 3;
    body->m_CollisionDetection = 2;
    body->CheckConsistency();
    EXPECT_FLOAT_EQ(body->m_Mass, 1e-4f);
    EXPECT_EQ(body->m_LinearDrag, 0);
    EXPECT_EQ(body->m_GravityScale, -1e6f);
    EXPECT_EQ(body->m_Interpolate, 0);
    EXPECT_EQ(body->m_SleepingMode, 1);
    EXPECT_EQ(body->m_CollisionDetection, 0);

    // The component's own part: four floats, five bytes, padding to 4.
    body->Reset();
    const std::vector<uint8_t> bytes = WriteObjectBytes(*body);
    ASSERT_EQ(bytes.size(), 8u + 16u + 8u);
    float mass = 0;
    std::memcpy(&mass, bytes.data() + 8, 4);
    EXPECT_EQ(mass, 1.0f);
}

// ---- Colliders -----------------------------------------------------------------------------

TEST_F(Physics2DTest, CollidersAttachToTheNearestBodyOrTheGround)
{
    Zemra::BoxCollider2D* ground = NewBox("Ground", Vector3f(4, 2, 0));
    EXPECT_EQ(ground->GetRigidbody(), nullptr);
    ASSERT_EQ(ground->GetFixtures().size(), 1u);
    EXPECT_EQ(ground->GetFixtures()[0]->GetBody(), Zemra::GetGroundBody2D());
    // World coordinates; the bounds take the polygon's skin (0.01) in.
    EXPECT_NEAR(FixtureBounds(*ground->GetFixtures()[0]).lowerBound.x, 3.49f, 1e-5f);

    Zemra::GameObject* parent = NewObject("Parent", {"Rigidbody2D"}, Vector3f(10, 0, 0));
    T(parent)->SetRotation(Quaternionf(0, 0, std::sin(0.25f), std::cos(0.25f)));
    Zemra::GameObject* child = NewObject("Child", {"BoxCollider2D"}, Vector3f(12, 0, 0));
    (void)T(child)->SetParent(T(parent));
    Zemra::BoxCollider2D* box = Box(child);
    EXPECT_EQ(box->GetRigidbody(), Body(parent)) << "re-parenting moved it onto the parent's body";
    const b2AABB bounds = FixtureBounds(*box->GetFixtures()[0]);
    EXPECT_NEAR((bounds.lowerBound.x + bounds.upperBound.x) / 2, 12, 1e-4f);
    EXPECT_NEAR((bounds.lowerBound.y + bounds.upperBound.y) / 2, 0, 1e-4f);

    // Disabled: no fixtures; enabled again: rebuilt. An inactive game object owns none.
    box->SetEnabled(false);
    EXPECT_TRUE(box->GetFixtures().empty());
    box->SetEnabled(true);
    EXPECT_EQ(box->GetFixtures().size(), 1u);
    child->SetActive(false);
    EXPECT_TRUE(box->GetFixtures().empty());
    child->SetActive(true);
    EXPECT_EQ(box->GetRigidbody(), Body(parent));

    // The body goes: its colliders move to the ground.
    Zemra::DestroyObjectHighLevel(Body(parent), true);
    ASSERT_EQ(box->GetFixtures().size(), 1u);
    EXPECT_EQ(box->GetRigidbody(), nullptr);
    EXPECT_EQ(box->GetFixtures()[0]->GetBody(), Zemra::GetGroundBody2D());
}

TEST_F(Physics2DTest, BoxesAndCirclesFollowTheirValuesAndScale)
{
    Zemra::BoxCollider2D* box = NewBox("Box", Vector3f(0, 0, 0), Vector2f(1, 1));
    T(&box->GetGameObject())->SetLocalScale(Vector3f(2, 3, 1));
    ASSERT_EQ(box->GetFixtures().size(), 1u);
    b2AABB bounds = FixtureBounds(*box->GetFixtures()[0]);
    EXPECT_NEAR(bounds.upperBound.x - bounds.lowerBound.x, 2 + 0.02f, 1e-5f);
    EXPECT_NEAR(bounds.upperBound.y - bounds.lowerBound.y, 3 + 0.02f, 1e-5f);
    EXPECT_FLOAT_EQ(box->GetFixtures()[0]->GetShape()->m_radius, 0.01f);
    EXPECT_FLOAT_EQ(box->GetFixtures()[0]->GetFriction(), 0.4f);
    EXPECT_FLOAT_EQ(box->GetFixtures()[0]->GetRestitution(), 0.0f);

    // A size too thin to be a polygon is stored clamped and builds nothing.
    box->SetSize(Vector2f(0, 5));
    EXPECT_EQ(box->GetSize(), Vector2f(0.0001f, 5));
    EXPECT_TRUE(box->GetFixtures().empty());
    box->SetSize(Vector2f(NAN, 1));
    EXPECT_TRUE(box->GetFixtures().empty());

    // Loaded data that is no number: size and centre as after a reset. The shape's two
    // vectors are the last 16 bytes.
    std::vector<uint8_t> bytes = WriteObjectBytes(*box);
    PutAt(bytes, bytes.size() - 16, NAN);
    PutAt(bytes, bytes.size() - 8, INFINITY);
    ReadObjectBytes(*box, bytes);
    box->CheckConsistency();
    EXPECT_EQ(box->GetSize(), Vector2f(1, 1));
    EXPECT_EQ(box->GetCenter(), Vector2f(0, 0));

    Zemra::GameObject* ball = NewObject("Ball", {"CircleCollider2D"});
    auto* circle = ball->QueryComponent<Zemra::CircleCollider2D>();
    T(ball)->SetLocalScale(Vector3f(-2, 1, 1));
    ASSERT_EQ(circle->GetFixtures().size(), 1u);
    EXPECT_FLOAT_EQ(circle->GetFixtures()[0]->GetShape()->m_radius, 1.0f);
    circle->SetRadiusAndCenterNoRebuild(5e6f, Vector2f(NAN, 0));
    circle->CheckConsistency();
    EXPECT_EQ(circle->GetRadius(), 1e6f);
    EXPECT_EQ(circle->GetCenter(), Vector2f(0, 0));
}

TEST_F(Physics2DTest, MaterialsGiveTheSurfaceValues)
{
    auto* material = static_cast<Zemra::PhysicsMaterial2D*>(Create(ClassID(PhysicsMaterial2D)));
    material->Reset();
    material->friction = -1;
    material->bounciness = 200000;
    material->CheckConsistency();
    EXPECT_EQ(material->friction, 0.0f);
    EXPECT_EQ(material->bounciness, 100000.0f);

    material->friction = 0.7f;
    material->bounciness = 0.5f;
    m_Settings->m_DefaultMaterial = PPtr<Zemra::PhysicsMaterial2D>(material);
    Zemra::BoxCollider2D* box = NewBox("Box", Vector3f(0, 0, 0));
    EXPECT_FLOAT_EQ(box->GetFixtures()[0]->GetFriction(), 0.7f);
    EXPECT_FLOAT_EQ(box->GetFixtures()[0]->GetRestitution(), 0.5f);
    EXPECT_FLOAT_EQ(box->GetFixtures()[0]->GetRestitutionThreshold(), 1.0f);
    EXPECT_EQ(box->GetFixtures()[0]->GetDensity(), 0.0f) << "the library counts no mass of its own";
}

// ---- Settings ------------------------------------------------------------------------------

TEST_F(Physics2DTest, SettingsAreClampedAndTheLayerMatrixHasOneEntryPerLayer)
{
    m_Settings->m_VelocityIterations = 0;
    m_Settings->m_PositionIterations = -3;
    m_Settings->m_MinPenetrationForPenalty = 5;
    m_Settings->m_TimeToSleep = NAN;
    m_Settings->m_MaxRotationSpeed = 1e9f;
    m_Settings->m_Gravity = Vector2f(INFINITY, 0);
    m_Settings->m_LayerCollisionMatrix.assign(3, 0);
    m_Settings->CheckConsistency();
    EXPECT_EQ(m_Settings->m_VelocityIterations, 1);
    EXPECT_EQ(m_Settings->m_PositionIterations, 1);
    EXPECT_EQ(m_Settings->m_MinPenetrationForPenalty, 1.0f);
    EXPECT_EQ(m_Settings->m_TimeToSleep, 1e-4f);
    EXPECT_EQ(m_Settings->m_MaxRotationSpeed, 1e6f);
    EXPECT_EQ(m_Settings->m_Gravity, Vector2f(0, -9.81f));
    ASSERT_EQ(m_Settings->m_LayerCollisionMatrix.size(), 32u);
    EXPECT_TRUE(m_Settings->GetIgnoreLayerCollision(1, 2));
    EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(4, 2)) << "a layer the data lacked collides";

    LogCapture log;
    EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(3, 40));
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(LogModeError,
                             "Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31"));
}

TEST_F(Physics2DTest, IgnoredLayersDoNotCollide)
{
    Zemra::GameObject* crate = NewObject("Crate", {"Rigidbody2D", "BoxCollider2D"}, Vector3f(0, 1.2f, 0));
    Zemra::BoxCollider2D* floor = NewBox("Floor", Vector3f(0, 0, 0), Vector2f(10, 1));
    crate->SetLayer(3);
    floor->GetGameObject().SetLayer(4);
    m_Settings->SetIgnoreLayerCollision(3, 4, true);
    Step(30);
    EXPECT_LT(T(crate)->GetPosition().y, 0.0f) << "fell through";
}

TEST_F(Physics2DTest, SettingsStoreEveryTuningValueAndReadTheFormerFieldName)
{
    EXPECT_THAT(GetFormerFieldNames("Physics2DSettings", "m_ChangeStopsCallbacks"),
                ::testing::ElementsAre(::testing::StrEq("m_DeleteStopsCallbacks")));

    // Every value is kept, written and read back, those the library cannot change too.
    m_Settings->m_MaxLinearCorrection = 0.3f;
    m_Settings->m_MaxAngularCorrection = 9;
    m_Settings->m_MaxTranslationSpeed = 50;
    m_Settings->m_MaxRotationSpeed = 180;
    m_Settings->m_BaumgarteScale = 0.4f;
    m_Settings->m_BaumgarteTimeOfImpactScale = 0.6f;
    m_Settings->m_TimeToSleep = 2;
    m_Settings->m_LinearSleepTolerance = 0.02f;
    m_Settings->m_AngularSleepTolerance = 3;
    m_Settings->m_ChangeStopsCallbacks = true;
    std::vector<uint8_t> bytes = WriteObjectBytes(*m_Settings);
    // Gravity (8), material (8), two ints (8), eleven floats (44), three bytes and padding (4),
    // then the matrix: a count and 32 entries.
    ASSERT_EQ(bytes.size(), 72u + 4u + 32u * 4u);
    auto* copy = static_cast<Physics2DSettings*>(Create(ClassID(Physics2DSettings)));
    ReadObjectBytes(*copy, bytes);
    EXPECT_EQ(WriteObjectBytes(*copy), bytes);
    EXPECT_EQ(copy->m_BaumgarteTimeOfImpactScale, 0.6f);
    EXPECT_EQ(copy->m_AngularSleepTolerance, 3.0f);
    // The byte the former name wrote sits where m_ChangeStopsCallbacks is read from.
    PutAt<uint8_t>(bytes, 70, 0);
    ReadObjectBytes(*copy, bytes);
    EXPECT_FALSE(copy->m_ChangeStopsCallbacks);

    // The six its solver fixes say so, once each.
    {
        LogCapture log;
        m_Settings->AwakeAfterLoad(0);
        m_Settings->AwakeAfterLoad(0);
        EXPECT_EQ(log.Count(), 6u);
        for (const char* name : {"m_MaxLinearCorrection", "m_MaxAngularCorrection", "m_MaxTranslationSpeed",
                                 "m_MaxRotationSpeed", "m_BaumgarteScale", "m_BaumgarteTimeOfImpactScale"})
            EXPECT_TRUE(log.ContainsText(std::string("Physics2DSettings.") + name)) << name;
    }

    // The two the library reads at run time reach the fixtures and polygons built after.
    m_Settings->m_VelocityThreshold = 3;
    m_Settings->m_MinPenetrationForPenalty = 0.05f;
    m_Settings->AwakeAfterLoad(0);
    Zemra::BoxCollider2D* box = NewBox("Box", Vector3f(0, 0, 0));
    EXPECT_FLOAT_EQ(box->GetFixtures()[0]->GetRestitutionThreshold(), 3);
    EXPECT_FLOAT_EQ(box->GetFixtures()[0]->GetShape()->m_radius, 0.05f);
    DeleteObject(copy);
    m_Created.pop_back();
}

TEST_F(Physics2DTest, AChangedVelocityThresholdReachesLiveFixturesAndTheirContacts)
{
    auto* material = static_cast<Zemra::PhysicsMaterial2D*>(Create(ClassID(PhysicsMaterial2D)));
    material->Reset();
    material->bounciness = 1;
    m_Settings->m_DefaultMaterial = PPtr<Zemra::PhysicsMaterial2D>(material);
    // A fully bouncy ball 0.15 above a floor: their contact exists after one step, and the ball
    // meets the floor at about 1.7 m/s, which bounces only under a threshold below that.
    struct Case
    {
        float threshold;
        bool bounces;
    };
    float x = 0;
    for (const Case& c : {Case{1, true}, Case{5, false}})
    {
        SCOPED_TRACE(c.threshold);
        m_Settings->m_VelocityThreshold = 1;
        m_Settings->AwakeAfterLoad(0);
        Zemra::BoxCollider2D* floor = NewBox("Floor", Vector3f(x, -0.5f, 0), Vector2f(4, 1));
        Zemra::GameObject* ball =
            NewObject("Ball", {"Rigidbody2D", "CircleCollider2D"}, Vector3f(x, 0.65f, 0));
        x += 20;
        Step();
        b2Contact* contact = floor->GetFixtures()[0]->GetBody()->GetContactList() != nullptr
                                 ? floor->GetFixtures()[0]->GetBody()->GetContactList()->contact
                                 : nullptr;
        ASSERT_NE(contact, nullptr);
        EXPECT_FALSE(contact->IsTouching());

        m_Settings->m_VelocityThreshold = c.threshold;
        m_Settings->AwakeAfterLoad(0);
        EXPECT_FLOAT_EQ(floor->GetFixtures()[0]->GetRestitutionThreshold(), c.threshold);
        EXPECT_FLOAT_EQ(contact->GetRestitutionThreshold(), c.threshold);
        float highestRise = 0;
        for (int i = 0; i < 40; ++i)
        {
            Step();
            highestRise = std::max(highestRise, Body(ball)->GetBody()->GetLinearVelocity().y);
        }
        if (c.bounces)
            EXPECT_GT(highestRise, 1.0f);
        else
            EXPECT_LT(highestRise, 0.2f);
    }
    m_Settings->m_DefaultMaterial = PPtr<Zemra::PhysicsMaterial2D>();
}

TEST_F(Physics2DTest, LoadedGravityWakesDynamicBodiesUnlessItIsZero)
{
    Zemra::GameObject* crate = NewObject("Crate", {"Rigidbody2D", "BoxCollider2D"});
    b2Body* body = Body(crate)->GetBody();
    body->SetAwake(false);
    m_Settings->m_Gravity = Vector2f(0, 0);
    m_Settings->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_FALSE(body->IsAwake());
    EXPECT_EQ(Zemra::GetPhysics2DWorld()->GetGravity(), b2Vec2(0, 0));
    m_Settings->m_Gravity = Vector2f(1, 0);
    m_Settings->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_TRUE(body->IsAwake());
}

TEST_F(Physics2DTest, AnEmptyWorldStartsAgainWithTheSettingsGravity)
{
    Zemra::BoxCollider2D* box = NewBox("Box", Vector3f(0, 0, 0));
    m_Settings->m_Gravity = Vector2f(0, -3);
    b2World* before = Zemra::GetPhysics2DWorld();
    Zemra::RecreateEmptyWorld2D();
    EXPECT_EQ(Zemra::GetPhysics2DWorld(), before) << "a world that holds something is kept";
    Zemra::DestroyObjectHighLevel(&box->GetGameObject(), true);
    Zemra::RecreateEmptyWorld2D();
    EXPECT_EQ(Zemra::GetPhysics2DWorld()->GetGravity(), b2Vec2(0, -3));
}
} // namespace

namespace
{
// With the mesh classes, so that a new collider can fit itself to a mesh.
TEST_F(Physics2DFitTest, NewShapesFitTheMeshBoundsOrTakeTheirDefaults)
{
    auto* mesh = static_cast<Mesh*>(Create(ClassID(Mesh)));
    mesh->SetBounds(AABB(Vector3f(1, 2, 3), Vector3f(0.25f, 2, 9)));
    Zemra::GameObject* quad = NewObject("Quad", {"MeshFilter"});
    quad->QueryComponent<Zemra::MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
    std::string error;
    auto* box = static_cast<Zemra::BoxCollider2D*>(Zemra::AddComponentByName(*quad, "BoxCollider2D", error));
    ASSERT_NE(box, nullptr) << error;
    EXPECT_EQ(box->GetSize(), Vector2f(0.5f, 4));
    EXPECT_EQ(box->GetCenter(), Vector2f(1, 2));

    Zemra::GameObject* disc = NewObject("Disc", {"MeshFilter"});
    disc->QueryComponent<Zemra::MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
    auto* circle =
        static_cast<Zemra::CircleCollider2D*>(Zemra::AddComponentByName(*disc, "CircleCollider2D", error));
    ASSERT_NE(circle, nullptr) << error;
    EXPECT_EQ(circle->GetRadius(), 2.0f);
    EXPECT_EQ(circle->GetCenter(), Vector2f(1, 2));

    // A skinned renderer's bounds, which it keeps in its root's frame: brought into the object's.
    Zemra::GameObject* figure = NewObject("Figure", {"SkinnedMeshRenderer"});
    figure->QueryComponent<Zemra::SkinnedMeshRenderer>()->SetMesh(PPtr<Mesh>(mesh));
    auto* fitted =
        static_cast<Zemra::BoxCollider2D*>(Zemra::AddComponentByName(*figure, "BoxCollider2D", error));
    ASSERT_NE(fitted, nullptr) << error;
    EXPECT_EQ(fitted->GetSize(), Vector2f(0.5f, 4));
    EXPECT_EQ(fitted->GetCenter(), Vector2f(1, 2));

    // Nothing to fit to: the defaults.
    Zemra::BoxCollider2D* plain = NewBox("Plain", Vector3f(0, 0, 0), Vector2f(1, 1));
    plain->ResetFromSurroundings();
    EXPECT_EQ(plain->GetSize(), Vector2f(1, 1));
    EXPECT_EQ(plain->GetCenter(), Vector2f(0, 0));
}
} // namespace
