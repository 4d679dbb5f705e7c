// The tweens: the easing table, the three play styles on a fake clock, the finish notification
// (one-shot handlers once, no nested notification), the widget size tweens' rounding and script
// accessors, the camera tweens' own values, a colour tween switching its light, Euler blending
// against the transform tween's shortest turn, the volume tween without a source, and the position
// spring's snap threshold.

#include "scripting-api/ZemraEngine/Services.h"
#include "testing/LogCapture.h"
#include "testing/script-player/ScriptPlayerFixture.h"
#include "testing/toolkit/ToolkitFixture.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Core/Widgets/UIWidget.h"
#include "toolkit/Interaction/ToolkitInteractionStartup.h"
#include "toolkit/Interaction/Tweens/SpringPosition.h"
#include "toolkit/Interaction/Tweens/TweenAlpha.h"
#include "toolkit/Interaction/Tweens/TweenColor.h"
#include "toolkit/Interaction/Tweens/TweenFOV.h"
#include "toolkit/Interaction/Tweens/TweenHeight.h"
#include "toolkit/Interaction/Tweens/TweenOrthoSize.h"
#include "toolkit/Interaction/Tweens/TweenRotation.h"
#include "toolkit/Interaction/Tweens/TweenTransform.h"
#include "toolkit/Interaction/Tweens/TweenVolume.h"
#include "toolkit/Interaction/Tweens/TweenWidth.h"
#include "toolkit/Interaction/Tweens/UITweener.h"

#include <cmath>

namespace
{
using ZemraEngine::GameObject;
using ZemraEngine::Vector3;

// Counts the samples it is given and keeps the last.
class RecordingTween : public UITweener
{
    ZRT_CLASS(RecordingTween, UITweener)
public:
    int32_t samples = 0;
    float last = -1.0f;
    bool lastFinished = false;
    void OnUpdate(float factor, bool isFinished) override
    {
        ++samples;
        last = factor;
        lastFinished = isFinished;
    }
};
} // namespace

ZRT_BEGIN_CLASS(RecordingTween, zrt::kGameAssemblyName, "")
ZRT_END_CLASS()

namespace
{
// On the toolkit's engine areas: a panel's widgets ask for the main camera when they start.
class TweenTest : public ToolkitTest
{
protected:
    void RegisterScriptClasses() override { zrt::RegisterClasses<RecordingTween>(); }
    void RegisterStartup() override { RegisterToolkitInteractionStartup(); }
    void TearDown() override
    {
        ToolkitTest::TearDown();
        // The tweens' curves go with their finalizers.
        zrt::Collect();
        zrt::RunFinalizers();
    }

