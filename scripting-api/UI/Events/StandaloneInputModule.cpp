#include "scripting-api/UI/Events/StandaloneInputModule.h"

#include "scripting-api/UI/Events/ExecuteEvents.h"
#include "scripting-api/UI/UIAssembly.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Services.h"

namespace ZemraEngine::EventSystems
{
ZRT_BEGIN_ENUM(StandaloneInputModule::InputMode, ZemraUI::kUIAssemblyName, "StandaloneInputModule")
    ZRT_ENUM_VALUE(Mouse);
    ZRT_ENUM_VALUE(Buttons);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS(StandaloneInputModule, ZemraUI::kUIAssemblyName, ZemraUI::kEventSystemsNamespace)
    ZRT_FIELD(m_HorizontalAxis).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_VerticalAxis).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_SubmitButton).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_CancelButton).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_InputActionsPerSecond).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_AllowActivationOnMobileDevice).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_NextAction).Private();
    ZRT_FIELD(m_LastMousePosition).Private();
    ZRT_FIELD(m_MousePosition).Private();
    ZRT_METHOD_NAMED("get_inputMode", inputMode);
    ZRT_METHOD_NAMED("get_allowActivationOnMobileDevice", allowActivationOnMobileDevice);
    ZRT_METHOD(set_allowActivationOnMobileDevice);
    ZRT_METHOD_NAMED("get_inputActionsPerSecond", inputActionsPerSecond);
    ZRT_METHOD(set_inputActionsPerSecond);
    ZRT_METHOD_NAMED("get_horizontalAxis", horizontalAxis);
    ZRT_METHOD(set_horizontalAxis);
    ZRT_METHOD_NAMED("get_verticalAxis", verticalAxis);
    ZRT_METHOD(set_verticalAxis);
    ZRT_METHOD_NAMED("get_submitButton", submitButton);
    ZRT_METHOD(set_submitButton);
    ZRT_METHOD_NAMED("get_cancelButton", cancelButton);
    ZRT_METHOD(set_cancelButton);
    ZRT_METHOD(UpdateModule);
    ZRT_METHOD(IsModuleSupported);
    ZRT_METHOD(ShouldActivateModule);
    ZRT_METHOD(ActivateModule);
    ZRT_METHOD(DeactivateModule);
    ZRT_METHOD(Process);
ZRT_END_CLASS()

namespace
{
// The dead zone of the move event's direction.
constexpr float kMoveDeadZone = 0.6f;

// The mouse is used this frame when a button went down or up, or the left pointer moves or
// scrolls; a frame without any of these sends nothing at all.
bool UseMouse(bool pressed, bool released, PointerEventData* left)
{
    return pressed || released || left->IsPointerMoving() || left->IsScrolling();
}
} // namespace

void StandaloneInputModule::UpdateModule()
{
    m_LastMousePosition = m_MousePosition;
    m_MousePosition = Input::mousePosition();
}

bool StandaloneInputModule::IsModuleSupported()
{
    return m_AllowActivationOnMobileDevice || Input::mousePresent();
}

bool StandaloneInputModule::ShouldActivateModule()
{
    if (!BaseInputModule::ShouldActivateModule())
        return false;
    return Input::GetButtonDown(m_SubmitButton) || Input::GetButtonDown(m_CancelButton) ||
           !Mathf::Approximately(Input::GetAxisRaw(m_HorizontalAxis), 0.0f) ||
           !Mathf::Approximately(Input::GetAxisRaw(m_VerticalAxis), 0.0f) ||
           (m_MousePosition - m_LastMousePosition).sqrMagnitude() > 0.0f || Input::GetMouseButtonDown(0);
}

void StandaloneInputModule::ActivateModule()
{
    BaseInputModule::ActivateModule();
    m_MousePosition = Input::mousePosition();
    m_LastMousePosition = m_MousePosition;
    EventSystem* system = eventSystem();
    zrt::RaiseIfNull(system);
    GameObject* toSelect = system->currentSelectedGameObject();
    if (!ZemraEngine::Object::Alive(toSelect))
        toSelect = system->firstSelectedGameObject();
    system->SetSelectedGameObject(toSelect, GetBaseEventData());
}

void StandaloneInputModule::DeactivateModule()
{
    BaseInputModule::DeactivateModule();
    ClearSelection();
}

void StandaloneInputModule::Process()
{
    EventSystem* system = eventSystem();
    zrt::RaiseIfNull(system);
    bool usedEvent = SendUpdateEventToSelectedObject();
    if (system->sendNavigationEvents())
    {
        if (!usedEvent)
            usedEvent |= SendMoveEventToSelectedObject();
        if (!usedEvent)
            (void)SendSubmitEventToSelectedObject();
    }
    ProcessMouseEvent();
}

