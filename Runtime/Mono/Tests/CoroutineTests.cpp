// Coroutines of script behaviours: when each yielded value resumes, starting and stopping,
// waits for other coroutines and asynchronous operations, and what ends them.

#include "Runtime/BaseClasses/AsyncOperation.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Tests/CoroutineFixture.h"
#include "testing/LogCapture.h"

#include <gmock/gmock.h>

#include <algorithm>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace
{
using StartByName = zrt::Object*(zrt::Object*, zrt::String*, zrt::Object*);
using StartByEnumerator = zrt::Object*(zrt::Object*, zrt::Object*);
using StopByName = void(zrt::Object*, zrt::String*);
using StopByObject = void(zrt::Object*, zrt::Object*);

class TestOperation : public AsyncOperation
{
public:
    explicit TestOperation(int* destroyed) : m_Destroyed(destroyed) {}
    bool IsDone() override { return done; }
    float GetProgress() override { return done ? 1.0f : 0.0f; }
    bool done = false;

private:
    ~TestOperation() override { ++*m_Destroyed; }
    int* m_Destroyed;
};

TEST_F(CoroutineTest, EachYieldedValueResumesInItsPassOfTheFrame)
{
    struct Case
    {
        const char* method;
        zrt::Object* value;
        std::vector<std::string> calls;
    };
    const std::vector<std::string> started = {"frame 2", "Go.FixedUpdate", "Go.Update"};
    const auto after = [&started](std::initializer_list<const char*> rest)
    {
        std::vector<std::string> calls = started;
        calls.insert(calls.end(), rest.begin(), rest.end());
        return calls;
    };
    const Case cases[] = {
        // Not in this frame's pass after LateUpdate: the first pass after Update of the next.
        {"YieldNull", nullptr,
         after({"Go.YieldNull:1", "Go.LateUpdate", "Render", "frame 3", "Go.FixedUpdate", "Go.Update",
                "Go.YieldNull:2", "Go.LateUpdate", "Render"})},
        // Any other value waits like null.
        {"YieldOther", nullptr,
         after({"Go.YieldOther:1", "Go.LateUpdate", "Render", "frame 3", "Go.FixedUpdate", "Go.Update",
                "Go.YieldOther:2", "Go.LateUpdate", "Render"})},
        // The same frame, after rendering.
        {"YieldEndOfFrame", nullptr,
         after({"Go.YieldEndOfFrame:1", "Go.LateUpdate", "Render", "Go.YieldEndOfFrame:2", "frame 3",
                "Go.FixedUpdate", "Go.Update", "Go.LateUpdate", "Render"})},
        // After the next fixed step's behaviours.
        {"YieldFixed", nullptr,
         after({"Go.YieldFixed:1", "Go.LateUpdate", "Render", "frame 3", "Go.FixedUpdate", "Go.YieldFixed:2",
                "Go.Update", "Go.LateUpdate", "Render"})},
        // 0.03 s of game time at 0.02 s per frame: due in frame 4, after Update.
        {"YieldSeconds", zrt::Box(0.03f),
         after({"Go.YieldSeconds:1", "Go.LateUpdate", "Render", "frame 3", "Go.FixedUpdate", "Go.Update",
                "Go.LateUpdate", "Render", "frame 4", "Go.FixedUpdate", "Go.Update", "Go.YieldSeconds:2",
                "Go.LateUpdate", "Render"})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method);
        TearDown();
        SetUp();
        StartFromUpdate(c.method, c.value);
        const size_t frames = std::string(c.method) == "YieldSeconds" ? 3 : 2;
        for (size_t i = 0; i < frames; ++i)
            RunFrame();
        EXPECT_THAT(TakeCalls(), ElementsAreArray(c.calls));
        EXPECT_EQ(m_Behaviour->GetActiveCoroutineCount(), 0);
    }
}

TEST_F(CoroutineTest, StartCoroutineAnswersACoroutineOnlyWhileOneIsPending)
{
    const int32_t live = Coroutine::GetLiveCount();
    EXPECT_EQ(Start("Immediate"), nullptr);
    EXPECT_THAT(TakeCalls(), ElementsAre("Go.Immediate:1"));
    EXPECT_EQ(m_Behaviour->GetActiveCoroutineCount(), 0);
    EXPECT_EQ(Coroutine::GetLiveCount(), live);

    // A method not declared to return IEnumerator runs and starts nothing.
    EXPECT_EQ(Start("NotAnEnumerator"), nullptr);
    EXPECT_THAT(TakeCalls(), ElementsAre("Go.NotAnEnumerator:1"));

    zrt::Object* pending = Start("YieldNull");
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending->GetClass(), EngineImage::Coroutine::StaticClass());
    EXPECT_NE(GetCoroutineFromScripting(pending), nullptr);
    EXPECT_EQ(m_Behaviour->GetActiveCoroutineCount(), 1);

    // By enumerator: the behaviour's own script enumerator.
    auto* stepper = static_cast<GameImage::Stepper*>(m_Behaviour->GetInstance());
    zrt::Object* enumerator = stepper->Forever().Get();
    zrt::Object* byEnumerator =
        Call<StartByEnumerator>("ZemraEngine.MonoBehaviour::StartCoroutine_Auto")(stepper, enumerator);
    ASSERT_NE(byEnumerator, nullptr);
    m_Managed.emplace_back(byEnumerator);
    EXPECT_EQ(m_Behaviour->GetActiveCoroutineCount(), 2);
}

