// Step reports: triggers, contacts (our diff between steps) and joint breaks, all called
// during the blocking fetch on the calling thread.

#include "platform/physics-kit/Tests/KitTestSupport.h"

#include <thread>

using namespace PhysicsKit;
using namespace PhysicsKitTests;

namespace
{
struct Recorder : UserTriggerReport, UserContactReport, UserNotify
{
    struct TriggerEvent
    {
        Shape* trigger;
        Shape* other;
        uint32_t status;
    };
    struct ContactEvent
    {
        Actor* actors[2] = {nullptr, nullptr};
        uint32_t events = 0;
        Vector3f normalForce;
        size_t points = 0;
        Shape* shapes[2] = {nullptr, nullptr};
        Vector3f normal;
    };
    std::vector<TriggerEvent> triggers;
    std::vector<ContactEvent> contacts;
    std::vector<std::pair<float, Joint*>> breaks;
    bool releaseBroken = true;
    bool insideFetch = false;
    bool calledOutsideFetch = false;
    std::thread::id thread;

    void check()
    {
        calledOutsideFetch |= !insideFetch;
        thread = std::this_thread::get_id();
    }
    void onTrigger(Shape& trigger, Shape& other, uint32_t status) override
    {
        check();
        triggers.push_back({&trigger, &other, status});
    }
    void onContactNotify(ContactPair& pair, uint32_t events) override
    {
        check();
        ContactEvent e;
        e.actors[0] = pair.actors[0];
        e.actors[1] = pair.actors[1];
        e.events = events;
        e.normalForce = pair.sumNormalForce;
        for (const ContactShapePair& sp : pair.shapePairs)
        {
            e.shapes[0] = sp.shapes[0];
            e.shapes[1] = sp.shapes[1];
            for (const ContactPatch& patch : sp.patches)
            {
                e.points += patch.points.size();
                e.normal = patch.normal;
            }
        }
        contacts.push_back(e);
    }
    bool onJointBreak(float force, Joint& joint) override
    {
        check();
        breaks.emplace_back(force, &joint);
        return releaseBroken;
    }
    void onWake(Actor**, uint32_t) override {}
    void onSleep(Actor**, uint32_t) override {}
};

class ReportFixture : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        m_Scene->setUserTriggerReport(&m_Recorder);
        m_Scene->setUserContactReport(&m_Recorder);
        m_Scene->setUserNotify(&m_Recorder);
    }
    void StepRecorded(float dt = 0.02f)
    {
        m_Scene->simulate(dt);
        m_Recorder.insideFetch = true;
        (void)m_Scene->fetchResults(1, true);
        m_Recorder.insideFetch = false;
    }
    Recorder m_Recorder;
};
} // namespace

TEST_F(ReportFixture, TriggerEnterStayLeave)
{
    int triggerData = 0;
    Actor* trigger =
        CreateStaticBox(Vector3f(0, 0, 0), Vector3f(1, 0.5f, 1), 0, kShapeTriggerEnable, &triggerData);
    Actor* ball = CreateDynamicSphere(Vector3f(0, 2, 0), 0.25f);
    for (int i = 0; i < 60; ++i)
        StepRecorded();
    EXPECT_LT(ball->getGlobalPosition().y, -1.0f) << "a trigger has no contact response";
    ASSERT_GE(m_Recorder.triggers.size(), 3u);
    EXPECT_EQ(m_Recorder.triggers.front().status, kTriggerOnEnter);
    EXPECT_EQ(m_Recorder.triggers.front().trigger, trigger->getShapes()[0]);
    EXPECT_EQ(m_Recorder.triggers.front().other, ball->getShapes()[0]);
    EXPECT_EQ(m_Recorder.triggers.back().status, kTriggerOnLeave);
    size_t enters = 0, leaves = 0, stays = 0;
    for (const auto& e : m_Recorder.triggers)
    {
        enters += e.status == kTriggerOnEnter;
        leaves += e.status == kTriggerOnLeave;
        stays += e.status == kTriggerOnStay;
    }
    EXPECT_EQ(enters, 1u);
    EXPECT_EQ(leaves, 1u);
    EXPECT_GE(stays, 1u);
    EXPECT_FALSE(m_Recorder.calledOutsideFetch);
    EXPECT_EQ(m_Recorder.thread, std::this_thread::get_id());
}

