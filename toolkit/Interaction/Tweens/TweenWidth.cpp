#include "toolkit/Interaction/Tweens/TweenWidth.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "toolkit/Interaction/Layout/UITable.h"

ZRT_BEGIN_CLASS(TweenWidth, zrt::kGameAssemblyName, "")
    ZRT_FIELD(from);
    ZRT_FIELD(to);
    ZRT_FIELD(updateTable);
    ZRT_FIELD(mWidget).Private().NotSerialized();
    ZRT_FIELD(mTable).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_cachedWidget", cachedWidget);
    ZRT_METHOD_NAMED("get_value", value);
    ZRT_METHOD(set_value);
    ZRT_METHOD_NAMED("get_width", width);
    ZRT_METHOD(set_width);
    ZRT_METHOD(SetCurrentValueToStart);
    ZRT_METHOD(SetCurrentValueToEnd);
    ZRT_STATIC_METHOD_OVERLOAD(Begin, TweenWidth * (UIWidget*, float, int32_t));
ZRT_END_CLASS()

void TweenWidth::OnUpdate(float factor, bool)
{
    set_value(LerpRounded(from, to, factor));
    RequestTableLayout(updateTable, mTable);
}

TweenWidth* TweenWidth::Begin(UIWidget* widget, float duration, int32_t width)
{
    TweenWidth* comp = UITweener::Begin<TweenWidth>(widget->gameObject(), duration);
    comp->from = widget->width();
    comp->to = width;
    comp->FinishIfInstant(duration);
    return comp;
}