TEST_F(CoroutineTest, StartingIsRefusedWithTheMessagesOfEachCase)
{
    LogCapture log;
    EXPECT_EQ(Start("Nope"), nullptr);
    EXPECT_TRUE(log.ContainsText("Coroutine 'Nope' couldn't be started!"));

    Zemra::GameObject* idle = MakeGameObject("Idle", false);
    MonoBehaviour* sleeping = AddScript(idle, "Stepper");
    EXPECT_EQ(Start("YieldNull", nullptr, sleeping), nullptr);
    EXPECT_TRUE(
        log.ContainsText("Coroutine 'YieldNull' couldn't be started because the the game object 'Idle' "
                         "is inactive!"));
    auto* stepper = static_cast<GameImage::Stepper*>(sleeping->GetInstance());
    EXPECT_EQ(Call<StartByEnumerator>("ZemraEngine.MonoBehaviour::StartCoroutine_Auto")(
                  stepper, stepper->YieldNull().Get()),
              nullptr);
    EXPECT_TRUE(
        log.ContainsText("Coroutine couldn't be started because the the game object 'Idle' is inactive!"));
    EXPECT_EQ(log.Count(), 3u);
    EXPECT_THAT(TakeCalls(), IsEmpty());

    // An enumerator without MoveNext is no coroutine.
    EXPECT_EQ(m_Behaviour->StartCoroutineByEnumerator(zrt::String::New("text"), nullptr), nullptr);
    EXPECT_TRUE(log.ContainsText("Coroutine couldn't be started!"));

    zrt::Object* transform = ScriptingObjectFromNative(m_Object->QueryTransform());
    zrt::Object* self = m_Behaviour->GetInstance();
    const auto startByName = Call<StartByName>("ZemraEngine.MonoBehaviour::StartCoroutine");
    const auto startAuto = Call<StartByEnumerator>("ZemraEngine.MonoBehaviour::StartCoroutine_Auto");
    const auto stopAuto = Call<StopByObject>("ZemraEngine.MonoBehaviour::StopCoroutineViaEnumerator_Auto");
    const auto stopCoroutine = Call<StopByObject>("ZemraEngine.MonoBehaviour::StopCoroutine_Auto");
    zrt::Object* enumerator = static_cast<GameImage::Stepper*>(self)->YieldNull().Get();
    EXPECT_EQ(Raised([&] { startByName(self, nullptr, nullptr); }), "NullReferenceException:(null)");
    EXPECT_EQ(Raised([&] { startAuto(self, nullptr); }), "NullReferenceException:(null)");
    EXPECT_EQ(Raised([&] { stopAuto(self, nullptr); }), "NullReferenceException:(null)");
    EXPECT_EQ(Raised([&] { stopCoroutine(self, nullptr); }), "NullReferenceException:(null)");
    EXPECT_EQ(Raised([&] { stopCoroutine(self, zrt::New<EngineImage::Coroutine>()); }),
              "NullReferenceException:(null)");
    EXPECT_EQ(Raised([&] { startAuto(transform, enumerator); }),
              "ArgumentException:Coroutines can only be started from a MonoBehaviour");
    EXPECT_EQ(Raised([&] { startByName(transform, zrt::String::New("YieldNull"), nullptr); }),
              "ArgumentException:Coroutines can only be started from a MonoBehaviour");
    EXPECT_EQ(Raised([&] { stopAuto(transform, enumerator); }),
              "ArgumentException:Coroutines can only be stopped on a MonoBehaviour");
}

