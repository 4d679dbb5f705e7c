// A game behaviour written against the engine API in the real player loop: the player starts
// from a data folder, the behaviour is added through the API, and its Awake, Start, Update, a
// coroutine (by enumerator and by name), delayed calls and a destruction run frame by frame.

#include "scripting-api/ZemraEngine/EngineApi.h"
#include "scripting-api/ZemraEngine/GameCenterPlatform.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "scripting-api/ZemraEngine/Tests/ScriptedPlayerTest.h"
#include "testing/LogCapture.h"
#include "testing/scripting-api/ScriptingApiFixture.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/iPhone/ApplicationEvents.h"
#include "Runtime/iPhone/ScriptDeviceCallbacks.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"
#include "testing/player/PlayerFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <limits>

using ::testing::ElementsAre;
using namespace ZemraEngine;

namespace
{
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// A script object whose finalizer counts (a wrapper giving its native record back stands so).
class Dropped : public zrt::Object
{
    ZRT_CLASS(Dropped, zrt::Object)
public:
    static int32_t s_Finalized;
    int32_t payload = 0;
    void Finalize() override { ++s_Finalized; }
};
int32_t Dropped::s_Finalized = 0;

// Made in a frame of its own, so no stale copy of a pointer stays on the test's stack.
__attribute__((noinline)) void DropObjects(int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        zrt::New<Dropped>()->payload = i;
}

// The behaviour under test.
class Hero : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(Hero, MonoBehaviour)
public:
    int32_t m_Updates = 0;
    ZemraEngine::Coroutine* m_Sprint = nullptr;
    zrt::Object* m_Jog = nullptr;

    void Awake() { Calls().push_back("Awake"); }
    void Start()
    {
        Calls().push_back("Start");
        StartCoroutine(Walk());
        StartCoroutine("Stroll");
        Invoke("Greet", 0.0f);
        InvokeRepeating("Tick", 0.0f, 0.1f);
        Invoke("Late", 0.1f);
        m_Sprint = StartCoroutine(Run(zrt::String::New("sprint")));
        zrt::Enumerator jog = Run(zrt::String::New("jog"));
        m_Jog = jog.Get();
        StartCoroutine(jog);
    }
    void Update()
    {
        ++m_Updates;
        Calls().push_back("Update " + std::to_string(m_Updates));
        if (m_Updates == 1)
        {
            StopCoroutine(m_Sprint);
            StopCoroutine(m_Jog);
            CancelInvoke();
            InvokeRepeating("Tick", 0.0f, 0.1f);
        }
        if (m_Updates == 3)
        {
            StopCoroutine("Stroll");
            CancelInvoke("Tick");
        }
    }
    void Greet() { Calls().push_back("Greet"); }
    void Tick() { Calls().push_back("Tick"); }
    void Late() { Calls().push_back("Late"); }
    zrt::Enumerator Run(zrt::String* name)
    {
        for (int32_t step = 1;; ++step)
        {
            Calls().push_back(zrt::String::ToUTF8(name) + " " + std::to_string(step));
            co_yield nullptr;
        }
    }
    zrt::Enumerator Walk()
    {
        Calls().push_back("walk 1");
        co_yield zrt::New<WaitForSeconds>(0.15f);
        Calls().push_back("walk 2");
        co_yield nullptr;
        Calls().push_back("walk 3");
    }
    zrt::Enumerator Stroll()
    {
        for (int32_t step = 1;; ++step)
        {
            Calls().push_back("stroll " + std::to_string(step));
            co_yield nullptr;
        }
    }
    void OnDestroy() { Calls().push_back("OnDestroy"); }
};
} // namespace

