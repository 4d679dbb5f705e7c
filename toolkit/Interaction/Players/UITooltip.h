#pragma once
// The tooltip window: a label over an optional background sprite, shown next to the mouse by
// ShowText with a text and hidden by ShowText with an empty one. It fades in and out on the
// toolkit's unscaled clock (the visibility closes appearSpeed x the frame time of its
// remaining distance each frame and snaps within 0.001; the alpha is its square), optionally
// growing and sliding into place, and is placed to stay inside the screen. The most recently
// woken tooltip is the one in use. Main thread only.

#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <string>

class UILabel;
class UISprite;
class UIWidget;

class UITooltip : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UITooltip, ZemraEngine::MonoBehaviour)
public:
    // The tooltip in use; none after it is destroyed.
    static UITooltip*& mInstance();

    // Stored. uiCamera is found by the object's layer at start when empty.
    ZemraEngine::Camera* uiCamera = nullptr;
    UILabel* text = nullptr;
    UISprite* background = nullptr;
    // Per second of unscaled time.
    float appearSpeed = 10.0f;
    bool scalingTransitions = true;

    ZemraEngine::Transform* mTrans = nullptr;
    // Visibility: 1 shown, 0 hidden.
    float mTarget = 0.0f;
    float mCurrent = 0.0f;
    // The window's resting local position and its size in local units.
    ZemraEngine::Vector3 mPos;
    ZemraEngine::Vector3 mSize;
    zrt::Array<UIWidget*>* mWidgets = nullptr;

    // A tooltip is in use and shown or fading in.
    [[nodiscard]] static bool isVisible() { return Alive(mInstance()) && mInstance()->mTarget == 1.0f; }
    // To the tooltip in use, when there is one.
    static void ShowText(zrt::String* tooltipText);

    void Awake() { mInstance() = this; }
    void OnDestroy();
    virtual void Start();
    virtual void Update();
    // The alpha of every widget of the window.
    virtual void SetAlpha(float val);
    // Shows the text next to the mouse; none or an empty one fades the window out.
    virtual void SetText(zrt::String* tooltipText);
};