TEST_F(CoroutineTest, AWaiterResumesWithinTheAwaitedsLastStepAndASecondWaiterEnds)
{
    zrt::Object* awaited = Start("YieldNull");
    ASSERT_NE(awaited, nullptr);
    ASSERT_NE(Start("Await", awaited), nullptr);
    LogCapture log;
    // The second waiter is not rescheduled: it ends at once.
    EXPECT_EQ(Start("Await", awaited), nullptr);
    EXPECT_TRUE(
        log.ContainsText("Another coroutine is already waiting for this coroutine!\nCurrently only one "
                         "coroutine can wait for another coroutine!"));
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_THAT(TakeCalls(), ElementsAre("Go.YieldNull:1", "Go.Await:1", "Go.Await:1"));

    RunFrame();
    EXPECT_THAT(TakeCalls(), ElementsAre("frame 2", "Go.FixedUpdate", "Go.Update", "Go.YieldNull:2",
                                         "Go.Await:2", "Go.LateUpdate", "Render"));
    EXPECT_EQ(m_Behaviour->GetActiveCoroutineCount(), 0);

    // A finished coroutine is no reason to wait.
    EXPECT_EQ(Start("Await", awaited), nullptr);
    EXPECT_THAT(TakeCalls(), ElementsAre("Go.Await:1", "Go.Await:2"));
}

TEST_F(CoroutineTest, AnOperationResumesItsOneWaiterOnCompletionAndOutlivesTheScriptsReference)
{
    int destroyed = 0;
    auto* operation = new TestOperation(&destroyed);
    zrt::Object* script = OperationObject(operation);
    ASSERT_NE(Start("Await", script), nullptr);
    EXPECT_EQ(operation->GetRefCount(), 2);
    EXPECT_TRUE(operation->HasCoroutineCallback());

    LogCapture log;
    // The second yielder is refused and goes on in the next frame.
    ASSERT_NE(Start("Await", script), nullptr);
    EXPECT_TRUE(log.Contains(LogModeError,
                             "This asynchronous operation is already being yielded from another "
                             "coroutine. An asynchronous operation can only be yielded once."));
    RunFrame();
    EXPECT_THAT(TakeCalls(), ElementsAre("Go.Await:1", "Go.Await:1", "frame 2", "Go.FixedUpdate", "Go.Update",
                                         "Go.Await:2", "Go.LateUpdate", "Render"));

    // The script object lets go first: the wait keeps the operation alive.
    operation->Release();
    EXPECT_EQ(destroyed, 0);
    operation->done = true;
    operation->Retain(); // the completing code's own reference
    operation->InvokeCompletionCallback();
    EXPECT_THAT(TakeCalls(), ElementsAre("Go.Await:2"));
    operation->InvokeCompletionCallback();
    EXPECT_THAT(TakeCalls(), IsEmpty());
    EXPECT_EQ(destroyed, 0);
    operation->Release();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(m_Behaviour->GetActiveCoroutineCount(), 0);

    // An operation that is done already resumes like null.
    auto* done = new TestOperation(&destroyed);
    done->done = true;
    ASSERT_NE(Start("Await", OperationObject(done)), nullptr);
    RunFrame();
    EXPECT_THAT(TakeCalls(), ElementsAre("Go.Await:1", "frame 3", "Go.FixedUpdate", "Go.Update", "Go.Await:2",
                                         "Go.LateUpdate", "Render"));
    EXPECT_FALSE(done->HasCoroutineCallback());
    done->Release();
    EXPECT_EQ(destroyed, 2);
}

