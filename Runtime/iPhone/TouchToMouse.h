#pragma once
// Touch-to-mouse emulation for the immediate-mode GUI: the first three fingers hold the
// mouse buttons 0 to 2 (key codes 323 to 325), the mean of the touches moved this frame
// is the mouse position, and GUI mouse events are queued from the changes.

#include "base/Math/Vector2.h"
#include "base/Math/Vector4.h"

#include <cstdint>

enum class GuiMouseEventType
{
    kMouseDown = 0,
    kMouseUp = 1,
    kMouseMove = 2,
    kMouseDrag = 3,
};

// One GUI input event as the emulation fills it.
struct GuiMouseEvent
{
    GuiMouseEventType type = GuiMouseEventType::kMouseMove;
    int button = 0;
    Vector2f mousePosition; // top-left origin
    Vector2f delta;
    float pressure = 0.0f;
    int clickCount = 0;
};

// Key code of mouse button 0; buttons 1 and 2 follow.
constexpr int kMouse0KeyCode = 323;

// What the emulation needs of the input manager and the GUI's event queue; the device
// layer's start-up installs the input manager's (DeviceStartup.h). While the slot is empty
// the emulation does nothing.
class TouchMouseInput
{
public:
    virtual ~TouchMouseInput() = default;
    // The input manager's touch-to-mouse flag (set by default).
    [[nodiscard]] virtual bool GetMouseFromTouches() = 0;
    virtual void SetKeyState(int keyCode, bool down) = 0;
    virtual Vector2f GetMousePosition() = 0; // bottom-left origin
    virtual void SetMousePosition(const Vector2f& position) = 0;
    virtual Vector4f GetMouseDelta() = 0; // x, y and two scroll components
    virtual void SetMouseDelta(const Vector4f& delta) = 0;
    virtual void QueueEvent(const GuiMouseEvent& event) = 0;
};

// The slot and the fingers held belong to the device layer's state (DeviceState.h): outside
// its run the slot stays empty.
void SetTouchMouseInput(TouchMouseInput* input);
TouchMouseInput* GetTouchMouseInput();

// Once per frame, after the shell updated its touch table (ShellTouches.h): the player loop
// runs it before the input manager's frame.
void SimulateMouseWithTouches();
// Once per frame, right after SimulateMouseWithTouches: what the shell reported besides its
// touches (ShellPointerAndKeys.h). The device's key presses become the input manager's key
// states in report order; while no finger is down the hovering pointer moves the mouse (the
// move is the frame's mouse delta); the wheel's steps are the frame's scroll delta. Only what
// was reported changes; the reports are taken even while the slot is empty.
void ApplyShellPointerAndKeys();
