#include "scripting-api/UI/Events/TouchInputModule.h"

#include "scripting-api/UI/UIAssembly.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"

namespace ZemraEngine::EventSystems
{
ZRT_BEGIN_CLASS(TouchInputModule, ZemraUI::kUIAssemblyName, ZemraUI::kEventSystemsNamespace)
    ZRT_FIELD(m_AllowActivationOnStandalone).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_LastMousePosition).Private();
    ZRT_FIELD(m_MousePosition).Private();
    ZRT_METHOD_NAMED("get_allowActivationOnStandalone", allowActivationOnStandalone);
    ZRT_METHOD(set_allowActivationOnStandalone);
    ZRT_METHOD(UpdateModule);
    ZRT_METHOD(IsModuleSupported);
    ZRT_METHOD(ShouldActivateModule);
    ZRT_METHOD(DeactivateModule);
    ZRT_METHOD(Process);
    ZRT_METHOD(UseFakeInput);
ZRT_END_CLASS()

void TouchInputModule::UpdateModule()
{
    m_LastMousePosition = m_MousePosition;
    m_MousePosition = Input::mousePosition();
}

bool TouchInputModule::IsModuleSupported()
{
    return m_AllowActivationOnStandalone || Input::touchSupported();
}

bool TouchInputModule::UseFakeInput()
{
    return !Input::touchSupported();
}

bool TouchInputModule::ShouldActivateModule()
{
    if (!BaseInputModule::ShouldActivateModule())
        return false;
    if (UseFakeInput())
        return Input::GetMouseButtonDown(0) || (m_MousePosition - m_LastMousePosition).sqrMagnitude() > 0.0f;
    const int32_t count = Input::touchCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const TouchPhase phase = Input::GetTouch(i).phase();
        if (phase == TouchPhase::Began || phase == TouchPhase::Moved || phase == TouchPhase::Stationary)
            return true;
    }
    return false;
}

void TouchInputModule::DeactivateModule()
{
    BaseInputModule::DeactivateModule();
    ClearSelection();
}

void TouchInputModule::Process()
{
    if (UseFakeInput())
        FakeTouches();
    else
        ProcessTouchEvents();
}

void TouchInputModule::ProcessTouchPress(PointerEventData* pointerEvent, bool pressed, bool released)
{
    zrt::RaiseIfNull(pointerEvent);
    ProcessPressAndRelease(pointerEvent, pressed, released, PressForm::Touch);
}

void TouchInputModule::FakeTouches()
{
    MouseState* mouseData = GetMousePointerEventData();
    MouseButtonEventData* leftData = mouseData->GetButtonState(InputButton::Left)->eventData();
    PointerEventData* left = leftData->buttonData;
    if (leftData->PressedThisFrame())
        left->delta = Vector2::zero();
    ProcessTouchPress(left, leftData->PressedThisFrame(), leftData->ReleasedThisFrame());
    // With the button up a hovering mouse sends nothing. A button pressed and released within
    // the frame reads as held, yet its finger has lifted (as a real touch ends without a move).
    if (Input::GetMouseButton(0) && !leftData->ReleasedThisFrame())
    {
        ProcessMove(left);
        ProcessDrag(left);
    }
}

void TouchInputModule::ProcessTouchEvents()
{
    for (int32_t i = 0; i < Input::touchCount(); ++i)
    {
        const Touch input = Input::GetTouch(i);
        bool pressed = false;
        bool released = false;
        PointerEventData* pointer = GetTouchPointerEventData(input, &pressed, &released);
        ProcessTouchPress(pointer, pressed, released);
        if (!released)
        {
            ProcessMove(pointer);
            ProcessDrag(pointer);
        }
        else
        {
            // The next touch of this finger starts a fresh record (its first frame is a press).
            RemovePointerData(pointer);
        }
    }
}

std::string TouchInputModule::ToText()
{
    std::string text = UseFakeInput() ? "Input: Faked\n" : "Input: Touch\n";
    if (UseFakeInput())
    {
        if (PointerEventData* pointer = GetLastPointerEventData(kMouseLeftId))
            text += pointer->ToText();
        return text;
    }
    for (int32_t i = 0; i < m_PointerData->Count(); ++i)
        text += "[" + std::to_string((*m_PointerIds)[i]) + ", " + (*m_PointerData)[i]->ToText() + "]\n";
    return text;
}

void RegisterTouchInputModuleClasses()
{
    zrt::RegisterClasses<TouchInputModule>();
}
} // namespace ZemraEngine::EventSystems
