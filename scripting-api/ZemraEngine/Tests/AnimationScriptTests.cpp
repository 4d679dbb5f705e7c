// Animation through the engine API in the real player loop: clips built from curves played on
// an Animation component over a hierarchy, their events reaching script functions, and the
// scripting errors of the animation classes.

#include "scripting-api/ZemraEngine/Animation.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/EngineApi.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include "Runtime/Animation/Animator/AnimatorInternalCalls.h"
#include "Runtime/Animation/Clips/Animation.h"
#include "Runtime/Animation/Clips/AnimationClipsStartup.h"
#include "Runtime/Animation/Clips/AnimationInternalCalls.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "testing/LogCapture.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"
#include "testing/script-player/ScriptPlayerFixture.h"
#include "testing/scripting-api/ScriptingApiFixture.h"

#include <gmock/gmock.h>

#include <functional>

using namespace ZemraEngine;

namespace
{
// The engine API's, not the engine's own curve types.
using ZemraEngine::AnimationCurve;
using ZemraEngine::AnimationEvent;
using ZemraEngine::Keyframe;

std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

// Script fields a clip drives.
class Mover : public MonoBehaviour
{
    ZRT_CLASS(Mover, MonoBehaviour)
public:
    void Update() { ++updates; }

    float m_Speed = 0.0f;
    bool m_Flag = false;
    int32_t updates = 0;
};

// Event functions of every signature the events can call, and one they cannot.
class Listener : public MonoBehaviour
{
    ZRT_CLASS(Listener, MonoBehaviour)
public:
    void OnFloat(float value) { Heard().push_back("float " + std::to_string(value)); }
    void OnInt(int32_t value) { Heard().push_back("int " + std::to_string(value)); }
    void OnText(zrt::String* value) { Heard().push_back("text " + zrt::String::ToUTF8(value)); }
    void OnEvent(AnimationEvent* event)
    {
        Heard().push_back("event " + event->animationState()->name() + " " + event->stringParameter());
        KeptEvent() = event;
    }
    void OnVector(Vector3) { Heard().push_back("vector"); }
    // Adds a clip under the name of the state that is playing: that state is replaced while
    // it advances.
    void Replace()
    {
        Heard().push_back("replace");
        gameObject()->GetComponent<Animation>()->AddClip(Replacement(), "loop");
    }

    // An event function that returns an enumerator runs on as a coroutine.
    zrt::Enumerator OnWalk()
    {
        Heard().push_back("walk starts");
        co_yield nullptr;
        Heard().push_back("walk goes on");
    }

    // Switches two other components while the manager walks its list.
    void Switch()
    {
        Heard().push_back("switch");
        Switched()[0]->set_enabled(false);
        Switched()[1]->set_enabled(true);
    }

    static Animation** Switched()
    {
        static Animation* switched[2] = {};
        return switched;
    }
    static AnimationEvent*& KeptEvent()
    {
        static AnimationEvent* kept = nullptr;
        return kept;
    }
    static AnimationClip*& Replacement()
    {
        static AnimationClip* replacement = nullptr;
        return replacement;
    }
};
// A second behaviour whose function of the same name takes a float: it is still called when the
// first behaviour's cannot be.
class FloatListener : public MonoBehaviour
{
    ZRT_CLASS(FloatListener, MonoBehaviour)
public:
    void OnVector(float value) { Heard().push_back("other float " + std::to_string(value)); }
};
} // namespace

ZRT_BEGIN_CLASS(Mover, zrt::kGameAssemblyName, "")
    ZRT_FIELD(m_Speed);
    ZRT_FIELD(m_Flag);
    ZRT_METHOD(Update);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Listener, zrt::kGameAssemblyName, "")
    ZRT_METHOD(OnFloat);
    ZRT_METHOD(OnInt);
    ZRT_METHOD(OnText);
    ZRT_METHOD(OnEvent);
    ZRT_METHOD(OnVector);
    ZRT_METHOD(Replace);
    ZRT_METHOD(OnWalk);
    ZRT_METHOD(Switch);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(FloatListener, zrt::kGameAssemblyName, "")
    ZRT_METHOD(OnVector);
ZRT_END_CLASS()

