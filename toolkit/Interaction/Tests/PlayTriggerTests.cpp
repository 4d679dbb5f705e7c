// The tween trigger on a group of tweens (one report after the last, directions, toggling, the
// disable condition, other groups left alone) and the sound trigger's events, counted as
// one-shot plays on the listener's audio source.

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "scripting-api/ZemraEngine/Audio.h"
#include "testing/audio-kit/AudioKitTestSupport.h"
#include "toolkit/Core/Events/EventDelegate.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Core/Widgets/UIWidget.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "toolkit/Interaction/Controls/UIToggle.h"
#include "toolkit/Interaction/Players/UIPlaySound.h"
#include "toolkit/Interaction/Players/UIPlayTween.h"
#include "toolkit/Interaction/Tests/UISceneFixture.h"
#include "toolkit/Interaction/Tweens/TweenScale.h"

#include <sndfile.h>

namespace
{
using AnimationOrTween::Direction;
using AnimationOrTween::DisableCondition;
using ZemraEngine::GameObject;

int32_t& TweenReports()
{
    static int32_t reports;
    return reports;
}

class PlayTriggerTest : public UISceneTest
{
protected:
    // A stopped scale tween of `seconds` in the group on go.
    static TweenScale* Tween(GameObject* go, float seconds, int32_t group)
    {
        TweenScale* tween = go->AddComponent<TweenScale>();
        tween->duration = seconds;
        tween->tweenGroup = group;
        tween->to = ZemraEngine::Vector3(2.0f, 2.0f, 2.0f);
        tween->set_enabled(false);
        return tween;
    }
    // A trigger on its own object (or on `own`) playing group 1 of a target
    // below it; reports are counted.
    UIPlayTween* Trigger(GameObject* target, GameObject* own = nullptr)
    {
        TweenReports() = 0;
        UIPlayTween* trigger = (own != nullptr ? own : Child("Trigger"))->AddComponent<UIPlayTween>();
        trigger->tweenTarget = target;
        trigger->tweenGroup = 1;
        EventDelegate::Add(trigger->onFinished,
                           EventDelegate::Callback::New([](zrt::Object*) { ++TweenReports(); }));
        Frame();
        return trigger;
    }
    // A half-second tone as script code holds it.
    static ZemraEngine::AudioClip* NewClip()
    {
        const std::vector<uint8_t> wav = AudioKitTest::Encode(
            AudioKitTest::Tone(48000, 1, 24000, 440.0f, 0.5f), 48000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        auto* clip = CreateObjectFromCode<AudioClip>();
        EXPECT_TRUE(
            clip->SetAudioData(wav.data(), wav.size(), false, false, AudioClip::kDecompressOnLoad, 0, 0));
        return zrt::Cast<ZemraEngine::AudioClip>(ScriptingObjectFromNative(clip));
    }
    // One-shot plays so far on the UI camera's listener.
    size_t OneShots()
    {
        auto* source = m_Camera->GetComponent<ZemraEngine::AudioSource>();
        return ZemraEngine::Object::Alive(source)
                   ? ScriptingWrapperToNative<::AudioSource>(source)->GetOneShotCount()
                   : 0u;
    }
};

TEST_F(PlayTriggerTest, ThreeTweensOfTheGroupReportOnceAfterTheLast)
{
    GameObject* target = Child("Target");
    TweenScale* tweens[] = {Tween(target, 0.25f, 1), Tween(target, 0.5f, 1), Tween(target, 0.75f, 1)};
    TweenScale* other = Tween(target, 0.25f, 2);
    UIPlayTween* trigger = Trigger(target);

    trigger->OnClick();
    EXPECT_EQ(trigger->mActive, 3);
    EXPECT_FALSE(other->enabled()) << "another group is not played";
    // Each play steps once at once by the last frame's time, then once a frame.
    Frames(4);
    EXPECT_EQ(TweenReports(), 0) << "the last tween still runs";
    EXPECT_TRUE(tweens[2]->enabled());
    Frames(2);
    EXPECT_EQ(TweenReports(), 1);
    EXPECT_EQ(trigger->mActive, 0);
    Frames(2);
    EXPECT_EQ(TweenReports(), 1);
    EXPECT_FALSE(other->enabled());

    // A disabled trigger ignores its events.
    trigger->set_enabled(false);
    trigger->OnClick();
    EXPECT_FALSE(tweens[0]->enabled());
}

TEST_F(PlayTriggerTest, DirectionsAndToggling)
{
    GameObject* target = Child("Target");
    TweenScale* tween = Tween(target, 0.25f, 1);
    UIPlayTween* trigger = Trigger(target);

    // Reverse plays backwards on every click.
    trigger->playDirection = Direction::Reverse;
    trigger->OnClick();
    EXPECT_EQ(tween->direction(), Direction::Reverse);
    Frames(3);
    EXPECT_EQ(tween->tweenFactor(), 0.0f);

    // Toggle flips the direction at each click.
    trigger->playDirection = Direction::Toggle;
    trigger->OnClick();
    Frames(3);
    EXPECT_EQ(tween->tweenFactor(), 1.0f);
    trigger->OnClick();
    Frames(3);
    EXPECT_EQ(tween->tweenFactor(), 0.0f);
    EXPECT_EQ(TweenReports(), 3);

    // A press trigger plays forward on the press and back on the release.
    trigger->playDirection = Direction::Forward;
    trigger->trigger = AnimationOrTween::Trigger::OnPress;
    trigger->OnPress(true);
    EXPECT_EQ(tween->direction(), Direction::Forward);
    EXPECT_TRUE(trigger->mActivated);
    trigger->OnPress(false);
    EXPECT_EQ(tween->direction(), Direction::Reverse);
    trigger->OnClick();
    EXPECT_EQ(tween->direction(), Direction::Reverse) << "a click is not its trigger";
}

TEST_F(PlayTriggerTest, AToggleOnTheObjectPlaysWithItsState)
{
    GameObject* target = Child("Target");
    TweenScale* tween = Tween(target, 0.25f, 1);
    GameObject* own = Child("Check");
    UIToggle* toggle = own->AddComponent<UIToggle>();
    UIPlayTween* trigger = Trigger(target, own);
    trigger->trigger = AnimationOrTween::Trigger::OnActivate;

    toggle->set_value(true);
    EXPECT_EQ(tween->direction(), Direction::Forward);
    EXPECT_TRUE(tween->enabled());
    Frames(3);
    toggle->set_value(false);
    EXPECT_EQ(tween->direction(), Direction::Reverse);
    Frames(3);
    EXPECT_EQ(tween->tweenFactor(), 0.0f);

    // OnActivateTrue answers only the checked state; a disabled trigger stops listening.
    trigger->trigger = AnimationOrTween::Trigger::OnActivateTrue;
    toggle->set_value(true);
    Frames(3);
    toggle->set_value(false);
    EXPECT_EQ(tween->direction(), Direction::Forward);
    trigger->set_enabled(false);
    EXPECT_EQ(toggle->onChange->Count(), 0);
}

TEST_F(PlayTriggerTest, TheTargetIsDeactivatedOnlyAfterTheDisablingDirection)
{
    GameObject* target = Child("Target");
    Tween(target, 0.25f, 1);
    UIPlayTween* trigger = Trigger(target);
    trigger->disableWhenFinished = DisableCondition::DisableAfterReverse;

    trigger->Play(true);
    Frames(4);
    EXPECT_TRUE(target->activeSelf()) << "a forward play leaves it active";
    EXPECT_EQ(trigger->mTweens, nullptr) << "no longer watched";
    trigger->Play(false);
    Frames(4);
    EXPECT_FALSE(target->activeSelf());

    // An inactive target is left alone unless the play may enable it.
    trigger->Play(true);
    EXPECT_FALSE(target->activeSelf());
    trigger->ifDisabledOnPlay = AnimationOrTween::EnableCondition::EnableThenPlay;
    trigger->Play(true);
    EXPECT_TRUE(target->activeSelf());
}

TEST_F(PlayTriggerTest, SoundsPlayOnTheirEventOnly)
{
    UIPlaySound* hover = Child("Hover")->AddComponent<UIPlaySound>();
    hover->audioClip = NewClip();
    hover->trigger = UIPlaySound::Trigger::OnMouseOver;
    Frame();

    hover->OnHover(true);
    hover->OnHover(true);
    EXPECT_EQ(OneShots(), 1u) << "two hover-in reports play once";
    hover->OnClick();
    hover->OnHover(false);
    EXPECT_EQ(OneShots(), 1u);
    hover->OnHover(true);
    EXPECT_EQ(OneShots(), 2u);

    // A disabled behaviour stays silent for pointer events but plays on enable and disable.
    hover->set_enabled(false);
    hover->OnHover(false);
    hover->OnHover(true);
    EXPECT_EQ(OneShots(), 2u);
    hover->trigger = UIPlaySound::Trigger::OnEnable;
    hover->set_enabled(true);
    EXPECT_EQ(OneShots(), 3u);
    hover->trigger = UIPlaySound::Trigger::OnDisable;
    hover->set_enabled(false);
    EXPECT_EQ(OneShots(), 4u);

    // Press and release, and on demand.
    UIPlaySound* release = Child("Release")->AddComponent<UIPlaySound>();
    release->audioClip = hover->audioClip;
    release->trigger = UIPlaySound::Trigger::OnRelease;
    Frame();
    release->OnPress(true);
    EXPECT_EQ(OneShots(), 4u);
    release->OnPress(false);
    EXPECT_EQ(OneShots(), 5u);
    release->Play();
    EXPECT_EQ(OneShots(), 6u);

    // A disabled button stays silent for pointer events but still plays on enable.
    GameObject* go = Child("Button");
    go->AddComponent<UIWidget>()->SetDimensions(50, 20);
    TolkTools::AddWidgetCollider(go);
    UIButton* button = go->AddComponent<UIButton>();
    UIPlaySound* click = go->AddComponent<UIPlaySound>();
    click->audioClip = hover->audioClip;
    Frame();
    click->OnClick();
    EXPECT_EQ(OneShots(), 7u);
    button->set_isEnabled(false);
    EXPECT_FALSE(click->canPlay());
    click->OnClick();
    EXPECT_EQ(OneShots(), 7u);
    click->trigger = UIPlaySound::Trigger::OnEnable;
    click->set_enabled(false);
    click->set_enabled(true);
    EXPECT_EQ(OneShots(), 8u);
}
} // namespace
