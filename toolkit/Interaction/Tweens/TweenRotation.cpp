#include "toolkit/Interaction/Tweens/TweenRotation.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"

#include <algorithm>

ZRT_BEGIN_CLASS(TweenRotation, zrt::kGameAssemblyName, "")
    ZRT_FIELD(from);
    ZRT_FIELD(to);
    ZRT_FIELD(mTrans).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_cachedTransform", cachedTransform);
    ZRT_METHOD_NAMED("get_value", value);
    ZRT_METHOD(set_value);
    ZRT_METHOD_NAMED("get_rotation", rotation);
    ZRT_METHOD(set_rotation);
    ZRT_METHOD(SetCurrentValueToStart);
    ZRT_METHOD(SetCurrentValueToEnd);
    ZRT_METHOD(Begin);
ZRT_END_CLASS()

void TweenRotation::OnUpdate(float factor, bool)
{
    const float f = std::clamp(factor, 0.0f, 1.0f);
    set_value(ZemraEngine::Quaternion::Euler(from + (to - from) * f));
}

TweenRotation* TweenRotation::Begin(ZemraEngine::GameObject* go, float duration,
                                    const ZemraEngine::Quaternion& rot)
{
    TweenRotation* comp = UITweener::Begin<TweenRotation>(go, duration);
    comp->from = comp->value().eulerAngles();
    comp->to = rot.eulerAngles();
    comp->FinishIfInstant(duration);
    return comp;
}
