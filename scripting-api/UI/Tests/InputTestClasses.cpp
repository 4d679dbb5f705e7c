#include "scripting-api/UI/Tests/InputTestClasses.h"

#include "scripting-api/UI/Events/ExecuteEvents.h"
#include "scripting-api/UI/Tests/UITestClasses.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"

#include <string>

using namespace ZemraEngine;
using namespace ZemraEngine::EventSystems;

namespace
{
constexpr const char* kInputTestImage = "ScriptingUITests.dll";

void Record(const char* event, Component* handler, BaseEventData* eventData)
{
    std::string text = std::string(event) + ":" + handler->gameObject()->name();
    if (eventData->GetClass()->IsSubclassOf(zrt::ClassOf<PointerEventData>()))
    {
        const int32_t id = static_cast<PointerEventData*>(eventData)->pointerId;
        if (id != -1)
            text += "#" + std::to_string(id);
    }
    UITesting::Events().push_back(text);
}

std::string DirectionName(MoveDirection direction)
{
    static const char* const kNames[] = {"Left", "Up", "Right", "Down", "None"};
    return kNames[int32_t(direction)];
}
} // namespace

ZRT_BEGIN_CLASS(PointerRecorder, kInputTestImage, "")
    ZRT_IMPLEMENTS(IPointerEnterHandler);
    ZRT_IMPLEMENTS(IPointerExitHandler);
    ZRT_IMPLEMENTS(IPointerDownHandler);
    ZRT_IMPLEMENTS(IPointerUpHandler);
    ZRT_IMPLEMENTS(IPointerClickHandler);
    ZRT_FIELD(seenEnter);
    ZRT_METHOD(OnPointerEnter);
    ZRT_METHOD(OnPointerExit);
    ZRT_METHOD(OnPointerDown);
    ZRT_METHOD(OnPointerUp);
    ZRT_METHOD(OnPointerClick);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(ClickRecorder, kInputTestImage, "")
    ZRT_IMPLEMENTS(IPointerClickHandler);
    ZRT_METHOD(OnPointerClick);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(DragRecorder, kInputTestImage, "")
    ZRT_IMPLEMENTS(IInitializePotentialDragHandler);
    ZRT_IMPLEMENTS(IBeginDragHandler);
    ZRT_IMPLEMENTS(IDragHandler);
    ZRT_IMPLEMENTS(IEndDragHandler);
    ZRT_FIELD(withoutThreshold);
    ZRT_METHOD(OnInitializePotentialDrag);
    ZRT_METHOD(OnBeginDrag);
    ZRT_METHOD(OnDrag);
    ZRT_METHOD(OnEndDrag);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(DropScrollRecorder, kInputTestImage, "")
    ZRT_IMPLEMENTS(IDropHandler);
    ZRT_IMPLEMENTS(IScrollHandler);
    ZRT_METHOD(OnDrop);
    ZRT_METHOD(OnScroll);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(NavigationRecorder, kInputTestImage, "")
    ZRT_IMPLEMENTS(IUpdateSelectedHandler);
    ZRT_IMPLEMENTS(ISelectHandler);
    ZRT_IMPLEMENTS(IDeselectHandler);
    ZRT_IMPLEMENTS(IMoveHandler);
    ZRT_IMPLEMENTS(ISubmitHandler);
    ZRT_IMPLEMENTS(ICancelHandler);
    ZRT_FIELD(useUpdateSelected);
    ZRT_METHOD(OnUpdateSelected);
    ZRT_METHOD(OnSelect);
    ZRT_METHOD(OnDeselect);
    ZRT_METHOD(OnMove);
    ZRT_METHOD(OnSubmit);
    ZRT_METHOD(OnCancel);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(TriggerTarget, kInputTestImage, "")
    ZRT_METHOD(Clicked).Attribute<CallableFromData>();
    ZRT_METHOD(Ping).Attribute<CallableFromData>();
    ZRT_METHOD(Hidden);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(RegionRaycaster, kInputTestImage, "")
