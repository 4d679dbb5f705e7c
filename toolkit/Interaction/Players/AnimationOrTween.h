#pragma once
// The events that start an animation or tween play, and what happens to an inactive object on
// play and to the object when a play ends; shared by the playback and tween triggers and the
// controls that play them. The play direction (AnimationOrTween::Direction) lives with the
// tween base (UITweener.h). A DisableCondition is used as the Direction whose completion
// deactivates the object.

#include "platform/script-runtime/ScriptRuntime.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Core/Events/EventDelegate.h"

#include <cstdint>

namespace AnimationOrTween
{
enum class Trigger : int32_t
{
    OnClick = 0,
    OnHover = 1,
    OnPress = 2,
    OnHoverTrue = 3,
    OnHoverFalse = 4,
    OnPressTrue = 5,
    OnPressFalse = 6,
    OnActivate = 7,
    OnActivateTrue = 8,
    OnActivateFalse = 9,
    OnDoubleClick = 10,
    OnSelect = 11,
    OnSelectTrue = 12,
    OnSelectFalse = 13,
};
ZRT_ENUM(Trigger);

enum class EnableCondition : int32_t
{
    DoNothing = 0,
    EnableThenPlay = 1,
    IgnoreDisabledState = 2,
};
ZRT_ENUM(EnableCondition);

enum class DisableCondition : int32_t
{
    DisableAfterReverse = -1,
    DoNotDisable = 0,
    DisableAfterForward = 1,
};
ZRT_ENUM(DisableCondition);

// Whether a dual-state report (hover, press or selection, `state`) plays under the trigger:
// the plain trigger always, its True and False forms on their edge only.
[[nodiscard]] bool MatchesEdge(Trigger trigger, Trigger plain, Trigger onTrue, Trigger onFalse, bool state);
// A dual-state trigger's "on" state for an object being enabled: whether the event system's
// current touch presses it (press triggers) or is over it (hover triggers); `activated` when
// there is no touch or the trigger is of another kind.
[[nodiscard]] bool ActivatedByCurrentTouch(Trigger trigger, ZemraEngine::GameObject* go, bool activated);

// The toggle reporting a change (UIToggle::current()) plays under an OnActivate trigger (its
// True and False forms on that value only); value is the toggle's state.
[[nodiscard]] bool ToggleTriggers(Trigger trigger, bool& value);
// Adds the player's OnToggle to the onChange list of a toggle on its object, or removes it.
void ListenToToggle(ZemraEngine::MonoBehaviour* player, bool listen);

// Older data named a receiver and a message to tell of an end; a valid onFinished list
// replaces them, so they are cleared.
void DropLegacyReceiver(zrt::List<EventDelegate*>* onFinished, ZemraEngine::GameObject*& eventReceiver,
                        zrt::String*& callWhenFinished);
// Runs onFinished, then sends the legacy message (no argument, no receiver required).
void RunFinished(zrt::List<EventDelegate*>* onFinished, ZemraEngine::GameObject* eventReceiver,
                 zrt::String* callWhenFinished);
// A player's end report, naming it in its class's `current` meanwhile; nothing while another
// report of the class runs (false then). A script error in a handler passes on, with current
// cleared.
template <class T>
[[nodiscard]] bool ReportFinished(T*& current, T* self, zrt::List<EventDelegate*>* onFinished,
                                  ZemraEngine::GameObject* eventReceiver, zrt::String* callWhenFinished)
{
    if (current != nullptr)
        return false;
    current = self;
    struct Reset
    {
        T*& current;
        ~Reset() { current = nullptr; }
    } reset{current};
    RunFinished(onFinished, eventReceiver, callWhenFinished);
    return true;
}
} // namespace AnimationOrTween
