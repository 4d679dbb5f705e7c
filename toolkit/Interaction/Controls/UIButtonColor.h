#pragma once
// Keeps a button state (Normal, Hover, Pressed, Disabled) and tints a target object to the
// colour of the state with a colour tween: the target's widget colour, else its renderer's
// material colour. A target with neither never tints; its handlers then do nothing, and the
// look-up is tried again on the next use. The handlers are virtual so that the most derived
// button answers the event system's messages. Main thread only.

#include "scripting-api/ZemraEngine/Color.h"
#include "toolkit/Interaction/Layout/UIWidgetContainer.h"

#include <cstdint>

class UIWidget;

class UIButtonColor : public UIWidgetContainer
{
    ZRT_CLASS(UIButtonColor, UIWidgetContainer)
public:
    enum class State : int32_t
    {
        Normal = 0,
        Hover = 1,
        Pressed = 2,
        Disabled = 3,
    };

    // Stored. The object to tint; the button's own object when empty.
    ZemraEngine::GameObject* tweenTarget = nullptr;
    ZemraEngine::Color hover = ZemraEngine::Color(225.0f / 255.0f, 200.0f / 255.0f, 150.0f / 255.0f, 1.0f);
    ZemraEngine::Color pressed = ZemraEngine::Color(183.0f / 255.0f, 163.0f / 255.0f, 123.0f / 255.0f, 1.0f);
    ZemraEngine::Color disabledColor = ZemraEngine::Color(0.5f, 0.5f, 0.5f, 1.0f);
    // Seconds of each colour tween.
    float duration = 0.2f;

    // The target's colour when first initialised, for ResetDefaultColor.
    ZemraEngine::Color mStartingColor;
    // The colour of the Normal state.
    ZemraEngine::Color mDefaultColor;
    bool mInitDone = false;
    UIWidget* mWidget = nullptr;
    State mState = State::Normal;

    State state() const { return mState; }
    void set_state(State value) { SetState(value, false); }
    ZemraEngine::Color defaultColor();
    // Tweens to the new rest colour even when the state stays.
    void set_defaultColor(const ZemraEngine::Color& value);
    [[nodiscard]] virtual bool isEnabled() { return enabled(); }
    virtual void set_isEnabled(bool value) { set_enabled(value); }
    void ResetDefaultColor() { set_defaultColor(mStartingColor); }

    virtual void OnInit();
    // An unchanged state tweens nothing.
    virtual void SetState(State state, bool instant);
    // Starts the tween to the colour of the current state; `instant` jumps to its end.
    void UpdateColor(bool instant);

    // Engine messages.
    void Awake();
    void Start();
    virtual void OnEnable();
    virtual void OnDisable();

    // Event system messages; nothing while not enabled or without a target.
    virtual void OnHover(bool isOver);
    virtual void OnPress(bool isPressed);
    virtual void OnDragOver(ZemraEngine::GameObject* dragged);
    virtual void OnDragOut(ZemraEngine::GameObject* dragged);
    virtual void OnSelect(bool selected);

protected:
    // Initialised when needed; false when there is nothing to tint or the button is off.
    [[nodiscard]] bool ReadyForEvents();
};
ZRT_ENUM(UIButtonColor::State);
