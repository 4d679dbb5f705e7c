#include "toolkit/Interaction/Players/ActiveAnimation.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Mathf.h"
#include "toolkit/Core/Tools/RealTime.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Interaction/ToolkitInteractionState.h"

#include <cmath>

ZRT_BEGIN_CLASS(ActiveAnimation, zrt::kGameAssemblyName, "")
    ZRT_INTERACTION_FIELD(activeAnimation, current);
    ZRT_FIELD(onFinished);
    ZRT_FIELD(eventReceiver).Attribute<ZemraEngine::HideInInspector>();
    ZRT_FIELD(callWhenFinished).Attribute<ZemraEngine::HideInInspector>();
    ZRT_FIELD(mAnim).Private().NotSerialized();
    ZRT_FIELD(mLastDirection).Private().NotSerialized();
    ZRT_FIELD(mDisableDirection).Private().NotSerialized();
    ZRT_FIELD(mNotify).Private().NotSerialized();
    ZRT_FIELD(mAnimator).Private().NotSerialized();
    ZRT_FIELD(mClip).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_isPlaying", isPlaying);
    ZRT_METHOD_NAMED("get_playbackTime", playbackTime);
    ZRT_METHOD(Finish);
    ZRT_METHOD(Reset);
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
ZRT_END_CLASS()

TOOLKIT_INTERACTION_FIELD(ActiveAnimation, activeAnimation, current)

namespace
{
using AnimationOrTween::Direction;
} // namespace

float ActiveAnimation::playbackTime()
{
    if (!Alive(mAnimator))
        return 0.0f;
    return ZemraEngine::Mathf::Clamp01(mAnimator->GetCurrentAnimatorStateInfo(0).m_NormalizedTime);
}

bool ActiveAnimation::isPlaying()
{
    if (!Alive(mAnim))
    {
        if (!Alive(mAnimator))
            return false;
        return playbackTime() != (mLastDirection == Direction::Reverse ? 0.0f : 1.0f);
    }
    bool playing = false;
    ForEachState(
        [&](ZemraEngine::AnimationState* state)
        {
            if (playing || !mAnim->IsPlaying(state->name()))
                return;
            if (mLastDirection == Direction::Forward)
                playing = state->time() < state->length();
            else if (mLastDirection == Direction::Reverse)
                playing = state->time() > 0.0f;
            else
                playing = true;
        });
    return playing;
}

void ActiveAnimation::RestartClip(float normalizedTime)
{
    mAnimator->Play(zrt::String::ToUTF8(mClip), 0, normalizedTime);
}

void ActiveAnimation::Finish()
{
    if (Alive(mAnimator))
        RestartClip(mLastDirection == Direction::Forward ? 1.0f : 0.0f);
    if (!Alive(mAnim))
        return;
    ForEachState(
        [&](ZemraEngine::AnimationState* state)
        {
            if (mLastDirection == Direction::Forward)
                state->set_time(state->length());
            else if (mLastDirection == Direction::Reverse)
                state->set_time(0.0f);
        });
}

void ActiveAnimation::Reset()
{
    if (Alive(mAnimator))
        RestartClip(mLastDirection == Direction::Reverse ? 1.0f : 0.0f);
    if (!Alive(mAnim))
        return;
    ForEachState(
        [&](ZemraEngine::AnimationState* state)
        {
            if (mLastDirection == Direction::Reverse)
                state->set_time(state->length());
            else if (mLastDirection == Direction::Forward)
                state->set_time(0.0f);
        });
}

void ActiveAnimation::Start()
{
    AnimationOrTween::DropLegacyReceiver(onFinished, eventReceiver, callWhenFinished);
}

void ActiveAnimation::Update()
{
    const float delta = RealTime::deltaTime();
    if (delta == 0.0f)
        return;
    if (Alive(mAnimator))
    {
        mAnimator->Update(mLastDirection == Direction::Reverse ? -delta : delta);
        if (isPlaying())
            return;
        mAnimator->set_enabled(false);
    }
    if (Alive(mAnim))
        UpdateAnimation(delta);
    else if (!Alive(mAnimator))
        set_enabled(false);
    else
        Ended();
}

void ActiveAnimation::UpdateAnimation(float delta)
{
    bool playing = false;
    ForEachState(
        [&](ZemraEngine::AnimationState* state)
        {
            if (!mAnim->IsPlaying(state->name()))
                return;
            const float movement = state->speed() * delta;
            state->set_time(state->time() + movement);
            if (movement < 0.0f)
            {
                if (state->time() > 0.0f)
                    playing = true;
                else
                    state->set_time(0.0f);
            }
            else if (state->time() < state->length())
                playing = true;
            else
                state->set_time(state->length());
        });
    mAnim->Sample();
    if (!playing)
        Ended();
}

