// Colliders: where the kit shape lives and how it follows the box's size, centre, scale,
// layer, activity and body.

#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/Tests/PhysicsFixture.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "testing/LogCapture.h"

#include <limits>

namespace Zemra
{

TEST_F(PhysicsTest, SizeAndCenterChangeALiveShapeInPlace)
{
    BoxCollider* box = StaticBox(Vector3f(1, 2, 3), Vector3f(1, 1, 1));
    PhysicsKit::Shape* shape = box->GetShape();
    ASSERT_NE(shape, nullptr);
    box->SetSize(Vector3f(4, 2, 6));
    box->SetCenter(Vector3f(0, 1, 0));
    EXPECT_EQ(box->GetShape(), shape);
    EXPECT_EQ(shape->getDimensions(), Vector3f(2, 1, 3));
    ExpectVectorNear(shape->getGlobalPose().position, Vector3f(1, 3, 3));
    // The same centre again sets the same pose again.
    box->SetCenter(Vector3f(0, 1, 0));
    ExpectVectorNear(shape->getGlobalPose().position, Vector3f(1, 3, 3));
    EXPECT_EQ(box->GetCenter(), Vector3f(0, 1, 0));
}

TEST_F(PhysicsTest, TheBoxIsScaledByTheLossyScaleOfItsObject)
{
    struct Case
    {
        Vector3f scale;
        Vector3f halfExtents;
    };
    for (const Case& c :
         {Case{Vector3f(2, 3, 4), Vector3f(1, 1.5f, 2)}, Case{Vector3f(-2, 1, 1), Vector3f(1, 0.5f, 0.5f)},
          Case{Vector3f(0, 1, 1), Vector3f(0, 0.5f, 0.5f)}})
    {
        BoxCollider* box = StaticBox(Vector3f(), Vector3f(1, 1, 1));
        TransformOf(&box->GetGameObject()).SetLocalScale(c.scale);
        ASSERT_NE(box->GetShape(), nullptr);
        EXPECT_EQ(box->GetShape()->getDimensions(), c.halfExtents);
        // Made anew at that scale, too.
        box->ReCreate();
        EXPECT_EQ(box->GetShape()->getDimensions(), c.halfExtents);
    }
    // A box of size zero still gets a shape.
    BoxCollider* empty = StaticBox(Vector3f(), Vector3f(0, 0, 0));
    ASSERT_NE(empty->GetShape(), nullptr);
    EXPECT_EQ(empty->GetShape()->getDimensions(), Vector3f(0, 0, 0));
}

TEST_F(PhysicsTest, ACentreChangeRecomputesTheBodysMassAndAPlainMoveDoesNot)
{
    GameObject* crate = Make("crate", {"Rigidbody", "BoxCollider"}, Vector3f(0, 5, 0));
    auto* body = Get<Rigidbody>(crate);
    PhysicsKit::Actor* actor = body->GetActor();
    // A mass the body does not know of shows whether the mass was computed again.
    actor->setMass(7.0f);
    TransformOf(crate).SetPosition(Vector3f(3, 5, 0));
    EXPECT_FLOAT_EQ(actor->getMass(), 7.0f);
    Get<BoxCollider>(crate)->SetCenter(Vector3f(0.5f, 0, 0));
    EXPECT_FLOAT_EQ(actor->getMass(), 1.0f);
    ExpectVectorNear(actor->getCMassLocalPosition(), Vector3f(0.5f, 0, 0));
}

TEST_F(PhysicsTest, AfterAScaleChangeTheBodysInertiaIsThatOfTheResizedBox)
{
    GameObject* crate = Make("crate", {"Rigidbody", "BoxCollider"}, Vector3f(0, 5, 0));
    GameObject* reference = Make("reference", {"Rigidbody", "BoxCollider"}, Vector3f(10, 5, 0));
    Get<BoxCollider>(reference)->SetSize(Vector3f(2, 1, 1));
    TransformOf(crate).SetLocalScale(Vector3f(2, 1, 1));
    EXPECT_EQ(Get<BoxCollider>(crate)->GetShape()->getDimensions(), Vector3f(1, 0.5f, 0.5f));
    ExpectVectorNear(Get<Rigidbody>(crate)->GetActor()->getMassSpaceInertiaTensor(),
                     Get<Rigidbody>(reference)->GetActor()->getMassSpaceInertiaTensor());
}

TEST_F(PhysicsTest, OnlyAnEnabledColliderOfAnActiveObjectHasAShape)
{
    BoxCollider* box = StaticBox(Vector3f(), Vector3f(1, 1, 1));
    box->SetEnabled(false);
    EXPECT_EQ(box->GetShape(), nullptr);
    box->SetEnabled(true);
    EXPECT_NE(box->GetShape(), nullptr);
    box->GetGameObject().SetActive(false);
    EXPECT_EQ(box->GetShape(), nullptr);
    box->AwakeAfterLoad(0);
    EXPECT_EQ(box->GetShape(), nullptr);
    box->GetGameObject().SetActive(true);
    EXPECT_NE(box->GetShape(), nullptr);
}

TEST_F(PhysicsTest, AChildColliderRidesOnItsParentsBodyUntilItIsMovedAway)
{
    GameObject* car = Make("car", {"Rigidbody", "BoxCollider"}, Vector3f(0, 5, 0));
    BoxCollider* wheel = StaticBox(Vector3f(2, 4, 0), Vector3f(1, 1, 1));
    (void)TransformOf(&wheel->GetGameObject()).SetParent(&TransformOf(car));
    auto* body = Get<Rigidbody>(car);
    EXPECT_EQ(wheel->GetRigidbody(), body);
    EXPECT_EQ(&wheel->GetShape()->getActor(), body->GetActor());
    ExpectVectorNear(wheel->GetShape()->getLocalPose().position, Vector3f(2, -1, 0));
    EXPECT_EQ(body->GetActor()->getNbShapes(), 2u);

    GameObject* stand = Make("stand", {});
    (void)TransformOf(&wheel->GetGameObject()).SetParent(&TransformOf(stand));
    EXPECT_EQ(wheel->GetRigidbody(), nullptr);
    ASSERT_NE(wheel->GetShape(), nullptr);
    EXPECT_FALSE(wheel->GetShape()->getActor().isDynamic());
    EXPECT_EQ(body->GetActor()->getNbShapes(), 1u);

    // Cleanup of a static collider takes its actor along; on a body only the shape goes.
    const uint32_t actors = GetDynamicsScene()->getNbActors();
    wheel->Cleanup();
    EXPECT_EQ(GetDynamicsScene()->getNbActors(), actors - 1);
    Get<BoxCollider>(car)->Cleanup();
    EXPECT_EQ(body->GetActor()->getNbShapes(), 0u);
    EXPECT_EQ(GetDynamicsScene()->getNbActors(), actors - 1);
}

TEST_F(PhysicsTest, AddingABodyMovesTheObjectsStaticCollidersOntoItAndRemovingItMovesThemBack)
{
    BoxCollider* box = StaticBox(Vector3f(0, 3, 0), Vector3f(1, 1, 1));
    AddComponentsByNames(box->GetGameObject(), {"Rigidbody"});
    auto* body = Get<Rigidbody>(&box->GetGameObject());
    EXPECT_EQ(box->GetRigidbody(), body);
    DestroyObjectHighLevel(body, true);
    ASSERT_NE(box->GetShape(), nullptr);
    EXPECT_EQ(box->GetRigidbody(), nullptr);
}

TEST_F(PhysicsTest, TheLayerAndTheScriptsMessagesChangeTheShapeInPlace)
{
    BoxCollider* box = StaticBox(Vector3f(), Vector3f(1, 1, 1));
    PhysicsKit::Shape* shape = box->GetShape();
    box->GetGameObject().SetLayer(9);
    EXPECT_EQ(box->GetShape(), shape);
    EXPECT_EQ(shape->getGroup(), 9);
    // Report groups of a static actor by the game object's supported messages.
    for (const auto& [mask, group] : {std::pair{1u, 2}, std::pair{2u, 1}, std::pair{0u, 0}, std::pair{3u, 2}})
    {
        box->SupportedMessagesDidChange(mask);
        EXPECT_EQ(shape->getActor().getGroup(), group) << mask;
    }
}

TEST_F(PhysicsTest, ABodyAtAnInvalidPositionGivesItsColliderNoShape)
{
    GameObject* lost = Make("lost", {"Rigidbody"});
    TransformOf(lost).SetPositionWithoutNotification(Vector3f(std::numeric_limits<float>::quiet_NaN(), 0, 0));
    LogCapture log;
    AddComponentsByNames(*lost, {"BoxCollider"});
    EXPECT_TRUE(log.Contains(LogModeError, "Invalid parameter because it was infinity or nan."));
    EXPECT_EQ(Get<BoxCollider>(lost)->GetShape(), nullptr);
}

TEST_F(PhysicsTest, ANonFiniteSizeIsRefusedAsIllegalParameters)
{
    GameObject* broken = Make("broken", {});
    auto* box = static_cast<BoxCollider*>(
        CreateObjectByClassId(ClassID(BoxCollider), 0, kMemBaseObject, CreateDefault));
    box->Reset();
    box->SetSize(Vector3f(std::numeric_limits<float>::infinity(), 1, 1));
    LogCapture log;
    broken->AddComponentInternal(box);
    EXPECT_TRUE(log.Contains(LogModeError, "This collider has some illegal parameters. Choose 'Reset' in the "
                                           "component popup menu to fix it."));
    EXPECT_EQ(box->GetShape(), nullptr);
}
TEST_F(PhysicsTest, ContinuousCollisionGivesTheBodysBoxesASkeletonThatFollowsTheirSize)
{
    GameObject* bullet = Make("bullet", {"Rigidbody", "BoxCollider"}, Vector3f(0, 5, 0));
    auto* body = Get<Rigidbody>(bullet);
    auto* box = Get<BoxCollider>(bullet);
    EXPECT_EQ(box->GetShape()->getCCDSkeleton(), nullptr);
    body->SetCollisionDetectionMode(2);
    ASSERT_NE(box->GetShape()->getCCDSkeleton(), nullptr);
    EXPECT_EQ(box->GetShape()->getCCDSkeleton()->getVertexCount(), 8u);
    EXPECT_TRUE(box->GetShape()->getFlag(PhysicsKit::kShapeDynamicDynamicCCD));
    const float radius = box->GetShape()->getCCDSkeleton()->getSweptRadius();
    box->SetSize(Vector3f(4, 4, 4));
    ASSERT_NE(box->GetShape()->getCCDSkeleton(), nullptr);
    EXPECT_GT(box->GetShape()->getCCDSkeleton()->getSweptRadius(), radius);
    body->SetCollisionDetectionMode(0);
    EXPECT_EQ(box->GetShape()->getCCDSkeleton(), nullptr);
}

TEST_F(PhysicsTest, ABoxsBoundsAndMaterialComeFromItsShape)
{
    BoxCollider* box = StaticBox(Vector3f(1, 2, 3), Vector3f(2, 4, 6));
    const AABB bounds = box->GetBounds();
    ExpectVectorNear(bounds.m_Center, Vector3f(1, 2, 3));
    // The kit's bounds may carry its contact margin.
    EXPECT_NEAR(bounds.m_Extent.y, 2.0f, 0.05f);
    box->SetEnabled(false);
    EXPECT_EQ(box->GetBounds().m_Extent, Vector3f(0, 0, 0));
    EXPECT_EQ(box->GetBounds().m_Center, Vector3f(1, 2, 3));
    box->SetEnabled(true);

    auto* ice = CreateObjectFromCode<PhysicMaterial>();
    ice->Reset();
    ice->AwakeAfterLoad(0);
    box->SetMaterial(ice);
    EXPECT_EQ(box->GetShape()->getMaterial(), ice->GetMaterialIndex());
    box->SetMaterial(PPtr<PhysicMaterial>());
    EXPECT_EQ(box->GetShape()->getMaterial(), 0);
}

TEST_F(PhysicsTest, ABoxOnAnAnisotropicMaterialKeepsSlidingAlongItsDirectionOnly)
{
    // Box and floor of one material, frictionless along x when anisotropic: a box thrown
    // diagonally keeps its x speed and loses its z speed; without the direction it stops.
    for (bool anisotropic : {true, false})
    {
        auto* rail = CreateObjectFromCode<PhysicMaterial>();
        rail->Reset();
        rail->SetDynamicFriction(0.8f);
        rail->SetStaticFriction(0.8f);
        rail->SetFrictionDirection2(anisotropic ? Vector3f(2, 0, 0) : Vector3f(0, 0, 0));
        rail->AwakeAfterLoad(0);
        BoxCollider* floor = StaticBox(Vector3f(0, -0.5f, 0), Vector3f(40, 1, 40));
        floor->SetMaterial(rail);
        GameObject* box = Make("box", {"Rigidbody", "BoxCollider"}, Vector3f(0, 0.25f, 0));
        Get<BoxCollider>(box)->SetSize(Vector3f(0.5f, 0.5f, 0.5f));
        Get<BoxCollider>(box)->SetMaterial(rail);
        Get<Rigidbody>(box)->SetVelocity(Vector3f(3, 0, 3));
        Step(50);
        const Vector3f v = Get<Rigidbody>(box)->GetVelocity();
        EXPECT_LT(std::fabs(v.z), 0.05f) << anisotropic;
        if (anisotropic)
            EXPECT_GT(v.x, 2.5f);
        else
            EXPECT_LT(std::fabs(v.x), 0.05f);
        DestroyObjectHighLevel(box, true);
        DestroyObjectHighLevel(floor->GetGameObjectPtr(), true);
    }
}
} // namespace Zemra