    // A started tween of one second whose factor moves from `factor` by exactly one frame's
    // time per frame from the next frame on.
    static RecordingTween* Running(UITweener::Style style, float factor)
    {
        RecordingTween* tween = GameObject::New("Tweened")->AddComponent<RecordingTween>();
        Frame();
        tween->style = style;
        tween->mFactor = factor;
        tween->mStarted = true;
        tween->mStartTime = 0.0f;
        tween->samples = 0;
        return tween;
    }
};

TEST_F(TweenTest, EasingMethodsShapeTheFactor)
{
    using M = UITweener::Method;
    struct Case
    {
        M method;
        bool steeper;
        float factor;
        float expected;
    };
    const Case cases[] = {
        {M::Linear, false, 0.3f, 0.3f},
        {M::Linear, false, 1.7f, 1.0f}, // clamped first
        {M::EaseIn, false, 0.5f, 1.0f - std::sin(0.7853982f)},
        // The steeper variants square the sine easing's result.
        {M::EaseIn, true, 0.5f, (1.0f - std::sin(0.7853982f)) * (1.0f - std::sin(0.7853982f))},
        {M::EaseOut, false, 0.5f, std::sin(0.7853982f)},
        {M::EaseOut, true, 0.5f, 1.0f - (1.0f - std::sin(0.7853982f)) * (1.0f - std::sin(0.7853982f))},
        {M::EaseInOut, false, 0.25f, 0.25f - 1.0f / 6.2831855f},
        {M::EaseInOut, false, 0.5f, 0.5f},
        {M::EaseInOut, true, 0.5f, 0.5f},
        {M::EaseInOut, true, 0.0f, 0.0f},
        {M::EaseInOut, true, 1.0f, 1.0f},
        {M::EaseInOut, true, 0.25f, 0.0165f},
        {M::EaseInOut, true, 0.75f, 0.9835f},
        {M::BounceIn, false, 0.2f, 7.5625f * 0.04f},
        {M::BounceIn, false, 1.0f, 1.0f},
        {M::BounceOut, false, 0.5f, 1.0f - (7.5625f * 0.045454f * 0.045454f + 0.75f)},
    };
    RecordingTween* tween = GameObject::New("Eased")->AddComponent<RecordingTween>();
    tween->animationCurve = nullptr;
    for (const Case& c : cases)
    {
        tween->method = c.method;
        tween->steeperCurves = c.steeper;
        tween->Sample(c.factor, false);
        EXPECT_NEAR(tween->last, c.expected, 2e-4f)
            << "method " << int(c.method) << (c.steeper ? " steeper" : "") << " at " << c.factor;
    }

    // Steeper means sharper: each steeper variant lies farther from the straight line than the
    // plain easing it squares.
    for (M method : {M::EaseIn, M::EaseOut, M::EaseInOut})
        for (float factor : {0.25f, 0.4f, 0.75f})
        {
            tween->method = method;
            tween->steeperCurves = false;
            tween->Sample(factor, false);
            const float plain = tween->last;
            tween->steeperCurves = true;
            tween->Sample(factor, false);
            EXPECT_GT(std::fabs(tween->last - factor), std::fabs(plain - factor))
                << "method " << int(method) << " at " << factor;
        }

    // The bounce's four arcs meet: no jump where one range gives way to the next.
    for (float edge : {0.363636f, 0.727272f, 0.90909f})
        EXPECT_NEAR(UITweener::BounceLogic(std::nextafter(edge, 0.0f)), UITweener::BounceLogic(edge), 1e-3f)
            << edge;

    // The default curve passes the eased value on unchanged.
    RecordingTween* curved = GameObject::New("Curved")->AddComponent<RecordingTween>();
    curved->method = M::EaseOut;
    curved->Sample(0.5f, true);
    EXPECT_NEAR(curved->last, std::sin(0.7853982f), 1e-3f);
    EXPECT_TRUE(curved->lastFinished);
}

TEST_F(TweenTest, OnceStopsAtTheEndLoopWrapsAndPingPongTurns)
{
    RecordingTween* once = Running(UITweener::Style::Once, 0.0f);
    Frames(3, 0.25);
    EXPECT_EQ(once->samples, 3);
    EXPECT_EQ(once->last, 0.75f);
    Frame(0.25);
    EXPECT_EQ(once->last, 1.0f);
    EXPECT_FALSE(once->lastFinished) << "the factor has not left [0, 1] yet";
    EXPECT_TRUE(once->enabled());
    Frame(0.25);
    EXPECT_EQ(once->samples, 5);
    EXPECT_EQ(once->last, 1.0f);
    EXPECT_TRUE(once->lastFinished);
    EXPECT_FALSE(once->enabled());
    Frame(0.25);
    EXPECT_EQ(once->samples, 5) << "a finished tween is idle";

    // Played in reverse from the end, it runs down and finishes at 0.
    once->PlayReverse();
    EXPECT_EQ(once->direction(), AnimationOrTween::Direction::Reverse);
    Frames(6, 0.25);
    EXPECT_EQ(once->last, 0.0f);
    EXPECT_TRUE(once->lastFinished);
    EXPECT_FALSE(once->enabled());

    RecordingTween* loop = Running(UITweener::Style::Loop, 0.75f);
    Frame(0.5);
    EXPECT_FLOAT_EQ(loop->tweenFactor(), 0.25f);
    EXPECT_TRUE(loop->enabled());
    // Backwards a loop wraps below 0 as it does above 1 and keeps running.
    loop->mAmountPerDelta = -1.0f;
    Frames(2, 0.25);
    EXPECT_FLOAT_EQ(loop->tweenFactor(), 0.75f);
    EXPECT_NEAR(loop->last, 0.75f, 1e-4f);
    Frame(0.5);
    EXPECT_FLOAT_EQ(loop->tweenFactor(), 0.25f);
    EXPECT_NEAR(loop->last, 0.25f, 1e-4f);
    EXPECT_TRUE(loop->enabled());

    RecordingTween* pingPong = Running(UITweener::Style::PingPong, 0.8f);
    Frame(0.5);
    EXPECT_NEAR(pingPong->tweenFactor(), 0.7f, 1e-5f) << "overshooting 1 by 0.3";
    EXPECT_EQ(pingPong->direction(), AnimationOrTween::Direction::Reverse);
    pingPong->mFactor = 0.1f;
    Frame(0.25);
    EXPECT_NEAR(pingPong->tweenFactor(), 0.15f, 1e-5f) << "overshooting 0 by 0.15";
    EXPECT_EQ(pingPong->direction(), AnimationOrTween::Direction::Forward);
    EXPECT_TRUE(pingPong->enabled());

    // Toggle turns a tween moving backwards forward; at factor 0 it plays forward.
    pingPong->mAmountPerDelta = -1.0f;
    pingPong->Toggle();
    EXPECT_EQ(pingPong->direction(), AnimationOrTween::Direction::Forward);
    pingPong->mFactor = 0.0f;
    pingPong->mAmountPerDelta = -1.0f;
    pingPong->Toggle();
    EXPECT_EQ(pingPong->direction(), AnimationOrTween::Direction::Forward);
}

struct TweenFinishCounts
{
    int oneShot = 0;
    int kept = 0;
    int nested = 0;
    UITweener* currentSeen = nullptr;
};
TweenFinishCounts& TweenFinishLog()
{
    static TweenFinishCounts log;
    return log;
}

TEST_F(TweenTest, FinishHandlersRunOnceForOneShotsAndNeverNested)
{
    TweenFinishLog() = TweenFinishCounts();
    RecordingTween* tween = Running(UITweener::Style::Once, 0.0f);
    RecordingTween* inner = GameObject::New("Inner")->AddComponent<RecordingTween>();
    inner->set_enabled(false);
    inner->AddOnFinished(EventDelegate::Callback::New([](zrt::Object*) { ++TweenFinishLog().nested; }));

    EventDelegate::Add(tween->onFinished,
                       EventDelegate::Callback::New([](zrt::Object*) { ++TweenFinishLog().oneShot; }), true);
    // A kept handler that also plays a zero-length tween: that one finishes at once, inside this
    // notification, so it sends none.
    tween->AddOnFinished(EventDelegate::Callback::New(
        [](zrt::Object* target)
        {
            ++TweenFinishLog().kept;
            TweenFinishLog().currentSeen = UITweener::current();
            auto* other = static_cast<RecordingTween*>(target);
            other->duration = 0.0f;
            other->PlayForward();
        },
        inner));

    Frames(5, 0.25);
    EXPECT_FALSE(tween->enabled());
    EXPECT_EQ(TweenFinishLog().oneShot, 1);
    EXPECT_EQ(TweenFinishLog().kept, 1);
    EXPECT_EQ(TweenFinishLog().currentSeen, tween);
    EXPECT_EQ(UITweener::current(), nullptr);
    EXPECT_TRUE(inner->lastFinished);
    EXPECT_FALSE(inner->enabled());
    EXPECT_EQ(TweenFinishLog().nested, 0);

    // Played again: only the kept handler runs.
    tween->ResetToBeginning();
    tween->PlayForward();
    Frames(6, 0.25);
    EXPECT_FALSE(tween->enabled());
    EXPECT_EQ(TweenFinishLog().oneShot, 1);
    EXPECT_EQ(TweenFinishLog().kept, 2);
    EXPECT_EQ(tween->onFinished->Count(), 1);

    // On its own the inner tween notifies.
    inner->ResetToBeginning();
    inner->PlayForward();
    EXPECT_EQ(TweenFinishLog().nested, 1);
    // No native pointer keeps the tweens from their finalizers.
    TweenFinishLog() = TweenFinishCounts();
}

TEST_F(TweenTest, WidgetSizeTweensRoundHalvesAwayFromZero)
{
    UIWidget* widget = GameObject::New("Sized")->AddComponent<UIWidget>();
    TweenWidth* width = widget->gameObject()->AddComponent<TweenWidth>();
    width->animationCurve = nullptr;
    width->from = 100;
    width->to = 101;
    width->Sample(0.5f, false);
    EXPECT_EQ(widget->width(), 101);
    width->Sample(0.49f, false);
    EXPECT_EQ(widget->width(), 100);

    TweenHeight* height = TweenHeight::Begin(widget, 0.0f, 240);
    EXPECT_EQ(height->from, 100) << "from the widget's height";
    EXPECT_EQ(widget->height(), 240) << "a zero duration ends at once";
    EXPECT_FALSE(height->enabled());
    EXPECT_EQ(height->value(), 240);
}

// Both size tweens share one implementation: each script accessor must still reach its own size.
TEST_F(TweenTest, SizeTweenScriptAccessorsReachTheirOwnSize)
{
    struct Case
    {
        const char* className;
        UITweener* (*add)(GameObject* go);
        const char* getter;
        const char* setter;
        int32_t (UIWidget::*size)();
        int32_t (UIWidget::*otherSize)();
    };
    const Case cases[] = {
        {"TweenWidth", [](GameObject* go) -> UITweener* { return go->AddComponent<TweenWidth>(); },
         "get_width", "set_width", &UIWidget::width, &UIWidget::height},
        {"TweenHeight", [](GameObject* go) -> UITweener* { return go->AddComponent<TweenHeight>(); },
         "get_height", "set_height", &UIWidget::height, &UIWidget::width},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className);
        UIWidget* widget = GameObject::New("Sized")->AddComponent<UIWidget>();
        widget->set_width(60);
        widget->set_height(70);
        UITweener* tween = c.add(widget->gameObject());
        zrt::Class* klass = tween->GetClass();
        ASSERT_STREQ(klass->GetName(), c.className);
        zrt::Object* exception = nullptr;
        zrt::InvokeArgs(klass->GetMethodFromName(c.setter, 1), tween, &exception, int32_t(90));
        ASSERT_EQ(exception, nullptr);
        EXPECT_EQ((widget->*c.size)(), 90);
        EXPECT_NE((widget->*c.otherSize)(), 90);
        zrt::Object* read = zrt::InvokeArgs(klass->GetMethodFromName(c.getter, 0), tween, &exception);
        ASSERT_EQ(exception, nullptr);
        EXPECT_EQ(zrt::Unbox<int32_t>(read), 90);
    }
}

