#include "toolkit/Core/Sprites/UI2DSpriteAnimation.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Mathf.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Sprites/UI2DSprite.h"

using ZemraEngine::Object;

ZRT_BEGIN_CLASS(UI2DSpriteAnimation, zrt::kGameAssemblyName, "")
    ZRT_FIELD(framerate).Protected().Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(ignoreTimeScale);
    ZRT_FIELD(loop);
    ZRT_FIELD(frames);
    ZRT_FIELD(mZemraSprite).Private().NotSerialized();
    ZRT_FIELD(mTolkSprite).Private().NotSerialized();
    ZRT_FIELD(mIndex).Private().NotSerialized();
    ZRT_FIELD(mUpdate).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_isPlaying", isPlaying);
    ZRT_METHOD_NAMED("get_framesPerSecond", framesPerSecond);
    ZRT_METHOD(set_framesPerSecond);
    ZRT_METHOD(Play);
    ZRT_METHOD(Pause);
    ZRT_METHOD(ResetToBeginning);
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
    ZRT_METHOD(UpdateSprite);
ZRT_END_CLASS()

float UI2DSpriteAnimation::Now() const
{
    return ignoreTimeScale ? ZemraEngine::Time::unscaledTime() : ZemraEngine::Time::time();
}

void UI2DSpriteAnimation::Start()
{
    Play();
}

void UI2DSpriteAnimation::Play()
{
    const int32_t count = FrameCount();
    if (count == 0)
        return;
    if (!enabled() && !loop)
    {
        const int32_t next = NextIndex();
        if (next < 0 || next >= count)
            mIndex = framerate < 0 ? count - 1 : 0;
    }
    set_enabled(true);
    UpdateSprite();
}

void UI2DSpriteAnimation::ResetToBeginning()
{
    mIndex = framerate < 0 ? FrameCount() - 1 : 0;
    UpdateSprite();
}

void UI2DSpriteAnimation::Update()
{
    const int32_t count = FrameCount();
    if (count == 0)
    {
        set_enabled(false);
        return;
    }
    if (framerate == 0)
        return;
    const float time = Now();
    if (!(time > mUpdate))
        return;
    mUpdate = time;
    int32_t next = NextIndex();
    if (!loop && (next < 0 || next >= count))
    {
        set_enabled(false);
        return;
    }
    if (next < 0)
        next += count;
    mIndex = next % count;
    UpdateSprite();
}

void UI2DSpriteAnimation::UpdateSprite()
{
    if (!Object::Alive(mZemraSprite) && !Object::Alive(mTolkSprite))
    {
        mZemraSprite = GetComponent<ZemraEngine::SpriteRenderer>();
        mTolkSprite = GetComponent<UI2DSprite>();
        if (!Object::Alive(mZemraSprite) && !Object::Alive(mTolkSprite))
        {
            set_enabled(false);
            return;
        }
    }
    if (framerate != 0)
        mUpdate = Now() + ZemraEngine::Mathf::Abs(1.0f / float(framerate));
    // An index outside the frames (frames changed since) shows nothing new.
    if (mIndex < 0 || mIndex >= FrameCount())
        return;
    ZemraEngine::Sprite* frame = (*frames)[mIndex];
    if (Object::Alive(mZemraSprite))
        mZemraSprite->set_sprite(frame);
    else
        mTolkSprite->nextSprite = frame;
}
