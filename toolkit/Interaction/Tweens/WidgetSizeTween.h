#pragma once
// What TweenWidth and TweenHeight share: a tween of one size of the widget on its object, rounded
// to whole units (halves away from zero), optionally laying the table above out again while it
// runs. A tween T derives from WidgetSizeTween<T> and declares the stored fields from, to,
// updateTable, mWidget and mTable (script fields are registered by the class that declares them)
// and kGet / kSet, the widget's accessors of its size. Main thread only.

#include "toolkit/Core/Widgets/UIWidget.h"
#include "toolkit/Interaction/Tweens/UITweener.h"

template <class T> class WidgetSizeTween : public UITweener
{
public:
    UIWidget* cachedWidget() { return OwnComponent(Self().mWidget); }
    // 0 without a widget.
    int32_t value() { return ReadOr(cachedWidget(), T::kGet, 0); }
    void set_value(int32_t value) { WriteIfThere(cachedWidget(), T::kSet, value); }

    void OnUpdate(float factor, bool) override
    {
        set_value(LerpRounded(Self().from, Self().to, factor));
        RequestTableLayout(Self().updateTable, Self().mTable);
    }
    void SetStartToCurrentValue() override { Self().from = value(); }
    void SetEndToCurrentValue() override { Self().to = value(); }
    void SetCurrentValueToStart() { set_value(Self().from); }
    void SetCurrentValueToEnd() { set_value(Self().to); }

    // Starts a one-shot tween from the widget's size; a duration of 0 or less ends it at once.
    static T* Begin(UIWidget* widget, float duration, int32_t size)
    {
        T* comp = UITweener::Begin<T>(widget->gameObject(), duration);
        comp->from = (widget->*T::kGet)();
        comp->to = size;
        comp->FinishIfInstant(duration);
        return comp;
    }

    // The script members both tweens register, in this order; `getName` and `setName` name the
    // size's own property accessors.
    static void DescribeMembers(zrt::ClassBuilder<T>& builder, const char* getName, const char* setName)
    {
        builder.Field("from", &T::from);
        builder.Field("to", &T::to);
        builder.Field("updateTable", &T::updateTable);
        builder.Field("mWidget", &T::mWidget).Private().NotSerialized();
        builder.Field("mTable", &T::mTable).Private().NotSerialized();
        builder.template Method<&T::cachedWidget>("get_cachedWidget");
        DescribeValueAccessors(builder, getName, setName);
        builder.template Method<static_cast<T* (*)(UIWidget*, float, int32_t)>(&T::Begin)>("Begin");
    }

private:
    T& Self() { return static_cast<T&>(*this); }
};