TEST_F(CoroutineTest, EachOperationAWaitEndsGivesUpItsReferenceWhenTheCoroutineGoesOn)
{
    int destroyed = 0;
    auto* first = new TestOperation(&destroyed);
    auto* second = new TestOperation(&destroyed);
    auto* stepper = static_cast<GameImage::Stepper*>(m_Behaviour->GetInstance());
    zrt::Object* enumerator = stepper->AwaitBoth(OperationObject(first), OperationObject(second)).Get();
    m_Managed.emplace_back(
        Call<StartByEnumerator>("ZemraEngine.MonoBehaviour::StartCoroutine_Auto")(stepper, enumerator));
    first->done = true;
    first->InvokeCompletionCallback();
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(second->GetRefCount(), 2);
    first->Release();
    EXPECT_EQ(destroyed, 1);
    second->done = true;
    second->InvokeCompletionCallback();
    second->Release();
    EXPECT_EQ(destroyed, 2);
    EXPECT_THAT(TakeCalls(), ElementsAre("Go.AwaitBoth:1", "Go.AwaitBoth:2", "Go.AwaitBoth:3"));
}

TEST_F(CoroutineTest, StoppingAWaitForAnOperationCleansItsRegistration)
{
    int destroyed = 0;
    auto* operation = new TestOperation(&destroyed);
    ASSERT_NE(Start("Await", OperationObject(operation)), nullptr);
    Call<StopByName>("ZemraEngine.MonoBehaviour::StopCoroutine")(m_Behaviour->GetInstance(),
                                                                 zrt::String::New("Await"));
    EXPECT_FALSE(operation->HasCoroutineCallback());
    EXPECT_EQ(operation->GetRefCount(), 1);
    EXPECT_EQ(m_Behaviour->GetActiveCoroutineCount(), 0);
    operation->done = true;
    operation->InvokeCompletionCallback();
    EXPECT_THAT(TakeCalls(), ElementsAre("Go.Await:1"));
    operation->Release();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(CoroutineTest, StoppingByNameEndsEveryDelayedOneByEnumeratorAndByObjectOnlyThatOne)
{
    zrt::Object* self = m_Behaviour->GetInstance();
    Start("Forever");
    Start("Forever");
    zrt::Object* third = Start("YieldNull");
    auto* stepper = static_cast<GameImage::Stepper*>(self);
    zrt::Object* enumerator = stepper->Forever().Get();
    m_Managed.emplace_back(
        Call<StartByEnumerator>("ZemraEngine.MonoBehaviour::StartCoroutine_Auto")(self, enumerator));
    EXPECT_EQ(m_Behaviour->GetActiveCoroutineCount(), 4);
    TakeCalls();

    Call<StopByName>("ZemraEngine.MonoBehaviour::StopCoroutine")(self, zrt::String::New("Forever"));
    // The one started from an enumerator has no method name and keeps running.
    EXPECT_EQ(m_Behaviour->GetActiveCoroutineCount(), 2);
    Call<StopByObject>("ZemraEngine.MonoBehaviour::StopCoroutine_Auto")(self, third);
    EXPECT_EQ(m_Behaviour->GetActiveCoroutineCount(), 1);
    RunFrame();
    EXPECT_THAT(TakeCalls(), ElementsAre("frame 2", "Go.FixedUpdate", "Go.Update", "Go.Forever:2",
                                         "Go.LateUpdate", "Render"));
    Call<StopByObject>("ZemraEngine.MonoBehaviour::StopCoroutineViaEnumerator_Auto")(self, enumerator);
    EXPECT_EQ(m_Behaviour->GetActiveCoroutineCount(), 0);
    RunFrame();
    EXPECT_THAT(TakeCalls(),
                ElementsAre("frame 3", "Go.FixedUpdate", "Go.Update", "Go.LateUpdate", "Render"));
}

TEST_F(CoroutineTest, StoppingByNameStopsOnlyTheFirstOfThoseWaitingForACoroutine)
{
    zrt::Object* first = Start("YieldNull");
    zrt::Object* second = Start("YieldFixed");
    Start("Await", first);
    Start("Await", second);
    TakeCalls();
    Call<StopByName>("ZemraEngine.MonoBehaviour::StopCoroutine")(m_Behaviour->GetInstance(),
                                                                 zrt::String::New("Await"));
    EXPECT_EQ(m_Behaviour->GetActiveCoroutineCount(), 3);
    RunFrame();
    EXPECT_THAT(TakeCalls(), ElementsAre("frame 2", "Go.FixedUpdate", "Go.YieldFixed:2", "Go.Await:2",
                                         "Go.Update", "Go.YieldNull:2", "Go.LateUpdate", "Render"));
}

TEST_F(CoroutineTest, DeactivatingTheGameObjectStopsCoroutinesAndDisablingTheBehaviourDoesNot)
{
    Start("Forever");
    m_Behaviour->SetEnabled(false);
    RunFrame();
    EXPECT_THAT(TakeCalls(),
                ElementsAre("Go.Forever:1", "Go.OnDisable", "frame 2", "Go.Forever:2", "Render"));
    m_Object->SetActive(false);
    EXPECT_EQ(m_Behaviour->GetActiveCoroutineCount(), 0);
    RunFrame();
    EXPECT_THAT(TakeCalls(), ElementsAre("frame 3", "Render"));

    // Destroying the behaviour ends its coroutines too.
    m_Object->SetActive(true);
    m_Behaviour->SetEnabled(true);
    Start("Forever");
    Zemra::DestroyObjectHighLevel(m_Behaviour);
    m_Behaviour = nullptr;
    TakeCalls();
    RunFrame();
    EXPECT_THAT(TakeCalls(), ElementsAre("frame 4", "Render"));
}

TEST_F(CoroutineTest, AnExceptionInAStepIsLoggedWithTheBehaviourAndEndsTheCoroutine)
{
    ASSERT_NE(Start("Raise"), nullptr);
    LogCapture log;
    RunFrame();
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.ContainsText("broken step"));
    EXPECT_EQ(log.Entries()[0].instanceId, m_Behaviour->GetInstanceID());
    EXPECT_EQ(m_Behaviour->GetActiveCoroutineCount(), 0);
}