ZRT_END_CLASS()

void PointerRecorder::OnPointerEnter(PointerEventData* eventData)
{
    seenEnter = eventData->pointerEnter;
    Record("enter", this, eventData);
}

void PointerRecorder::OnPointerExit(PointerEventData* eventData)
{
    seenEnter = eventData->pointerEnter;
    Record("exit", this, eventData);
}

void PointerRecorder::OnPointerDown(PointerEventData* eventData)
{
    Record("down", this, eventData);
}

void PointerRecorder::OnPointerUp(PointerEventData* eventData)
{
    Record("up", this, eventData);
}

void PointerRecorder::OnPointerClick(PointerEventData* eventData)
{
    Record("click", this, eventData);
}

void ClickRecorder::OnPointerClick(PointerEventData* eventData)
{
    Record("click", this, eventData);
}

void DragRecorder::OnInitializePotentialDrag(PointerEventData* eventData)
{
    Record("potentialDrag", this, eventData);
    if (withoutThreshold)
        eventData->useDragThreshold = false;
}

void DragRecorder::OnBeginDrag(PointerEventData* eventData)
{
    Record("beginDrag", this, eventData);
}

void DragRecorder::OnDrag(PointerEventData* eventData)
{
    Record("drag", this, eventData);
}

void DragRecorder::OnEndDrag(PointerEventData* eventData)
{
    Record("endDrag", this, eventData);
}

void DropScrollRecorder::OnDrop(PointerEventData* eventData)
{
    Record("drop", this, eventData);
}

void DropScrollRecorder::OnScroll(PointerEventData* eventData)
{
    Record("scroll", this, eventData);
}

void NavigationRecorder::OnUpdateSelected(BaseEventData* eventData)
{
    Record("updateSelected", this, eventData);
    if (useUpdateSelected)
        eventData->Use();
}

void NavigationRecorder::OnSelect(BaseEventData* eventData)
{
    Record("select", this, eventData);
}

void NavigationRecorder::OnDeselect(BaseEventData* eventData)
{
    Record("deselect", this, eventData);
}

void NavigationRecorder::OnMove(AxisEventData* eventData)
{
    UITesting::Events().push_back("move:" + gameObject()->name() + EventText::Of(eventData->moveVector) +
                                  DirectionName(eventData->moveDir));
}

void NavigationRecorder::OnSubmit(BaseEventData* eventData)
{
    Record("submit", this, eventData);
}

void NavigationRecorder::OnCancel(BaseEventData* eventData)
{
    Record("cancel", this, eventData);
}

void TriggerTarget::Clicked(BaseEventData* eventData)
{
    Record("Clicked", this, eventData);
}

void TriggerTarget::Ping()
{
    UITesting::Events().push_back("Ping:" + gameObject()->name());
}

void TriggerTarget::Hidden(BaseEventData* eventData)
{
    Record("Hidden", this, eventData);
}

void RegionRaycaster::Add(GameObject* go, const Rect& region)
{
    objects->Add(go);
    regions->Add(region);
}

void RegionRaycaster::Raycast(PointerEventData* eventData, zrt::List<RaycastResult>* resultAppendList)
{
    for (int32_t i = 0; i < objects->Count(); ++i)
    {
        if (!(*regions)[i].Contains(eventData->position))
            continue;
        RaycastResult hit;
        hit.set_gameObject((*objects)[i]);
        hit.module = this;
        hit.index = float(resultAppendList->Count());
        resultAppendList->Add(hit);
    }
}

namespace UITesting
{
void RegisterInputTestClasses()
{
    zrt::RegisterClasses<PointerRecorder, ClickRecorder, DragRecorder, DropScrollRecorder, NavigationRecorder,
                         TriggerTarget, RegionRaycaster>();
}
} // namespace UITesting
