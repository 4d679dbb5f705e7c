#pragma once
// Runs lists of configured calls when its object is hovered, pressed, selected, clicked,
// double-clicked or dragged over, so a scene reacts to the event system's messages without
// code of its own. While a list runs, `current()` names the trigger; a trigger message that
// arrives meanwhile (a call in a list messaging another trigger's object) is ignored, not
// queued. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Core/Events/EventDelegate.h"

class UIEventTrigger : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIEventTrigger, ZemraEngine::MonoBehaviour)
public:
    // The trigger whose list runs now, else null.
    static UIEventTrigger*& current();

    // Stored.
    zrt::List<EventDelegate*>* onHoverOver = zrt::List<EventDelegate*>::New();
    zrt::List<EventDelegate*>* onHoverOut = zrt::List<EventDelegate*>::New();
    zrt::List<EventDelegate*>* onPress = zrt::List<EventDelegate*>::New();
    zrt::List<EventDelegate*>* onRelease = zrt::List<EventDelegate*>::New();
    zrt::List<EventDelegate*>* onSelect = zrt::List<EventDelegate*>::New();
    zrt::List<EventDelegate*>* onDeselect = zrt::List<EventDelegate*>::New();
    zrt::List<EventDelegate*>* onClick = zrt::List<EventDelegate*>::New();
    zrt::List<EventDelegate*>* onDoubleClick = zrt::List<EventDelegate*>::New();
    zrt::List<EventDelegate*>* onDragOver = zrt::List<EventDelegate*>::New();
    zrt::List<EventDelegate*>* onDragOut = zrt::List<EventDelegate*>::New();

    void OnHover(bool isOver);
    void OnPress(bool pressed);
    void OnSelect(bool selected);
    void OnClick();
    void OnDoubleClick();
    // The dragged object is not used.
    void OnDragOver(ZemraEngine::GameObject* go);
    void OnDragOut(ZemraEngine::GameObject* go);

private:
    void Run(zrt::List<EventDelegate*>* list);
};