TEST_F(CoroutineTest, AResumptionForAnotherBehaviourIsAContinueFailure)
{
    Zemra::GameObject* other = MakeGameObject("Other");
    MonoBehaviour* otherBehaviour = AddScript(other, "Stepper");
    zrt::Object* routine = Start("Forever", nullptr, otherBehaviour);
    ASSERT_NE(routine, nullptr);
    // Stopped through this behaviour: removed from its owner's list, its delayed call stays.
    Call<StopByObject>("ZemraEngine.MonoBehaviour::StopCoroutine_Auto")(m_Behaviour->GetInstance(), routine);
    EXPECT_EQ(otherBehaviour->GetActiveCoroutineCount(), 0);
    LogCapture log;
    RunFrame();
    EXPECT_TRUE(log.Contains(LogModeError, "Coroutine continue failure"));
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(CoroutineTest, ARunEndingWithSuspendedCoroutinesLeavesNoRecordAndTheNextRunStartsWithNone)
{
    const auto release = [](zrt::Object* managed)
    { Call<void(zrt::Object*)>("ZemraEngine.Coroutine::ReleaseCoroutine")(managed); };
    for (const bool objectsOutliveScripting : {false, true})
    {
        SCOPED_TRACE(objectsOutliveScripting ? "objects go after the scripting clean-up"
                                             : "objects go first");
        TearDown();
        m_ObjectsOutliveScripting = objectsOutliveScripting;
        SetUp();
        // Script Coroutine objects still alive when the run ends (never finalized in it).
        std::vector<zrt::Handle<zrt::Object>> kept;
        const auto start = [&kept](const char* name, zrt::Object* value, MonoBehaviour* behaviour)
        {
            zrt::Object* managed = Call<StartByName>("ZemraEngine.MonoBehaviour::StartCoroutine")(
                behaviour->GetInstance(), zrt::String::New(name), value);
            EXPECT_NE(managed, nullptr) << name;
            kept.emplace_back(managed);
            return managed;
        };
        start("YieldNull", nullptr, m_Behaviour);
        start("YieldSeconds", zrt::Box(5.0f), m_Behaviour);
        // One waiting for another.
        start("Await", start("Forever", nullptr, m_Behaviour), m_Behaviour);
        MonoBehaviour* doomed = AddScript(MakeGameObject("Doomed"), "Stepper");
        start("Forever", nullptr, doomed);
        Zemra::DestroyObjectHighLevel(doomed);
        EXPECT_EQ(Coroutine::GetLiveCount(), 5);
        TakeCalls();

        TearDown();
        for (const zrt::Handle<zrt::Object>& managed : kept)
            EXPECT_EQ(GetCoroutineFromScripting(managed.Get()), nullptr);

        SetUp();
        EXPECT_EQ(Coroutine::GetLiveCount(), 0);
        // The last run's script objects, finalized now, free nothing of this run.
        ASSERT_NE(Start("YieldNull"), nullptr);
        for (const zrt::Handle<zrt::Object>& managed : kept)
            release(managed.Get());
        EXPECT_EQ(Coroutine::GetLiveCount(), 1);
        RunFrame();
        EXPECT_THAT(TakeCalls(), ::testing::Contains("Go.YieldNull:2"));
    }
}

// The operation's own rules, with a plain callback.
int s_Calls = 0;
int s_Cleanups = 0;
void CountCall(Object*, void*)
{
    ++s_Calls;
}
void CountCleanup(void*)
{
    ++s_Cleanups;
}

TEST_F(CoroutineTest, AnOperationWhoseWaiterIsGoneRunsOnlyTheCleanupAndAbandoningRunsItToo)
{
    int destroyed = 0;
    auto* operation = new TestOperation(&destroyed);
    Zemra::GameObject* waiter = MakeGameObject("Waiter");
    s_Calls = s_Cleanups = 0;
    operation->SetCoroutineCallback(&CountCall, waiter, &destroyed, &CountCleanup);
    Zemra::DestroyObjectHighLevel(waiter);
    operation->InvokeCompletionCallback();
    EXPECT_EQ(s_Calls, 0);
    EXPECT_EQ(s_Cleanups, 1);

    operation->SetCoroutineCallback(&CountCall, m_Object, &destroyed, &CountCleanup);
    operation->CleanCoroutineCallback();
    EXPECT_FALSE(operation->HasCoroutineCallback());
    operation->InvokeCompletionCallback();
    EXPECT_EQ(s_Calls, 0);
    EXPECT_EQ(s_Cleanups, 2);
    operation->Release();
    EXPECT_EQ(destroyed, 1);
}
} // namespace