TEST_F(ReportFixture, ATriggerReportsWhatOverlapsItAndNothingMerelyNearOrStatic)
{
    Actor* trigger = CreateStaticBox(Vector3f(0, 0, 0), Vector3f(1, 0.5f, 1), 0, kShapeTriggerEnable);
    // A static box inside it, and a ball on a kinematic body 1 cm beside it.
    CreateStaticBox(Vector3f(0.5f, 0, 0), Vector3f(0.25f, 0.25f, 0.25f));
    SphereShapeDesc sphere;
    sphere.radius = 0.25f;
    BodyDesc body;
    body.flags |= kBodyKinematic;
    ActorDesc desc;
    desc.globalPose.position = Vector3f(1.26f, 0, 0);
    desc.body = &body;
    desc.shapes.push_back(&sphere);
    Actor* ball = m_Scene->createActor(desc);
    ASSERT_NE(ball, nullptr);
    for (int i = 0; i < 5; ++i)
        StepRecorded();
    EXPECT_TRUE(m_Recorder.triggers.empty());
    ball->moveGlobalPosition(Vector3f(1.0f, 0, 0));
    for (int i = 0; i < 2; ++i)
        StepRecorded();
    ASSERT_FALSE(m_Recorder.triggers.empty());
    EXPECT_EQ(m_Recorder.triggers[0].status, kTriggerOnEnter);
    EXPECT_EQ(m_Recorder.triggers[0].trigger, trigger->getShapes()[0]);
    EXPECT_EQ(m_Recorder.triggers[0].other, ball->getShapes()[0]);
}

TEST_F(ReportFixture, TriggerFlagsChooseTheEvents)
{
    CreateStaticBox(Vector3f(0, 0, 0), Vector3f(1, 0.5f, 1), 0, kShapeTriggerOnEnter);
    CreateDynamicSphere(Vector3f(0, 2, 0), 0.25f);
    for (int i = 0; i < 60; ++i)
        StepRecorded();
    ASSERT_EQ(m_Recorder.triggers.size(), 1u);
    EXPECT_EQ(m_Recorder.triggers[0].status, kTriggerOnEnter);
}

TEST_F(ReportFixture, TriggerGroupsAndKinematicBodies)
{
    m_Scene->setGroupCollisionFlag(2, 6, false);
    CreateStaticBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1), 2, kShapeTriggerEnable);
    CreateStaticBox(Vector3f(10, 0, 0), Vector3f(1, 1, 1), 0, kShapeTriggerEnable);
    SphereShapeDesc sphere;
    sphere.radius = 0.25f;
    sphere.group = 6;
    BodyDesc body;
    body.flags |= kBodyKinematic;
    ActorDesc desc;
    desc.body = &body;
    desc.globalPose.position = Vector3f(0, 0, 0);
    desc.shapes.push_back(&sphere);
    m_Scene->createActor(desc);
    desc.globalPose.position = Vector3f(10, 0, 0);
    m_Scene->createActor(desc);
    StepRecorded();
    ASSERT_EQ(m_Recorder.triggers.size(), 1u)
        << "a kinematic body enters a static trigger; group 6 misses group 2";
    EXPECT_EQ(m_Recorder.triggers[0].status, kTriggerOnEnter);
}

TEST_F(ReportFixture, ContactStartPersistEndFollowTheGroupPairFlags)
{
    m_Scene->setActorGroupPairFlags(0, 1, kNotifyOnStartTouch | kNotifyOnEndTouch);
    m_Scene->setActorGroupPairFlags(0, 2, kNotifyOnStartTouch | kNotifyOnEndTouch | kNotifyOnTouch);
    CreateGround();
    Actor* quiet = CreateDynamicBox(Vector3f(0, 0.6f, 0), Vector3f(0.5f, 0.5f, 0.5f));
    Actor* chatty = CreateDynamicBox(Vector3f(5, 0.6f, 0), Vector3f(0.5f, 0.5f, 0.5f), 2.0f);
    CreateDynamicBox(Vector3f(10, 0.6f, 0), Vector3f(0.5f, 0.5f, 0.5f)); // group 0: no flags
    quiet->setGroup(1);
    chatty->setGroup(2);
    for (int i = 0; i < 40; ++i)
        StepRecorded();
    size_t quietStarts = 0, quietTouches = 0, chattyStarts = 0, chattyTouches = 0, silentEvents = 0;
    for (const auto& c : m_Recorder.contacts)
    {
        const Actor* body = c.actors[0]->isDynamic() ? c.actors[0] : c.actors[1];
        if (body == quiet)
        {
            quietStarts += (c.events & kNotifyOnStartTouch) != 0;
            quietTouches += (c.events & kNotifyOnTouch) != 0;
        }
        else if (body == chatty)
        {
            chattyStarts += (c.events & kNotifyOnStartTouch) != 0;
            chattyTouches += (c.events & kNotifyOnTouch) != 0;
        }
        else
            ++silentEvents;
    }
    EXPECT_EQ(quietStarts, 1u);
    EXPECT_EQ(quietTouches, 0u);
    EXPECT_EQ(chattyStarts, 1u);
    EXPECT_GE(chattyTouches, 30u) << "continued touch every step, the first step included";
    EXPECT_EQ(silentEvents, 0u);

    // The resting box's pair: the ground is actor 0 (created first); force sums hold its weight.
    const Recorder::ContactEvent& last = m_Recorder.contacts.back();
    EXPECT_EQ(last.actors[1], chatty);
    EXPECT_GE(last.points, 1u);
    EXPECT_EQ(last.shapes[1], chatty->getShapes()[0]);
    EXPECT_NEAR(last.normal.y, -1.0f, 1e-3f) << "shape 1's surface normal towards shape 0";
    EXPECT_NEAR(std::fabs(last.normalForce.y), chatty->getMass() * 9.81f, chatty->getMass() * 9.81f * 0.1f);

    m_Recorder.contacts.clear();
    quiet->setGlobalPosition(Vector3f(0, 5, 0));
    chatty->setGlobalPosition(Vector3f(5, 5, 0));
    StepRecorded();
    ASSERT_EQ(m_Recorder.contacts.size(), 2u);
    for (const auto& c : m_Recorder.contacts)
    {
        EXPECT_EQ(c.events, kNotifyOnEndTouch);
        EXPECT_EQ(c.points, 0u);
    }
}

