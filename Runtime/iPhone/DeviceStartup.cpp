#include "Runtime/iPhone/DeviceStartup.h"

#include "Runtime/IMGUI/InputEventQueue.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/iPhone/ApplicationEvents.h"
#include "Runtime/iPhone/DeviceState.h"
#include "Runtime/iPhone/GameCenter.h"
#include "Runtime/iPhone/HardwareStatistics.h"
#include "Runtime/iPhone/PlayerPrefsIPhone.h"
#include "Runtime/iPhone/SendMessageQueue.h"
#include "Runtime/iPhone/SendMessageScripts.h"
#include "Runtime/iPhone/TouchToMouse.h"
#include "base/Utilities/Seams.h"
#include "base/Utilities/StartupDriver.h"
#include "platform/crash-report/CrashReportKit.h"
#include "platform/shell/ShellPointerAndKeys.h"

#include <memory>

namespace
{
// The emulation's view of the input manager (absent: nothing held, nothing moves) and of
// the immediate GUI's input event queue (absent: the GUI mouse events are dropped).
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
    void QueueEvent(const GuiMouseEvent& mouse) override
    {
        InputEventQueue* queue = GetInputEventQueuePtr();
        if (queue == nullptr)
            return;
        InputEvent event;
        event.type = static_cast<int64_t>(mouse.type);
        event.button = mouse.button;
        event.mousePosition = mouse.mousePosition;
        event.delta = mouse.delta;
        event.pressure = mouse.pressure;
        event.clickCount = mouse.clickCount;
        queue->QueueEvent(event);
    }
};

void StartTouchToMouse()
{
    // Reports from before the start are no input of this run.
    (void)TakeShellPointerAndKeys();
    if (DeviceState* area = GetDeviceState())
    {
        area->touch = TouchEmulationState();
        area->inputManagerTouchMouse = std::make_unique<InputManagerTouchMouse>();
        SetTouchMouseInput(area->inputManagerTouchMouse.get());
    }
}

void StopTouchToMouse()
{
    SetTouchMouseInput(nullptr);
    if (DeviceState* area = GetDeviceState())
    {
        area->touch = TouchEmulationState();
        area->inputManagerTouchMouse.reset();
    }
    (void)TakeShellPointerAndKeys();
}

// A preference file that cannot be opened has logged why; the player runs on with its
// preferences in memory (lost at exit), as a device whose storage is full would.
void OpenPlayerPrefs()
{
    (void)InitPlayerPrefsIPhone().HasValue();
}

bool HasTouchMouseInput()
{
    return GetTouchMouseInput() != nullptr;
}

bool HasSendMessageScripts()
{
    return GetSendMessageScripts() != nullptr;
}
} // namespace

void RegisterDeviceStartup()
{
    RegisterDeviceStateStartup();
    // The kit behind the CrashReport internal calls: its clean-up disarms it.
    CrashReportKit::RegisterCrashReportStartup();
    ZEMRA_DECLARE_SEAM(SetTouchMouseInput, SeamKind::Required, StartupLevel::GameCode, &HasTouchMouseInput,
                       "the device layer's start-up (touches hold the mouse buttons)");
    ZEMRA_DECLARE_SEAM(
        SetSendMessageScripts, SeamKind::Optional, StartupLevel::Shell, &HasSendMessageScripts,
        "the player's shell step once scripting runs (the shell's answers reach the scripts); empty: "
        "they are dropped");
    ZEMRA_DECLARE_SEAM(
        SetSendMessageFilter, SeamKind::Optional, StartupLevel::Shell, &HasSendMessageFilter,
        "the player's shell step (the game's entry points by object); empty: every method is reached");
    ZEMRA_DECLARE_SEAM(SetApplicationEventInvoker, SeamKind::Optional, StartupLevel::Scripting,
                       &HasApplicationEventInvoker,
                       "the player's step \"script device callbacks\" (static script methods by name)");
    ZEMRA_DECLARE_SEAM(SetGameCenterScripts, SeamKind::Optional, StartupLevel::Scripting,
                       &HasGameCenterScripts,
                       "the player's step \"script device callbacks\" (GameCenterPlatform's callbacks)");
    ZEMRA_DECLARE_SEAM(SetHardwareStatsSender, SeamKind::Unfilled, StartupLevel::Graphics,
                       &HasHardwareStatsSender,
                       "the hardware report goes out through libcurl; only tests record it");
    // Below the game-code level: the quality settings read their level from the preferences
    // as they load, and the file is written last, after every script's quit handler.
    StartupDriver::Register(StartupLevel::Serialization, "player preferences", &OpenPlayerPrefs,
                            &ReleasePlayerPrefsIPhone);
    StartupDriver::Register(StartupLevel::GameCode, "touch to mouse", &StartTouchToMouse, &StopTouchToMouse);
}
