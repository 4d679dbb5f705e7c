#pragma once
// A value from 0 to 1 shown by cutting a foreground widget over a background one, in one of
// four fill directions, optionally snapped to a number of evenly spaced steps and with a thumb
// (an object placed at the value's position). A change of the visible value redraws the bar
// and runs onChange with `current` naming the bar; a value set while any bar's onChange runs
// redraws without reporting, which stops chains of bars feeding each other. The base of the
// slider and the scroll bar. Main thread only.

#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Core/Events/EventDelegate.h"
#include "toolkit/Core/Events/MulticastCallback.h"
#include "toolkit/Interaction/Layout/UIWidgetContainer.h"

#include <cstdint>

class UIWidget;

class UIProgressBar : public UIWidgetContainer
{
    ZRT_CLASS(UIProgressBar, UIWidgetContainer)
public:
    enum class FillDirection : int32_t
    {
        LeftToRight = 0,
        RightToLeft = 1,
        BottomToTop = 2,
        TopToBottom = 3,
    };

    // Called when the user lets go of a slider's background or thumb.
    class OnDragFinished : public MulticastCallback<OnDragFinished>
    {
        ZRT_CLASS(OnDragFinished, zrt::MulticastDelegate)
    };

    // The bar whose onChange runs right now, else null; one slot for every kind of bar.
    static UIProgressBar*& current();

    OnDragFinished* onDragFinished = nullptr;
    ZemraEngine::Transform* thumb = nullptr;
    // Stored though private: use backgroundWidget, foregroundWidget, value and fillDirection.
    UIWidget* mBG = nullptr;
    UIWidget* mFG = nullptr;
    float mValue = 1.0f;
    FillDirection mFill = FillDirection::LeftToRight;
    // Run time.
    ZemraEngine::Transform* mTrans = nullptr;
    bool mIsDirty = false;
    // The camera of the last pointer event.
    ZemraEngine::Camera* mCam = nullptr;
    // Value minus pointer value at the start of a thumb drag.
    float mOffset = 0.0f;
    // 0 or 1: continuous; N from 2 to 20: the value shows as one of N evenly spaced values.
    int32_t numberOfSteps = 0;
    zrt::List<EventDelegate*>* onChange = zrt::List<EventDelegate*>::New();

    ZemraEngine::Transform* cachedTransform();
    // The last pointer event's camera, else the event camera of the bar's layer.
    ZemraEngine::Camera* cachedCamera();
    UIWidget* foregroundWidget() { return mFG; }
    void set_foregroundWidget(UIWidget* value);
    UIWidget* backgroundWidget() { return mBG; }
    void set_backgroundWidget(UIWidget* value);
    FillDirection fillDirection() { return mFill; }
    void set_fillDirection(FillDirection value);
    // The stored value, or with two steps or more the step it snaps to.
    float value();
    // Clamped to 0..1; a change of the visible value redraws and reports.
    void set_value(float value);
    float alpha();
    // Also switches each widget's collider on exactly while its alpha is above 0.001.
    void set_alpha(float value);
    [[nodiscard]] bool isHorizontal()
    {
        return mFill == FillDirection::LeftToRight || mFill == FillDirection::RightToLeft;
    }
    [[nodiscard]] bool isInverted()
    {
        return mFill == FillDirection::RightToLeft || mFill == FillDirection::TopToBottom;
    }

    void Start();
    void Update();
    void OnValidate();

    // The value under a screen point (pixels), through the bar's plane; the current value when
    // the camera's ray misses the plane.
    float ScreenToValue(const ZemraEngine::Vector2& screenPos);
    // The value at a point of the bar's local space, not clamped.
    virtual float LocalToValue(const ZemraEngine::Vector2& localPos);
    // Rebuilds the foreground and places the thumb.
    virtual void ForceUpdate();
    // Whole local units on the parent with z 0; moves only beyond a small tolerance.
    void SetThumbPosition(const ZemraEngine::Vector3& worldPos);

    // Converts the fields of older versions once.
    virtual void Upgrade() {}
    // Hooks the input handlers up at start while playing.
    virtual void OnStart() {}

protected:
    // `value` for a stored value under the step count.
    float Snapped(float raw) const;
    // Runs onChange with `current` naming this bar.
    void ReportChange();
    // The four local corners of a widget (bottom-left, top-left, top-right, bottom-right).
    static zrt::Array<ZemraEngine::Vector3>* CornersOf(UIWidget* widget);
};
ZRT_ENUM(UIProgressBar::FillDirection);