bool StandaloneInputModule::SendUpdateEventToSelectedObject()
{
    GameObject* selected = eventSystem()->currentSelectedGameObject();
    if (!ZemraEngine::Object::Alive(selected))
        return false;
    BaseEventData* data = GetBaseEventData();
    (void)ExecuteEvents::Execute<IUpdateSelectedHandler>(selected, data,
                                                         ExecuteEvents::updateSelectedHandler());
    return data->used();
}

Vector2 StandaloneInputModule::GetRawMoveVector()
{
    Vector2 move(Input::GetAxisRaw(m_HorizontalAxis), Input::GetAxisRaw(m_VerticalAxis));
    if (Input::GetButtonDown(m_HorizontalAxis))
    {
        if (move.x < 0.0f)
            move.x = -1.0f;
        if (move.x > 0.0f)
            move.x = 1.0f;
    }
    if (Input::GetButtonDown(m_VerticalAxis))
    {
        if (move.y < 0.0f)
            move.y = -1.0f;
        if (move.y > 0.0f)
            move.y = 1.0f;
    }
    return move;
}

bool StandaloneInputModule::SendMoveEventToSelectedObject()
{
    const float time = Time::unscaledTime();
    const bool allowMovement =
        Input::GetButtonDown(m_HorizontalAxis) || Input::GetButtonDown(m_VerticalAxis) || time > m_NextAction;
    if (!allowMovement)
        return false;
    const Vector2 movement = GetRawMoveVector();
    AxisEventData* axisEventData = GetAxisEventData(movement.x, movement.y, kMoveDeadZone);
    if (!Mathf::Approximately(axisEventData->moveVector.x, 0.0f) ||
        !Mathf::Approximately(axisEventData->moveVector.y, 0.0f))
        (void)ExecuteEvents::Execute<IMoveHandler>(eventSystem()->currentSelectedGameObject(), axisEventData,
                                                   ExecuteEvents::moveHandler());
    // The next repeat of a held axis (a rate of 0 waits for ever: only fresh presses move).
    m_NextAction = time + 1.0f / m_InputActionsPerSecond;
    return axisEventData->used();
}

bool StandaloneInputModule::SendSubmitEventToSelectedObject()
{
    GameObject* selected = eventSystem()->currentSelectedGameObject();
    if (!ZemraEngine::Object::Alive(selected))
        return false;
    BaseEventData* data = GetBaseEventData();
    if (Input::GetButtonDown(m_SubmitButton))
        (void)ExecuteEvents::Execute<ISubmitHandler>(selected, data, ExecuteEvents::submitHandler());
    if (Input::GetButtonDown(m_CancelButton))
        (void)ExecuteEvents::Execute<ICancelHandler>(selected, data, ExecuteEvents::cancelHandler());
    return data->used();
}

void StandaloneInputModule::ProcessMousePress(MouseButtonEventData* data)
{
    zrt::RaiseIfNull(data);
    ProcessPressAndRelease(data->buttonData, data->PressedThisFrame(), data->ReleasedThisFrame(),
                           PressForm::Mouse);
}

void StandaloneInputModule::ProcessMouseEvent()
{
    MouseState* mouseData = GetMousePointerEventData();
    const bool pressed = mouseData->AnyPressesThisFrame();
    const bool released = mouseData->AnyReleasesThisFrame();
    MouseButtonEventData* leftButtonData = mouseData->GetButtonState(InputButton::Left)->eventData();
    PointerEventData* left = leftButtonData->buttonData;
    if (!UseMouse(pressed, released, left))
        return;

    ProcessMousePress(leftButtonData);
    ProcessMove(left);
    ProcessDrag(left);
    for (InputButton button : {InputButton::Right, InputButton::Middle})
    {
        MouseButtonEventData* buttonData = mouseData->GetButtonState(button)->eventData();
        ProcessMousePress(buttonData);
        ProcessDrag(buttonData->buttonData);
    }

    if (!Mathf::Approximately(left->scrollDelta.sqrMagnitude(), 0.0f))
    {
        GameObject* scrollHandler =
            ExecuteEvents::GetEventHandler<IScrollHandler>(left->pointerCurrentRaycast.gameObject());
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(scrollHandler, left, ExecuteEvents::scrollHandler());
    }
}

void RegisterStandaloneInputModuleClasses()
{
    zrt::RegisterClasses<StandaloneInputModule>();
    zrt::ClassOf<StandaloneInputModule::InputMode>();
}
} // namespace ZemraEngine::EventSystems