// With the player's areas: lights are the camera area's.
class LightTweenTest : public ToolkitTest
{
protected:
    void RegisterStartup() override { RegisterToolkitInteractionStartup(); }
};

TEST_F(LightTweenTest, AColourTweenOnALightSwitchesItOffNearBlackAndOnAgain)
{
    GameObject* lamp = GameObject::New("Lamp");
    ZemraEngine::Light* light = lamp->AddComponent<ZemraEngine::Light>();
    light->set_color(ZemraEngine::Color(1.0f, 0.5f, 0.25f, 1.0f));
    TweenColor* tween = TweenColor::Begin(lamp, 1.0f, ZemraEngine::Color(0.004f, 0.003f, 0.002f, 1.0f));
    EXPECT_EQ(tween->from, ZemraEngine::Color(1.0f, 0.5f, 0.25f, 1.0f)) << "from the light's colour";
    tween->animationCurve = nullptr;
    tween->Sample(0.5f, false);
    EXPECT_TRUE(light->enabled());
    tween->Sample(1.0f, true);
    EXPECT_EQ(light->color(), ZemraEngine::Color(0.004f, 0.003f, 0.002f, 1.0f));
    EXPECT_FALSE(light->enabled()) << "red + green + blue of 0.009";
    TweenColor::Begin(lamp, 0.0f, ZemraEngine::Color(0.01f, 0.01f, 0.0f, 1.0f));
    EXPECT_TRUE(light->enabled()) << "0.02 lights again";
}

