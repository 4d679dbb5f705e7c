#pragma once
// Tweens the height of the widget on its object, rounded to whole units (halves away from zero).
// Main thread only.

#include "toolkit/Core/Widgets/UIWidget.h"
#include "toolkit/Interaction/Tweens/UITweener.h"

class TweenHeight : public UITweener
{
    ZRT_CLASS(TweenHeight, UITweener)
public:
    // Stored.
    int32_t from = 100;
    int32_t to = 100;
    // Lays the table above out again while the tween runs.
    bool updateTable = false;

    UIWidget* mWidget = nullptr;
    UITable* mTable = nullptr;

    UIWidget* cachedWidget() { return OwnComponent(mWidget); }
    // 0 without a widget.
    int32_t value() { return ReadOr(cachedWidget(), &UIWidget::height, 0); }
    void set_value(int32_t value) { WriteIfThere(cachedWidget(), &UIWidget::set_height, value); }
    int32_t height() { return value(); }
    void set_height(int32_t v) { set_value(v); }

    void OnUpdate(float factor, bool isFinished) override;
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    void SetCurrentValueToStart() { set_value(from); }
    void SetCurrentValueToEnd() { set_value(to); }

    // Starts a one-shot tween from the widget's height; a duration of 0 or less ends it at once.
    static TweenHeight* Begin(UIWidget* widget, float duration, int32_t height);
};
