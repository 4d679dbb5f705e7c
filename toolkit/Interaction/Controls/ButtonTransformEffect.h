#pragma once
// The steps shared by the button effects that tween a transform (UIButtonOffset,
// UIButtonRotation, UIButtonScale) toward a hovered or pressed value and back to the value the
// target had when the effect started. An effect E provides the stored fields tweenTarget,
// duration and mStarted, its tween class as E::Tween, Start (records the rest value) and
// RestValue, HoveredValue and PressedValue. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Interaction/Tweens/UITweener.h"

namespace ButtonTransformEffect
{
template <class E, class V> void TweenTo(E& effect, const V& value)
{
    auto* tween = E::Tween::Begin(effect.tweenTarget->gameObject(), effect.duration, value);
    tween->method = UITweener::Method::EaseInOut;
}

template <class E> void Hover(E& effect, bool isOver)
{
    if (!effect.enabled())
        return;
    if (!effect.mStarted)
        effect.Start();
    TweenTo(effect, isOver ? effect.HoveredValue() : effect.RestValue());
}

template <class E> void Press(E& effect, bool isPressed)
{
    if (!effect.enabled())
        return;
    if (!effect.mStarted)
        effect.Start();
    if (isPressed)
        TweenTo(effect, effect.PressedValue());
    else if (UICamera::IsHighlighted(effect.gameObject()))
        TweenTo(effect, effect.HoveredValue());
    else
        TweenTo(effect, effect.RestValue());
}

// A lost selection, or any change under the controller, acts as hover.
template <class E> void Select(E& effect, bool isSelected)
{
    if (effect.enabled() && (!isSelected || UICamera::currentScheme == UICamera::ControlScheme::Controller))
        Hover(effect, isSelected);
}

template <class E> void Enable(E& effect)
{
    if (effect.mStarted)
        Hover(effect, UICamera::IsHighlighted(effect.gameObject()));
}

// A re-enabled target starts from its rest value, not from where a tween stopped.
template <class E> void Disable(E& effect)
{
    if (!effect.mStarted || !ZemraEngine::Object::Alive(effect.tweenTarget))
        return;
    auto* tween = effect.tweenTarget->template GetComponent<typename E::Tween>();
    if (ZemraEngine::Object::Alive(tween))
    {
        tween->set_value(effect.RestValue());
        tween->set_enabled(false);
    }
}
} // namespace ButtonTransformEffect
