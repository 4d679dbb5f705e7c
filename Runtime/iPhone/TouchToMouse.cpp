#include "Runtime/iPhone/TouchToMouse.h"

#include "Runtime/iPhone/DeviceState.h"
#include "Runtime/iPhone/ScreenManager.h"
#include "base/Utilities/CurrentThread.h"
#include "platform/shell/ShellPointerAndKeys.h"
#include "platform/shell/ShellTouches.h"

#include <algorithm>
#include <cfloat>

namespace
{

bool IsHeld(const ShellTouch& touch)
{
    return touch.phase != TouchPhase::kEnded && touch.phase != TouchPhase::kCanceled;
}

void QueueButtonEvent(TouchMouseInput& input, const GuiMouseEvent& pattern, int button, bool pressed)
{
    GuiMouseEvent event = pattern;
    event.type = pressed ? GuiMouseEventType::kMouseDown : GuiMouseEventType::kMouseUp;
    event.button = button;
    input.QueueEvent(event);
    if (!pressed)
    {
        // Releases also leave the screen, so no control stays hot under a lifted finger.
        GuiMouseEvent away;
        away.type = GuiMouseEventType::kMouseUp;
        away.button = 0;
        away.mousePosition = Vector2f(FLT_MAX, FLT_MAX);
        input.QueueEvent(away);
    }
}
} // namespace

void SetTouchMouseInput(TouchMouseInput* input)
{
    if (DeviceState* area = GetDeviceState())
        area->touchMouseInput = input;
}

TouchMouseInput* GetTouchMouseInput()
{
    const DeviceState* area = GetDeviceState();
    return area != nullptr ? area->touchMouseInput : nullptr;
}

void SimulateMouseWithTouches()
{
    ASSERT_MAIN_THREAD("SimulateMouseWithTouches");
    DeviceState* area = GetDeviceState();
    if (area == nullptr || area->touchMouseInput == nullptr)
        return;
    TouchMouseInput& input = *area->touchMouseInput;
    TouchEmulationState& state = area->touch;
    const std::vector<ShellTouch>& touches = GetShellTouches();

    const int held = static_cast<int>(std::count_if(touches.begin(), touches.end(), IsHeld));
    if (input.GetMouseFromTouches())
    {
        for (int button = 0; button < 3; ++button)
            if (button < held || button < state.heldCount)
                input.SetKeyState(kMouse0KeyCode + button, button < held);
    }
    state.heldCount = held;

    Vector2f sum;
    int updated = 0;
    int clickCount = 1;
    for (size_t i = 0; i < touches.size(); ++i)
    {
        if (!touches[i].updatedThisFrame)
            continue;
        sum = sum + touches[i].position;
        ++updated;
        if (static_cast<int>(i) < held)
            clickCount = std::max(clickCount, touches[i].tapCount);
    }
    if (updated > 0)
    {
        const Vector2f average = sum * (1.0f / static_cast<float>(updated));
        input.SetMousePosition(average);
        const Vector2f delta = average - state.average;
        input.SetMouseDelta(Vector4f(delta.x, delta.y, 0.0f, 0.0f));
        state.average = average;
    }

    const bool nowHeld[2] = {held > 0, held > 1};
    const Vector2f position = input.GetMousePosition();
    const Vector4f delta = input.GetMouseDelta();
    const ScreenManager* screen = GetScreenManagerPtr();
    const float height = screen != nullptr ? static_cast<float>(GetScreenManager().GetHeight()) : 0.0f;

    GuiMouseEvent pattern;
    pattern.mousePosition = Vector2f(position.x, height - position.y);
    pattern.delta = Vector2f(delta.x, delta.y);
    pattern.pressure = 1.0f;
    pattern.clickCount = clickCount;

    const float deltaSquared = delta.x * delta.x + delta.y * delta.y + delta.z * delta.z + delta.w * delta.w;
    if (deltaSquared > 1e-6f)
    {
        GuiMouseEvent move = pattern;
        move.type = GuiMouseEventType::kMouseMove;
        move.button = 0;
        for (int finger = 0; finger < 2; ++finger)
            if (nowHeld[finger] && state.touchHeld[finger])
            {
                move.type = GuiMouseEventType::kMouseDrag;
                move.button = finger;
            }
        input.QueueEvent(move);
    }

    for (int finger = 0; finger < 2; ++finger)
    {
        if (nowHeld[finger] != state.touchHeld[finger])
            QueueButtonEvent(input, pattern, finger, nowHeld[finger]);
        state.touchHeld[finger] = nowHeld[finger];
    }
}

void ApplyShellPointerAndKeys()
{
    ASSERT_MAIN_THREAD("ApplyShellPointerAndKeys");
    const ShellPointerAndKeys reports = TakeShellPointerAndKeys();
    DeviceState* area = GetDeviceState();
    if (area == nullptr || area->touchMouseInput == nullptr)
        return;
    TouchMouseInput& input = *area->touchMouseInput;
    const TouchEmulationState& state = area->touch;
    for (const ShellKeyEvent& key : reports.keys)
        input.SetKeyState(key.keyCode, key.down);
    // Only what was reported changes: input set by other means this frame stays.
    const bool hovered = reports.hovered && state.heldCount == 0;
    const bool scrolled = reports.scroll.x != 0.0f || reports.scroll.y != 0.0f;
    if (!hovered && !scrolled)
        return;
    Vector4f delta = input.GetMouseDelta();
    // A finger down owns the mouse; the pointer takes it back once every finger is up.
    if (hovered)
    {
        const Vector2f moved = reports.hover - input.GetMousePosition();
        input.SetMousePosition(reports.hover);
        delta.x = moved.x;
        delta.y = moved.y;
    }
    if (scrolled)
    {
        delta.z = reports.scroll.x;
        delta.w = reports.scroll.y;
    }
    input.SetMouseDelta(delta);
}
