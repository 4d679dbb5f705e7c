// Legacy animations played by ActiveAnimation on the toolkit's unscaled clock and started by
// UIPlayAnimation's events: forward and reverse, toggling, the end report and the disable
// condition, the press trigger's edges and the drags that follow it, pointers that do not
// count, and a toggle's animation.

#include "Runtime/Animation/Clips/Animation.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Events/EventDelegate.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Interaction/Controls/UIToggle.h"
#include "toolkit/Interaction/Players/ActiveAnimation.h"
#include "toolkit/Interaction/Players/UIPlayAnimation.h"
#include "toolkit/Interaction/Tests/UISceneFixture.h"

namespace
{
using AnimationOrTween::Direction;
using ZemraEngine::GameObject;

int32_t& AnimationReports()
{
    static int32_t reports;
    return reports;
}

class PlayAnimationTest : public UISceneTest
{
protected:
    void TearDown() override
    {
        UICamera::currentTouchID() = -1;
        UICamera::currentTouch() = nullptr;
        UICamera::hoveredObject() = nullptr;
        UISceneTest::TearDown();
    }
    // An object whose legacy animation "slide" moves it from x 0 to x 100 in one second.
    ZemraEngine::Animation* Sliding()
    {
        GameObject* go = Child("Sliding");
        ZemraEngine::AnimationClip* clip = ZemraEngine::AnimationClip::New();
        zrt::Array<ZemraEngine::Keyframe>* keys = zrt::Array<ZemraEngine::Keyframe>::New(2);
        (*keys)[0] = ZemraEngine::Keyframe{0.0f, 0.0f, 100.0f, 100.0f};
        (*keys)[1] = ZemraEngine::Keyframe{1.0f, 100.0f, 100.0f, 100.0f};
        clip->SetCurve<ZemraEngine::Transform>("", "localPosition.x", ZemraEngine::AnimationCurve::New(keys));
        ZemraEngine::Animation* animation = go->AddComponent<ZemraEngine::Animation>();
        animation->AddClip(clip, "slide");
        return animation;
    }
    // Events come from the left mouse button (the event system leaves the controller's id
    // between frames).
    static void Left() { UICamera::currentTouchID() = -1; }
    static float X(ZemraEngine::Component* c) { return c->transform()->localPosition().x; }
    // A trigger on its own object playing the animation, its reports counted.
    UIPlayAnimation* Trigger(ZemraEngine::Animation* animation, AnimationOrTween::Trigger kind)
    {
        AnimationReports() = 0;
        UIPlayAnimation* trigger = Child("Trigger")->AddComponent<UIPlayAnimation>();
        trigger->target = animation;
        trigger->clipName = zrt::String::New("slide");
        trigger->trigger = kind;
        EventDelegate::Add(trigger->onFinished,
                           EventDelegate::Callback::New([](zrt::Object*) { ++AnimationReports(); }));
        Frame();
        return trigger;
    }
};

TEST_F(PlayAnimationTest, PlaysRunOnTheUnscaledClockForwardAndBack)
{
    ZemraEngine::Animation* animation = Sliding();
    Frame();
    ZemraEngine::Time::set_timeScale(0.0f);
    ActiveAnimation* player = ActiveAnimation::Play(animation, "slide", Direction::Forward);
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(animation->enabled()) << "the player samples it";
    Frames(4, 0.125);
    EXPECT_NEAR(X(animation), 50.0f, 0.01f);
    EXPECT_TRUE(player->isPlaying());
    Frames(5, 0.125);
    EXPECT_NEAR(X(animation), 100.0f, 0.01f);
    EXPECT_FALSE(player->enabled());

    // Reverse from the end, then Toggle turns the last direction around.
    ActiveAnimation::Play(animation, "slide", Direction::Reverse);
    Frames(2, 0.125);
    EXPECT_NEAR(X(animation), 75.0f, 0.01f);
    ActiveAnimation::Play(animation, "slide", Direction::Toggle);
    EXPECT_EQ(player->mLastDirection, Direction::Forward);
    Frames(3, 0.125);
    EXPECT_NEAR(X(animation), 100.0f, 0.01f);
    ZemraEngine::Time::set_timeScale(1.0f);

    // A forward play of a finished clip starts at its beginning; Reset and Finish jump.
    ActiveAnimation::Play(animation, "slide", Direction::Forward);
    EXPECT_NEAR(X(animation), 0.0f, 0.01f);
    player->Finish();
    EXPECT_NEAR(animation->operator[]("slide")->time(), 1.0f, 1e-5f);
    EXPECT_NEAR(X(animation), 0.0f, 0.01f) << "the pose waits for the next sample";
    player->Reset();
    EXPECT_NEAR(animation->operator[]("slide")->time(), 0.0f, 1e-5f);
}

TEST_F(PlayAnimationTest, ClicksPlayForwardAndTheDisablingDirectionDeactivates)
{
    ZemraEngine::Animation* animation = Sliding();
    UIPlayAnimation* trigger = Trigger(animation, AnimationOrTween::Trigger::OnClick);
    trigger->disableWhenFinished = AnimationOrTween::DisableCondition::DisableAfterForward;
    EXPECT_FALSE(animation->enabled());

    // A reverse play with the forward condition leaves the object active.
    trigger->playDirection = Direction::Reverse;
    Left();
    trigger->OnClick();
    Frames(10, 0.125);
    EXPECT_EQ(AnimationReports(), 1);
    EXPECT_TRUE(animation->gameObject()->activeSelf());

    trigger->playDirection = Direction::Forward;
    Left();
    trigger->OnClick();
    Frames(4, 0.125);
    EXPECT_TRUE(animation->gameObject()->activeSelf());
    Frames(6, 0.125);
    EXPECT_EQ(AnimationReports(), 2);
    EXPECT_FALSE(animation->gameObject()->activeSelf());

    // An inactive object is not played unless the play may enable it.
    Left();
    trigger->OnClick();
    EXPECT_FALSE(animation->gameObject()->activeSelf());
    trigger->ifDisabledOnPlay = AnimationOrTween::EnableCondition::EnableThenPlay;
    Left();
    trigger->OnClick();
    EXPECT_TRUE(animation->gameObject()->activeSelf());

    // A right-button click does not count.
    trigger->disableWhenFinished = AnimationOrTween::DisableCondition::DoNotDisable;
    Frames(10, 0.125);
    const int32_t reports = AnimationReports();
    UICamera::currentTouchID() = -2;
    trigger->OnClick();
    Frames(10, 0.125);
    EXPECT_EQ(AnimationReports(), reports);
}

TEST_F(PlayAnimationTest, APressTriggerPlaysForwardOnPressAndBackOnRelease)
{
    ZemraEngine::Animation* animation = Sliding();
    UIPlayAnimation* trigger = Trigger(animation, AnimationOrTween::Trigger::OnPress);
    ActiveAnimation* player = nullptr;

    Left();

    trigger->OnPress(true);
    player = animation->GetComponent<ActiveAnimation>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->mLastDirection, Direction::Forward);
    Frames(4, 0.125);
    EXPECT_NEAR(X(animation), 50.0f, 0.01f);
    Left();
    trigger->OnPress(true);
    EXPECT_EQ(player->mLastDirection, Direction::Forward) << "a repeated press plays nothing";
    Frames(2, 0.125);
    EXPECT_NEAR(X(animation), 75.0f, 0.01f);