TEST_F(ReportFixture, ReleasedActorsLeaveNoPendingReports)
{
    m_Scene->setActorGroupPairFlags(0, 0, kNotifyOnStartTouch | kNotifyOnEndTouch | kNotifyOnTouch);
    CreateGround();
    Actor* box = CreateDynamicBox(Vector3f(0, 0.5f, 0), Vector3f(0.5f, 0.5f, 0.5f));
    StepRecorded();
    EXPECT_FALSE(m_Recorder.contacts.empty());
    m_Recorder.contacts.clear();
    m_Scene->simulate(0.02f);
    m_Scene->releaseActor(*box);
    (void)m_Scene->fetchResults(1, true);
    EXPECT_TRUE(m_Recorder.contacts.empty());
    StepRecorded();
    EXPECT_TRUE(m_Recorder.contacts.empty()) << "a released actor's pairs end silently";
}

TEST_F(ReportFixture, JointBreakReleasesWhenAnsweredTrue)
{
    for (bool release : {true, false})
    {
        m_Recorder.releaseBroken = release;
        m_Recorder.breaks.clear();
        Actor* heavy = CreateDynamicBox(Vector3f(0, 5, 0), Vector3f(0.5f, 0.5f, 0.5f), 100.0f);
        RevoluteJointDesc desc;
        desc.actor[0] = heavy;
        desc.setGlobalAnchor(Vector3f(0, 6, 0));
        desc.setGlobalAxis(Vector3f(0, 0, 1));
        desc.maxForce = 500.0f; // the box weighs about 981 N
        Joint* joint = m_Scene->createJoint(desc);
        ASSERT_NE(joint, nullptr);
        StepRecorded();
        ASSERT_EQ(m_Recorder.breaks.size(), 1u);
        EXPECT_EQ(m_Recorder.breaks[0].second, joint);
        EXPECT_GT(m_Recorder.breaks[0].first, 500.0f);
        if (release)
            EXPECT_EQ(m_Scene->getNbJoints(), 0u);
        else
        {
            EXPECT_EQ(m_Scene->getNbJoints(), 1u);
            EXPECT_EQ(joint->getState(), kJointBroken);
            m_Scene->releaseJoint(*joint);
        }
        m_Scene->releaseActor(*heavy);
    }
    EXPECT_FALSE(m_Recorder.calledOutsideFetch);
}

TEST_F(ReportFixture, StrongJointHoldsAndBreakTorqueCounts)
{
    Actor* box = CreateDynamicBox(Vector3f(0, 5, 0), Vector3f(0.5f, 0.5f, 0.5f));
    D6JointDesc fixed;
    fixed.xMotion = fixed.yMotion = fixed.zMotion = kD6Locked;
    fixed.swing1Motion = fixed.swing2Motion = fixed.twistMotion = kD6Locked;
    fixed.actor[0] = box;
    fixed.setGlobalAnchor(Vector3f(0, 5, 0));
    fixed.maxForce = 1000.0f;
    fixed.maxTorque = 1000.0f;
    Joint* joint = m_Scene->createJoint(fixed);
    ASSERT_NE(joint, nullptr);
    for (int i = 0; i < 20; ++i)
        StepRecorded();
    EXPECT_TRUE(m_Recorder.breaks.empty());
    EXPECT_NEAR(box->getGlobalPosition().y, 5.0f, 0.01f);
    box->addTorque(Vector3f(0, 0, 100000.0f));
    StepRecorded();
    EXPECT_EQ(m_Recorder.breaks.size(), 1u) << "a torque past the limit breaks it";
}
