#pragma once
// What the button effects that tween a transform (UIButtonOffset, UIButtonRotation,
// UIButtonScale) share: toward a hovered or pressed value and back to the value the target had
// when the effect started. An effect E derives from ButtonTransformEffect<E, Tween, V> and
// declares the stored fields tweenTarget, hover, pressed, duration, the rest value and mStarted
// (script fields are registered by the class that declares them), plus Capture (records the
// rest value from the target), RestValue, HoveredValue and PressedValue. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Interaction/Tweens/UITweener.h"

template <class E, class TweenType, class V> class ButtonTransformEffect : public ZemraEngine::MonoBehaviour
{
public:
    using Tween = TweenType;

    // Records the rest value once; the own transform when tweenTarget is empty.
    void Start()
    {
        E& effect = Self();
        if (effect.mStarted)
            return;
        effect.mStarted = true;
        if (!ZemraEngine::Object::Alive(effect.tweenTarget))
            effect.tweenTarget = transform();
        effect.Capture(effect.tweenTarget);
    }

    void OnEnable()
    {
        if (Self().mStarted)
            OnHover(UICamera::IsHighlighted(gameObject()));
    }

    // A re-enabled target starts from its rest value, not from where a tween stopped.
    void OnDisable()
    {
        E& effect = Self();
        if (!effect.mStarted || !ZemraEngine::Object::Alive(effect.tweenTarget))
            return;
        auto* tween = effect.tweenTarget->template GetComponent<Tween>();
        if (ZemraEngine::Object::Alive(tween))
        {
            tween->set_value(effect.RestValue());
            tween->set_enabled(false);
        }
    }

    void OnHover(bool isOver)
    {
        if (!BeginMessage())
            return;
        TweenTo(isOver ? Self().HoveredValue() : Self().RestValue());
    }

    void OnPress(bool isPressed)
    {
        if (!BeginMessage())
            return;
        if (isPressed)
            TweenTo(Self().PressedValue());
        else if (UICamera::IsHighlighted(gameObject()))
            TweenTo(Self().HoveredValue());
        else
            TweenTo(Self().RestValue());
    }

    // A lost selection, or any change under the controller, acts as hover.
    void OnSelect(bool isSelected)
    {
        if (enabled() && (!isSelected || UICamera::currentScheme() == UICamera::ControlScheme::Controller))
            OnHover(isSelected);
    }

    // The script members every effect registers, in this order; `rest` is the effect's own rest
    // value field.
    static void DescribeMembers(zrt::ClassBuilder<E>& builder, const char* restName, V E::*rest)
    {
        builder.Field("tweenTarget", &E::tweenTarget);
        builder.Field("hover", &E::hover);
        builder.Field("pressed", &E::pressed);
        builder.Field("duration", &E::duration);
        builder.Field(restName, rest).Private().NotSerialized();
        builder.Field("mStarted", &E::mStarted).Private().NotSerialized();
        builder.template Method<&E::Start>("Start");
        builder.template Method<&E::OnEnable>("OnEnable");
        builder.template Method<&E::OnDisable>("OnDisable");
        builder.template Method<&E::OnHover>("OnHover");
        builder.template Method<&E::OnPress>("OnPress");
        builder.template Method<&E::OnSelect>("OnSelect");
    }

private:
    E& Self() { return static_cast<E&>(*this); }

    // Enabled, and started (the rest value recorded) before the first tween.
    [[nodiscard]] bool BeginMessage()
    {
        if (!enabled())
            return false;
        if (!Self().mStarted)
            Start();
        return true;
    }

    void TweenTo(const V& value)
    {
        auto* tween = Tween::Begin(Self().tweenTarget->gameObject(), Self().duration, value);
        tween->method = UITweener::Method::EaseInOut;
    }
};
