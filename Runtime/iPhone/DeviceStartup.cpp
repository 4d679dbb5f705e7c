#include "Runtime/iPhone/DeviceStartup.h"

#include "Runtime/Input/InputManager.h"
#include "Runtime/Utilities/StartupDriver.h"
#include "Runtime/iPhone/TouchToMouse.h"

namespace
{
// The emulation's view of the input manager (absent: nothing held, nothing moves). No
// immediate-mode GUI area exists to take the GUI mouse events, so they are dropped.
class InputManagerTouchMouse : public TouchMouseInput
{
public:
    bool GetMouseFromTouches() override
    {
        const Zemra::InputManager* input = Zemra::GetInputManagerPtr();
        return input != nullptr && input->GetMouseFromTouches();
    }
    void SetKeyState(int keyCode, bool down) override
    {
        if (Zemra::InputManager* input = Zemra::GetInputManagerPtr())
            input->SetKeyState(keyCode, down);
    }
    Vector2f GetMousePosition() override
    {
        const Zemra::InputManager* input = Zemra::GetInputManagerPtr();
        return input != nullptr ? input->GetMousePosition() : Vector2f();
    }
    void SetMousePosition(const Vector2f& position) override
    {
        if (Zemra::InputManager* input = Zemra::GetInputManagerPtr())
            input->SetMousePosition(position);
    }
    Vector4f GetMouseDelta() override
    {
        const Zemra::InputManager* input = Zemra::GetInputManagerPtr();
        if (input == nullptr)
            return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        const Vector2f delta = input->GetMouseDelta();
        const Vector2f scroll = input->GetMouseScrollDelta();
        return Vector4f(delta.x, delta.y, scroll.x, scroll.y);
    }
    void SetMouseDelta(const Vector4f& delta) override
    {
        if (Zemra::InputManager* input = Zemra::GetInputManagerPtr())
        {
            input->SetMouseDelta(Vector2f(delta.x, delta.y));
            input->SetMouseScrollDelta(Vector2f(delta.z, delta.w));
        }
    }
    void QueueEvent(const GuiMouseEvent&) override {}
};

InputManagerTouchMouse s_TouchMouse;

void StartTouchToMouse()
{
    ResetTouchToMouseState();
    SetTouchMouseInput(&s_TouchMouse);
}

void StopTouchToMouse()
{
    SetTouchMouseInput(nullptr);
    ResetTouchToMouseState();
}
} // namespace

void RegisterDeviceStartup()
{
    StartupDriver::Register(StartupLevel::GameCode, "touch to mouse", &StartTouchToMouse, &StopTouchToMouse);
}