namespace
{
TEST_F(CoroutineTest, WaitForSecondsCountsGameTimeSoAPausedGameNeverResumesIt)
{
    ASSERT_NE(Start("YieldSeconds", zrt::Box(0.03f)), nullptr);
    m_Time->SetTimeScale(0.0f);
    for (int i = 0; i < 5; ++i)
        RunFrame();
    EXPECT_THAT(TakeCalls(), ::testing::Not(::testing::Contains("Go.YieldSeconds:2")));
    EXPECT_EQ(m_Behaviour->GetActiveCoroutineCount(), 1);
    m_Time->SetTimeScale(1.0f);
    for (int i = 0; i < 3; ++i)
        RunFrame();
    EXPECT_THAT(TakeCalls(), ::testing::Contains("Go.YieldSeconds:2"));
    EXPECT_EQ(m_Behaviour->GetActiveCoroutineCount(), 0);
}

// A step that destroys or deactivates its own behaviour, or stops its coroutines, in its first
// step or in one the delayed calls resumed, ends itself without a resumption left behind for a
// record that is gone; stopping it by name leaves the behaviour's other coroutine running.
TEST_F(CoroutineTest, AStepThatEndsItsOwnBehavioursCoroutinesIsNeverResumed)
{
    enum class End
    {
        Destroy,
        Deactivate,
        StopAll,
        StopByName
    };
    for (const End end : {End::Destroy, End::Deactivate, End::StopAll, End::StopByName})
    {
        for (const int endingStep : {1, 2})
        {
            SCOPED_TRACE(std::to_string(static_cast<int>(end)) + " in step " + std::to_string(endingStep));
            TearDown();
            SetUp();
            int steps = 0;
            GameImage::ScriptHook() = [this, end, endingStep, &steps](Object*, const std::string& called)
            {
                if (called != "Forever" || ++steps != endingStep)
                    return;
                if (end == End::Destroy)
                {
                    MonoBehaviour* doomed = m_Behaviour;
                    m_Behaviour = nullptr;
                    Zemra::DestroyObjectHighLevel(doomed);
                }
                else if (end == End::Deactivate)
                    m_Object->SetActive(false);
                else if (end == End::StopAll)
                    m_Behaviour->StopAllCoroutines();
                else
                    m_Behaviour->StopCoroutineByName("Forever");
            };
            // The other coroutine waits when Forever ends in its first step; when Forever ends in
            // a resumed step, the other is due in the same pass, after it.
            if (endingStep == 1)
                Start("YieldNull");
            Start("Forever");
            if (endingStep == 2)
                Start("YieldNull");
            for (int i = 0; i < 3; ++i)
                RunFrame();
            GameImage::ScriptHook() = nullptr;
            const std::vector<std::string> calls = TakeCalls();
            EXPECT_EQ(std::count(calls.begin(), calls.end(), "Go.Forever:" + std::to_string(endingStep)), 1);
            EXPECT_THAT(calls,
                        ::testing::Not(::testing::Contains("Go.Forever:" + std::to_string(endingStep + 1))));
            EXPECT_EQ(std::count(calls.begin(), calls.end(), "Go.YieldNull:2"),
                      end == End::StopByName ? 1 : 0);
            if (m_Behaviour)
                EXPECT_EQ(m_Behaviour->GetActiveCoroutineCount(), 0);
        }
    }
}
} // namespace

