#pragma once
// The selectable that fires its click event when clicked with the left pointer button or
// submitted (the submit key while selected). A submit also shows the pressed look for the
// colour block's fade time and then the current state again; the stored state does not change.
// Nothing fires while the button is not active or not interactable. Main thread only.

#include "scripting-api/UI/Controls/Selectable.h"
#include "scripting-api/ZemraEngine/Events.h"

namespace ZemraEngine::UI
{
class Button : public Selectable
{
    ZRT_CLASS(Button, Selectable)
public:
    class ButtonClickedEvent : public Events::ZemraEvent<>
    {
        ZRT_CLASS(ButtonClickedEvent, Events::ZemraEvent<>)
    public:
        static ButtonClickedEvent* New() { return zrt::New<ButtonClickedEvent>(); }
    };

    // Stored (once "onClick"; fields are read by position).
    ButtonClickedEvent* m_OnClick = ButtonClickedEvent::New();

    ButtonClickedEvent* onClick() { return m_OnClick; }
    void set_onClick(ButtonClickedEvent* value) { m_OnClick = value; }

    // The virtual operations after Selectable's, in order.
    // The left button only.
    virtual void OnPointerClick(EventSystems::PointerEventData* eventData);
    virtual void OnSubmit(EventSystems::BaseEventData* eventData);

private:
    // Invokes the click event while active and interactable (a null event raises
    // NullReferenceException).
    void Press();
    // Shows the current state again once the fade time has passed, in unscaled time, checked
    // before each frame's wait.
    zrt::Enumerator OnFinishSubmit();
};

void RegisterButtonClasses();
} // namespace ZemraEngine::UI
