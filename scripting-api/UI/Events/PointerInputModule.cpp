#include "scripting-api/UI/Events/PointerInputModule.h"

#include "scripting-api/UI/Events/ExecuteEvents.h"
#include "scripting-api/UI/UIAssembly.h"
#include "scripting-api/ZemraEngine/Services.h"

namespace ZemraEngine::EventSystems
{
using MouseButtonEventData = PointerInputModule::MouseButtonEventData;
using ButtonState = PointerInputModule::ButtonState;
using MouseState = PointerInputModule::MouseState;

ZRT_BEGIN_CLASS_NAMED(MouseButtonEventData, ZemraUI::kUIAssemblyName, "PointerInputModule",
                      "MouseButtonEventData")
    ZRT_FIELD(buttonState);
    ZRT_FIELD(buttonData);
    ZRT_METHOD(PressedThisFrame);
    ZRT_METHOD(ReleasedThisFrame);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(ButtonState, ZemraUI::kUIAssemblyName, "PointerInputModule", "ButtonState")
    ZRT_FIELD(m_Button).Private();
    ZRT_FIELD(m_EventData).Private();
    ZRT_METHOD_NAMED("get_button", button);
    ZRT_METHOD(set_button);
    ZRT_METHOD_NAMED("get_eventData", eventData);
    ZRT_METHOD(set_eventData);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(MouseState, ZemraUI::kUIAssemblyName, "PointerInputModule", "MouseState")
    ZRT_FIELD(m_TrackedButtons).Private();
    ZRT_METHOD(AnyPressesThisFrame);
    ZRT_METHOD(AnyReleasesThisFrame);
    ZRT_METHOD(GetButtonState);
    ZRT_METHOD(SetButtonState);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(PointerInputModule, ZemraUI::kUIAssemblyName, ZemraUI::kEventSystemsNamespace)
    ZRT_CLASS_FLAGS(zrt::kTypeAbstract);
    ZRT_FIELD(m_PointerIds).Private().NotSerialized();
    ZRT_FIELD(m_PointerData).Protected().NotSerialized();
    ZRT_FIELD(m_MouseState).Private().NotSerialized();
    ZRT_METHOD(GetMousePointerEventData);
    ZRT_METHOD(ProcessMove);
    ZRT_METHOD(ProcessDrag);
    ZRT_METHOD(IsPointerOverGameObject);
    ZRT_METHOD(RemovePointerData);
    ZRT_METHOD(GetLastPointerEventData);
    ZRT_METHOD(CopyFromTo);
    ZRT_METHOD(StateForMouseButton);
    ZRT_METHOD(ShouldStartDrag);
    ZRT_METHOD(ClearSelection);
    ZRT_METHOD(DeselectIfSelectionChanged);
ZRT_END_CLASS()

namespace
{
// The move dead zone of DetermineMoveDirection without one.
constexpr float kDefaultMoveDeadZone = 0.6f;
// Presses on one target less than this many seconds (unscaled) apart count as one series.
constexpr float kDoubleClickTime = 0.3f;

bool Same(ZemraEngine::Object* a, ZemraEngine::Object* b)
{
    return ZemraEngine::Object::Equals(a, b);
}
} // namespace

// ---- BaseInputModule: records, raycasts and enter and exit ------------------------------

AxisEventData* BaseInputModule::GetAxisEventData(float x, float y, float moveDeadZone)
{
    if (m_AxisEventData == nullptr)
        m_AxisEventData = AxisEventData::New(eventSystem());
    m_AxisEventData->Reset();
    m_AxisEventData->moveVector = Vector2(x, y);
    m_AxisEventData->moveDir = DetermineMoveDirection(x, y, moveDeadZone);
    return m_AxisEventData;
}

BaseEventData* BaseInputModule::GetBaseEventData()
{
    if (m_BaseEventData == nullptr)
        m_BaseEventData = BaseEventData::New(eventSystem());
    m_BaseEventData->Reset();
    return m_BaseEventData;
}

RaycastResult BaseInputModule::FindFirstRaycast(zrt::List<RaycastResult>* candidates)
{
    zrt::RaiseIfNull(candidates);
    for (int32_t i = 0; i < candidates->Count(); ++i)
    {
        if (Alive((*candidates)[i].gameObject()))
            return (*candidates)[i];
    }
    return RaycastResult{};
}

MoveDirection BaseInputModule::DetermineMoveDirection(float x, float y)
{
    return DetermineMoveDirection(x, y, kDefaultMoveDeadZone);
}

MoveDirection BaseInputModule::DetermineMoveDirection(float x, float y, float deadZone)
{
    if (Vector2(x, y).sqrMagnitude() < deadZone * deadZone)
        return MoveDirection::None;
    if (Mathf::Abs(x) > Mathf::Abs(y))
        return x > 0.0f ? MoveDirection::Right : MoveDirection::Left;
    return y > 0.0f ? MoveDirection::Up : MoveDirection::Down;
}

GameObject* BaseInputModule::FindCommonRoot(GameObject* g1, GameObject* g2)
{
    if (!Alive(g1) || !Alive(g2))
        return nullptr;
    for (Transform* t1 = g1->transform(); Alive(t1); t1 = t1->parent())
    {
        for (Transform* t2 = g2->transform(); Alive(t2); t2 = t2->parent())
        {
            if (t1 == t2)
                return t1->gameObject();
        }
    }
    return nullptr;
}

void BaseInputModule::HandlePointerExitAndEnter(PointerEventData* currentPointerData,
                                                GameObject* newEnterTarget)
{
    zrt::RaiseIfNull(currentPointerData);
    GameObject* oldEnterTarget = currentPointerData->pointerEnter;
    if (Same(oldEnterTarget, newEnterTarget))
        return;
    GameObject* commonRoot = FindCommonRoot(oldEnterTarget, newEnterTarget);
    Transform* stop = Alive(commonRoot) ? commonRoot->transform() : nullptr;
    // The record names the old target while both walks send their events.
    if (Alive(oldEnterTarget))
    {
        for (Transform* t = oldEnterTarget->transform(); Alive(t) && t != stop; t = t->parent())
            (void)ExecuteEvents::Execute<IPointerExitHandler>(t->gameObject(), currentPointerData,
                                                              ExecuteEvents::pointerExitHandler());
    }
    if (Alive(newEnterTarget))
    {
        for (Transform* t = newEnterTarget->transform(); Alive(t) && t != stop; t = t->parent())
            (void)ExecuteEvents::Execute<IPointerEnterHandler>(t->gameObject(), currentPointerData,
                                                               ExecuteEvents::pointerEnterHandler());
    }
    currentPointerData->pointerEnter = newEnterTarget;
}

// ---- The mouse state --------------------------------------------------------------------

bool MouseState::AnyPressesThisFrame()
{
    for (int32_t i = 0; i < m_TrackedButtons->Count(); ++i)
    {
        if ((*m_TrackedButtons)[i]->eventData()->PressedThisFrame())
            return true;
    }
    return false;
}

bool MouseState::AnyReleasesThisFrame()
{
    for (int32_t i = 0; i < m_TrackedButtons->Count(); ++i)
    {
        if ((*m_TrackedButtons)[i]->eventData()->ReleasedThisFrame())
            return true;
    }
    return false;
}

ButtonState* MouseState::GetButtonState(InputButton button)
{
    for (int32_t i = 0; i < m_TrackedButtons->Count(); ++i)
    {
        if ((*m_TrackedButtons)[i]->button() == button)
            return (*m_TrackedButtons)[i];
    }
    ButtonState* tracked = zrt::New<ButtonState>();
    tracked->set_button(button);
    // A record nothing has happened to yet.
    tracked->set_eventData(zrt::New<MouseButtonEventData>());
    tracked->eventData()->buttonState = FramePressState::NotChanged;
    m_TrackedButtons->Add(tracked);
    return tracked;
}

void MouseState::SetButtonState(InputButton button, FramePressState stateForMouseButton,
                                PointerEventData* data)
{
    ButtonState* tracked = GetButtonState(button);
    tracked->eventData()->buttonState = stateForMouseButton;
    tracked->eventData()->buttonData = data;
}

// ---- Pointer records --------------------------------------------------------------------

int32_t PointerInputModule::FindPointer(int32_t id)
{
    for (int32_t i = 0; i < m_PointerIds->Count(); ++i)
    {
        if ((*m_PointerIds)[i] == id)
            return i;
    }
    return -1;
}

bool PointerInputModule::GetPointerData(int32_t id, PointerEventData** data, bool create)
{
    const int32_t index = FindPointer(id);
    if (index >= 0)
    {
        *data = (*m_PointerData)[index];
        return false;
    }
    if (!create)
    {
        *data = nullptr;
        return false;
    }
    *data = PointerEventData::New(eventSystem());
    (*data)->pointerId = id;
    m_PointerIds->Add(id);
    m_PointerData->Add(*data);
    return true;
}

void PointerInputModule::RemovePointerData(PointerEventData* data)
{
    zrt::RaiseIfNull(data);
    const int32_t index = FindPointer(data->pointerId);
    if (index < 0)
        return;
    m_PointerIds->RemoveAt(index);
    m_PointerData->RemoveAt(index);
}

PointerEventData* PointerInputModule::GetLastPointerEventData(int32_t id)
{
    PointerEventData* data = nullptr;
    (void)GetPointerData(id, &data, false);
    return data;
}

void PointerInputModule::CopyFromTo(PointerEventData* from, PointerEventData* to)
{
    zrt::RaiseIfNull(from);
    zrt::RaiseIfNull(to);
    to->position = from->position;
    to->delta = from->delta;
    to->scrollDelta = from->scrollDelta;
    to->pointerCurrentRaycast = from->pointerCurrentRaycast;
    to->pointerEnter = from->pointerEnter;
}

FramePressState PointerInputModule::StateForMouseButton(int32_t buttonId)
{
    const bool pressed = Input::GetMouseButtonDown(buttonId);
    const bool released = Input::GetMouseButtonUp(buttonId);
    if (pressed && released)
        return FramePressState::PressedAndReleased;
    if (pressed)
        return FramePressState::Pressed;
    if (released)
        return FramePressState::Released;
    return FramePressState::NotChanged;
}

void PointerInputModule::RaycastPointer(PointerEventData* pointerEvent)
{
    EventSystem* system = eventSystem();
    zrt::RaiseIfNull(system);
    system->RaycastAll(pointerEvent, m_RaycastResultCache);
    pointerEvent->pointerCurrentRaycast = FindFirstRaycast(m_RaycastResultCache);
    m_RaycastResultCache->Clear();
}

MouseState* PointerInputModule::GetMousePointerEventData()
{
    PointerEventData* leftData = nullptr;
    const bool created = GetPointerData(kMouseLeftId, &leftData, true);
    leftData->Reset();
    const Vector2 mousePosition = Input::mousePosition();
    // A new record's first delta is zero.
    if (created)
        leftData->position = mousePosition;
    leftData->delta = mousePosition - leftData->position;
    leftData->position = mousePosition;
    leftData->scrollDelta = Input::mouseScrollDelta();
    leftData->button = InputButton::Left;
    RaycastPointer(leftData);

    // The other buttons share the left button's position and raycast; they are not reset.
    PointerEventData* rightData = nullptr;
    (void)GetPointerData(kMouseRightId, &rightData, true);
    CopyFromTo(leftData, rightData);
    rightData->button = InputButton::Right;
    PointerEventData* middleData = nullptr;
    (void)GetPointerData(kMouseMiddleId, &middleData, true);
    CopyFromTo(leftData, middleData);
    middleData->button = InputButton::Middle;

    m_MouseState->SetButtonState(InputButton::Left, StateForMouseButton(0), leftData);
    m_MouseState->SetButtonState(InputButton::Right, StateForMouseButton(1), rightData);
    m_MouseState->SetButtonState(InputButton::Middle, StateForMouseButton(2), middleData);
    return m_MouseState;
}

PointerEventData* PointerInputModule::GetTouchPointerEventData(const Touch& input, bool* pressed,
                                                               bool* released)
{
    PointerEventData* pointerData = nullptr;
    const bool created = GetPointerData(input.fingerId(), &pointerData, true);
    pointerData->Reset();
    *pressed = created || input.phase() == TouchPhase::Began;
    *released = input.phase() == TouchPhase::Canceled || input.phase() == TouchPhase::Ended;
    if (created)
        pointerData->position = input.position();
    pointerData->delta = *pressed ? Vector2::zero() : input.position() - pointerData->position;
    pointerData->position = input.position();
    pointerData->button = InputButton::Left;
    RaycastPointer(pointerData);
    return pointerData;
}

bool PointerInputModule::ShouldStartDrag(const Vector2& pressPos, const Vector2& currentPos, float threshold,
                                         bool useDragThreshold)
{
    if (!useDragThreshold)
        return true;
    return (pressPos - currentPos).sqrMagnitude() >= threshold * threshold;
}

void PointerInputModule::ProcessMove(PointerEventData* pointerEvent)
{
    zrt::RaiseIfNull(pointerEvent);
    HandlePointerExitAndEnter(pointerEvent, pointerEvent->pointerCurrentRaycast.gameObject());
}

void PointerInputModule::ProcessDrag(PointerEventData* pointerEvent)
{
    zrt::RaiseIfNull(pointerEvent);
    if (!pointerEvent->IsPointerMoving())
        return;
    if (Alive(pointerEvent->pointerDrag) && !pointerEvent->dragging)
    {
        EventSystem* system = eventSystem();
        zrt::RaiseIfNull(system);
        if (ShouldStartDrag(pointerEvent->pressPosition, pointerEvent->position,
                            float(system->pixelDragThreshold()), pointerEvent->useDragThreshold))
        {
            (void)ExecuteEvents::Execute<IBeginDragHandler>(pointerEvent->pointerDrag, pointerEvent,
                                                            ExecuteEvents::beginDragHandler());
            pointerEvent->dragging = true;
        }
    }
    if (pointerEvent->dragging && Alive(pointerEvent->pointerDrag))
    {
        // A drag of another object than the pressed one ends the press: no click follows.
        if (!Same(pointerEvent->pointerPress(), pointerEvent->pointerDrag))
        {
            (void)ExecuteEvents::Execute<IPointerUpHandler>(pointerEvent->pointerPress(), pointerEvent,
                                                            ExecuteEvents::pointerUpHandler());
            pointerEvent->eligibleForClick = false;
            pointerEvent->set_pointerPress(nullptr);
            pointerEvent->rawPointerPress = nullptr;
        }
        (void)ExecuteEvents::Execute<IDragHandler>(pointerEvent->pointerDrag, pointerEvent,
                                                   ExecuteEvents::dragHandler());
    }
}

void PointerInputModule::ProcessPressAndRelease(PointerEventData* pointerEvent, bool pressed, bool released,
                                                PressForm form)
{
    GameObject* currentOverGo = pointerEvent->pointerCurrentRaycast.gameObject();
    if (pressed)
    {
        pointerEvent->eligibleForClick = true;
        pointerEvent->delta = Vector2::zero();
        pointerEvent->dragging = false;
        pointerEvent->useDragThreshold = true;
        pointerEvent->pressPosition = pointerEvent->position;
        pointerEvent->pointerPressRaycast = pointerEvent->pointerCurrentRaycast;
        DeselectIfSelectionChanged(currentOverGo, pointerEvent);
        if (form == PressForm::Touch && !Same(pointerEvent->pointerEnter, currentOverGo))
        {
            HandlePointerExitAndEnter(pointerEvent, currentOverGo);
            pointerEvent->pointerEnter = currentOverGo;
        }
        GameObject* newPressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
            currentOverGo, pointerEvent, ExecuteEvents::pointerDownHandler());
        if (!Alive(newPressed))
            newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
        const float time = Time::unscaledTime();
        if (Same(newPressed, pointerEvent->lastPress))
        {
            pointerEvent->clickCount =
                time - pointerEvent->clickTime < kDoubleClickTime ? pointerEvent->clickCount + 1 : 1;
            pointerEvent->clickTime = time;
        }
        else
        {
            pointerEvent->clickCount = 1;
        }
        pointerEvent->set_pointerPress(newPressed);
        pointerEvent->rawPointerPress = currentOverGo;
        pointerEvent->clickTime = time;
        pointerEvent->pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(currentOverGo);
        if (Alive(pointerEvent->pointerDrag))
            (void)ExecuteEvents::Execute<IInitializePotentialDragHandler>(
                pointerEvent->pointerDrag, pointerEvent, ExecuteEvents::initializePotentialDrag());
    }
    if (released)
    {
        (void)ExecuteEvents::Execute<IPointerUpHandler>(pointerEvent->pointerPress(), pointerEvent,
                                                        ExecuteEvents::pointerUpHandler());
        GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
        if (Same(pointerEvent->pointerPress(), clickHandler) && pointerEvent->eligibleForClick)
            (void)ExecuteEvents::Execute<IPointerClickHandler>(pointerEvent->pointerPress(), pointerEvent,
                                                               ExecuteEvents::pointerClickHandler());
        else if (Alive(pointerEvent->pointerDrag))
            ExecuteEvents::ExecuteHierarchy<IDropHandler>(currentOverGo, pointerEvent,
                                                          ExecuteEvents::dropHandler());
        pointerEvent->eligibleForClick = false;
        pointerEvent->set_pointerPress(nullptr);
        pointerEvent->rawPointerPress = nullptr;
        if (Alive(pointerEvent->pointerDrag) && pointerEvent->dragging)
            (void)ExecuteEvents::Execute<IEndDragHandler>(pointerEvent->pointerDrag, pointerEvent,
                                                          ExecuteEvents::endDragHandler());
        pointerEvent->dragging = false;
        pointerEvent->pointerDrag = nullptr;
        if (form == PressForm::Mouse && !Same(currentOverGo, pointerEvent->pointerEnter))
        {
            // Exit everything, then enter what is under the pointer now.
            HandlePointerExitAndEnter(pointerEvent, nullptr);
            HandlePointerExitAndEnter(pointerEvent, currentOverGo);
        }
        if (form == PressForm::Touch)
        {
            ExecuteEvents::ExecuteHierarchy<IPointerExitHandler>(pointerEvent->pointerEnter, pointerEvent,
                                                                 ExecuteEvents::pointerExitHandler());
            pointerEvent->pointerEnter = nullptr;
        }
    }
}

