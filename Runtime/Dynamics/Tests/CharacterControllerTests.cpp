// Character controllers: the kit capsule's sizes and slope limit, moves that land, slide and
// move the transform, outside moves, root motion with gravity, and the trigger refusal.

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/Tests/PhysicsFixture.h"
#include "Runtime/GameCode/AnimatorMoveBuiltinData.h"
#include "testing/LogCapture.h"

#include <cmath>

namespace Zemra
{
namespace
{
class CharacterControllerTest : public PhysicsTest
{
protected:
    static CharacterController* ControllerAt(const Vector3f& position)
    {
        return Get<CharacterController>(Make("walker", {"CharacterController"}, position));
    }
};
} // namespace

TEST_F(CharacterControllerTest, AControllersCapsuleTakesItsSizesAndSlopeLimitFromItsSettings)
{
    CharacterController* walker = ControllerAt(Vector3f(0, 5, 0));
    ASSERT_NE(walker->GetController(), nullptr);
    EXPECT_EQ(walker->GetShape()->userData, walker) << "ray casts see the component";
    // Height 2, radius 0.3: 1.4 between the hemisphere centres.
    EXPECT_FLOAT_EQ(walker->GetController()->getRadius(), 0.3f);
    EXPECT_FLOAT_EQ(walker->GetController()->getHeight(), 1.4f);
    TransformOf(&walker->GetGameObject()).SetLocalScale(Vector3f(2, 2, 1));
    EXPECT_FLOAT_EQ(walker->GetController()->getRadius(), 0.6f);
    EXPECT_FLOAT_EQ(walker->GetController()->getHeight(), 2.8f);

    struct Case
    {
        float degrees;
        float cosine;
    };
    for (const Case& c : {Case{60.0f, 0.5f}, Case{0.0f, 1.0f}, Case{100.0f, 0.0f}})
    {
        walker->SetSlopeLimit(c.degrees);
        EXPECT_NEAR(walker->GetKitSlopeLimit(), c.cosine, 1e-6f) << c.degrees;
    }

    LogCapture log;
    walker->SetIsTrigger(true);
    EXPECT_FALSE(walker->GetIsTrigger());
    EXPECT_TRUE(log.ContainsText("A Character Controller cannot be a trigger."));
}

TEST_F(CharacterControllerTest, AMoveLandsOnTheGroundSlidesAlongWallsAndCarriesTheTransform)
{
    StaticBox(Vector3f(0, -0.5f, 0), Vector3f(40, 1, 40));
    StaticBox(Vector3f(3, 1, 0), Vector3f(1, 4, 40));
    CharacterController* walker = ControllerAt(Vector3f(0, 3, 0));
    m_Time->SetTime(m_Time->GetCurTime() + 0.5);

    const uint32_t landed = walker->Move(Vector3f(0, -10, 0));
    EXPECT_NE(landed & PhysicsKit::kCollisionDown, 0u);
    const Vector3f standing = TransformOf(&walker->GetGameObject()).GetPosition();
    // The capsule's bottom (1 below its centre) rests on the ground, give or take the skin.
    EXPECT_NEAR(standing.y, 1.0f, 0.1f);
    ExpectVectorNear(walker->GetVelocity(), Vector3f(0, (standing.y - 3.0f) * 2.0f, 0), 1e-3f);

    // Into the wall: stopped before it, touching it at the side only.
    const uint32_t walled = walker->Move(Vector3f(5, 0, 0));
    EXPECT_NE(walled & PhysicsKit::kCollisionSides, 0u);
    EXPECT_EQ(walled & PhysicsKit::kCollisionDown, 0u);
    EXPECT_LT(TransformOf(&walker->GetGameObject()).GetPosition().x, 2.5f - 0.3f + 0.05f);
    EXPECT_EQ(walker->GetCollisionFlags(), walled);
}

TEST_F(CharacterControllerTest, AnOutsideMoveRepositionsTheControllerAndRootMotionFallsWithGravity)
{
    StaticBox(Vector3f(0, -0.5f, 0), Vector3f(40, 1, 40));
    CharacterController* walker = ControllerAt(Vector3f(0, 10, 0));
    Transform& transform = TransformOf(&walker->GetGameObject());
    transform.SetPosition(Vector3f(4, 8, 1));
    double position[3];
    walker->GetController()->getPosition(position);
    EXPECT_NEAR(position[0], 4.0, 1e-6);
    EXPECT_NEAR(position[1], 8.0, 1e-6);
    transform.SetRotation(Quaternionf(0.0f, 0.70710677f, 0.0f, 0.70710677f));
    walker->GetController()->getPosition(position);
    EXPECT_NEAR(position[0], 4.0, 1e-6) << "a rotation changes nothing in the kit";

    // Gravity weight 1: the fall comes from gravity alone (-9.81 x 0.1 x 0.1 in the first frame).
    m_Time->SetTime(m_Time->GetCurTime() + 0.1);
    AnimatorMoveBuiltinData motion;
    motion.deltaPosition = Vector3f(0.5f, 3.0f, 0);
    motion.targetRotation = Quaternionf(0, 0, 0, 1);
    motion.gravityWeight = 1.0f;
    MessageData data;
    data.type = kMessageParameterRootMotion;
    data.data.pointerValue = &motion;
    walker->GetGameObject().SendMessage(kOnAnimatorMoveBuiltin, data);
    EXPECT_TRUE(motion.didApply);
    EXPECT_NEAR(walker->GetVerticalSpeed(), -0.981f, 1e-4f);
    ExpectVectorNear(transform.GetPosition(), Vector3f(4.5f, 8.0f - 0.0981f, 1), 1e-3f);
    EXPECT_NEAR(std::fabs(Dot(transform.GetRotation(), Quaternionf(0, 0, 0, 1))), 1.0f, 1e-5f);
    // Weight 0: the animation's own rise, as it is.
    motion.gravityWeight = 0.0f;
    motion.didApply = false;
    walker->ApplyRootMotion(motion);
    EXPECT_NEAR(transform.GetPosition().y, 8.0f - 0.0981f + 3.0f, 1e-3f);
    // Falling onto the ground stops the fall.
    motion.gravityWeight = 1.0f;
    for (int i = 0; i < 200 && (walker->GetCollisionFlags() & PhysicsKit::kCollisionDown) == 0; ++i)
        walker->ApplyRootMotion(motion);
    EXPECT_NE(walker->GetCollisionFlags() & PhysicsKit::kCollisionDown, 0u);
    EXPECT_EQ(walker->GetVerticalSpeed(), 0.0f);

    walker->SetEnabled(false);
    motion.didApply = false;
    walker->ApplyRootMotion(motion);
    EXPECT_FALSE(motion.didApply) << "a disabled controller leaves the motion to the animator";
}
} // namespace Zemra
