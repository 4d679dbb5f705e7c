#pragma once
// What the device reports between frames besides its touches: presses of its hardware keys
// (the back key), and, where a pointing device is attached (the window's mouse), where the
// pointer hovers while no button is held and how far its wheel turned. The reports of one
// input frame are taken together by the device layer's input step (Runtime/iPhone) at the
// start of the next player loop. Main thread only.

#include "base/Math/Vector2.h"

#include <vector>

// The key code of the device's back key (the engine's Escape).
constexpr int kShellBackKeyCode = 27;

struct ShellKeyEvent
{
    int keyCode = 0;
    bool down = false;
};

// Everything reported since the last take.
struct ShellPointerAndKeys
{
    std::vector<ShellKeyEvent> keys; // in report order
    bool hovered = false;            // the pointer moved with no button held
    Vector2f hover;                  // its last place: pixels, origin at the bottom left
    Vector2f scroll;                 // wheel steps: x to the right, y away from the user
};

void ReportShellKeyEvent(int keyCode, bool down);
void ReportShellPointerHover(const Vector2f& position);
// A hover was reported that no frame has taken yet.
[[nodiscard]] bool ShellPointerHoverPending();
// Steps add up until the next take.
void ReportShellScroll(const Vector2f& steps);
// Hands over the reports and starts gathering the next frame's. A key pressed again after
// its release within the frame waits, with every key report after it, for the next take.
ShellPointerAndKeys TakeShellPointerAndKeys();