// ---- Selection and state ----------------------------------------------------------------

bool PointerInputModule::IsPointerOverGameObject(int32_t pointerId)
{
    PointerEventData* data = GetLastPointerEventData(pointerId);
    return data != nullptr && Alive(data->pointerEnter);
}

void PointerInputModule::ClearSelection()
{
    BaseEventData* baseEventData = GetBaseEventData();
    for (int32_t i = 0; i < m_PointerData->Count(); ++i)
        HandlePointerExitAndEnter((*m_PointerData)[i], nullptr);
    m_PointerIds->Clear();
    m_PointerData->Clear();
    EventSystem* system = eventSystem();
    zrt::RaiseIfNull(system);
    system->SetSelectedGameObject(nullptr, baseEventData);
}

void PointerInputModule::DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData* pointerEvent)
{
    EventSystem* system = eventSystem();
    zrt::RaiseIfNull(system);
    GameObject* selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOverGo);
    if (!Same(selectHandler, system->currentSelectedGameObject()))
        system->SetSelectedGameObject(nullptr, pointerEvent);
}

std::string PointerInputModule::ToText()
{
    std::string text = "<b>Pointer Input Module of type: </b>" + GetClass()->GetFullName() + "\n";
    for (int32_t i = 0; i < m_PointerData->Count(); ++i)
    {
        text += "<B>Pointer:</b> " + std::to_string((*m_PointerIds)[i]) + "\n";
        text += (*m_PointerData)[i]->ToText() + "\n";
    }
    return text;
}

void RegisterPointerInputModuleClasses()
{
    zrt::RegisterClasses<MouseButtonEventData, ButtonState, MouseState, PointerInputModule>();
}
} // namespace ZemraEngine::EventSystems
