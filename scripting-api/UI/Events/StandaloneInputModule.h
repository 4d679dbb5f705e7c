#pragma once
// The input module for a mouse and for navigation through named input axes and buttons. Each
// frame it sends the update-selected event to the selected object, then (when the event system
// sends navigation events and nothing used the previous event) move, then submit and cancel,
// then the mouse events of the three buttons and the scroll. A held axis repeats its move at
// most inputActionsPerSecond times a second; a fresh press of the axis's button moves at once.
// It wants to take over as soon as the mouse or the navigation input is used; it is supported
// where a mouse is present (never on the device, unless allowActivationOnMobileDevice is set).

#include "scripting-api/UI/Events/PointerInputModule.h"

#include <cstdint>

namespace ZemraEngine::EventSystems
{
class StandaloneInputModule : public PointerInputModule
{
    ZRT_CLASS(StandaloneInputModule, PointerInputModule)
public:
    enum class InputMode : int32_t
    {
        Mouse = 0,
        Buttons = 1,
    };

    // Stored.
    zrt::String* m_HorizontalAxis = zrt::String::New("Horizontal");
    zrt::String* m_VerticalAxis = zrt::String::New("Vertical");
    zrt::String* m_SubmitButton = zrt::String::New("Submit");
    zrt::String* m_CancelButton = zrt::String::New("Cancel");
    float m_InputActionsPerSecond = 10.0f;
    bool m_AllowActivationOnMobileDevice = false;
    // Run time: the unscaled time before which a held axis sends no further move, and the
    // mouse position of the previous and the current frame.
    float m_NextAction = 0.0f;
    Vector2 m_LastMousePosition{};
    Vector2 m_MousePosition{};

    InputMode inputMode() { return InputMode::Mouse; }
    [[nodiscard]] bool allowActivationOnMobileDevice() { return m_AllowActivationOnMobileDevice; }
    void set_allowActivationOnMobileDevice(bool value) { m_AllowActivationOnMobileDevice = value; }
    float inputActionsPerSecond() { return m_InputActionsPerSecond; }
    void set_inputActionsPerSecond(float value) { m_InputActionsPerSecond = value; }
    zrt::String* horizontalAxis() { return m_HorizontalAxis; }
    void set_horizontalAxis(zrt::String* value) { m_HorizontalAxis = value; }
    zrt::String* verticalAxis() { return m_VerticalAxis; }
    void set_verticalAxis(zrt::String* value) { m_VerticalAxis = value; }
    zrt::String* submitButton() { return m_SubmitButton; }
    void set_submitButton(zrt::String* value) { m_SubmitButton = value; }
    zrt::String* cancelButton() { return m_CancelButton; }
    void set_cancelButton(zrt::String* value) { m_CancelButton = value; }

    void UpdateModule() override;
    [[nodiscard]] bool IsModuleSupported() override;
    [[nodiscard]] bool ShouldActivateModule() override;
    void ActivateModule() override;
    void DeactivateModule() override;
    void Process() override;

    // Each answers whether a handler used its record.
    [[nodiscard]] bool SendUpdateEventToSelectedObject();
    [[nodiscard]] bool SendMoveEventToSelectedObject();
    [[nodiscard]] bool SendSubmitEventToSelectedObject();
    void ProcessMouseEvent();
    // The press and release sequence of one mouse button's record.
    void ProcessMousePress(MouseButtonEventData* data);

private:
    // The raw axes, each axis forced to -1 or 1 in the frame its button went down.
    Vector2 GetRawMoveVector();
};
ZRT_ENUM(StandaloneInputModule::InputMode);

void RegisterStandaloneInputModuleClasses();
} // namespace ZemraEngine::EventSystems
