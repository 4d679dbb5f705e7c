// An Animator's state played by ActiveAnimation on the toolkit's unscaled clock and started by
// UIPlayAnimation: forward and reverse from the state's ends, a running play turning around
// without restarting, Finish and Reset, the end report and the disable condition, inactive
// objects by enable condition, and a trigger finding the Animator among its children.

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorController.h"
#include "Runtime/Animation/Animator/AnimatorStartup.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "testing/kinemot-blobs/BlobBuilder.h"
#include "toolkit/Core/Events/EventDelegate.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Interaction/Players/ActiveAnimation.h"
#include "toolkit/Interaction/Players/UIPlayAnimation.h"
#include "toolkit/Interaction/Tests/UISceneFixture.h"

#include <vector>

namespace
{
using AnimationOrTween::Direction;
using AnimationOrTween::DisableCondition;
using AnimationOrTween::EnableCondition;
using ZemraEngine::GameObject;

int32_t& AnimatorReports()
{
    static int32_t reports;
    return reports;
}

class PlayAnimatorTest : public UISceneTest
{
protected:
    void SetUpGfxDevice() override
    {
        UISceneTest::SetUpGfxDevice();
        m_RegisterAreas = [sceneAreas = m_RegisterAreas]
        {
            sceneAreas();
            Zemra::RegisterAnimatorStartup();
        };
    }
    void TearDown() override
    {
        UICamera::currentTouchID() = -1;
        // The animated object goes before its controller and clip, and they before the player.
        if (m_Animated != nullptr)
            Zemra::DestroyObjectHighLevel(ScriptingWrapperToNative<::Object>(m_Animated), true);
        if (m_Controller != nullptr)
            DeleteObject(m_Controller);
        if (m_Clip != nullptr)
            DeleteObject(m_Clip);
        UISceneTest::TearDown();
    }

    // An object "Sliding" below `parent` whose Animator plays the one state "Slide": over one
    // second its child "Knob" moves from x 0 to x 100, then stays there.
    ZemraEngine::Animator* Sliding(ZemraEngine::Transform* parent = nullptr)
    {
        GameObject* go = Child("Sliding", ZemraEngine::Vector3(), parent);
        m_Animated = go;
        m_Knob = Child("Knob", ZemraEngine::Vector3(), go->transform())->transform();

        Zemra::GenericBinding position;
        position.path = kinemot::CRC32("Knob");
        position.attribute = 1;
        position.classID = uint16_t(ClassID(Transform));
        m_Clip = CreateObjectFromCode<Zemra::AnimationClip>(kMemAnimation);
        m_Clip->SetAnimationType(Zemra::AnimationClip::kGeneric);
        kinemot::ClipMuscleConstant clip;
        clip.m_Clip = m_Blob.MakeClip({}, 0, {{0.f, 0.f, 0.f}, {100.f, 0.f, 0.f}}, 1.f, 0.f, {});
        EXPECT_TRUE(m_Clip->SetMuscleClip(clip, {position}));

        kinemot::testing::BlobBuilder& b = m_Blob;
        kinemot::ControllerConstant* constant = b.New<kinemot::ControllerConstant>();
        constant->m_Values = b.Values({});
        constant->m_DefaultValues = kinemot::CreateValueArray(*constant->m_Values, b.Allocator());
        std::vector<kinemot::StateMachineConstant*> machines{
            b.Machine({b.State("Slide", {}, b.Tree({b.Leaf(0)}), {0}, 0)})};
        kinemot::LayerConstant* layer = b.New<kinemot::LayerConstant>();
        layer->m_StateMachineIndex = 0;
        layer->m_DefaultWeight = 1.f;
        b.SetPointerArray(constant->m_LayerCount, constant->m_LayerArray,
                          std::vector<kinemot::LayerConstant*>{layer});
        b.SetPointerArray(constant->m_StateMachineCount, constant->m_StateMachineArray, machines);
        m_Controller = CreateObjectFromCode<Zemra::AnimatorController>(kMemAnimation);
        EXPECT_TRUE(m_Controller->SetControllerConstant(*constant, {PPtr<Zemra::AnimationClip>(m_Clip)}));

        auto* animator = go->AddComponent<ZemraEngine::Animator>();
        ScriptingWrapperToNative<Zemra::Animator>(animator)->SetRuntimeAnimatorController(m_Controller);
        return animator;
    }
    float X() const { return m_Knob->localPosition().x; }
    // The player's end reports counted from now on (every static Play clears its list).
    static void Count(ActiveAnimation* player)
    {
        ASSERT_NE(player, nullptr);
        EventDelegate::Add(player->onFinished,
                           EventDelegate::Callback::New([](zrt::Object*) { ++AnimatorReports(); }));
    }
    static ActiveAnimation* Play(ZemraEngine::Animator* animator, Direction direction,
                                 EnableCondition enable = EnableCondition::DoNothing,
                                 DisableCondition disable = DisableCondition::DoNotDisable)
    {
        return ActiveAnimation::Play(animator, "Slide", direction, enable, disable);
    }

