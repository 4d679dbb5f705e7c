#pragma once
// Tweens the height of the widget on its object, rounded to whole units (halves away from zero).
// Main thread only.

#include "toolkit/Core/Widgets/UIWidget.h"
#include "toolkit/Interaction/Tweens/WidgetSizeTween.h"

class TweenHeight : public WidgetSizeTween<TweenHeight>
{
    ZRT_CLASS(TweenHeight, UITweener)
public:
    static constexpr auto kGet = &UIWidget::height;
    static constexpr auto kSet = &UIWidget::set_height;

    // Stored.
    int32_t from = 100;
    int32_t to = 100;
    // Lays the table above out again while the tween runs.
    bool updateTable = false;

    UIWidget* mWidget = nullptr;
    UITable* mTable = nullptr;
};
