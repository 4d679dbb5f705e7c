#include "Runtime/Physics2D/Tests/Physics2DFixture.h"

#include <algorithm>

namespace
{
using Physics2DTesting::Received;

// The library has a touching contact of the body with another.
bool IsTouching(b2World& world, const b2Body& body)
{
    for (b2Contact* contact = world.GetContactList(); contact != nullptr; contact = contact->GetNext())
        if (contact->IsTouching() &&
            (contact->GetFixtureA()->GetBody() == &body || contact->GetFixtureB()->GetBody() == &body))
            return true;
    return false;
}

using Physics2DTesting::ReceivedMessage;

class CollisionListener2DTest : public Physics2DTest
{
protected:
    void SetUp() override
    {
        Physics2DTest::SetUp();
        m_Floor = NewBox("Floor", Vector3f(0, 0, 0), Vector2f(20, 1));
        AddRecorder(&m_Floor->GetGameObject());
    }
    // A dynamic body with the collider kind, resting its bottom just above the floor's top.
    Zemra::GameObject* NewFaller(const char* name, const char* collider, float height = 0.51f + 0.5f)
    {
        Zemra::GameObject* go = NewObject(name, {"Rigidbody2D", collider}, Vector3f(0, height, 0));
        AddRecorder(go);
        return go;
    }
    static int Count(const std::string& text)
    {
        std::vector<std::string> all = Messages();
        return int(std::count(all.begin(), all.end(), text));
    }

