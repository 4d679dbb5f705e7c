#include "toolkit/Interaction/Tweens/TweenHeight.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "toolkit/Interaction/Layout/UITable.h"

ZRT_BEGIN_CLASS(TweenHeight, zrt::kGameAssemblyName, "")
    ZRT_FIELD(from);
    ZRT_FIELD(to);
    ZRT_FIELD(updateTable);
    ZRT_FIELD(mWidget).Private().NotSerialized();
    ZRT_FIELD(mTable).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_cachedWidget", cachedWidget);
    ZRT_METHOD_NAMED("get_value", value);
    ZRT_METHOD(set_value);
    ZRT_METHOD_NAMED("get_height", height);
    ZRT_METHOD(set_height);
    ZRT_METHOD(SetCurrentValueToStart);
    ZRT_METHOD(SetCurrentValueToEnd);
    ZRT_STATIC_METHOD_OVERLOAD(Begin, TweenHeight * (UIWidget*, float, int32_t));
ZRT_END_CLASS()

void TweenHeight::OnUpdate(float factor, bool)
{
    set_value(LerpRounded(from, to, factor));
    RequestTableLayout(updateTable, mTable);
}

TweenHeight* TweenHeight::Begin(UIWidget* widget, float duration, int32_t height)
{
    TweenHeight* comp = UITweener::Begin<TweenHeight>(widget->gameObject(), duration);
    comp->from = widget->height();
    comp->to = height;
    comp->FinishIfInstant(duration);
    return comp;
}