namespace
{
using ZemraEngine::AnimationCurve;
using ZemraEngine::AnimationEvent;
using ZemraEngine::Keyframe;

class AnimationScriptTest : public ScriptPlayerTest
{
protected:
    void SetUp() override
    {
        Heard().clear();
        Listener::KeptEvent() = nullptr;
        Listener::Replacement() = nullptr;
        Listener::Switched()[0] = Listener::Switched()[1] = nullptr;
        // The calls must be in the table before the runtime starts (once per process).
        Zemra::AddAnimationInternalCalls();
        Zemra::AddAnimatorInternalCalls();
        ScriptPlayerTest::SetUp();
    }
    void RegisterScriptClasses() override { zrt::RegisterClasses<Mover, Listener, FloatListener>(); }
    void SetUpGfxDevice() override
    {
        m_RegisterAreas = []
        {
            RegisterRecordingGfxDeviceStartup();
            Zemra::RegisterAnimationClipsStartup();
        };
    }
    static AnimationCurve* Keys(std::initializer_list<Keyframe> keys)
    {
        auto* array = zrt::Array<Keyframe>::New(int32_t(keys.size()));
        int32_t i = 0;
        for (const Keyframe& key : keys)
            (*array)[i++] = key;
        return AnimationCurve::New(array);
    }
    // Sets the clip's curve through the keys; the curve wrapper is freed at once (the clip keeps
    // a copy), so the test's wrappers leave nothing behind.
    template <class T>
    static void Curve(AnimationClip* clip, const std::string& path, const std::string& property,
                      std::initializer_list<Keyframe> keys)
    {
        AnimationCurve* curve = Keys(keys);
        clip->SetCurve<T>(path, property, curve);
        curve->Finalize();
    }
    static Keyframe Key(float time, float value, float inTangent = 0.0f, float outTangent = 0.0f)
    {
        Keyframe key;
        key.m_Time = time;
        key.m_Value = value;
        key.m_InTangent = inTangent;
        key.m_OutTangent = outTangent;
        return key;
    }
    static Zemra::AnimationClip& Native(AnimationClip* clip)
    {
        return *ScriptingWrapperToNative<Zemra::AnimationClip>(clip);
    }
    static float Hermite(float t0, float v0, float out0, float t1, float v1, float in1, float t)
    {
        const float d = t1 - t0;
        const float u = (t - t0) / d;
        return (2 * u * u * u - 3 * u * u + 1) * v0 + (u * u * u - 2 * u * u + u) * d * out0 +
               (-2 * u * u * u + 3 * u * u) * v1 + (u * u * u - u * u) * d * in1;
    }
    // A looping clip over [0, 2] whose events call these functions, in time order.
    static AnimationClip* LoopWithEvents(std::initializer_list<std::pair<float, const char*>> events)
    {
        AnimationClip* clip = AnimationClip::New();
        Curve<Transform>(clip, "", "localPosition.x", {Key(0, 0), Key(2, 1)});
        Zemra::AnimationClip& native = Native(clip);
        native.SetWrapMode(Zemra::AnimationState::kLoop);
        for (const auto& [time, function] : events)
        {
            Zemra::AnimationEvent event;
            event.time = time;
            event.functionName = function;
            event.floatParameter = 0.5f;
            event.intParameter = 7;
            event.data = "step";
            native.GetEvents().push_back(event);
        }
        native.ClipWasModified(false);
        return clip;
    }
};

TEST_F(AnimationScriptTest, AClipBuiltFromCurvesPlaysOntoTheHierarchy)
{
    GameObject* root = GameObject::New("Root");
    GameObject* child = GameObject::New("Child");
    child->transform()->SetParent(root->transform());
    Mover* mover = child->AddComponent<Mover>();
    ASSERT_NE(mover, nullptr) << PlayerTesting::Console();

    AnimationClip* clip = AnimationClip::New();
    // Under its own name, the component plays the clip itself (not a copy).
    clip->set_name("wave");
    Curve<Transform>(clip, "Child", "localPosition.x", {Key(2, 1, 0.5f, 0), Key(0, 0, 0, 2)});
    Curve<Transform>(clip, "Child", "localPosition.y", {Key(0, 3), Key(2, 3)});
    Curve<Transform>(clip, "Child", "localPosition.z", {Key(0, -1), Key(2, 1)});
    Curve<Transform>(clip, "Child", "localRotation.w", {Key(0, 1), Key(2, 1)});
    Curve<Mover>(clip, "Child", "m_Speed", {Key(0, 10), Key(2, 20)});
    Curve<Mover>(clip, "Child", "m_Flag", {Key(0, 0), Key(2, 1)});
    EXPECT_EQ(clip->length(), 2.0f);

    Animation* animation = root->AddComponent<Animation>();
    animation->AddClip(clip, "wave");
    EXPECT_TRUE(animation->Play("wave"));
    EXPECT_TRUE(animation->IsPlaying("wave"));
    EXPECT_TRUE(animation->isPlaying());
    const float start = Now();
    Frame(0.25);
    Frame(0.25);
    const float t = Now() - start;
    ASSERT_NEAR(t, 0.5f, 1e-6f);
    const Vector3 p = child->transform()->localPosition();
    EXPECT_NEAR(p.x, Hermite(0, 0, 2, 2, 1, 0.5f, t), 1e-5f);
    EXPECT_NEAR(p.y, 3.0f, 1e-6f);
    EXPECT_NEAR(p.z, Hermite(0, -1, 0, 2, 1, 0, t), 1e-5f);
    EXPECT_EQ(child->transform()->localRotation(), Quaternion(0, 0, 0, 1));
    EXPECT_NEAR(mover->m_Speed, Hermite(0, 10, 0, 2, 20, 0, t), 1e-4f);
    EXPECT_TRUE(mover->m_Flag);

    AnimationState* state = (*animation)["wave"];
    ASSERT_NE(state, nullptr);
    EXPECT_NEAR(state->time(), t, 1e-6f);
    EXPECT_EQ(state->length(), 2.0f);
    EXPECT_EQ(state->name(), "wave");
    EXPECT_TRUE(ZemraEngine::Object::Equals(state->clip(), clip));
    // Held in place and sampled at a chosen time.
    state->set_speed(0.0f);
    state->set_time(1.5f);
    animation->Sample();
    EXPECT_NEAR(child->transform()->localPosition().x, Hermite(0, 0, 2, 2, 1, 0.5f, 1.5f), 1e-5f);
    EXPECT_EQ(animation->GetStateAtIndex(0), animation->GetStateAtIndex(0)) << "one script object per state";
}

// A curve on a behaviour's enabled flag switches the behaviour as enabling it from code would:
// it leaves the update pass and comes back.
TEST_F(AnimationScriptTest, ACurveOnTheEnabledFlagSwitchesABehaviour)
{
    GameObject* go = GameObject::New("Blinker");
    Mover* mover = go->AddComponent<Mover>();
    AnimationClip* clip = AnimationClip::New();
    clip->set_name("blink");
    // On until 0.5 s, off until 1 s (values below 0.001 read as off), on again at the end.
    Curve<Mover>(clip, "", "m_Enabled", {Key(0, 1), Key(0.5f, 0), Key(0.9f, 0), Key(1, 1)});
    Native(clip).SetWrapMode(Zemra::AnimationState::kClampForever);
    Animation* animation = go->AddComponent<Animation>();
    animation->AddClip(clip, "blink");
    (void)animation->Play("blink");

    Frame(0.25);
    EXPECT_TRUE(mover->enabled());
    Frame(0.25);
    EXPECT_FALSE(mover->enabled());
    const int32_t updates = mover->updates;
    Frames(2, 0.125);
    EXPECT_EQ(mover->updates, updates) << "a disabled behaviour is not updated";
    Frames(3, 0.125);
    EXPECT_TRUE(mover->enabled());
    Frame(0.125);
    EXPECT_GT(mover->updates, updates);
}

TEST_F(AnimationScriptTest, EventsFireInOrderAcrossALoopWithTheirArguments)
{
    GameObject* go = GameObject::New("Dancer");
    go->AddComponent<Listener>();
    go->AddComponent<FloatListener>();
    Animation* animation = go->AddComponent<Animation>();
    animation->AddClip(LoopWithEvents({{0.2f, "OnEvent"},
                                       {1.8f, "OnFloat"},
                                       {1.8f, "OnInt"},
                                       {1.9f, "OnVector"},
                                       {1.95f, "OnWalk"},
                                       {2.0f, "OnText"}}),
                       "loop");
    (void)animation->Play("loop");
    (*animation)["loop"]->set_time(1.5f);
    LogCapture log;
    Frames(4, 0.25);
    // Frame by frame: 1.75, 2.0 (the coroutine's first step), 2.25 (its second step in the frame's
    // coroutine pass), 2.5.
    EXPECT_THAT(Heard(),
                ::testing::ElementsAre("float 0.500000", "int 7", "other float 0.500000", "walk starts",
                                       "text step", "walk goes on", "event loop step"));
    EXPECT_TRUE(log.Contains(LogModeError,
                             "Failed to call AnimationEvent OnVector of class Listener.\nThe function "
                             "must have either 0 or 1 parameters and the parameter can only be: "
                             "string, float, int, enum, Object and AnimationEvent."));
    // The event object a function kept is out of scope once it returned.
    ASSERT_NE(Listener::KeptEvent(), nullptr);
    EXPECT_EQ(RaisedBy([] { Listener::KeptEvent()->stringParameter(); }),
              "System.NullReferenceException: Animation Event is out of scope");
}

// A ping-pong clip turns at each end: an event standing at an end fires once for the turn, and
// those between fire again on the way back.
TEST_F(AnimationScriptTest, PingPongEventsAtTheEndsFireOncePerTurn)
{
    GameObject* go = GameObject::New("Swing");
    go->AddComponent<Listener>();
    Animation* animation = go->AddComponent<Animation>();
    AnimationClip* clip = LoopWithEvents({{0.0f, "OnInt"}, {1.0f, "OnInt"}, {2.0f, "OnInt"}});
    Zemra::AnimationClip& native = Native(clip);
    native.SetWrapMode(Zemra::AnimationState::kPingPong);
    for (size_t i = 0; i < native.GetEvents().size(); ++i)
        native.GetEvents()[i].intParameter = int32_t(i);
    animation->AddClip(clip, "swing");
    (void)animation->Play("swing");
    (*animation)["swing"]->set_time(0.5f);
    Frames(24, 0.3);
    // The state's time runs from 0.5 to 7.7: up to 2 (at a time of 2), down to 0 (4), up to 2
    // (6), down to 0.3.
    EXPECT_THAT(Heard(),
                ::testing::ElementsAre("int 1", "int 2", "int 1", "int 0", "int 1", "int 2", "int 1"));
}

// The windows the animator hands a clip: forward ones, ones wrapped around the clip's end, empty
// ones; an event at 0 fires at a window's start only as the first event, and one at a window's
// end in that window only.
TEST_F(AnimationScriptTest, AClipFiresTheEventsOfAWindowByItsRules)
{
    GameObject* go = GameObject::New("Dancer");
    Listener* listener = go->AddComponent<Listener>();
    AnimationClip* clip = AnimationClip::New();
    Zemra::AnimationClip& native = Native(clip);
    for (const auto& [time, parameter] :
         {std::pair{0.0f, 0}, std::pair{0.0f, 1}, std::pair{0.5f, 5}, std::pair{1.0f, 10}})
    {
        Zemra::AnimationEvent event;
        event.time = time;
        event.functionName = "OnInt";
        event.intParameter = parameter;
        native.GetEvents().push_back(event);
    }
    native.ClipWasModified(false);
    auto& target = *ScriptingWrapperToNative<Zemra::Component>(listener);
    const struct
    {
        float from, to;
        std::vector<std::string> heard;
    } windows[] = {
        {0.0f, 1.0f, {"int 0", "int 5", "int 10"}},
        {0.5f, 1.0f, {"int 10"}},
        {0.9f, 0.1f, {"int 10", "int 0", "int 1"}},
        // A wrapped window that ends on an event fires it: the next window starts after it.
        {0.9f, 0.5f, {"int 10", "int 0", "int 1", "int 5"}},
        {0.5f, 0.6f, {}},
        // One that ends at 0 leaves the events at 0 to the next window's start.
        {0.9f, 0.0f, {"int 10"}},
        {0.0f, 0.0f, {}},
        {0.5f, 0.5f, {}},
    };
    for (const auto& window : windows)
    {
        Heard().clear();
        native.FireAnimationEvents(window.from, window.to, target);
        EXPECT_EQ(Heard(), window.heard) << window.from << " to " << window.to;
    }
}

// An event that disables a component later in the manager's list and enables another: the first
// is not updated in that pass, the second first in the next one.
TEST_F(AnimationScriptTest, ComponentsSwitchedByAnEventLeaveAndJoinTheWalkAtItsEnd)
{
    Animation* animations[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        GameObject* go = GameObject::New("Dancer " + std::to_string(i));
        if (i == 0)
            go->AddComponent<Listener>();
        animations[i] = go->AddComponent<Animation>();
        animations[i]->AddClip(i == 0 ? LoopWithEvents({{0.3f, "Switch"}}) : LoopWithEvents({}), "loop");
        (void)animations[i]->Play("loop");
    }
    animations[2]->set_enabled(false);
    Listener::Switched()[0] = animations[1];
    Listener::Switched()[1] = animations[2];
    const auto time = [&](int i) { return (*animations[i])["loop"]->time(); };

    Frame(0.25);
    EXPECT_FLOAT_EQ(time(1), 0.25f);
    Frame(0.25);
    EXPECT_THAT(Heard(), ::testing::ElementsAre("switch"));
    EXPECT_FLOAT_EQ(time(0), 0.5f);
    EXPECT_FLOAT_EQ(time(1), 0.25f) << "disabled before its turn in the walk";
    EXPECT_EQ(time(2), 0.0f) << "enabled during the walk: not in it";
    Frame(0.25);
    EXPECT_GT(time(2), 0.0f);
    EXPECT_FLOAT_EQ(time(1), 0.25f);
}

TEST_F(AnimationScriptTest, AStateReplacedByItsOwnEventGoesAfterTheWalk)
{
    GameObject* go = GameObject::New("Dancer");
    go->AddComponent<Listener>();
    Animation* animation = go->AddComponent<Animation>();
    Listener::Replacement() = LoopWithEvents({});
    Listener::Replacement()->set_name("loop");
    animation->AddClip(LoopWithEvents({{0.3f, "Replace"}, {0.4f, "OnInt"}}), "loop");
    (void)animation->Play("loop");
    AnimationState* replaced = (*animation)["loop"];
    Frame(0.5);
    EXPECT_THAT(Heard(), ::testing::ElementsAre("replace")) << "the replaced state fires nothing more";
    ASSERT_EQ(animation->GetStateCount(), 1);
    EXPECT_TRUE(ZemraEngine::Object::Equals((*animation)["loop"]->clip(), Listener::Replacement()));
    EXPECT_EQ(RaisedBy([&] { replaced->time(); }), "System.NullReferenceException: GetRef");
    Frame(0.5);
}

// The curve a table game flies its cards along.
TEST_F(AnimationScriptTest, ALinearCurveIsAStraightLineBetweenItsTwoKeys)
{
    AnimationCurve* line = AnimationCurve::Linear(1.0f, 2.0f, 5.0f, 10.0f);
    ASSERT_EQ(line->length(), 2);
    const Keyframe first = (*line->keys())[0];
    EXPECT_EQ(first.m_Time, 1.0f);
    EXPECT_EQ(first.m_Value, 2.0f);
    EXPECT_EQ(first.m_OutTangent, 2.0f);
    EXPECT_EQ((*line->keys())[1].m_InTangent, 2.0f);
    for (const auto& [time, value] : {std::pair{1.0f, 2.0f}, {2.0f, 4.0f}, {3.5f, 7.0f}, {5.0f, 10.0f}})
        EXPECT_NEAR(line->Evaluate(time), value, 1e-4f) << time;
    line->Finalize();

    AnimationCurve* point = AnimationCurve::Linear(3.0f, 4.0f, 3.0f, 8.0f);
    ASSERT_EQ(point->length(), 1) << "both keys at one time";
    EXPECT_EQ((*point->keys())[0].m_OutTangent, 0.0f);
    EXPECT_EQ(point->Evaluate(3.0f), 4.0f);
    point->Finalize();
}

TEST_F(AnimationScriptTest, ScriptingErrorsOfTheAnimationClasses)
{
    GameObject* go = GameObject::New("Dancer");
    Animation* animation = go->AddComponent<Animation>();
    animation->AddClip(LoopWithEvents({}), "loop");
    EXPECT_EQ(animation->GetStateCount(), 1);
    for (int32_t index : {-1, 1})
        EXPECT_EQ(RaisedBy([&] { animation->GetStateAtIndex(index); }),
                  "ZemraEngine.ZemraException: Animation State out of bounds!");
    AnimationClip* clip = AnimationClip::New();
    EXPECT_EQ(clip->length(), 1.0f) << "an empty clip";
    AnimationCurve* empty = AnimationCurve::New();
    EXPECT_EQ(RaisedBy([&] { clip->SetCurve("", nullptr, "m_Speed", empty); }),
              "System.NullReferenceException: (null)");
    empty->Finalize();

    AnimationEvent* event = zrt::New<AnimationEvent>();
    event->Init();
    EXPECT_EQ(event->time(), 0.0f);
    EXPECT_EQ(event->functionName(), "");
    EXPECT_EQ(event->objectReferenceParameter(), nullptr);
    EXPECT_EQ(event->animationState(), nullptr);
    event->set_stringParameter("left");
    EXPECT_EQ(event->data(), "left");
    event->set_objectReferenceParameter(go);
    EXPECT_TRUE(ZemraEngine::Object::Equals(event->objectReferenceParameter(), go));
    event->Finalize();

    AnimationCurve* curve = Keys({Key(2, 2), Key(0, 0), Key(1, 4)});
    EXPECT_EQ(curve->Evaluate(1.0f), 4.0f);
    EXPECT_EQ(curve->Evaluate(5.0f), 2.0f);
    curve->Finalize();
    for (const auto& call :
         {std::function<void()>([&] { curve->Evaluate(0.0f); }),
          std::function<void()>([&] { curve->keys(); }), std::function<void()>([&] { curve->length(); })})
        EXPECT_EQ(RaisedBy(call), "System.NullReferenceException: GetRef");
}
} // namespace