    Zemra::BoxCollider2D* m_Floor = nullptr;
};

TEST_F(CollisionListener2DTest, ATwoFixtureColliderMakesOneMessageStreamPerPair)
{
    MakeTwoBoxes(NewFaller("Pair", "PolygonCollider2D"));
    Step(10);
    // Both fixtures touch the floor: one pair, one enter on each side, then stays.
    EXPECT_EQ(Count("OnCollisionEnter2D Pair<-Floor"), 1);
    EXPECT_EQ(Count("OnCollisionEnter2D Floor<-Pair"), 1);
    EXPECT_GT(Count("OnCollisionStay2D Pair<-Floor"), 0);
    EXPECT_EQ(Count("OnCollisionExit2D Pair<-Floor"), 0);
    const auto enter =
        std::find_if(Received().begin(), Received().end(),
                     [](const ReceivedMessage& m) { return m.message == "OnCollisionEnter2D"; });
    ASSERT_NE(enter, Received().end());
    EXPECT_EQ(enter->pointCount, 2u) << "a collision carries its contact points";
}

TEST_F(CollisionListener2DTest, TriggersReportTheOtherColliderOnly)
{
    Zemra::GameObject* sensor = NewFaller("Sensor", "BoxCollider2D");
    Box(sensor)->SetIsTrigger(true);
    Step(3);
    EXPECT_EQ(Count("OnTriggerEnter2D Sensor<-Floor"), 1);
    EXPECT_EQ(Count("OnTriggerEnter2D Floor<-Sensor"), 1);
    EXPECT_EQ(Count("OnCollisionEnter2D Sensor<-Floor"), 0);
    EXPECT_GT(Count("OnTriggerStay2D Sensor<-Floor"), 0);
}

TEST_F(CollisionListener2DTest, ATouchThatEndsBeforeDeliveryMakesNoMessage)
{
    Zemra::GameObject* passer = NewFaller("Passer", "BoxCollider2D", 0.9f);
    Box(passer)->SetIsTrigger(true);
    b2World* world = Zemra::GetPhysics2DWorld();
    // The step begins the contact; the body is moved away and the next step ends it; then the
    // messages of both steps are delivered together.
    world->Step(0.02f, 8, 3);
    ASSERT_TRUE(IsTouching(*world, *Body(passer)->GetBody()));
    Body(passer)->GetBody()->SetTransform(b2Vec2(0, 20), 0);
    world->Step(0.02f, 8, 3);
    EXPECT_FALSE(IsTouching(*world, *Body(passer)->GetBody()));
    Zemra::GetCollisionListener2D()->DispatchMessages();
    Step();
    EXPECT_TRUE(Received().empty()) << ::testing::PrintToString(Messages());
}

TEST_F(CollisionListener2DTest, SleepingBodiesOnEachOtherGetNoStayButOnTheFloorTheyDo)
{
    Zemra::GameObject* lower = NewFaller("Lower", "BoxCollider2D");
    Zemra::GameObject* upper = NewFaller("Upper", "BoxCollider2D", 0.51f + 1.02f + 0.5f);
    Step(300);
    ASSERT_FALSE(Body(lower)->GetBody()->IsAwake());
    ASSERT_FALSE(Body(upper)->GetBody()->IsAwake());
    Received().clear();
    Step();
    EXPECT_EQ(Count("OnCollisionStay2D Upper<-Lower"), 0);
    EXPECT_EQ(Count("OnCollisionStay2D Lower<-Upper"), 0);
    EXPECT_EQ(Count("OnCollisionStay2D Lower<-Floor"), 1) << "the floor has no body to sleep";
}

TEST_F(CollisionListener2DTest, DisablingAColliderInsideEnterMakesNoExit)
{
    Zemra::GameObject* crate = NewFaller("Crate", "BoxCollider2D");
    Physics2DTesting::ReceiveHook() = [&](Object*, const ReceivedMessage& received)
    {
        if (received.message == "OnCollisionEnter2D" && received.receiver == "Crate")
            Box(crate)->SetEnabled(false);
    };
    Step(5);
    // Whichever side was served first, the other still hears the enter.
    EXPECT_EQ(Count("OnCollisionEnter2D Crate<-Floor"), 1);
    EXPECT_EQ(Count("OnCollisionEnter2D Floor<-Crate"), 1);
    EXPECT_EQ(Count("OnCollisionExit2D Crate<-Floor"), 0);
    EXPECT_EQ(Count("OnCollisionExit2D Floor<-Crate"), 0);
    EXPECT_TRUE(Box(crate)->GetFixtures().empty());

    // With the change rule, the other side of that record hears nothing more.
    Received().clear();
    m_Settings->m_ChangeStopsCallbacks = true;
    Zemra::GameObject* second = NewFaller("Second", "BoxCollider2D");
    Physics2DTesting::ReceiveHook() = [&](Object*, const ReceivedMessage& received)
    {
        if (received.message == "OnCollisionEnter2D")
            Box(second)->SetEnabled(false);
    };
    Step(5);
    EXPECT_EQ(Count("OnCollisionEnter2D Second<-Floor") + Count("OnCollisionEnter2D Floor<-Second"), 1)
        << ::testing::PrintToString(Messages());
    EXPECT_EQ(Count("OnCollisionExit2D Floor<-Second") + Count("OnCollisionExit2D Second<-Floor"), 0);
}

// Two crates land in one step: the first record's handler disables the other crate's collider,
// which drops that crate's record before its turn. It makes no message at all, with or without
// the change rule (no stay for a contact that never entered).
TEST_F(CollisionListener2DTest, ARecordDroppedByAnEarlierHandlerMakesNoMessage)
{
    for (const bool changeStops : {false, true})
    {
        m_Settings->m_ChangeStopsCallbacks = changeStops;
        Zemra::GameObject* crates[2] = {
            NewFaller("One", "BoxCollider2D"),
            NewObject("Two", {"Rigidbody2D", "BoxCollider2D"}, Vector3f(5, 0.51f + 0.5f, 0))};
        AddRecorder(crates[1]);
        Received().clear();
        std::string disabled;
        Physics2DTesting::ReceiveHook() = [&](Object*, const ReceivedMessage& received)
        {
            if (!disabled.empty() || received.message != "OnCollisionEnter2D")
                return;
            const bool one = received.receiver == "One" || received.other == "One";
            disabled = one ? "Two" : "One";
            Box(crates[one ? 1 : 0])->SetEnabled(false);
        };
        Step(3);
        Physics2DTesting::ReceiveHook() = nullptr;
        ASSERT_FALSE(disabled.empty()) << changeStops;
        const std::vector<std::string> all = Messages();
        EXPECT_EQ(std::count_if(all.begin(), all.end(),
                                [&](const std::string& m) { return m.find(disabled) != std::string::npos; }),
                  0)
            << changeStops << ": " << ::testing::PrintToString(all);
        for (Zemra::GameObject* crate : crates)
            DestroyObjectHighLevel(crate);
    }
}

TEST_F(CollisionListener2DTest, ChangingTheTriggerFlagKeepsThePairGoing)
{
    Zemra::GameObject* crate = NewFaller("Crate", "BoxCollider2D");
    Step(3);
    Received().clear();
    Box(crate)->SetIsTrigger(true);
    Step(2);
    EXPECT_EQ(Count("OnCollisionExit2D Crate<-Floor"), 0);
    EXPECT_EQ(Count("OnTriggerEnter2D Crate<-Floor"), 0);
    EXPECT_GT(Count("OnTriggerStay2D Crate<-Floor"), 0) << ::testing::PrintToString(Messages());
}
TEST_F(CollisionListener2DTest, ALayerChangeRefiltersTheContacts)
{
    Zemra::GameObject* crate = NewFaller("Crate", "BoxCollider2D");
    Step(3);
    ASSERT_EQ(Count("OnCollisionEnter2D Crate<-Floor"), 1);
    m_Settings->SetIgnoreLayerCollision(0, 3, true);
    crate->SetLayer(3);
    Step();
    EXPECT_EQ(Count("OnCollisionExit2D Crate<-Floor"), 1);
    EXPECT_EQ(Count("OnCollisionExit2D Floor<-Crate"), 1);
}

TEST_F(CollisionListener2DTest, WithoutADynamicBodyNothingTouchesNotEvenATrigger)
{
    // Box2D 2.4 makes contacts only where one body is dynamic (b2Body::ShouldCollide).
    Zemra::GameObject* platform = NewFaller("Platform", "BoxCollider2D", 0.9f);
    Body(platform)->SetIsKinematic(true);
    Box(platform)->SetIsTrigger(true);
    Step(3);
    EXPECT_TRUE(Received().empty()) << ::testing::PrintToString(Messages());
}
} // namespace
