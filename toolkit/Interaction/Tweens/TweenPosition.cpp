#include "toolkit/Interaction/Tweens/TweenPosition.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "toolkit/Core/Tools/TolkMath.h"

ZRT_BEGIN_CLASS(TweenPosition, zrt::kGameAssemblyName, "")
    ZRT_FIELD(from);
    ZRT_FIELD(to);
    ZRT_FIELD(worldSpace);
    ZRT_FIELD(mTrans).Private().NotSerialized();
    ZRT_FIELD(mRect).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_cachedTransform", cachedTransform);
    ZRT_METHOD(Awake);
    ZRT_METHOD_NAMED("get_value", value);
    ZRT_METHOD(set_value);
    ZRT_METHOD_NAMED("get_position", position);
    ZRT_METHOD(set_position);
    ZRT_METHOD(SetCurrentValueToStart);
    ZRT_METHOD(SetCurrentValueToEnd);
    ZRT_STATIC_METHOD_OVERLOAD(Begin, TweenPosition *
                                          (ZemraEngine::GameObject*, float, const ZemraEngine::Vector3&));
    ZRT_STATIC_METHOD_OVERLOAD(
        Begin, TweenPosition * (ZemraEngine::GameObject*, float, const ZemraEngine::Vector3&, bool));
ZRT_END_CLASS()

void TweenPosition::Awake()
{
    mRect = GetComponent<UIRect>();
}

ZemraEngine::Vector3 TweenPosition::value()
{
    return worldSpace ? cachedTransform()->position() : cachedTransform()->localPosition();
}

void TweenPosition::set_value(const ZemraEngine::Vector3& value)
{
    if (ZemraEngine::Object::Alive(mRect) && mRect->isAnchored() && !worldSpace)
    {
        const ZemraEngine::Vector3 by = value - cachedTransform()->localPosition();
        TolkMath::MoveRect(mRect, by.x, by.y);
    }
    else if (worldSpace)
        cachedTransform()->set_position(value);
    else
        cachedTransform()->set_localPosition(value);
}

void TweenPosition::OnUpdate(float factor, bool)
{
    set_value(from * (1.0f - factor) + to * factor);
}

TweenPosition* TweenPosition::Begin(ZemraEngine::GameObject* go, float duration,
                                    const ZemraEngine::Vector3& pos)
{
    TweenPosition* comp = UITweener::Begin<TweenPosition>(go, duration);
    comp->Aim(duration, pos);
    return comp;
}

TweenPosition* TweenPosition::Begin(ZemraEngine::GameObject* go, float duration,
                                    const ZemraEngine::Vector3& pos, bool worldSpace)
{
    TweenPosition* comp = UITweener::Begin<TweenPosition>(go, duration);
    comp->worldSpace = worldSpace;
    comp->Aim(duration, pos);
    return comp;
}

void TweenPosition::Aim(float duration, const ZemraEngine::Vector3& pos)
{
    from = value();
    to = pos;
    FinishIfInstant(duration);
}