namespace
{
// Starts two coroutines and stops them all in its third Update.
class Quitter : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(Quitter, MonoBehaviour)
public:
    int32_t m_Updates = 0;
    void Start()
    {
        StartCoroutine(Count(zrt::String::New("a")));
        StartCoroutine("Pace");
    }
    void Update()
    {
        if (++m_Updates == 3)
            StopAllCoroutines();
    }
    zrt::Enumerator Count(zrt::String* name)
    {
        for (int32_t step = 1;; ++step)
        {
            Calls().push_back(zrt::String::ToUTF8(name) + " " + std::to_string(step));
            co_yield nullptr;
        }
    }
    zrt::Enumerator Pace()
    {
        for (int32_t step = 1;; ++step)
        {
            Calls().push_back("pace " + std::to_string(step));
            co_yield nullptr;
        }
    }
};
} // namespace

// Starts short coroutines and keeps none of the Coroutine objects it is given.
class Sprinter : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(Sprinter, MonoBehaviour)
public:
    static constexpr int32_t kCoroutines = 50;
    void Start()
    {
        for (int32_t i = 0; i < kCoroutines; ++i)
            StartCoroutine(Dash());
    }
    zrt::Enumerator Dash() { co_yield nullptr; }
};

// Schedules with a delay that is not a number first (a careless script's 0 / 0), then what a
// game schedules every frame: an Invoke, a coroutine's wait and a delayed destruction.
class Careless : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(Careless, MonoBehaviour)
public:
    static constexpr int32_t kSoon = 8;
    GameObject* m_Doomed = nullptr;
    void Start()
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        Invoke("Ring", nan);
        ZemraEngine::Object::Destroy(m_Doomed, nan);
        StartCoroutine(Nap(nan));
        // Enough of them that the queue's order is rebuilt around the first.
        for (int32_t i = 1; i <= kSoon; ++i)
            Invoke("Soon", 0.02f * float(i));
        StartCoroutine(Nap(0.1f));
    }
    void Ring() { Calls().push_back("ring"); }
    void Soon() { Calls().push_back("soon"); }
    zrt::Enumerator Nap(float seconds)
    {
        co_yield zrt::New<WaitForSeconds>(seconds);
        Calls().push_back(std::isnan(seconds) ? "woke from nan" : "woke");
    }
};

ZRT_BEGIN_CLASS(Careless, zrt::kGameAssemblyName, "")
    ZRT_METHOD(Start);
    ZRT_METHOD(Ring);
    ZRT_METHOD(Soon);
    ZRT_METHOD(Nap);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(Sprinter, zrt::kGameAssemblyName, "")
    ZRT_METHOD(Start);
    ZRT_METHOD(Dash);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(Quitter, zrt::kGameAssemblyName, "")
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
    ZRT_METHOD(Count);
    ZRT_METHOD(Pace);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(Dropped, zrt::kGameAssemblyName, "")
    ZRT_FIELD(payload);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(Hero, zrt::kGameAssemblyName, "")
    ZRT_METHOD(Awake);
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
    ZRT_METHOD(Greet);
    ZRT_METHOD(Tick);
    ZRT_METHOD(Late);
    ZRT_METHOD(Run);
    ZRT_METHOD(Walk);
    ZRT_METHOD(Stroll);
    ZRT_METHOD(OnDestroy);
ZRT_END_CLASS()

namespace
{
// What a table game schedules: calls with equal delays, coroutines started twice under one name
// and one by its enumerator, and routines stopped while calls are still pending.
class Dealer : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(Dealer, MonoBehaviour)
public:
    int32_t m_Updates = 0;
    void Start()
    {
        Invoke("First", 0.05f);
        Invoke("Second", 0.05f);
        Invoke("Third", 0.05f);
        StartCoroutine("Deal", zrt::String::New("a"));
        StartCoroutine("Deal", zrt::String::New("b"));
        StartCoroutine(Shuffle());
        StopAllCoroutines();
        StartCoroutine("Deal", zrt::String::New("c"));
        StartCoroutine("Deal", zrt::String::New("d"));
        StartCoroutine(Shuffle());
    }
    void Update()
    {
        if (++m_Updates == 3)
            StopCoroutine("Deal");
    }
    void First() { Calls().push_back("first"); }
    void Second() { Calls().push_back("second"); }
    void Third() { Calls().push_back("third"); }
    zrt::Enumerator Deal(zrt::String* hand)
    {
        for (;;)
        {
            Calls().push_back("deal " + zrt::String::ToUTF8(hand));
            co_yield nullptr;
        }
    }
    zrt::Enumerator Shuffle()
    {
        for (;;)
        {
            Calls().push_back("shuffle");
            co_yield nullptr;
        }
    }
};
} // namespace