    Left();

    trigger->OnPress(false);
    EXPECT_EQ(player->mLastDirection, Direction::Reverse);
    Frames(8, 0.125);
    EXPECT_NEAR(X(animation), 0.0f, 0.01f);
    EXPECT_EQ(AnimationReports(), 1) << "the press's play was overtaken by the release's";

    // The unscaled frame of exactly 0 moves nothing.
    Left();
    trigger->OnPress(true);
    Frame(0.0);
    EXPECT_NEAR(X(animation), 0.0f, 0.01f);
}

TEST_F(PlayAnimationTest, DragsOverOutAndDropsFollowThePressState)
{
    ZemraEngine::Animation* animation = Sliding();
    UIPlayAnimation* trigger = Trigger(animation, AnimationOrTween::Trigger::OnPress);
    GameObject* self = trigger->gameObject();
    GameObject* other = Child("Other");
    UICamera::MouseOrTouch* touch = zrt::New<UICamera::MouseOrTouch>();
    UICamera::currentTouch() = touch;
    const auto direction = [&]
    {
        ActiveAnimation* player = animation->GetComponent<ActiveAnimation>();
        return player != nullptr ? player->mLastDirection : Direction::Toggle;
    };

    // Another object dragged over this one plays nothing without the button's drag highlight.
    touch->dragged = other;
    trigger->OnDragOver(other);
    EXPECT_EQ(direction(), Direction::Toggle) << "nothing played";
    // This object dragged back over itself plays forward.
    touch->dragged = self;
    trigger->OnDragOver(self);
    EXPECT_EQ(direction(), Direction::Forward);
    EXPECT_TRUE(trigger->mActivated);
    // Out while still hovered: nothing; out with the pointer elsewhere: back.
    UICamera::hoveredObject() = self;
    trigger->OnDragOut(other);
    EXPECT_TRUE(trigger->mActivated);
    UICamera::hoveredObject() = other;
    trigger->OnDragOut(other);
    EXPECT_EQ(direction(), Direction::Reverse);
    EXPECT_FALSE(trigger->mActivated);

    // With the drag highlight, another dragged object plays forward; dropping it plays back,
    // dropping this object itself does not.
    trigger->dragHighlight = true;
    touch->dragged = other;
    trigger->OnDragOver(other);
    EXPECT_EQ(direction(), Direction::Forward);
    touch->dragged = self;
    trigger->OnDrop(self);
    EXPECT_EQ(direction(), Direction::Forward);
    touch->dragged = other;
    trigger->OnDrop(other);
    EXPECT_EQ(direction(), Direction::Reverse);

    // A click trigger is not dual-state: drags over it play nothing.
    trigger->trigger = AnimationOrTween::Trigger::OnClick;
    trigger->mActivated = false;
    trigger->OnDragOver(other);
    EXPECT_EQ(direction(), Direction::Reverse);
    EXPECT_FALSE(trigger->mActivated);
}
} // namespace

TEST_F(PlayAnimationTest, AToggleAnimatesForwardOnCheckAndJumpsBackWhenInstant)
{
    ZemraEngine::Animation* animation = Sliding();
    // A toggle plays the animation's default clip, which scene data sets (the engine API cannot).
    Zemra::Animation* native = ScriptingWrapperToNative<Zemra::Animation>(animation);
    ASSERT_NE(native, nullptr);
    native->SetClip(ScriptingWrapperToNative<Zemra::AnimationClip>((*animation)["slide"]->clip()));
    UIToggle* toggle = Child("Toggle")->AddComponent<UIToggle>();
    toggle->activeAnimation = animation;
    Frame();
    EXPECT_NEAR(X(animation), 0.0f, 0.01f) << "the first state jumps to its end";

    toggle->set_value(true);
    Frames(4, 0.125);
    EXPECT_NEAR(X(animation), 50.0f, 0.01f);

    toggle->instantTween = true;
    toggle->set_value(false);
    Frame();
    EXPECT_NEAR(X(animation), 0.0f, 0.01f);
}
