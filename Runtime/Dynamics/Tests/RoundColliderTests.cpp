// Sphere, capsule, ray and wheel colliders: kit sizes from the lossy scale, the capsule's axis
// and frame, static moves, resting on the ground, skeletons, the module's capsule height, the
// ray hanging down from its body without weight, wheels that need a body, and every
// collider's fit to what its game object shows.

#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/RaycastCollider.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Dynamics/Tests/PhysicsFixture.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/Filters/FiltersStartup.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/PhysicsModuleInterface.h"
#include "testing/LogCapture.h"

#include <cmath>

namespace Zemra
{
namespace
{
// The kit's own world bounds of the collider's shape, as centre and extents.
AABB KitBoundsOf(const Collider& collider)
{
    PhysicsKit::Bounds3 bounds;
    collider.GetShape()->getWorldBounds(bounds);
    return AABB((bounds.min + bounds.max) * 0.5f, (bounds.max - bounds.min) * 0.5f);
}
} // namespace

TEST_F(PhysicsTest, RoundCollidersTakeTheirKitSizesFromTheLossyScale)
{
    struct SphereCase
    {
        Vector3f scale;
        float radius;
    };
    for (const SphereCase& c : {SphereCase{Vector3f(1, 3, 2), 1.5f}, SphereCase{Vector3f(-4, 1, 1), 2.0f},
                                SphereCase{Vector3f(0, 0, 0), 1e-5f}})
    {
        auto* sphere = Get<SphereCollider>(Make("ball", {"SphereCollider"}));
        TransformOf(&sphere->GetGameObject()).SetLocalScale(c.scale);
        ASSERT_NE(sphere->GetShape(), nullptr);
        EXPECT_FLOAT_EQ(sphere->GetShape()->getRadius(), c.radius);
        sphere->ReCreate();
        EXPECT_FLOAT_EQ(sphere->GetShape()->getRadius(), c.radius);
    }
    struct CapsuleCase
    {
        float radius, height;
        int32_t direction;
        Vector3f scale;
        float kitRadius, kitHeight;
    };
    for (const CapsuleCase& c : {
             CapsuleCase{0.5f, 2.0f, 1, Vector3f(1, 1, 1), 0.5f, 1.0f},
             // Shorter than its diameter: the hemispheres meet.
             CapsuleCase{0.5f, 0.5f, 1, Vector3f(1, 1, 1), 0.5f, 1e-5f},
             // Along X, but the radius still scales with X and Z and the height with Y.
             CapsuleCase{0.5f, 10.0f, 0, Vector3f(4, 1, 1), 2.0f, 6.0f},
             CapsuleCase{0.5f, 2.0f, 1, Vector3f(1, 3, -2), 1.0f, 4.0f},
         })
    {
        auto* capsule = Get<CapsuleCollider>(Make("pill", {"CapsuleCollider"}));
        capsule->SetDirection(c.direction);
        capsule->SetRadius(c.radius);
        capsule->SetHeight(c.height);
        TransformOf(&capsule->GetGameObject()).SetLocalScale(c.scale);
        ASSERT_NE(capsule->GetShape(), nullptr);
        EXPECT_FLOAT_EQ(capsule->GetShape()->getRadius(), c.kitRadius);
        EXPECT_FLOAT_EQ(capsule->GetShape()->getHeight(), c.kitHeight);
    }
}

TEST_F(PhysicsTest, ACapsuleLiesAlongItsAxisAndAnyOtherAxisValueLiesAlongY)
{
    struct Case
    {
        int32_t direction;
        Vector3f extents;
    };
    // Radius 0.5 and full height 3: 1.5 along the axis, 0.5 across it.
    for (const Case& c : {Case{0, Vector3f(1.5f, 0.5f, 0.5f)}, Case{1, Vector3f(0.5f, 1.5f, 0.5f)},
                          Case{2, Vector3f(0.5f, 0.5f, 1.5f)}, Case{5, Vector3f(0.5f, 1.5f, 0.5f)}})
    {
        auto* capsule = Get<CapsuleCollider>(Make("pill", {"CapsuleCollider"}, Vector3f(1, 2, 3)));
        capsule->SetDirection(c.direction);
        capsule->SetHeight(3.0f);
        capsule->SetCenter(Vector3f(0, 0, 1));
        const AABB bounds = capsule->GetBounds();
        ExpectVectorNear(bounds.m_Center, Vector3f(1, 2, 4));
        ExpectVectorNear(bounds.m_Extent, c.extents);
        // The kit's shape lies where the collider says.
        const AABB kit = KitBoundsOf(*capsule);
        ExpectVectorNear(kit.m_Center, bounds.m_Center);
        ExpectVectorNear(kit.m_Extent, bounds.m_Extent, 1e-3f);
    }
}

TEST_F(PhysicsTest, StaticRoundCollidersFollowAMoveOfTheirObject)
{
    auto* sphere = Get<SphereCollider>(Make("ball", {"SphereCollider"}));
    auto* capsule = Get<CapsuleCollider>(Make("pill", {"CapsuleCollider"}));
    sphere->SetCenter(Vector3f(0, 1, 0));
    capsule->SetCenter(Vector3f(0, 1, 0));
    const Quaternionf turn(0.0f, 0.38268343f, 0.0f, 0.92387953f);
    for (Collider* collider : {static_cast<Collider*>(sphere), static_cast<Collider*>(capsule)})
    {
        TransformOf(&collider->GetGameObject()).SetPositionAndRotation(Vector3f(5, 0, -2), turn);
        ExpectVectorNear(collider->GetShape()->getGlobalPose().position, Vector3f(5, 1, -2));
        ExpectVectorNear(collider->GetBounds().m_Center, Vector3f(5, 1, -2));
    }
    // The capsule moved its own actor; the sphere moved its shape on an actor left in place.
    ExpectVectorNear(capsule->GetShape()->getActor().getGlobalPosition(), Vector3f(5, 1, -2));
    ExpectVectorNear(sphere->GetShape()->getActor().getGlobalPosition(), Vector3f(0, 0, 0));
}

TEST_F(PhysicsTest, FallingRoundBodiesComeToRestOnTheGroundAtTheirScaledSize)
{
    StaticBox(Vector3f(0, -0.5f, 0), Vector3f(40, 1, 40));
    GameObject* ball = Make("ball", {"Rigidbody", "SphereCollider"}, Vector3f(-5, 3, 0));
    TransformOf(ball).SetLocalScale(Vector3f(2, 2, 2));
    // Lying along Z with radius 0.25 x 2 = 0.5.
    GameObject* pill = Make("pill", {"Rigidbody", "CapsuleCollider"}, Vector3f(5, 3, 0));
    Get<CapsuleCollider>(pill)->SetDirection(2);
    Get<CapsuleCollider>(pill)->SetRadius(0.25f);
    TransformOf(pill).SetLocalScale(Vector3f(2, 2, 2));
    Step(150);
    EXPECT_NEAR(TransformOf(ball).GetPosition().y, 1.0f, 0.05f);
    EXPECT_NEAR(TransformOf(pill).GetPosition().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, ContinuousCollisionGivesRoundBodiesSkeletonsOfTheirShape)
{
    GameObject* ball = Make("ball", {"Rigidbody", "SphereCollider"}, Vector3f(0, 5, 0));
    GameObject* pill = Make("pill", {"Rigidbody", "CapsuleCollider"}, Vector3f(3, 5, 0));
    Get<CapsuleCollider>(pill)->SetHeight(2.0f);
    Get<Rigidbody>(ball)->SetCollisionDetectionMode(1);
    Get<Rigidbody>(pill)->SetCollisionDetectionMode(1);
    PhysicsKit::CCDSkeleton* sphereSkeleton = Get<SphereCollider>(ball)->GetShape()->getCCDSkeleton();
    PhysicsKit::CCDSkeleton* capsuleSkeleton = Get<CapsuleCollider>(pill)->GetShape()->getCCDSkeleton();
    ASSERT_NE(sphereSkeleton, nullptr);
    ASSERT_NE(capsuleSkeleton, nullptr);
    // Half the kit sizes: the sphere's six tips at 0.25; the capsule's rings (radius 0.25) at
    // +-0.5 on its axis are nearer its middle than its tips at +-0.75.
    EXPECT_FLOAT_EQ(sphereSkeleton->getSweptRadius(), 0.25f);
    EXPECT_NEAR(capsuleSkeleton->getSweptRadius(), std::sqrt(0.25f * 0.25f + 0.5f * 0.5f), 1e-6f);
    Get<SphereCollider>(ball)->SetRadius(2.0f);
    EXPECT_FLOAT_EQ(Get<SphereCollider>(ball)->GetShape()->getCCDSkeleton()->getSweptRadius(), 1.0f);
}

TEST_F(PhysicsTest, TheModuleSetsACapsulesHeightOnItsLiveShape)
{
    auto* capsule = Get<CapsuleCollider>(Make("pill", {"Rigidbody", "CapsuleCollider"}));
    ASSERT_NE(GetPhysicsModuleInterface(), nullptr);
    GetPhysicsModuleInterface()->SetCapsuleHeight(*capsule, 4.0f);
    EXPECT_EQ(capsule->GetHeight(), 4.0f);
    EXPECT_FLOAT_EQ(capsule->GetShape()->getHeight(), 3.0f);
}

TEST_F(PhysicsTest, ARayColliderHangsDownFromItsCentreAndLeavesTheBodysMassAlone)
{
    GameObject* car = Make("car", {"Rigidbody", "BoxCollider"}, Vector3f(0, 5, 0));
    PhysicsKit::Actor* actor = Get<Rigidbody>(car)->GetActor();
    const Vector3f massCentre = actor->getCMassLocalPosition();
    const float mass = actor->getMass();
    AddComponentsByNames(*car, {"RaycastCollider"});
    auto* ray = Get<RaycastCollider>(car);
    ASSERT_NE(ray->GetShape(), nullptr);
    EXPECT_EQ(&ray->GetShape()->getActor(), actor);
    EXPECT_TRUE(ray->GetShape()->getFlag(PhysicsKit::kShapeTriggerEnable) == false);
    EXPECT_FLOAT_EQ(ray->GetShape()->getRadius(), 1e-5f);
    ray->SetLength(2.0f);
    ray->SetCenter(Vector3f(1, 0, 0));
    TransformOf(car).SetLocalScale(Vector3f(1, 3, 1));
    EXPECT_FLOAT_EQ(ray->GetShape()->getHeight(), 6.0f);
    // From (1, -1, 0) in local space (scaled by 3 on Y), pointing down.
    ExpectVectorNear(ray->GetShape()->getGlobalPose().position, Vector3f(1, 2, 0));
    ExpectVectorNear(ray->GetShape()->getGlobalPose().rotate(Vector3f(0, 1, 0)), Vector3f(0, -1, 0));
    ExpectVectorNear(actor->getCMassLocalPosition(), massCentre);
    EXPECT_EQ(actor->getMass(), mass);

    struct Case
    {
        float length;
        float kitLength;
        float startY; // the signed length shifts the start
    };
    for (const Case& c : {Case{0.0f, 1e-5f, 0.0f}, Case{-2.0f, 2.0f, 1.0f}})
    {
        auto* loose = Get<RaycastCollider>(Make("probe", {"RaycastCollider"}));
        loose->SetLength(c.length);
        loose->SetCenter(Vector3f());
        EXPECT_FLOAT_EQ(loose->GetShape()->getHeight(), c.kitLength);
        ExpectVectorNear(loose->GetShape()->getGlobalPose().position, Vector3f(0, c.startY, 0));
    }
    // A trigger ray is thicker, once it is made again.
    ray->SetIsTrigger(true);
    EXPECT_FLOAT_EQ(ray->GetShape()->getRadius(), 1e-5f);
    ray->ReCreate();
    EXPECT_FLOAT_EQ(ray->GetShape()->getRadius(), 0.05f);
}

TEST_F(PhysicsTest, AWheelNeedsABodyAndEveryChangeReachesItsLiveShapeAndWakesTheBody)
{
    GameObject* axle = Make("axle", {});
    LogCapture log;
    AddComponentsByNames(*axle, {"WheelCollider"});
    auto* wheel = Get<WheelCollider>(axle);
    EXPECT_EQ(wheel->GetShape(), nullptr);
    EXPECT_TRUE(log.ContainsText("WheelCollider requires an attached Rigidbody to function."));

    AddComponentsByNames(*axle, {"Rigidbody"});
    ASSERT_NE(wheel->GetShape(), nullptr);
    PhysicsKit::Shape* shape = wheel->GetShape();
    EXPECT_EQ(shape->getType(), PhysicsKit::kShapeWheel);
    EXPECT_EQ(shape->getMaterial(), 2u);
    TransformOf(axle).SetLocalScale(Vector3f(3, 2, 3));
    wheel->SetRadius(0.5f);
    EXPECT_FLOAT_EQ(shape->getRadius(), 1.0f) << "only the Y scale counts";
    EXPECT_FLOAT_EQ(shape->getSuspensionTravel(), 0.2f);

    PhysicsKit::Actor& actor = shape->getActor();
    actor.putToSleep();
    wheel->SetRadius(0.5f);
    EXPECT_FALSE(actor.isSleeping()) << "an unchanged value is pushed all the same";
    actor.putToSleep();
    wheel->SetMass(0.0f);
    EXPECT_FALSE(actor.isSleeping());
    EXPECT_FLOAT_EQ(wheel->GetMass(), 1e-5f);
    EXPECT_FLOAT_EQ(shape->getInverseWheelMass(), 100000.0f);
    wheel->SetForwardFriction(WheelFrictionCurve{0.5f, 3.0f, 1.5f, 2.0f, 0.75f});
    EXPECT_FLOAT_EQ(shape->getLongitudalTireForceFunction().stiffnessFactor, 0.75f);
    wheel->SetSuspensionSpring(JointSpring{30.0f, 4.0f, 0.5f});
    EXPECT_FLOAT_EQ(shape->getSuspension().targetValue, 0.5f);
}

class ColliderFitTest : public PhysicsTest
{
protected:
    void SetUp() override
    {
        RegisterFiltersStartup();
        PhysicsTest::SetUp();
    }
    // A game object showing a mesh whose local bounds have centre (0, 1.5, 0) and extents
    // (0.5, 1.5, 2), or showing nothing; then the collider is added.
    template <class T> T* AddFitted(const char* collider, bool showsMesh)
    {
        GameObject* gameObject = Make("shown", {});
        if (showsMesh)
        {
            const Vector3f corners[] = {Vector3f(-0.5f, 0, -2), Vector3f(0.5f, 3, 2), Vector3f(0, 1, 0)};
            auto* mesh =
                static_cast<Mesh*>(CreateObjectByClassId(ClassID(Mesh), 0, kMemBaseObject, CreateDefault));
            mesh->SetVertices(corners, 3);
            mesh->RecalculateBounds();
            AddComponentsByNames(*gameObject, {"MeshFilter"});
            Get<MeshFilter>(gameObject)->SetSharedMesh(mesh);
        }
        AddComponentsByNames(*gameObject, {collider});
        return Get<T>(gameObject);
    }
};

TEST_F(ColliderFitTest, AddedCollidersFitTheBoundsTheirObjectShowsOrTakeUnitSizes)
{
    const Vector3f centre(0, 1.5f, 0);
    for (bool shows : {true, false})
    {
        const Vector3f c = shows ? centre : Vector3f(0, 0, 0);
        auto* box = AddFitted<BoxCollider>("BoxCollider", shows);
        EXPECT_EQ(box->GetSize(), shows ? Vector3f(1, 3, 4) : Vector3f(1, 1, 1));
        EXPECT_EQ(box->GetCenter(), c);

        auto* sphere = AddFitted<SphereCollider>("SphereCollider", shows);
        EXPECT_EQ(sphere->GetRadius(), shows ? 2.0f : 0.5f);
        EXPECT_EQ(sphere->GetCenter(), c);

        auto* capsule = AddFitted<CapsuleCollider>("CapsuleCollider", shows);
        EXPECT_EQ(capsule->GetRadius(), shows ? 2.0f : 0.5f);
        EXPECT_EQ(capsule->GetHeight(), shows ? 3.0f : 1.0f);
        EXPECT_EQ(capsule->GetCenter(), c);

        auto* ray = AddFitted<RaycastCollider>("RaycastCollider", shows);
        EXPECT_EQ(ray->GetLength(), shows ? 1.5f : 1.0f);
        EXPECT_EQ(ray->GetCenter(), c);

        LogCapture log; // a wheel without a body complains
        auto* wheel = AddFitted<WheelCollider>("WheelCollider", shows);
        EXPECT_EQ(wheel->GetRadius(), shows ? 1.5f : 1.0f);
        EXPECT_FLOAT_EQ(wheel->GetSuspensionDistance(), shows ? 0.15f : 0.1f);
        EXPECT_EQ(wheel->GetCenter(), c);
        const WheelFrictionCurve fitted{1.0f, 20000.0f, 2.0f, 10000.0f, 1.0f};
        EXPECT_EQ(wheel->GetForwardFriction(), fitted);
        EXPECT_EQ(wheel->GetSidewaysFriction(), fitted);
    }
}
} // namespace Zemra