ZRT_BEGIN_CLASS(Dealer, zrt::kGameAssemblyName, "")
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
    ZRT_METHOD(First);
    ZRT_METHOD(Second);
    ZRT_METHOD(Third);
    ZRT_METHOD(Deal);
    ZRT_METHOD(Shuffle);
ZRT_END_CLASS()

namespace
{
class PlayerLoopScriptTest : public ScriptedPlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        Calls().clear();
        m_Scripting = true;
        zrt::RegisterClasses<Hero, Quitter, Dropped, Sprinter, Careless, Dealer>();
    }
    void TearDown() override
    {
        (void)PlayerShutdown();
        PlayerTest::TearDown();
    }
    // The player started from a folder with the preloaded managers and an empty first scene,
    // with the scripting manager for the engine API's and the game's images.
    void StartPlayer()
    {
        BeginWriting();
        ASSERT_TRUE(WriteFile("mainData", Managers({"Assets/Main.scene"})));
        EndWriting();
        StartScriptedPlayer();
    }
};

TEST_F(PlayerLoopScriptTest, AGameBehaviourRunsItsEventsCoroutinesAndDelayedCallsInThePlayerLoop)
{
    StartPlayer();
    GameObject* go = GameObject::New("Hero");
    Hero* hero = go->AddComponent<Hero>();
    ASSERT_NE(hero, nullptr) << PlayerTesting::Console();
    // Awake at once; Start waits for the first frame.
    EXPECT_THAT(Calls(), ElementsAre("Awake"));

    Calls().clear();
    Frame();
    const std::vector<std::string> first = Calls();
    ASSERT_GE(first.size(), 5u);
    // Start runs first and the coroutines run to their first yield inside it.
    EXPECT_THAT(std::vector<std::string>(first.begin(), first.begin() + 3),
                ElementsAre("Start", "walk 1", "stroll 1"));
    EXPECT_NE(std::find(first.begin(), first.end(), "Update 1"), first.end());

    for (int frame = 0; frame < 5; ++frame)
        Frame();
    const std::vector<std::string>& calls = Calls();
    SCOPED_TRACE(::testing::PrintToString(calls));
    auto count = [&](const std::string& what) { return std::count(calls.begin(), calls.end(), what); };
    EXPECT_EQ(count("Greet"), 1);
    EXPECT_EQ(count("walk 2"), 1);
    EXPECT_EQ(count("walk 3"), 1);
    // The Stroll coroutine and the Tick repetition were stopped in the third Update.
    const auto third = std::find(calls.begin(), calls.end(), "Update 3");
    ASSERT_NE(third, calls.end());
    EXPECT_EQ(std::count_if(third, calls.end(),
                            [](const std::string& call)
                            { return call.rfind("stroll", 0) == 0 || call == "Tick"; }),
              0);
    EXPECT_GE(count("stroll 2"), 1);
    EXPECT_GE(count("Tick"), 1);
    // Stopped by their Coroutine and by their enumerator in the first Update; CancelInvoke()
    // dropped every pending call (Tick was started again after it).
    EXPECT_EQ(count("sprint 1"), 1);
    EXPECT_EQ(count("jog 1"), 1);
    EXPECT_EQ(count("sprint 2") + count("jog 2"), 0);
    EXPECT_EQ(count("Late"), 0);
    // The wait of 0.15 s ends three frames of 0.05 s after it started.
    const auto walk2 = std::find(calls.begin(), calls.end(), "walk 2");
    EXPECT_GT(walk2, std::find(calls.begin(), calls.end(), "Update 3"));
    EXPECT_EQ(hero->m_Updates, 6);

    // Destroyed after this frame's Update pass: no Update afterwards, and the wrapper is null.
    Calls().clear();
    ZemraEngine::Object::Destroy(go);
    Frame();
    Frame();
    EXPECT_THAT(Calls(), ElementsAre("OnDestroy"));
    EXPECT_FALSE(ZemraEngine::Object::Alive(hero));
    EXPECT_TRUE(ZemraEngine::Object::Equals(go, nullptr));
}

