#pragma once
// Scales a target's local scale component-wise by `hover` while hovered and by `pressed` while
// pressed, with a short eased tween, and back to its scale when the effect started. Main thread
// only.

#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Interaction/Controls/ButtonTransformEffect.h"
#include "toolkit/Interaction/Tweens/TweenScale.h"

class UIButtonScale : public ButtonTransformEffect<UIButtonScale, TweenScale, ZemraEngine::Vector3>
{
    ZRT_CLASS(UIButtonScale, ZemraEngine::MonoBehaviour)
public:
    // Stored. The own transform when empty.
    ZemraEngine::Transform* tweenTarget = nullptr;
    ZemraEngine::Vector3 hover = ZemraEngine::Vector3(1.1f, 1.1f, 1.1f);
    ZemraEngine::Vector3 pressed = ZemraEngine::Vector3(1.05f, 1.05f, 1.05f);
    // Seconds.
    float duration = 0.2f;

    // The target's value when the effect started.
    ZemraEngine::Vector3 mScale;
    bool mStarted = false;

    void Capture(ZemraEngine::Transform* target) { mScale = target->localScale(); }
    ZemraEngine::Vector3 RestValue() const { return mScale; }
    ZemraEngine::Vector3 HoveredValue() const { return ZemraEngine::Vector3::Scale(mScale, hover); }
    ZemraEngine::Vector3 PressedValue() const { return ZemraEngine::Vector3::Scale(mScale, pressed); }
};
