// The event bus in the player loop: immediate and queued delivery, consumption, the copy of the
// listener list per delivery, the optional per-frame limit and server messages by MainID.

#include "game/Framework/EventMgr.h"
#include "game/Framework/ModelData.h"
#include "testing/LogCapture.h"
#include "testing/game-framework/FrameworkFixture.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace
{
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

enum ListenerAction : int32_t
{
    kNothing = 0,
    kRemoveSelf = 1,
    kAddOther = 2,
    kRaise = 3,
    kPushOther = 4,
};

// Records "label:event" and answers `answer`; on its first event it may change registrations,
// push another event or raise.
class Recorder : public zrt::Object
{
    ZRT_CLASS(Recorder, zrt::Object)
public:
    zrt::String* label;
    bool answer;
    int32_t action;
    zrt::Object* other;
    zrt::Object* lastData;

    bool HandleEvent(zrt::String* eventName, zrt::Object* eventData1, zrt::Object*, zrt::Object*)
    {
        Calls().push_back(zrt::String::ToUTF8(label) + ":" + zrt::String::ToUTF8(eventName));
        lastData = eventData1;
        const int32_t now = action;
        action = kNothing;
        if (now == kRemoveSelf)
            (void)EventMgr::Instance()->RemoveListener(this, eventName);
        else if (now == kAddOther)
            (void)EventMgr::Instance()->AddListener(other, eventName);
        else if (now == kPushOther)
            (void)EventMgr::Instance()->PushEvent("second");
        else if (now == kRaise)
            zrt::RaiseArgumentException("listener failed");
        return answer;
    }

    static Recorder* Make(const char* name, bool answer = false, int32_t action = kNothing,
                          zrt::Object* other = nullptr)
    {
        Recorder* recorder = zrt::New<Recorder>();
        recorder->label = zrt::String::New(name);
        recorder->answer = answer;
        recorder->action = action;
        recorder->other = other;
        return recorder;
    }
};

// A data model on the bus under "swallowed" (the base answer consumes every event).
class SwallowingModel : public Model_DataBase
{
    ZRT_CLASS(SwallowingModel, Model_DataBase)
public:
    void RegisterListener() override { (void)EventMgr::Instance()->AddListener(this, "swallowed"); }
    void RemoveListener() override
    {
        if (EventMgr::HaveInstance())
            (void)EventMgr::Instance()->RemoveListener(this, "swallowed");
    }
};
} // namespace

ZRT_BEGIN_CLASS(Recorder, zrt::kGameAssemblyName, "FrameworkTests")
    ZRT_IMPLEMENTS(IEventListener);
    ZRT_METHOD(HandleEvent);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(SwallowingModel, zrt::kGameAssemblyName, "FrameworkTests")
ZRT_END_CLASS()

namespace
{
class EventMgrTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        zrt::RegisterClasses<Recorder, SwallowingModel>();
        Calls().clear();
        m_Bus = EventMgr::Instance();
        ASSERT_NE(m_Bus, nullptr);
    }
    EventMgr* m_Bus = nullptr;
};