TEST_F(PlayerLoopScriptTest, ObjectsNobodyHoldsAreFinalizedByTheFrameAfterACollection)
{
    StartPlayer();
    constexpr int32_t kObjects = 200;
    const int32_t before = Dropped::s_Finalized;
    DropObjects(kObjects);
    zrt::Collect();
    // Nothing runs finalizers outside the frame.
    EXPECT_EQ(Dropped::s_Finalized, before);
    Frame();
    // The collector is conservative: a stray word may keep one or two alive.
    EXPECT_GE(Dropped::s_Finalized - before, kObjects - 5);
    EXPECT_FALSE(zrt::HasPendingFinalizers());
}

// A finished coroutine's native record lasts while script code may still hold its Coroutine
// object, and goes when the collector finalizes that object.
TEST_F(PlayerLoopScriptTest, AFinishedCoroutineIsFreedWhenItsCoroutineObjectIsFinalized)
{
    StartPlayer();
    const int32_t before = ::Coroutine::GetLiveCount();
    GameObject* go = GameObject::New("Sprinter");
    ASSERT_NE(go->AddComponent<Sprinter>(), nullptr) << PlayerTesting::Console();
    // Every coroutine has ended by the third frame; a collection may already have come.
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    zrt::Collect();
    Frame();
    // The collector is conservative: a stray word may keep one or two alive.
    EXPECT_LE(::Coroutine::GetLiveCount() - before, 5);
    ZemraEngine::Object::DestroyImmediate(go);
}

TEST_F(PlayerLoopScriptTest, StopAllCoroutinesEndsEveryCoroutineOfTheBehaviour)
{
    StartPlayer();
    GameObject* go = GameObject::New("Quitter");
    Quitter* quitter = go->AddComponent<Quitter>();
    ASSERT_NE(quitter, nullptr) << PlayerTesting::Console();
    for (int frame = 0; frame < 5; ++frame)
        Frame();
    // Both ran in Start (step 1) and resumed after the second Update (step 2); the third
    // Update stopped them before they resumed again.
    EXPECT_THAT(Calls(), ElementsAre("a 1", "pace 1", "a 2", "pace 2"));
    EXPECT_EQ(quitter->m_Updates, 5);
    ZemraEngine::Object::DestroyImmediate(go);
}