TEST_F(TweenTest, RotationBlendsAnglesWhileTheTransformTweenTurnsTheShortestWay)
{
    GameObject* spun = GameObject::New("Spun");
    TweenRotation* rotation = spun->AddComponent<TweenRotation>();
    rotation->animationCurve = nullptr;
    rotation->to = Vector3(0.0f, 0.0f, 360.0f);
    rotation->Sample(0.5f, false);
    EXPECT_NEAR(std::fabs(spun->transform()->localEulerAngles().z - 180.0f), 0.0f, 1e-2f)
        << "half of a full turn";

    // Between two transforms 360 degrees apart there is no turn at all; the object is moved,
    // and re-parented to `to` only by the finishing sample.
    GameObject* target = GameObject::New("Target");
    target->transform()->set_position(Vector3(10.0f, 0.0f, 0.0f));
    target->transform()->set_rotation(ZemraEngine::Quaternion::Euler(0.0f, 0.0f, 360.0f));
    GameObject* moved = GameObject::New("Moved");
    TweenTransform* tween = moved->AddComponent<TweenTransform>();
    tween->animationCurve = nullptr;
    tween->to = target->transform();
    tween->parentWhenFinished = true;
    tween->Sample(0.5f, false);
    EXPECT_NEAR(moved->transform()->position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(ZemraEngine::Quaternion::Dot(moved->transform()->rotation(),
                                                       ZemraEngine::Quaternion::identity())),
                1.0f, 1e-4f);
    EXPECT_EQ(moved->transform()->parent(), nullptr);
    tween->Sample(1.0f, true);
    EXPECT_EQ(moved->transform()->parent(), target->transform());

    // A zero duration ends an alpha tween at once and leaves it disabled.
    UIWidget* widget = GameObject::New("Faded")->AddComponent<UIWidget>();
    TweenAlpha* alpha = TweenAlpha::Begin(widget->gameObject(), 0.0f, 0.25f);
    EXPECT_FLOAT_EQ(widget->alpha(), 0.25f);
    EXPECT_FALSE(alpha->enabled());
}

