#pragma once
// Moves a target's local position by `hover` while hovered and by `pressed` while pressed, with
// a short eased tween, and back to where it was when the effect started. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Interaction/Controls/ButtonTransformEffect.h"
#include "toolkit/Interaction/Tweens/TweenPosition.h"

class UIButtonOffset : public ButtonTransformEffect<UIButtonOffset, TweenPosition, ZemraEngine::Vector3>
{
    ZRT_CLASS(UIButtonOffset, ZemraEngine::MonoBehaviour)
public:
    // Stored. The own transform when empty.
    ZemraEngine::Transform* tweenTarget = nullptr;
    ZemraEngine::Vector3 hover = ZemraEngine::Vector3(0.0f, 0.0f, 0.0f);
    ZemraEngine::Vector3 pressed = ZemraEngine::Vector3(2.0f, -2.0f, 0.0f);
    // Seconds.
    float duration = 0.2f;

    // The target's value when the effect started.
    ZemraEngine::Vector3 mPos;
    bool mStarted = false;

    void Capture(ZemraEngine::Transform* target) { mPos = target->localPosition(); }
    ZemraEngine::Vector3 RestValue() const { return mPos; }
    ZemraEngine::Vector3 HoveredValue() const { return mPos + hover; }
    ZemraEngine::Vector3 PressedValue() const { return mPos + pressed; }
};