// The device layer's answers reach the engine API in the player: Game Center answers a
// sign-in at once (no service here) and a queued answer at the end of a frame; a rebuilt display
// list reaches the handlers in the next frame.
TEST_F(PlayerLoopScriptTest, DeviceAnswersReachTheEngineApiInThePlayer)
{
    StartPlayer();
    // The fixture's player leaves the scripting step out (scripting runs already); this is
    // what that step installs.
    InstallScriptDeviceCallbacks();
    static std::vector<std::string> s_Heard;
    s_Heard.clear();
    using SocialPlatforms::GameCenter::GameCenterPlatform;
    GameCenterPlatform::Authenticate([](bool success)
                                     { s_Heard.push_back(success ? "signed in" : "not signed in"); });
    EXPECT_EQ(s_Heard, std::vector<std::string>{"not signed in"});
    GameCenterPlatform::LoadUsers(nullptr, [](zrt::Array<SocialPlatforms::GameCenter::GcUserProfileData>*)
                                  { s_Heard.push_back("users"); });
    EXPECT_EQ(s_Heard.size(), 1u);

    Display::DisplaysUpdatedDelegate handler = [] { s_Heard.push_back("displays"); };
    Display::add_onDisplaysUpdated(handler);
    SetDisplaysUpdatedEvent();
    Frame();
    Display::remove_onDisplaysUpdated(handler);
    RemoveScriptDeviceCallbacks();
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"not signed in", "displays", "users"}));
}
// A delay that is not a number holds up nothing scheduled after it.
TEST_F(PlayerLoopScriptTest, ADelayThatIsNotANumberHoldsUpNoLaterDelayedCall)
{
    StartPlayer();
    GameObject* doomed = GameObject::New("Doomed");
    GameObject* go = GameObject::New("Careless");
    Careless* careless = go->AddComponent<Careless>();
    ASSERT_NE(careless, nullptr) << PlayerTesting::Console();
    careless->m_Doomed = doomed;
    LogCapture log;
    for (int frame = 0; frame < 8; ++frame)
        Frame();
    // Each of the three is made without delay, and said so.
    EXPECT_EQ(log.Count(), 3u);
    EXPECT_TRUE(log.Contains(LogModeError, "delay of a delayed call is not a number"));
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "ring"), 1);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "woke from nan"), 1);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "soon"), Careless::kSoon)
        << PlayerTesting::Console();
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "woke"), 1);
    EXPECT_FALSE(ZemraEngine::Object::Alive(doomed));
    ZemraEngine::Object::DestroyImmediate(go);
}

} // namespace

// Calls with equal delays run in the order asked and survive the routines being stopped; a name
// stops every routine started under it; hiding the object ends its routines for good; a
// destruction with a delay waits for it.
TEST_F(PlayerLoopScriptTest, DelayedCallsRoutinesAndDelayedDestructionFollowTheGamesSchedule)
{
    StartPlayer();
    GameObject* go = GameObject::New("Dealer");
    Dealer* dealer = go->AddComponent<Dealer>();
    ASSERT_NE(dealer, nullptr) << PlayerTesting::Console();
    GameObject* doomed = GameObject::New("Doomed");
    ZemraEngine::Object::Destroy(doomed, 0.2f);
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    EXPECT_TRUE(ZemraEngine::Object::Alive(doomed)) << "0.15 s of a delay of 0.2 s";
    {
        const std::vector<std::string>& calls = Calls();
        SCOPED_TRACE(::testing::PrintToString(calls));
        auto count = [&](const std::string& what) { return std::count(calls.begin(), calls.end(), what); };
        EXPECT_EQ(count("deal a") + count("deal b"), 2) << "each ran to its first yield only";
        // Start's step and one resumption, then stopped in the third Update.
        EXPECT_EQ(count("deal c"), 2);
        EXPECT_EQ(count("deal d"), 2);
        const std::vector<std::string> invoked = {"first", "second", "third"};
        std::vector<std::string> seen;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(seen),
                     [&](const std::string& call)
                     { return std::find(invoked.begin(), invoked.end(), call) != invoked.end(); });
        EXPECT_EQ(seen, invoked) << PlayerTesting::Console();
    }
    for (int frame = 0; frame < 2; ++frame)
        Frame();
    EXPECT_FALSE(ZemraEngine::Object::Alive(doomed)) << "0.25 s of a delay of 0.2 s";

    go->SetActive(false);
    Calls().clear();
    Frame();
    go->SetActive(true);
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "shuffle"), 0)
        << "a hidden object's routines do not come back";

    // A repeating call goes with its behaviour.
    dealer->InvokeRepeating("First", 0.0f, 0.05f);
    Frame();
    ZemraEngine::Object::Destroy(go);
    Frame();
    Calls().clear();
    LogCapture log;
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    EXPECT_THAT(Calls(), ElementsAre());
    EXPECT_EQ(log.Count(), 0u);
}