TEST_F(TweenTest, VolumeTweenWithoutASourceComplainsAndStops)
{
    TweenVolume* tween = GameObject::New("Silent")->AddComponent<TweenVolume>();
    LogCapture log;
    EXPECT_EQ(tween->value(), 0.0f);
    EXPECT_TRUE(log.ContainsText("TweenVolume needs an AudioSource to work with"));
    EXPECT_FALSE(tween->enabled());
}

TEST_F(TweenTest, SpringPositionSnapsWithinItsThreshold)
{
    GameObject* go = GameObject::New("Sprung");
    go->transform()->set_localPosition(Vector3(100.0f, 0.0f, 0.0f));
    SpringPosition* spring = SpringPosition::Begin(go, Vector3(0.0f, 0.0f, 0.0f), 10.0f);
    static int finished;
    finished = 0;
    spring->onFinished = SpringPosition::OnFinished::New([](zrt::Object*) { ++finished; });

    // Local space: a hundred-thousandth of the squared start distance, so within about 0.32.
    int frames = 0;
    while (spring->enabled() && frames < 100)
    {
        Frame(0.125);
        ++frames;
        const Vector3 at = go->transform()->localPosition();
        if (spring->enabled())
            EXPECT_GT(at.sqrMagnitude(), spring->mThreshold) << "frame " << frames;
        else
            EXPECT_EQ(at, Vector3(0.0f, 0.0f, 0.0f)) << "snapped exactly";
    }
    EXPECT_NEAR(spring->mThreshold, 0.1f, 1e-5f);
    EXPECT_GT(frames, 1);
    EXPECT_FALSE(spring->enabled());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(SpringPosition::current(), nullptr);
    EXPECT_NE(spring->onFinished, nullptr) << "kept until the next Begin";

    // World space from the same distance: a thousandth, within about 3.16. Retargeted while
    // running, the spring keeps that threshold.
    go->transform()->set_position(Vector3(0.0f, 100.0f, 0.0f));
    spring->worldSpace = true;
    SpringPosition::Begin(go, Vector3(0.0f, 0.0f, 0.0f), 10.0f);
    EXPECT_EQ(spring->onFinished, nullptr);
    Frame(0.125);
    EXPECT_NEAR(spring->mThreshold, 10.0f, 1e-3f);
    SpringPosition::Begin(go, Vector3(0.0f, 50.0f, 0.0f), 10.0f);
    Frame(0.125);
    EXPECT_NEAR(spring->mThreshold, 10.0f, 1e-3f);
}

