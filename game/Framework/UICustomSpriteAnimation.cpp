#include "game/Framework/UICustomSpriteAnimation.h"

#include "game/Framework/CallbackHolder.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Tools/RealTime.h"

#include <algorithm>

ZRT_BEGIN_CLASS(UICustomSpriteAnimation, zrt::kGameAssemblyName, "")
    ZRT_FIELD(reverseRotate);
    ZRT_FIELD(animPlayFinishedCallBack).Private();
    ZRT_METHOD(Update);
ZRT_END_CLASS()

UICustomSpriteAnimation::UICustomSpriteAnimation()
{
    mFPS = 0;
    mLoop = false;
    mSnap = false;
    mActive = false;
}

UICustomSpriteAnimation* UICustomSpriteAnimation::Get(ZemraEngine::GameObject* go)
{
    auto* animation = go->GetComponent<UICustomSpriteAnimation>();
    if (!ZemraEngine::Object::Alive(animation))
        animation = go->AddComponent<UICustomSpriteAnimation>();
    return animation;
}

void UICustomSpriteAnimation::Play(ArgCallback mArgCallback)
{
    mActive = true;
    reverseRotate = false;
    if (mIndex == frames() - 1)
        mIndex = 0;
    animPlayFinishedCallBack = ArgCallbackHolder::New(std::move(mArgCallback));
}

void UICustomSpriteAnimation::PlayReverse(ArgCallback mArgCallback)
{
    mActive = true;
    reverseRotate = true;
    if (mIndex == 0)
        mIndex = frames() - 1;
    animPlayFinishedCallBack = ArgCallbackHolder::New(std::move(mArgCallback));
}

void UICustomSpriteAnimation::ResetToBeginning()
{
    mActive = true;
    mIndex = reverseRotate ? frames() - 1 : 0;
    if (ZemraEngine::Object::Alive(mSprite) && frames() > 0)
        ShowCurrentFrame();
}

void UICustomSpriteAnimation::Update()
{
    if (!mActive || frames() < 2 || !ZemraEngine::Application::isPlaying() || mFPS < 1)
        return;
    mDelta += RealTime::deltaTime();
    const float rate = 1.0f / float(mFPS);
    if (mDelta <= rate)
        return;
    // One frame advances, and at most one frame's time is kept: a long gap (the application in
    // the background, a stall) would otherwise play out as a frame at every engine frame, for
    // this run and the later ones, until the gap's time is used up.
    mDelta = rate > 0.0f ? std::min(mDelta - rate, rate) : 0.0f;
    bool runEnded = false;
    if (reverseRotate)
    {
        const int32_t before = mIndex--;
        if (before <= 0)
        {
            mIndex = frames() - 1;
            runEnded = true;
        }
    }
    else if (++mIndex >= frames())
    {
        mIndex = 0;
        runEnded = true;
    }
    if (runEnded)
    {
        mActive = mLoop;
        ArgCallbackHolder::Invoke(animPlayFinishedCallBack, gameObject());
    }
    if (mActive)
        ShowCurrentFrame();
}

void UICustomSpriteAnimation::ShowCurrentFrame()
{
    if (!ZemraEngine::Object::Alive(mSprite))
        return;
    mSprite->set_spriteName((*mSpriteNames)[mIndex]);
    if (mSnap)
        mSprite->MakePixelPerfect();
}
