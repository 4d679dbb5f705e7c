// Time keeping of a legacy state: wrap modes, stopping, fades and pauses.

#include "testing/LogCapture.h"
#include "testing/animation-clips/AnimationClipsFixture.h"

#include <gtest/gtest.h>

using namespace AnimationTesting;
using Zemra::AnimationState;

namespace
{
class AnimationStateTest : public AnimationClipsTest
{
protected:
    // A state of a clip over [0, length] on a fresh component, with the wrap mode.
    AnimationState* NewState(int32_t wrapMode, float length = 1.0f)
    {
        Zemra::GameObject* go = NewObject("Root");
        m_Animation = Add<Zemra::Animation>(go);
        m_Animation->AddClip(NewPositionClip("clip", 0, 1, length), "clip", Zemra::Animation::kNoFirstFrame,
                             Zemra::Animation::kNoLastFrame, false);
        AnimationState* state = m_Animation->GetState("clip");
        state->SetWrapMode(wrapMode);
        return state;
    }
    bool Advance(AnimationState& state, double to) { return state.UpdateTime(to, *m_Animation); }

    Zemra::Animation* m_Animation = nullptr;
};

TEST_F(AnimationStateTest, WrapModesPlaceTheWrappedTime)
{
    AnimationState* pingPong = NewState(AnimationState::kPingPong);
    pingPong->SetTime(1.25f);
    EXPECT_FLOAT_EQ(pingPong->GetWrappedTime(), 0.75f);
    pingPong->SetTime(2.25f);
    EXPECT_FLOAT_EQ(pingPong->GetWrappedTime(), 0.25f);

    AnimationState* loop = NewState(AnimationState::kLoop, 2.0f);
    loop->SetEnabled(true);
    loop->SetTime(1.5f);
    Advance(*loop, 1.0);
    EXPECT_FLOAT_EQ(loop->GetTime(), 2.5f);
    EXPECT_FLOAT_EQ(loop->GetWrappedTime(), 0.5f);
    // A time set outside the range wraps into it from either side.
    loop->SetTime(4.5f);
    EXPECT_FLOAT_EQ(loop->GetWrappedTime(), 0.5f);
    loop->SetTime(-0.5f);
    EXPECT_FLOAT_EQ(loop->GetWrappedTime(), 1.5f);

    // After a day of play a frame that passes the loop's end still wraps at the played time's
    // own precision, which a single-precision time no longer has there.
    AnimationState* daylong = NewState(AnimationState::kLoop, 2.0f);
    daylong->SetEnabled(true);
    EXPECT_FALSE(Advance(*daylong, 86400.0));
    EXPECT_FALSE(Advance(*daylong, 86402.3));
    EXPECT_NEAR(daylong->GetWrappedTime(), 0.3f, 1e-5f);

    // A clip with no length has no cycle: its looping states rest at its start.
    for (int32_t mode : {AnimationState::kLoop, AnimationState::kPingPong})
    {
        AnimationState* empty = NewState(mode, 0.0f);
        empty->SetTime(1.5f);
        EXPECT_EQ(empty->GetWrappedTime(), 0.0f) << mode;
    }

    AnimationState* clamp = NewState(AnimationState::kClampForever);
    clamp->SetEnabled(true);
    EXPECT_FALSE(Advance(*clamp, 5.0)) << "ClampForever never stops";
    EXPECT_TRUE(clamp->IsEnabled());
    EXPECT_EQ(clamp->GetWrappedTime(), 1.0f);

    // Default plays the time as it is, and stops like Once.
    AnimationState* plain = NewState(AnimationState::kDefault, 2.0f);
    plain->SetEnabled(true);
    EXPECT_FALSE(Advance(*plain, 1.5));
    EXPECT_FLOAT_EQ(plain->GetWrappedTime(), 1.5f);
    EXPECT_TRUE(Advance(*plain, 2.5));
}

TEST_F(AnimationStateTest, AnUnknownWrapModeIsReportedOnItsComponentEachUpdate)
{
    AnimationState* odd = NewState(3, 2.0f);
    odd->SetEnabled(true);
    LogCapture log;
    EXPECT_FALSE(Advance(*odd, 1.5));
    EXPECT_FALSE(Advance(*odd, 3.0));
    ASSERT_EQ(log.CountText("Unknown wrapMode"), 2u);
    for (const CapturedLogEntry& entry : log.Entries())
    {
        EXPECT_EQ(entry.mode & LogModeError, LogModeError);
        EXPECT_EQ(entry.instanceId, m_Animation->GetInstanceID()) << "the message names the Animation";
    }
    EXPECT_FLOAT_EQ(odd->GetWrappedTime(), 3.0f) << "the time goes on unwrapped";
}

TEST_F(AnimationStateTest, AOnceStateStopsWhenItPassesItsEnd)
{
    AnimationState* forward = NewState(AnimationState::kOnce);
    forward->SetEnabled(true);
    forward->SetWeightImmediate(false, 1.0f);
    EXPECT_FALSE(Advance(*forward, 0.5));
    EXPECT_TRUE(Advance(*forward, 1.1));
    EXPECT_FALSE(forward->IsEnabled());
    EXPECT_EQ(forward->GetTime(), 0.0f);

    // Backwards, it stops below the range start.
    AnimationState* backward = NewState(AnimationState::kOnce);
    backward->SetEnabled(true);
    backward->SetSpeed(-1.0f);
    backward->SetTime(0.5f);
    EXPECT_FALSE(Advance(*backward, 0.25));
    EXPECT_TRUE(Advance(*backward, 0.6));
    EXPECT_FALSE(backward->IsEnabled());
}

TEST_F(AnimationStateTest, FadesKeepTheFasterRateAndSnapWhenTooSlow)
{
    AnimationState* state = NewState(AnimationState::kLoop);
    state->SetupFade(false, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(state->GetFadeRate(), 2.0f);
    state->SetupFade(false, 1.0f, 2.0f);
    EXPECT_FLOAT_EQ(state->GetFadeRate(), 2.0f) << "the running, faster fade keeps its rate";
    state->SetWeightImmediate(false, 1.0f);
    state->SetupFade(false, 1.00001f, 1.0f);
    EXPECT_EQ(state->GetFadeRate(), 100000.0f) << "a rate below 1e-4 snaps";
}

TEST_F(AnimationStateTest, EnablingAfterAPauseDoesNotPlayThePause)
{
    AnimationState* state = NewState(AnimationState::kLoop, 10.0f);
    state->SetEnabled(true);
    Advance(*state, 1.0);
    state->SetEnabled(false);
    m_Time->SetTime(6.0);
    state->SetEnabled(true);
    Advance(*state, 6.5);
    EXPECT_FLOAT_EQ(state->GetTime(), 1.5f);
}
} // namespace
