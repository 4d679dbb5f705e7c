#pragma once
// Turns a target's local rotation by the Euler angles `hover` while hovered and `pressed` while
// pressed, with a short eased tween, and back to its rotation when the effect started. Main
// thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Interaction/Controls/ButtonTransformEffect.h"
#include "toolkit/Interaction/Tweens/TweenRotation.h"

class UIButtonRotation
    : public ButtonTransformEffect<UIButtonRotation, TweenRotation, ZemraEngine::Quaternion>
{
    ZRT_CLASS(UIButtonRotation, ZemraEngine::MonoBehaviour)
public:
    // Stored. The own transform when empty.
    ZemraEngine::Transform* tweenTarget = nullptr;
    ZemraEngine::Vector3 hover = ZemraEngine::Vector3(0.0f, 0.0f, 0.0f);
    ZemraEngine::Vector3 pressed = ZemraEngine::Vector3(0.0f, 0.0f, 0.0f);
    // Seconds.
    float duration = 0.2f;

    // The target's value when the effect started.
    ZemraEngine::Quaternion mRot;
    bool mStarted = false;

    void Capture(ZemraEngine::Transform* target) { mRot = target->localRotation(); }
    ZemraEngine::Quaternion RestValue() const { return mRot; }
    ZemraEngine::Quaternion HoveredValue() const { return mRot * ZemraEngine::Quaternion::Euler(hover); }
    ZemraEngine::Quaternion PressedValue() const { return mRot * ZemraEngine::Quaternion::Euler(pressed); }
};
