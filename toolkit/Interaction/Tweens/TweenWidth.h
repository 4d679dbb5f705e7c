#pragma once
// Tweens the width of the widget on its object, rounded to whole units (halves away from zero).
// Main thread only.

#include "toolkit/Core/Widgets/UIWidget.h"
#include "toolkit/Interaction/Tweens/WidgetSizeTween.h"

class TweenWidth : public WidgetSizeTween<TweenWidth>
{
    ZRT_CLASS(TweenWidth, UITweener)
public:
    static constexpr auto kGet = &UIWidget::width;
    static constexpr auto kSet = &UIWidget::set_width;

    // Stored.
    int32_t from = 100;
    int32_t to = 100;
    // Lays the table above out again while the tween runs.
    bool updateTable = false;

    UIWidget* mWidget = nullptr;
    UITable* mTable = nullptr;
};
