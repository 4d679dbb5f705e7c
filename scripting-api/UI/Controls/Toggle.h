#pragma once
// The on/off control: a selectable that a left click or a submit switches while active and
// interactable, showing its state by fading its checkmark graphic in or out (at once without a
// transition, over 0.1 s of unscaled time with the fade) and reporting each change through its
// value-changed event. In a ToggleGroup it is one of a set of which at most one is on: turning
// it on turns the others off, and unless the group allows switching off, the last one on stays
// on (switching it off keeps it on and still reports true). Only active toggles are members:
// disabling one leaves its group (the reference stays and rejoins on enable). Main thread only.

#include "scripting-api/UI/Controls/Selectable.h"
#include "scripting-api/UI/Graphics/CanvasUpdateRegistry.h"
#include "scripting-api/ZemraEngine/Events.h"

#include <cstdint>

namespace ZemraEngine::UI
{
class ToggleGroup;

class Toggle : public Selectable
{
    ZRT_CLASS(Toggle, Selectable)
public:
    enum class ToggleTransition : int32_t
    {
        None = 0,
        Fade = 1,
    };

    class ToggleEvent : public Events::ZemraEvent<bool>
    {
        ZRT_CLASS(ToggleEvent, Events::ZemraEvent<bool>)
    public:
        static ToggleEvent* New() { return zrt::New<ToggleEvent>(); }
    };

    // Stored, in this order (m_IsOn once "m_IsActive"; fields are read by position).
    ToggleTransition toggleTransition = ToggleTransition::Fade;
    // The checkmark.
    Graphic* graphic = nullptr;
    ToggleGroup* m_Group = nullptr;
    ToggleEvent* onValueChanged = ToggleEvent::New();
    // "Is the toggle currently on or off?"
    bool m_IsOn = false;

    [[nodiscard]] bool isOn() { return m_IsOn; }
    void set_isOn(bool value) { Set(value, true); }
    void Set(bool value) { Set(value, true); }
    ToggleGroup* group() { return m_Group; }
    // Leaves the old group and joins the new one (which then turns its other members off when
    // this one is on); the checkmark shows the state at once.
    void set_group(ToggleGroup* value);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    // The virtual operations after Selectable's, in order.
    // The canvas element's stage: nothing to rebuild.
    virtual void Rebuild(CanvasUpdate) {}
    // The left button only.
    virtual void OnPointerClick(EventSystems::PointerEventData* eventData);
    virtual void OnSubmit(EventSystems::BaseEventData* eventData);
    [[nodiscard]] virtual bool IsDestroyed() { return UIBehaviour::IsDestroyed(); }
    virtual Transform* get_transform() { return transform(); }

private:
    // A new value, kept on by the group when needed, shown and (when asked) reported with the
    // value kept; the same value does nothing. A null event raises NullReferenceException.
    void Set(bool value, bool sendCallback);
    void SetToggleGroup(ToggleGroup* newGroup, bool setMemberValue);
    // The checkmark's alpha to 1 (on) or 0 (off).
    void PlayEffect(bool instant);
    void InternalToggle();
};
ZRT_ENUM(Toggle::ToggleTransition);

class ToggleGroup : public EventSystems::UIBehaviour
{
    ZRT_CLASS(ToggleGroup, EventSystems::UIBehaviour)
public:
    // Stored.
    bool m_AllowSwitchOff = false;
    // Run time: the members in the order they joined.
    zrt::List<Toggle*>* m_Toggles = zrt::List<Toggle*>::New();

    [[nodiscard]] bool allowSwitchOff() { return m_AllowSwitchOff; }
    void set_allowSwitchOff(bool value) { m_AllowSwitchOff = value; }

    // Joins unless a member already; leaves if a member.
    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    // Turns every other member off (each reporting it). A toggle that is not a member raises
    // ArgumentException "Toggle <toggle> is not part of ToggleGroup <group>".
    void NotifyToggleOn(Toggle* toggle);
    [[nodiscard]] bool AnyTogglesOn();
    // The members that are on, in member order, each looked at only when the sequence reaches it.
    zrt::Enumerator ActiveToggles();
    // Every member off (each reporting it), also where switching off is not allowed.
    void SetAllTogglesOff();
};

void RegisterToggleClasses();
} // namespace ZemraEngine::UI
