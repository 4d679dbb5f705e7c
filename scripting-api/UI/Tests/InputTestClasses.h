#pragma once
// Script classes of the input modules' tests: handlers that record the events they implement
// into UITesting::Events() as "<event>:<object name>" (with "#<pointer id>" for touches and the
// right and middle buttons: "click:A#-2"), and a raycaster that answers by screen rectangle.
// RegisterInputTestClasses() makes their classes.

#include "scripting-api/UI/Events/EventSystem.h"
#include "scripting-api/ZemraEngine/Geometry.h"

namespace UITesting
{
void RegisterInputTestClasses();
}

// Pointer enter, exit, down, up and click; keeps the record's enter target seen by the last
// enter or exit.
class PointerRecorder : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(PointerRecorder, ZemraEngine::MonoBehaviour)
public:
    ZemraEngine::GameObject* seenEnter = nullptr;

    void OnPointerEnter(ZemraEngine::EventSystems::PointerEventData* eventData);
    void OnPointerExit(ZemraEngine::EventSystems::PointerEventData* eventData);
    void OnPointerDown(ZemraEngine::EventSystems::PointerEventData* eventData);
    void OnPointerUp(ZemraEngine::EventSystems::PointerEventData* eventData);
    void OnPointerClick(ZemraEngine::EventSystems::PointerEventData* eventData);
};

// Click only (no down handler).
class ClickRecorder : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(ClickRecorder, ZemraEngine::MonoBehaviour)
public:
    void OnPointerClick(ZemraEngine::EventSystems::PointerEventData* eventData);
};

// The drag events; clears the record's threshold on the potential drag when asked.
class DragRecorder : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(DragRecorder, ZemraEngine::MonoBehaviour)
public:
    bool withoutThreshold = false;

    void OnInitializePotentialDrag(ZemraEngine::EventSystems::PointerEventData* eventData);
    void OnBeginDrag(ZemraEngine::EventSystems::PointerEventData* eventData);
    void OnDrag(ZemraEngine::EventSystems::PointerEventData* eventData);
    void OnEndDrag(ZemraEngine::EventSystems::PointerEventData* eventData);
};

// Drop and scroll.
class DropScrollRecorder : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(DropScrollRecorder, ZemraEngine::MonoBehaviour)
public:
    void OnDrop(ZemraEngine::EventSystems::PointerEventData* eventData);
    void OnScroll(ZemraEngine::EventSystems::PointerEventData* eventData);
};

// Selection and navigation; uses the update-selected record when asked. Moves record their
// vector and direction: "move:A(-1.0, 0.0)Left".
class NavigationRecorder : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(NavigationRecorder, ZemraEngine::MonoBehaviour)
public:
    bool useUpdateSelected = false;

    void OnUpdateSelected(ZemraEngine::EventSystems::BaseEventData* eventData);
    void OnSelect(ZemraEngine::EventSystems::BaseEventData* eventData);
    void OnDeselect(ZemraEngine::EventSystems::BaseEventData* eventData);
    void OnMove(ZemraEngine::EventSystems::AxisEventData* eventData);
    void OnSubmit(ZemraEngine::EventSystems::BaseEventData* eventData);
    void OnCancel(ZemraEngine::EventSystems::BaseEventData* eventData);
};

// What an event trigger's stored calls reach: Clicked (taking the record) and Ping (nothing),
// both open to stored data, and Hidden, which is not. Each records "<method>:<object name>".
class TriggerTarget : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(TriggerTarget, ZemraEngine::MonoBehaviour)
public:
    void Clicked(ZemraEngine::EventSystems::BaseEventData* eventData);
    void Ping();
    void Hidden(ZemraEngine::EventSystems::BaseEventData* eventData);
};

// Appends a hit for each region that holds the pointer's position, in the order the regions
// were added (add a child's region before its parent's).
class RegionRaycaster : public ZemraEngine::EventSystems::BaseRaycaster
{
    ZRT_CLASS(RegionRaycaster, ZemraEngine::EventSystems::BaseRaycaster)
public:
    zrt::List<ZemraEngine::GameObject*>* objects = zrt::List<ZemraEngine::GameObject*>::New();
    zrt::List<ZemraEngine::Rect>* regions = zrt::List<ZemraEngine::Rect>::New();

    void Add(ZemraEngine::GameObject* go, const ZemraEngine::Rect& region);
    void Raycast(ZemraEngine::EventSystems::PointerEventData* eventData,
                 zrt::List<ZemraEngine::EventSystems::RaycastResult>* resultAppendList) override;
};