namespace
{
// Script code can make a coroutine wait for itself, or two wait for each other: none of them
// ever resumes, and stopping them, destroying their behaviour or ending the run frees every record.
TEST_F(CoroutineTest, CoroutinesWaitingForThemselvesOrEachOtherStayStillAndGoWithTheirBehaviour)
{
    using StartByEnumerator = zrt::Object*(zrt::Object*, zrt::Object*);
    enum class End
    {
        Run,
        Destroy,
        StopAll
    };
    for (const End end : {End::Run, End::Destroy, End::StopAll})
    {
        SCOPED_TRACE(static_cast<int>(end));
        TearDown();
        SetUp();
        auto* stepper = static_cast<GameImage::Stepper*>(m_Behaviour->GetInstance());
        // Script Coroutine objects whose record is set once the coroutines exist.
        zrt::Handle<EngineImage::Coroutine> awaited[3];
        zrt::Object* started[3];
        for (int i = 0; i < 3; ++i)
            awaited[i].Reset(zrt::New<EngineImage::Coroutine>());
        // 0 waits for 1, 1 for 0, 2 for itself; each first yields null.
        const int waitsFor[3] = {1, 0, 2};
        for (int i = 0; i < 3; ++i)
        {
            started[i] = Call<StartByEnumerator>("ZemraEngine.MonoBehaviour::StartCoroutine_Auto")(
                stepper, stepper->AwaitBoth(nullptr, awaited[waitsFor[i]].Get()).Get());
            ASSERT_NE(started[i], nullptr);
            m_Managed.emplace_back(started[i]);
        }
        for (int i = 0; i < 3; ++i)
            awaited[i]->m_Ptr = GetCoroutineFromScripting(started[i]);
        RunFrame();
        // Nothing else may release the records through these.
        for (int i = 0; i < 3; ++i)
            awaited[i]->m_Ptr = nullptr;
        RunFrame();
        EXPECT_THAT(TakeCalls(), ::testing::Not(::testing::Contains("Go.AwaitBoth:3")));
        EXPECT_EQ(m_Behaviour->GetActiveCoroutineCount(), 3);
        if (end == End::Destroy)
        {
            Zemra::DestroyObjectHighLevel(m_Behaviour);
            m_Behaviour = nullptr;
        }
        else if (end == End::StopAll)
        {
            m_Behaviour->StopAllCoroutines();
            EXPECT_EQ(m_Behaviour->GetActiveCoroutineCount(), 0);
        }
        RunFrame();
        // The fixture's tear-down finds no record left.
    }
}
} // namespace
