#include "toolkit/Interaction/Tweens/TweenScale.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "toolkit/Interaction/Layout/UITable.h"

ZRT_BEGIN_CLASS(TweenScale, zrt::kGameAssemblyName, "")
    ZRT_FIELD(from);
    ZRT_FIELD(to);
    ZRT_FIELD(updateTable);
    ZRT_FIELD(mTrans).Private().NotSerialized();
    ZRT_FIELD(mTable).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_cachedTransform", cachedTransform);
    ZRT_METHOD_NAMED("get_value", value);
    ZRT_METHOD(set_value);
    ZRT_METHOD_NAMED("get_scale", scale);
    ZRT_METHOD(set_scale);
    ZRT_METHOD(SetCurrentValueToStart);
    ZRT_METHOD(SetCurrentValueToEnd);
    ZRT_METHOD(Begin);
ZRT_END_CLASS()

void TweenScale::OnUpdate(float factor, bool)
{
    set_value(from * (1.0f - factor) + to * factor);
    RequestTableLayout(updateTable, mTable);
}

TweenScale* TweenScale::Begin(ZemraEngine::GameObject* go, float duration, const ZemraEngine::Vector3& scale)
{
    return BeginFromCurrent<TweenScale>(go, duration, scale);
}
