#include "toolkit/Interaction/Tweens/TweenAlpha.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"

#include <algorithm>

ZRT_BEGIN_CLASS(TweenAlpha, zrt::kGameAssemblyName, "")
    ZRT_FIELD(from);
    ZRT_FIELD(to);
    ZRT_FIELD(mCached).Private().NotSerialized();
    ZRT_FIELD(mRect).Private().NotSerialized();
    ZRT_FIELD(mMat).Private().NotSerialized();
    ZRT_FIELD(mSr).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_value", value);
    ZRT_METHOD(set_value);
    ZRT_METHOD_NAMED("get_alpha", alpha);
    ZRT_METHOD(set_alpha);
    ZRT_METHOD(Begin);
ZRT_END_CLASS()

void TweenAlpha::Cache()
{
    mCached = true;
    mRect = GetComponent<UIRect>();
    mSr = GetComponent<ZemraEngine::SpriteRenderer>();
    if (ZemraEngine::Object::Alive(mRect) || ZemraEngine::Object::Alive(mSr))
        return;
    ZemraEngine::Renderer* ren = gameObject()->renderer();
    if (ZemraEngine::Object::Alive(ren))
        mMat = ren->material();
    if (!ZemraEngine::Object::Alive(mMat))
        mRect = gameObject()->GetComponentInChildren<UIRect>();
}

float TweenAlpha::value()
{
    if (!mCached)
        Cache();
    if (ZemraEngine::Object::Alive(mRect))
        return mRect->alpha();
    if (ZemraEngine::Object::Alive(mSr))
        return mSr->color().a;
    if (ZemraEngine::Object::Alive(mMat))
        return mMat->color().a;
    return 1.0f;
}

void TweenAlpha::set_value(float value)
{
    if (!mCached)
        Cache();
    if (ZemraEngine::Object::Alive(mRect))
        mRect->set_alpha(value);
    else if (ZemraEngine::Object::Alive(mSr))
    {
        ZemraEngine::Color c = mSr->color();
        c.a = value;
        mSr->set_color(c);
    }
    else if (ZemraEngine::Object::Alive(mMat))
    {
        ZemraEngine::Color c = mMat->color();
        c.a = value;
        mMat->set_color(c);
    }
}

void TweenAlpha::OnUpdate(float factor, bool)
{
    set_value(from + (to - from) * std::clamp(factor, 0.0f, 1.0f));
}

TweenAlpha* TweenAlpha::Begin(ZemraEngine::GameObject* go, float duration, float alpha)
{
    return BeginFromCurrent<TweenAlpha>(go, duration, alpha);
}
