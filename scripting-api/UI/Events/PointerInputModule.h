#pragma once
// What the mouse and touch input modules share: one PointerEventData per pointer id kept from
// frame to frame (the mouse buttons are -1, -2 and -3; touches use their finger id), the frame
// state of the three mouse buttons, the pointer records built from the mouse and from a touch,
// drag detection with the event system's threshold, and the press and release sequence that
// turns a pointer's frame into down, up, click, drop and end-drag events. Main thread only,
// inside the event system's update.

#include "scripting-api/UI/Events/EventSystem.h"
#include "scripting-api/ZemraEngine/Input.h"

#include <cstdint>
#include <string>

namespace ZemraEngine::EventSystems
{
class PointerInputModule : public BaseInputModule
{
    ZRT_CLASS(PointerInputModule, BaseInputModule)
public:
    static constexpr int32_t kMouseLeftId = -1;
    static constexpr int32_t kMouseRightId = -2;
    static constexpr int32_t kMouseMiddleId = -3;

    // One mouse button's state this frame and its pointer record.
    class MouseButtonEventData : public zrt::Object
    {
        ZRT_CLASS(MouseButtonEventData, zrt::Object)
    public:
        FramePressState buttonState = FramePressState::Pressed;
        PointerEventData* buttonData = nullptr;

        [[nodiscard]] bool PressedThisFrame()
        {
            return buttonState == FramePressState::Pressed ||
                   buttonState == FramePressState::PressedAndReleased;
        }
        [[nodiscard]] bool ReleasedThisFrame()
        {
            return buttonState == FramePressState::Released ||
                   buttonState == FramePressState::PressedAndReleased;
        }
    };

    class ButtonState : public zrt::Object
    {
        ZRT_CLASS(ButtonState, zrt::Object)
    public:
        InputButton m_Button = InputButton::Left;
        MouseButtonEventData* m_EventData = nullptr;

        InputButton button() { return m_Button; }
        void set_button(InputButton value) { m_Button = value; }
        MouseButtonEventData* eventData() { return m_EventData; }
        void set_eventData(MouseButtonEventData* value) { m_EventData = value; }
    };

    // The tracked buttons, each added (with an empty record) the first time it is asked for.
    class MouseState : public zrt::Object
    {
        ZRT_CLASS(MouseState, zrt::Object)
    public:
        zrt::List<ButtonState*>* m_TrackedButtons = zrt::List<ButtonState*>::New();

        [[nodiscard]] bool AnyPressesThisFrame();
        [[nodiscard]] bool AnyReleasesThisFrame();
        ButtonState* GetButtonState(InputButton button);
        void SetButtonState(InputButton button, FramePressState stateForMouseButton, PointerEventData* data);
    };

    // The live pointer records and their ids, kept in step (first use first).
    zrt::List<int32_t>* m_PointerIds = zrt::List<int32_t>::New();
    zrt::List<PointerEventData*>* m_PointerData = zrt::List<PointerEventData*>::New();
    MouseState* m_MouseState = zrt::New<MouseState>();

    // The operations PointerInputModule adds, in their slot order.
    // The mouse's three records this frame (built once per frame), with their button states.
    virtual MouseState* GetMousePointerEventData();
    // Enter and exit for the object under the pointer.
    virtual void ProcessMove(PointerEventData* pointerEvent);
    // Begin-drag past the threshold, then drag events, for a moving pointer.
    virtual void ProcessDrag(PointerEventData* pointerEvent);

    [[nodiscard]] bool IsPointerOverGameObject(int32_t pointerId) override;
    std::string ToText() override;

    // The record for the id. Without one: a new record when `create` (answering true), else
    // none (answering false). An existing record answers false.
    [[nodiscard]] bool GetPointerData(int32_t id, PointerEventData** data, bool create);
    void RemovePointerData(PointerEventData* data);
    // The live record for the id, or null; never makes one.
    PointerEventData* GetLastPointerEventData(int32_t id);
    // The position, deltas, current raycast and enter target.
    static void CopyFromTo(PointerEventData* from, PointerEventData* to);
    static FramePressState StateForMouseButton(int32_t buttonId);
    // The touch's record this frame: pressed on its first frame or when it began, released
    // when it ended or was cancelled.
    PointerEventData* GetTouchPointerEventData(const Touch& input, bool* pressed, bool* released);
    // Always without a threshold; else when the pointer moved at least `threshold` pixels.
    [[nodiscard]] static bool ShouldStartDrag(const Vector2& pressPos, const Vector2& currentPos,
                                              float threshold, bool useDragThreshold);
    // Exits for every pointer, forgets them all and selects nothing.
    void ClearSelection();
    // Selects nothing when the object under the pointer selects something else than the selection.
    void DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData* pointerEvent);

protected:
    // How the concrete modules differ in the press and release sequence: a touch enters its
    // object before its down event and leaves it on release; the mouse re-enters what is under
    // it after a release.
    enum class PressForm
    {
        Mouse,
        Touch,
    };
    // The press and release sequence of one pointer record for this frame.
    void ProcessPressAndRelease(PointerEventData* pointerEvent, bool pressed, bool released, PressForm form);
    // Fills the record's current raycast with the first valid hit under it.
    void RaycastPointer(PointerEventData* pointerEvent);

private:
    int32_t FindPointer(int32_t id);
};

void RegisterPointerInputModuleClasses();
} // namespace ZemraEngine::EventSystems
