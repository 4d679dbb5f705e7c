#pragma once
// A slider whose foreground is a bar of relative length barSize sliding along the track, as
// scroll views show and drive their position: the value follows the bar's centre, which
// travels between half a bar length from either end. A change of the bar size reports through
// onChange like a change of the value. Main thread only.

#include "toolkit/Interaction/Controls/UISlider.h"

class UIScrollBar : public UISlider
{
    ZRT_CLASS(UIScrollBar, UISlider)
public:
    // Older data's orientation (its vertical sense is the opposite of the slider's).
    enum class Direction : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
        Upgraded = 2,
    };

    // Relative bar length, 0..1.
    float mSize = 1.0f;
    // Older data, read once by Upgrade.
    float mScroll = 0.0f;
    Direction mDir = Direction::Upgraded;

    float scrollValue() { return value(); }
    void set_scrollValue(float v) { set_value(v); }
    float barSize() { return mSize; }
    // Clamped to 0..1; an inactive bar is only marked for redrawing.
    void set_barSize(float value);

    void Upgrade() override;
    void OnStart() override;
    float LocalToValue(const ZemraEngine::Vector2& localPos) override;
    void ForceUpdate() override;
};
ZRT_ENUM(UIScrollBar::Direction);
