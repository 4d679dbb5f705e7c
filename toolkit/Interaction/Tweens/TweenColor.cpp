#include "toolkit/Interaction/Tweens/TweenColor.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"

ZRT_BEGIN_CLASS(TweenColor, zrt::kGameAssemblyName, "")
    ZRT_FIELD(from);
    ZRT_FIELD(to);
    ZRT_FIELD(mCached).Private().NotSerialized();
    ZRT_FIELD(mWidget).Private().NotSerialized();
    ZRT_FIELD(mMat).Private().NotSerialized();
    ZRT_FIELD(mSr).Private().NotSerialized();
    ZRT_FIELD(mLight).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_value", value);
    ZRT_METHOD(set_value);
    ZRT_METHOD_NAMED("get_color", color);
    ZRT_METHOD(set_color);
    ZRT_METHOD(SetCurrentValueToStart);
    ZRT_METHOD(SetCurrentValueToEnd);
    ZRT_METHOD(Begin);
ZRT_END_CLASS()

void TweenColor::Cache()
{
    mCached = true;
    mWidget = GetComponent<UIWidget>();
    if (ZemraEngine::Object::Alive(mWidget))
        return;
    mSr = GetComponent<ZemraEngine::SpriteRenderer>();
    if (ZemraEngine::Object::Alive(mSr))
        return;
    ZemraEngine::Renderer* ren = gameObject()->renderer();
    if (ZemraEngine::Object::Alive(ren))
    {
        mMat = ren->material();
        return;
    }
    mLight = gameObject()->light();
    if (!ZemraEngine::Object::Alive(mLight))
        mWidget = gameObject()->GetComponentInChildren<UIWidget>();
}

ZemraEngine::Color TweenColor::value()
{
    if (!mCached)
        Cache();
    if (ZemraEngine::Object::Alive(mWidget))
        return mWidget->color();
    if (ZemraEngine::Object::Alive(mMat))
        return mMat->color();
    if (ZemraEngine::Object::Alive(mSr))
        return mSr->color();
    if (ZemraEngine::Object::Alive(mLight))
        return mLight->color();
    return ZemraEngine::Color(0.0f, 0.0f, 0.0f);
}

void TweenColor::set_value(const ZemraEngine::Color& value)
{
    if (!mCached)
        Cache();
    if (ZemraEngine::Object::Alive(mWidget))
        mWidget->set_color(value);
    else if (ZemraEngine::Object::Alive(mMat))
        mMat->set_color(value);
    else if (ZemraEngine::Object::Alive(mSr))
        mSr->set_color(value);
    else if (ZemraEngine::Object::Alive(mLight))
    {
        mLight->set_color(value);
        // A light tweened to (nearly) black is switched off rather than left lighting nothing.
        mLight->set_enabled(value.r + value.g + value.b > 0.01f);
    }
}

void TweenColor::OnUpdate(float factor, bool)
{
    set_value(ZemraEngine::Color::Lerp(from, to, factor));
}

TweenColor* TweenColor::Begin(ZemraEngine::GameObject* go, float duration, const ZemraEngine::Color& color)
{
    return BeginFromCurrent<TweenColor>(go, duration, color);
}