    kinemot::testing::BlobBuilder m_Blob;
    Zemra::AnimationClip* m_Clip = nullptr;
    Zemra::AnimatorController* m_Controller = nullptr;
    ZemraEngine::Transform* m_Knob = nullptr;
    GameObject* m_Animated = nullptr;
};

TEST_F(PlayAnimatorTest, PlaysRunOnTheUnscaledClockAndARunningPlayTurnsAround)
{
    ZemraEngine::Animator* animator = Sliding();
    animator->set_enabled(false);
    Frame();
    AnimatorReports() = 0;
    ZemraEngine::Time::set_timeScale(0.0f);

    ActiveAnimation* player = Play(animator, Direction::Forward);
    Count(player);
    EXPECT_NEAR(X(), 0.0f, 0.01f);
    EXPECT_TRUE(player->isPlaying());
    Frames(4, 0.125);
    EXPECT_NEAR(X(), 50.0f, 0.01f);
    EXPECT_NEAR(player->playbackTime(), 0.5f, 1e-4f);
    Frames(5, 0.125);
    EXPECT_NEAR(X(), 100.0f, 0.01f);
    EXPECT_FALSE(player->enabled());
    EXPECT_FALSE(animator->enabled()) << "switched off at the end";
    EXPECT_EQ(AnimatorReports(), 1);

    // Toggle after a forward play runs in reverse from the end; a forward play while it runs
    // turns it around where it is.
    Count(Play(animator, Direction::Toggle));
    EXPECT_EQ(player->mLastDirection, Direction::Reverse);
    EXPECT_NEAR(X(), 100.0f, 0.01f);
    Frames(4, 0.125);
    EXPECT_NEAR(X(), 50.0f, 0.01f);
    Count(Play(animator, Direction::Forward));
    Frames(2, 0.125);
    EXPECT_NEAR(X(), 75.0f, 0.01f);
    Frames(3, 0.125);
    EXPECT_NEAR(X(), 100.0f, 0.01f);
    EXPECT_EQ(AnimatorReports(), 2) << "one report for the play that turned around";

    // The unscaled frame of exactly 0 moves nothing; Reset and Finish restart the state at the
    // ends of the direction.
    Count(Play(animator, Direction::Forward));
    Frames(2, 0.125);
    Frame(0.0);
    EXPECT_NEAR(X(), 25.0f, 0.01f);
    player->Reset();
    Frame(0.125);
    EXPECT_NEAR(X(), 12.5f, 0.01f);
    player->Finish();
    Frame(0.125);
    EXPECT_NEAR(X(), 100.0f, 0.01f);
    EXPECT_FALSE(player->enabled());
    EXPECT_EQ(AnimatorReports(), 3);
    ZemraEngine::Time::set_timeScale(1.0f);
}

TEST_F(PlayAnimatorTest, EnableConditionsAndTheDisablingDirection)
{
    ZemraEngine::Animator* animator = Sliding();
    animator->set_enabled(false);
    Frame();
    GameObject* go = animator->gameObject();

    // A forward play with DisableAfterForward deactivates the object at its end; a reverse one
    // leaves it active.
    Play(animator, Direction::Reverse, EnableCondition::DoNothing, DisableCondition::DisableAfterForward);
    Frames(10, 0.125);
    EXPECT_TRUE(go->activeSelf());
    Play(animator, Direction::Forward, EnableCondition::DoNothing, DisableCondition::DisableAfterForward);
    Frames(4, 0.125);
    EXPECT_TRUE(go->activeSelf());
    Frames(6, 0.125);
    EXPECT_FALSE(go->activeSelf());

    // On the inactive object: nothing without a condition, a play without activating it when
    // the disabled state is ignored, and activated first by EnableThenPlay.
    EXPECT_EQ(Play(animator, Direction::Reverse), nullptr);
    EXPECT_NE(Play(animator, Direction::Reverse, EnableCondition::IgnoreDisabledState), nullptr);
    EXPECT_FALSE(go->activeSelf());
    ActiveAnimation* player = Play(animator, Direction::Reverse, EnableCondition::EnableThenPlay);
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(go->activeSelf());
    Frames(4, 0.125);
    EXPECT_NEAR(X(), 50.0f, 0.01f);
}

TEST_F(PlayAnimatorTest, ATriggerPlaysTheAnimatorOfItsChildren)
{
    GameObject* button = Child("Button");
    ZemraEngine::Animator* animator = Sliding(button->transform());
    UIPlayAnimation* trigger = button->AddComponent<UIPlayAnimation>();
    trigger->clipName = zrt::String::New("Slide");
    AnimatorReports() = 0;
    EventDelegate::Add(trigger->onFinished,
                       EventDelegate::Callback::New([](zrt::Object*) { ++AnimatorReports(); }));
    Frame();
    EXPECT_EQ(trigger->animator, animator);
    EXPECT_EQ(trigger->target, nullptr) << "an Animator found leaves the legacy search out";
    EXPECT_FALSE(animator->enabled()) << "the player advances it by hand";

    UICamera::currentTouchID() = -1;
    trigger->OnClick();
    Frames(4, 0.125);
    EXPECT_NEAR(X(), 50.0f, 0.01f);
    Frames(5, 0.125);
    EXPECT_NEAR(X(), 100.0f, 0.01f);
    EXPECT_EQ(AnimatorReports(), 1);
}
} // namespace
