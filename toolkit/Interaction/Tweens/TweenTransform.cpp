#include "toolkit/Interaction/Tweens/TweenTransform.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"

#include <algorithm>

ZRT_BEGIN_CLASS(TweenTransform, zrt::kGameAssemblyName, "")
    ZRT_FIELD(from);
    ZRT_FIELD(to);
    ZRT_FIELD(parentWhenFinished);
    ZRT_FIELD(mTrans).Private().NotSerialized();
    ZRT_FIELD(mPos).Private().NotSerialized();
    ZRT_FIELD(mRot).Private().NotSerialized();
    ZRT_FIELD(mScale).Private().NotSerialized();
    ZRT_STATIC_METHOD_OVERLOAD(Begin,
                               TweenTransform * (ZemraEngine::GameObject*, float, ZemraEngine::Transform*));
    ZRT_STATIC_METHOD_OVERLOAD(Begin, TweenTransform * (ZemraEngine::GameObject*, float,
                                                        ZemraEngine::Transform*, ZemraEngine::Transform*));
ZRT_END_CLASS()

void TweenTransform::OnUpdate(float factor, bool isFinished)
{
    if (!ZemraEngine::Object::Alive(to))
        return;
    if (mTrans == nullptr)
    {
        mTrans = transform();
        mPos = mTrans->position();
        mRot = mTrans->rotation();
        mScale = mTrans->localScale();
    }
    const bool hasFrom = ZemraEngine::Object::Alive(from);
    const ZemraEngine::Vector3 startPos = hasFrom ? from->position() : mPos;
    const ZemraEngine::Vector3 startScale = hasFrom ? from->localScale() : mScale;
    const ZemraEngine::Quaternion startRot = hasFrom ? from->rotation() : mRot;
    mTrans->set_position(startPos * (1.0f - factor) + to->position() * factor);
    mTrans->set_localScale(startScale * (1.0f - factor) + to->localScale() * factor);
    mTrans->set_rotation(
        ZemraEngine::Quaternion::Slerp(startRot, to->rotation(), std::clamp(factor, 0.0f, 1.0f)));
    if (parentWhenFinished && isFinished)
        mTrans->set_parent(to);
}

TweenTransform* TweenTransform::Begin(ZemraEngine::GameObject* go, float duration, ZemraEngine::Transform* to)
{
    return Begin(go, duration, nullptr, to);
}

TweenTransform* TweenTransform::Begin(ZemraEngine::GameObject* go, float duration,
                                      ZemraEngine::Transform* from, ZemraEngine::Transform* to)
{
    TweenTransform* comp = UITweener::Begin<TweenTransform>(go, duration);
    comp->from = from;
    comp->to = to;
    comp->FinishIfInstant(duration);
    return comp;
}