// The same play at 30, 60 and 120 frames a second fires the same events in the same order, in
// every wrap mode and at any speed: frames that end on an event's time, straddle a loop's end or
// a ping-pong turn count it once.
TEST_F(AnimationScriptTest, EveryFrameRateFiresTheSameEvents)
{
    const struct
    {
        int32_t wrapMode;
        float speed;
        std::vector<std::string> heard; // the events' numbers, over 5.1 s
    } cases[] = {
        {Zemra::AnimationState::kLoop, 1.0f, {"0", "1", "2", "3", "0", "1", "2", "3", "0", "1", "2"}},
        {Zemra::AnimationState::kLoop, -1.0f, {"0", "3", "2", "1", "0", "3", "2", "1", "0", "3", "2"}},
        {Zemra::AnimationState::kLoop,
         1.7f,
         {"0", "1", "2", "3", "0", "1", "2", "3", "0", "1", "2", "3", "0", "1", "2", "3", "0", "1"}},
        {Zemra::AnimationState::kPingPong, 1.0f, {"0", "1", "2", "3", "2", "1", "0", "1", "2"}},
        {Zemra::AnimationState::kPingPong,
         1.7f,
         {"0", "1", "2", "3", "2", "1", "0", "1", "2", "3", "2", "1", "0", "1"}},
        {Zemra::AnimationState::kOnce, 1.0f, {"0", "1", "2", "3"}},
        {Zemra::AnimationState::kClampForever, 1.7f, {"0", "1", "2", "3"}},
    };
    for (const auto& c : cases)
        for (const int framesPerSecond : {30, 60, 120})
        {
            Heard().clear();
            GameObject* go = GameObject::New("Dancer");
            go->AddComponent<Listener>();
            Animation* animation = go->AddComponent<Animation>();
            AnimationClip* clip =
                LoopWithEvents({{0.0f, "OnInt"}, {0.5f, "OnInt"}, {1.0f, "OnInt"}, {2.0f, "OnInt"}});
            Zemra::AnimationClip& native = Native(clip);
            native.SetWrapMode(c.wrapMode);
            for (size_t i = 0; i < native.GetEvents().size(); ++i)
                native.GetEvents()[i].intParameter = int32_t(i);
            animation->AddClip(clip, "clip");
            (void)animation->Play("clip");
            (*animation)["clip"]->set_speed(c.speed);
            Frames(int(5.1 * framesPerSecond + 0.5), 1.0 / framesPerSecond);
            std::vector<std::string> numbers;
            for (const std::string& heard : Heard())
                numbers.push_back(heard.substr(std::string("int ").size()));
            EXPECT_EQ(numbers, c.heard) << "wrap mode " << c.wrapMode << ", speed " << c.speed << ", "
                                        << framesPerSecond << " frames a second";
            go->SetActive(false);
        }
}