TEST_F(TweenTest, APanelCarriesContentInsideByThisLayersSpring)
{
    // Content 40 x 20 at x 100 sticks out 20 past a 200 x 100 SoftClip panel without a soft
    // border.
    UIPanel* panel = GameObject::New("Panel")->AddComponent<UIPanel>();
    panel->set_clipping(UIDrawCall::Clipping::SoftClip);
    panel->set_baseClipRegion(ZemraEngine::Vector4(0.0f, 0.0f, 200.0f, 100.0f));
    panel->set_clipSoftness(ZemraEngine::Vector2(0.0f, 0.0f));
    GameObject* content = GameObject::New("Content");
    content->transform()->SetParent(panel->transform());
    ZemraEngine::Bounds bounds(Vector3(100.0f, 0.0f, 0.0f), Vector3(40.0f, 20.0f, 0.0f));

    // The spring moves it on real time, in local space.
    ASSERT_TRUE(panel->ConstrainTargetToBounds(content->transform(), bounds, false));
    SpringPosition* spring = content->GetComponent<SpringPosition>();
    ASSERT_NE(spring, nullptr);
    EXPECT_TRUE(spring->enabled());
    EXPECT_EQ(spring->target, Vector3(-20.0f, 0.0f, 0.0f));
    EXPECT_EQ(spring->strength, 13.0f);
    EXPECT_TRUE(spring->ignoreTimeScale);
    EXPECT_FALSE(spring->worldSpace);
    Frame(0.125);
    EXPECT_LT(content->transform()->localPosition().x, 0.0f);

    // Moved at once, the content stops its spring.
    bounds = ZemraEngine::Bounds(Vector3(100.0f, 0.0f, 0.0f), Vector3(40.0f, 20.0f, 0.0f));
    content->transform()->set_localPosition(Vector3::zero());
    ASSERT_TRUE(panel->ConstrainTargetToBounds(content->transform(), bounds, true));
    EXPECT_EQ(content->transform()->localPosition(), Vector3(-20.0f, 0.0f, 0.0f));
    EXPECT_FALSE(spring->enabled());
}

// Both camera tweens share one implementation: each must still start from, write and name its own
// value of the camera.
TEST_F(LightTweenTest, CameraTweensStartFromAndWriteTheirOwnValue)
{
    struct Case
    {
        const char* className;
        UITweener* (*begin)(GameObject* go, float duration, float to);
        const char* setter;
        float (ZemraEngine::Camera::*own)();
        float (ZemraEngine::Camera::*other)();
    };
    const Case cases[] = {
        {"TweenFOV",
         [](GameObject* go, float d, float to) -> UITweener* { return TweenFOV::Begin(go, d, to); },
         "set_fov", &ZemraEngine::Camera::fieldOfView, &ZemraEngine::Camera::orthographicSize},
        {"TweenOrthoSize",
         [](GameObject* go, float d, float to) -> UITweener* { return TweenOrthoSize::Begin(go, d, to); },
         "set_orthoSize", &ZemraEngine::Camera::orthographicSize, &ZemraEngine::Camera::fieldOfView},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className);
        GameObject* eye = GameObject::New("Eye");
        ZemraEngine::Camera* camera = eye->AddComponent<ZemraEngine::Camera>();
        camera->set_fieldOfView(50.0f);
        camera->set_orthographicSize(4.0f);
        const float start = (camera->*c.own)();
        const float untouched = (camera->*c.other)();

        UITweener* tween = c.begin(eye, 1.0f, 20.0f);
        ASSERT_STREQ(tween->GetClass()->GetName(), c.className);
        tween->animationCurve = nullptr;
        tween->Sample(0.5f, false);
        EXPECT_FLOAT_EQ((camera->*c.own)(), (start + 20.0f) * 0.5f) << "from the camera's own value";
        EXPECT_FLOAT_EQ((camera->*c.other)(), untouched);

        zrt::Object* exception = nullptr;
        zrt::InvokeArgs(tween->GetClass()->GetMethodFromName(c.setter, 1), tween, &exception, 7.0f);
        ASSERT_EQ(exception, nullptr);
        EXPECT_FLOAT_EQ((camera->*c.own)(), 7.0f);
        EXPECT_FLOAT_EQ((camera->*c.other)(), untouched);
    }
}
} // namespace
