#pragma once
// A component that receives every UI event and hands it to the callbacks configured for its
// type, so an object reacts to UI events without code of its own. Its entries are stored with
// it (each an event type and a serializable event taking the record); entries run in list
// order, all those of the event's type. Without an entry list (nothing loaded or assigned) it
// ignores every event. It derives from MonoBehaviour directly.

#include "scripting-api/UI/Events/EventData.h"
#include "scripting-api/ZemraEngine/Events.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>

namespace ZemraEngine::EventSystems
{
enum class EventTriggerType : int32_t
{
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16,
};
ZRT_ENUM(EventTriggerType);

class EventTrigger : public MonoBehaviour
{
    ZRT_CLASS(EventTrigger, MonoBehaviour)
public:
    class TriggerEvent : public Events::ZemraEvent<BaseEventData*>
    {
        ZRT_CLASS(TriggerEvent, Events::ZemraEvent<BaseEventData*>)
    public:
        static TriggerEvent* New() { return zrt::New<TriggerEvent>(); }
    };

    class Entry : public zrt::Object
    {
        ZRT_CLASS(Entry, zrt::Object)
    public:
        EventTriggerType eventID = EventTriggerType::PointerClick;
        TriggerEvent* callback = TriggerEvent::New();

        static Entry* New() { return zrt::New<Entry>(); }
    };

    zrt::List<Entry*>* delegates = nullptr;

    // The handler operations, in their slot order; each runs the entries of its type.
    virtual void OnPointerEnter(PointerEventData* eventData);
    virtual void OnPointerExit(PointerEventData* eventData);
    virtual void OnDrag(PointerEventData* eventData);
    virtual void OnDrop(PointerEventData* eventData);
    virtual void OnPointerDown(PointerEventData* eventData);
    virtual void OnPointerUp(PointerEventData* eventData);
    virtual void OnPointerClick(PointerEventData* eventData);
    virtual void OnSelect(BaseEventData* eventData);
    virtual void OnDeselect(BaseEventData* eventData);
    virtual void OnScroll(PointerEventData* eventData);
    virtual void OnMove(AxisEventData* eventData);
    virtual void OnUpdateSelected(BaseEventData* eventData);
    virtual void OnInitializePotentialDrag(PointerEventData* eventData);
    virtual void OnBeginDrag(PointerEventData* eventData);
    virtual void OnEndDrag(PointerEventData* eventData);
    virtual void OnSubmit(BaseEventData* eventData);
    virtual void OnCancel(BaseEventData* eventData);

private:
    // The callbacks of every entry of this type, in list order (the count read once).
    void Execute(EventTriggerType id, BaseEventData* eventData);
};

void RegisterEventTriggerClasses();
} // namespace ZemraEngine::EventSystems
