#pragma once
// The shell's touch table: the touches of the current frame, as the view's touch
// callbacks (or a test, or the window mode's mouse) report them. Main thread only.

#include "Runtime/Math/Vector2.h"

#include <vector>

enum class TouchPhase
{
    kBegan = 0,
    kMoved = 1,
    kStationary = 2,
    kEnded = 3,
    kCanceled = 4,
};

struct ShellTouch
{
    Vector2f position; // pixels, origin at the bottom left
    TouchPhase phase = TouchPhase::kBegan;
    int tapCount = 1;
    bool updatedThisFrame = false; // the touch was reported during this frame
};

// The table in touch order (index 0 is the first finger down).
const std::vector<ShellTouch>& GetShellTouches();
void SetShellTouchesForFrame(std::vector<ShellTouch> touches);
