#include "toolkit/Core/Sprites/UISpriteAnimation.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Sprites/UIAtlas.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Sprites/UISpriteData.h"
#include "toolkit/Core/Tools/RealTime.h"
#include "toolkit/Core/Tools/TolkStrings.h"

#include <algorithm>

ZRT_BEGIN_CLASS(UISpriteAnimation, zrt::kGameAssemblyName, "")
    ZRT_FIELD(mFPS)
        .Protected()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mPrefix)
        .Protected()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mLoop)
        .Protected()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mSnap)
        .Protected()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mSprite).Protected().NotSerialized();
    ZRT_FIELD(mDelta).Protected().NotSerialized();
    ZRT_FIELD(mIndex).Protected().NotSerialized();
    ZRT_FIELD(mActive).Protected().NotSerialized();
    ZRT_FIELD(mSpriteNames).Protected().NotSerialized();
    ZRT_METHOD_NAMED("get_frames", frames);
    ZRT_METHOD_NAMED("get_framesPerSecond", framesPerSecond);
    ZRT_METHOD(set_framesPerSecond);
    ZRT_METHOD_NAMED("get_namePrefix", namePrefix);
    ZRT_METHOD(set_namePrefix);
    ZRT_METHOD_NAMED("get_loop", loop);
    ZRT_METHOD(set_loop);
    ZRT_METHOD_NAMED("get_isPlaying", isPlaying);
    ZRT_METHOD(Play);
    ZRT_METHOD(Pause);
    ZRT_METHOD(ResetToBeginning);
    ZRT_METHOD(RebuildSpriteList);
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
ZRT_END_CLASS()

void UISpriteAnimation::set_namePrefix(zrt::String* value)
{
    if (TolkStrings::Equals(mPrefix, value))
        return;
    mPrefix = value;
    RebuildSpriteList();
}

void UISpriteAnimation::Start()
{
    RebuildSpriteList();
}

void UISpriteAnimation::RebuildSpriteList()
{
    if (mSprite == nullptr)
        mSprite = GetComponent<UISprite>();
    if (mSpriteNames == nullptr)
        mSpriteNames = zrt::List<zrt::String*>::New();
    mSpriteNames->Clear();

    UIAtlas* atlas = ZemraEngine::Object::Alive(mSprite) ? mSprite->atlas() : nullptr;
    if (!ZemraEngine::Object::Alive(atlas))
        return;
    if (zrt::List<UISpriteData*>* sprites = atlas->spriteList())
        for (UISpriteData* sprite : *sprites)
            if (sprite != nullptr && sprite->name != nullptr &&
                TolkStrings::StartsWith(sprite->name, mPrefix))
                mSpriteNames->Add(sprite->name);
    std::stable_sort(mSpriteNames->begin(), mSpriteNames->end(),
                     [](zrt::String* a, zrt::String* b) { return TolkStrings::CompareNames(a, b) < 0; });
}

void UISpriteAnimation::Update()
{
    if (!mActive || frames() < 2 || !ZemraEngine::Application::isPlaying() || mFPS < 1)
        return;
    mDelta += RealTime::deltaTime();
    const float rate = 1.0f / float(mFPS);
    // Strictly more than one frame's time: exactly 1 / fps gathered waits for the next call.
    if (rate < mDelta)
    {
        mDelta = rate > 0.0f ? mDelta - rate : 0.0f;
        if (++mIndex >= mSpriteNames->Count())
        {
            mIndex = 0;
            mActive = mLoop;
        }
        if (mActive)
            ShowFrame();
    }
}

void UISpriteAnimation::ResetToBeginning()
{
    mActive = true;
    mIndex = 0;
    if (ZemraEngine::Object::Alive(mSprite) && frames() > 0)
        ShowFrame();
}

void UISpriteAnimation::ShowFrame()
{
    if (!ZemraEngine::Object::Alive(mSprite))
        return;
    mSprite->set_spriteName((*mSpriteNames)[mIndex]);
    if (mSnap)
        mSprite->MakePixelPerfect();
}