TEST_F(EventMgrTest, ListenersAreCalledInOrderUntilOneConsumesTheEvent)
{
    struct Case
    {
        bool firstAnswer;
        bool secondAnswer;
        bool result;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {true,
         true,
         true,
         {
             "A:e",
         }},
        {false, true, true, {"A:e", "B:e"}},
        {false, false, false, {"A:e", "B:e"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.firstAnswer << " " << c.secondAnswer);
        Calls().clear();
        const std::string name = "e";
        Recorder* a = Recorder::Make("A", c.firstAnswer);
        Recorder* b = Recorder::Make("B", c.secondAnswer);
        ASSERT_TRUE(m_Bus->AddListener(a, name));
        ASSERT_TRUE(m_Bus->AddListener(b, name));
        LogCapture log;
        EXPECT_EQ(m_Bus->SendEvent(name), c.result);
        EXPECT_EQ(Calls(), c.calls);
        EXPECT_EQ(log.Count(), 0u);
        (void)m_Bus->RemoveListener(a, name);
        (void)m_Bus->RemoveListener(b, name);
    }
}

TEST_F(EventMgrTest, RegistrationsAreRefusedWithTheirLogLines)
{
    Recorder* a = Recorder::Make("A");
    LogCapture log;
    EXPECT_TRUE(m_Bus->AddListener(a, "one"));
    EXPECT_FALSE(m_Bus->AddListener(a, "one"));
    EXPECT_TRUE(log.ContainsText(
        "Event Manager: Listener: FrameworkTests.Recorder is already in list for event: one"));
    EXPECT_TRUE(m_Bus->AddListener(a, "two"));

    log.Clear();
    EXPECT_FALSE(m_Bus->AddListener(nullptr, "one"));
    EXPECT_FALSE(m_Bus->AddListener(a, static_cast<zrt::String*>(nullptr)));
    // An object that is no listener counts as none.
    EXPECT_FALSE(m_Bus->AddListener(zrt::String::New("not a listener"), "one"));
    EXPECT_EQ(log.Count(), 3u);
    EXPECT_TRUE(
        log.ContainsText("Event Manager: AddListener failed due to no listener or event name specified."));

    EXPECT_TRUE(m_Bus->RemoveListener(a, "one"));
    EXPECT_FALSE(m_Bus->RemoveListener(a, "one"));
    EXPECT_FALSE(m_Bus->RemoveListener(a, "never"));
}

TEST_F(EventMgrTest, AnEventWithoutListenersIsLoggedOnlyWhenTheNameWasNeverRegistered)
{
    LogCapture log;
    EXPECT_FALSE(m_Bus->SendEvent("unknown"));
    EXPECT_TRUE(log.ContainsText("Event Manager: Event \"unknown\" triggered has no listeners!"));

    Recorder* a = Recorder::Make("A", true);
    (void)m_Bus->AddListener(a, "emptied");
    (void)m_Bus->RemoveListener(a, "emptied");
    log.Clear();
    EXPECT_FALSE(m_Bus->SendEvent("emptied"));
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(EventMgrTest, ChangesMadeDuringADeliveryCountFromTheNextEvent)
{
    Recorder* late = Recorder::Make("C");
    Recorder* a = Recorder::Make("A", false, kRemoveSelf);
    Recorder* b = Recorder::Make("B", false, kAddOther, late);
    (void)m_Bus->AddListener(a, "e");
    (void)m_Bus->AddListener(b, "e");

    (void)m_Bus->SendEvent("e");
    // A removed itself and B added C: B still received this event, C did not.
    EXPECT_THAT(Calls(), ElementsAre("A:e", "B:e"));
    Calls().clear();
    (void)m_Bus->SendEvent("e");
    EXPECT_THAT(Calls(), ElementsAre("B:e", "C:e"));
}

TEST_F(EventMgrTest, AListenerExceptionEndsTheDeliveryAndReachesTheSender)
{
    (void)m_Bus->AddListener(Recorder::Make("A", false, kRaise), "e");
    (void)m_Bus->AddListener(Recorder::Make("B"), "e");
    EXPECT_THROW((void)m_Bus->SendEvent("e"), zrt::ManagedException);
    EXPECT_THAT(Calls(), ElementsAre("A:e"));
}

// In the frame's delivery a failing listener takes its own event with it: the events queued
// behind it come with the next frame, once, and the failed one is not delivered again.
TEST_F(EventMgrTest, AQueuedEventWhoseListenerFailsHoldsUpTheRestOnlyUntilTheNextFrame)
{
    (void)m_Bus->AddListener(Recorder::Make("A", false, kRaise), "fails");
    (void)m_Bus->AddListener(Recorder::Make("B", true), "next");
    EXPECT_TRUE(m_Bus->PushEvent("fails"));
    EXPECT_TRUE(m_Bus->PushEvent("next"));
    LogCapture log;
    Frame();
    EXPECT_THAT(Calls(), ElementsAre("A:fails"));
    EXPECT_TRUE(log.ContainsText("listener"));
    Frame();
    EXPECT_THAT(Calls(), ElementsAre("A:fails", "B:next"));
    EXPECT_EQ(m_Bus->QueuedCount(), 0);
    Frame();
    EXPECT_EQ(Calls().size(), 2u);
}

TEST_F(EventMgrTest, PushedEventsAreDeliveredByTheNextFrameInPushOrder)
{
    LogCapture log;
    EXPECT_FALSE(m_Bus->PushEvent("nobody"));
    EXPECT_TRUE(log.ContainsText("EventManager: QueueEvent failed due to no listeners for event: nobody"));

    Recorder* a = Recorder::Make("A", true, kPushOther);
    (void)m_Bus->AddListener(a, "first");
    (void)m_Bus->AddListener(Recorder::Make("S", false), "second");
    (void)m_Bus->AddListener(Recorder::Make("T", true), "third");
    EXPECT_TRUE(m_Bus->PushEvent("first"));
    EXPECT_TRUE(m_Bus->PushEvent("third"));
    EXPECT_TRUE(Calls().empty());

    log.Clear();
    Frame();
    // "second", pushed by A during the loop, joins the same frame's delivery; nobody consumed
    // it, which the loop reports.
    EXPECT_THAT(Calls(), ElementsAre("A:first", "T:third", "S:second"));
    EXPECT_TRUE(log.ContainsText("Error when processing event: second"));
    EXPECT_EQ(m_Bus->QueuedCount(), 0);
}

TEST_F(EventMgrTest, WithTheLimitOnAndNoBudgetOneQueuedEventIsDeliveredPerFrame)
{
    (void)m_Bus->AddListener(Recorder::Make("A", true), "e");
    m_Bus->LimitQueueProcesing = true;
    m_Bus->QueueProcessTime = 0.0f;
    for (int i = 0; i < 3; ++i)
        (void)m_Bus->PushEvent("e");
    for (size_t frame = 1; frame <= 3; ++frame)
    {
        Frame();
        EXPECT_EQ(Calls().size(), frame);
    }

    // A budget of two frame durations delivers three events a frame (the count is checked
    // before each delivery).
    Calls().clear();
    m_Bus->QueueProcessTime = 0.25f;
    for (int i = 0; i < 5; ++i)
        (void)m_Bus->PushEvent("e");
    Frame(0.125);
    EXPECT_EQ(Calls().size(), 3u);
    Frame(0.125);
    EXPECT_EQ(Calls().size(), 5u);
}

TEST_F(EventMgrTest, AServerMessageIsRaisedUnderItsMainIdInDecimal)
{
    Recorder* a = Recorder::Make("A", true);
    (void)m_Bus->AddListener(a, "2001");
    zrt::Object* record = zrt::String::New("record");
    EXPECT_TRUE(m_Bus->SendServerMessage(2001, record));
    EXPECT_THAT(Calls(), ElementsAre("A:2001"));
    EXPECT_EQ(a->lastData, record);
}

TEST_F(EventMgrTest, ADataModelConsumesEventsBeforeLaterListeners)
{
    Model_DataBase* model = Model_DataBase::Create<SwallowingModel>();
    (void)m_Bus->AddListener(Recorder::Make("later"), "swallowed");
    EXPECT_TRUE(m_Bus->SendEvent("swallowed"));
    EXPECT_TRUE(Calls().empty());
    model->Destroy();
    EXPECT_FALSE(m_Bus->SendEvent("swallowed"));
    EXPECT_THAT(Calls(), ElementsAre("later:swallowed"));
}

TEST_F(EventMgrTest, QuittingDropsRegistrationsAndPendingEvents)
{
    (void)m_Bus->AddListener(Recorder::Make("A", true), "e");
    (void)m_Bus->PushEvent("e");
    m_Bus->OnApplicationQuit();
    EXPECT_EQ(m_Bus->QueuedCount(), 0);
    LogCapture log;
    EXPECT_FALSE(m_Bus->SendEvent("e"));
    EXPECT_TRUE(log.ContainsText("has no listeners"));
    Frame();
    EXPECT_TRUE(Calls().empty());
}
} // namespace