void ActiveAnimation::Ended()
{
    set_enabled(false);
    if (!mNotify)
        return;
    mNotify = false;
    (void)AnimationOrTween::ReportFinished(current(), this, onFinished, eventReceiver, callWhenFinished);
    if (mDisableDirection != Direction::Toggle && mLastDirection == mDisableDirection)
        TolkTools::SetActive(gameObject(), false);
}

void ActiveAnimation::Play(const std::string& clipName, Direction playDirection)
{
    if (playDirection == Direction::Toggle)
        playDirection = mLastDirection != Direction::Forward ? Direction::Forward : Direction::Reverse;
    if (Alive(mAnim))
        PlayAnimation(clipName, playDirection);
    if (!Alive(mAnimator))
        return;
    // A running play of the same state only turns around.
    if (enabled() && isPlaying() && zrt::String::ToUTF8(mClip) == clipName)
    {
        mLastDirection = playDirection;
        return;
    }
    set_enabled(true);
    mNotify = true;
    mLastDirection = playDirection;
    mClip = zrt::String::New(clipName);
    RestartClip(playDirection == Direction::Forward ? 0.0f : 1.0f);
}

void ActiveAnimation::PlayAnimation(const std::string& clipName, Direction playDirection)
{
    // This player samples the animation by hand.
    set_enabled(true);
    mAnim->set_enabled(false);
    const bool every = clipName.empty();
    if (every)
    {
        if (!mAnim->isPlaying())
            (void)mAnim->Play();
    }
    else if (!mAnim->IsPlaying(clipName))
        (void)mAnim->Play(clipName);
    const float sign = playDirection == Direction::Reverse ? -1.0f : 1.0f;
    ForEachState(
        [&](ZemraEngine::AnimationState* state)
        {
            if (!every && state->name() != clipName)
                return;
            const float speed = std::fabs(state->speed()) * sign;
            state->set_speed(speed);
            if (speed < 0.0f && state->time() == 0.0f)
                state->set_time(state->length());
            else if (speed > 0.0f && state->time() == state->length())
                state->set_time(0.0f);
        });
    mLastDirection = playDirection;
    mNotify = true;
    mAnim->Sample();
}

ActiveAnimation* ActiveAnimation::PrepareOn(ZemraEngine::GameObject* go, bool checkActive,
                                            AnimationOrTween::EnableCondition enableBeforePlay,
                                            AnimationOrTween::DisableCondition disableCondition)
{
    if (checkActive && !TolkTools::GetActive(go))
    {
        if (enableBeforePlay != AnimationOrTween::EnableCondition::EnableThenPlay)
            return nullptr;
        TolkTools::SetActive(go, true);
        // The panels below draw the first frame at once.
        for (UIPanel* panel : go->GetComponentsInChildren<UIPanel>())
            panel->Refresh();
    }
    ActiveAnimation* aa = TolkTools::AddMissingComponent<ActiveAnimation>(go);
    aa->mDisableDirection = static_cast<Direction>(disableCondition);
    aa->onFinished->Clear();
    return aa;
}

ActiveAnimation* ActiveAnimation::Play(ZemraEngine::Animation* anim, const std::string& clipName,
                                       Direction playDirection,
                                       AnimationOrTween::EnableCondition enableBeforePlay,
                                       AnimationOrTween::DisableCondition disableCondition)
{
    ActiveAnimation* aa = PrepareOn(anim->gameObject(), true, enableBeforePlay, disableCondition);
    if (aa == nullptr)
        return nullptr;
    aa->mAnim = anim;
    aa->Play(clipName, playDirection);
    if (Alive(aa->mAnim))
        aa->mAnim->Sample();
    return aa;
}

ActiveAnimation* ActiveAnimation::Play(ZemraEngine::Animator* anim, const std::string& clipName,
                                       Direction playDirection,
                                       AnimationOrTween::EnableCondition enableBeforePlay,
                                       AnimationOrTween::DisableCondition disableCondition)
{
    ActiveAnimation* aa = PrepareOn(
        anim->gameObject(), enableBeforePlay != AnimationOrTween::EnableCondition::IgnoreDisabledState,
        enableBeforePlay, disableCondition);
    if (aa == nullptr)
        return nullptr;
    aa->mAnimator = anim;
    aa->Play(clipName, playDirection);
    if (Alive(aa->mAnimator))
        aa->mAnimator->Update(0.0f);
    return aa;
}
