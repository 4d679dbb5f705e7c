#include "scripting-api/UI/Events/EventTrigger.h"

#include "scripting-api/UI/Events/ExecuteEvents.h"
#include "scripting-api/UI/UIAssembly.h"

namespace ZemraEngine::EventSystems
{
ZRT_BEGIN_ENUM(EventTriggerType, ZemraUI::kUIAssemblyName, ZemraUI::kEventSystemsNamespace)
    ZRT_ENUM_VALUE(PointerEnter);
    ZRT_ENUM_VALUE(PointerExit);
    ZRT_ENUM_VALUE(PointerDown);
    ZRT_ENUM_VALUE(PointerUp);
    ZRT_ENUM_VALUE(PointerClick);
    ZRT_ENUM_VALUE(Drag);
    ZRT_ENUM_VALUE(Drop);
    ZRT_ENUM_VALUE(Scroll);
    ZRT_ENUM_VALUE(UpdateSelected);
    ZRT_ENUM_VALUE(Select);
    ZRT_ENUM_VALUE(Deselect);
    ZRT_ENUM_VALUE(Move);
    ZRT_ENUM_VALUE(InitializePotentialDrag);
    ZRT_ENUM_VALUE(BeginDrag);
    ZRT_ENUM_VALUE(EndDrag);
    ZRT_ENUM_VALUE(Submit);
    ZRT_ENUM_VALUE(Cancel);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS_NAMED(EventTrigger::TriggerEvent, ZemraUI::kUIAssemblyName, "EventTrigger", "TriggerEvent")
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(EventTrigger::Entry, ZemraUI::kUIAssemblyName, "EventTrigger", "Entry")
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
    ZRT_FIELD(eventID);
    ZRT_FIELD(callback);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(EventTrigger, ZemraUI::kUIAssemblyName, ZemraUI::kEventSystemsNamespace)
#define ZEMRA_UI_TRIGGER_IMPLEMENTS(Interface, Operation, Record, Accessor) ZRT_IMPLEMENTS(Interface);
    ZEMRA_UI_HANDLER_INTERFACES(ZEMRA_UI_TRIGGER_IMPLEMENTS)
#undef ZEMRA_UI_TRIGGER_IMPLEMENTS
    ZRT_FIELD(delegates);
    ZRT_METHOD(OnPointerEnter);
    ZRT_METHOD(OnPointerExit);
    ZRT_METHOD(OnDrag);
    ZRT_METHOD(OnDrop);
    ZRT_METHOD(OnPointerDown);
    ZRT_METHOD(OnPointerUp);
    ZRT_METHOD(OnPointerClick);
    ZRT_METHOD(OnSelect);
    ZRT_METHOD(OnDeselect);
    ZRT_METHOD(OnScroll);
    ZRT_METHOD(OnMove);
    ZRT_METHOD(OnUpdateSelected);
    ZRT_METHOD(OnInitializePotentialDrag);
    ZRT_METHOD(OnBeginDrag);
    ZRT_METHOD(OnEndDrag);
    ZRT_METHOD(OnSubmit);
    ZRT_METHOD(OnCancel);
ZRT_END_CLASS()

void EventTrigger::Execute(EventTriggerType id, BaseEventData* eventData)
{
    if (delegates == nullptr)
        return;
    const int32_t count = delegates->Count();
    for (int32_t i = 0; i < count; ++i)
    {
        Entry* entry = (*delegates)[i];
        if (entry != nullptr && entry->eventID == id && entry->callback != nullptr)
            entry->callback->Invoke(eventData);
    }
}

void EventTrigger::OnPointerEnter(PointerEventData* eventData)
{
    Execute(EventTriggerType::PointerEnter, eventData);
}

void EventTrigger::OnPointerExit(PointerEventData* eventData)
{
    Execute(EventTriggerType::PointerExit, eventData);
}

void EventTrigger::OnDrag(PointerEventData* eventData)
{
    Execute(EventTriggerType::Drag, eventData);
}

void EventTrigger::OnDrop(PointerEventData* eventData)
{
    Execute(EventTriggerType::Drop, eventData);
}

void EventTrigger::OnPointerDown(PointerEventData* eventData)
{
    Execute(EventTriggerType::PointerDown, eventData);
}

void EventTrigger::OnPointerUp(PointerEventData* eventData)
{
    Execute(EventTriggerType::PointerUp, eventData);
}

void EventTrigger::OnPointerClick(PointerEventData* eventData)
{
    Execute(EventTriggerType::PointerClick, eventData);
}

void EventTrigger::OnSelect(BaseEventData* eventData)
{
    Execute(EventTriggerType::Select, eventData);
}

void EventTrigger::OnDeselect(BaseEventData* eventData)
{
    Execute(EventTriggerType::Deselect, eventData);
}

void EventTrigger::OnScroll(PointerEventData* eventData)
{
    Execute(EventTriggerType::Scroll, eventData);
}

void EventTrigger::OnMove(AxisEventData* eventData)
{
    Execute(EventTriggerType::Move, eventData);
}

void EventTrigger::OnUpdateSelected(BaseEventData* eventData)
{
    Execute(EventTriggerType::UpdateSelected, eventData);
}

void EventTrigger::OnInitializePotentialDrag(PointerEventData* eventData)
{
    Execute(EventTriggerType::InitializePotentialDrag, eventData);
}

void EventTrigger::OnBeginDrag(PointerEventData* eventData)
{
    Execute(EventTriggerType::BeginDrag, eventData);
}

void EventTrigger::OnEndDrag(PointerEventData* eventData)
{
    Execute(EventTriggerType::EndDrag, eventData);
}

void EventTrigger::OnSubmit(BaseEventData* eventData)
{
    Execute(EventTriggerType::Submit, eventData);
}

void EventTrigger::OnCancel(BaseEventData* eventData)
{
    Execute(EventTriggerType::Cancel, eventData);
}

void RegisterEventTriggerClasses()
{
    zrt::RegisterClasses<EventTrigger::TriggerEvent, EventTrigger::Entry, EventTrigger>();
    zrt::ClassOf<EventTriggerType>();
}
} // namespace ZemraEngine::EventSystems
