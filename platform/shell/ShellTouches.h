#pragma once
// The shell's touch table: the touches of the current frame, as the view's touch
// callbacks (or a test, or the window mode's mouse) report them. Main thread only.

#include "base/Math/Vector2.h"

#include <cstdint>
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
    bool updatedThisFrame = false; // the touch is active in this frame (reported or still down)
    int fingerId = 0;              // stable while the finger stays down
    Vector2f positionDelta;        // pixels moved since the touch's previous report
    float timeDelta = 0.0f;        // seconds since the touch's previous report
    uintptr_t touchKey = 0;        // the reporter's identity of the touch
    double timestamp = 0.0;        // seconds, of the touch's last report
};

// A touch as script code reads it (the scripting API's Touch value type has this layout).
struct ScriptTouchRecord
{
    int32_t fingerId;
    Vector2f position;
    Vector2f rawPosition;
    Vector2f positionDelta;
    float timeDelta;
    int32_t tapCount;
    int32_t phase; // TouchPhase
};
static_assert(sizeof(ScriptTouchRecord) == 40, "ScriptTouchRecord is ten packed 4-byte values");

// The table in touch order (index 0 is the first finger down).
const std::vector<ShellTouch>& GetShellTouches();
void SetShellTouchesForFrame(std::vector<ShellTouch> touches);

// What the view's touch callbacks (or the window mode's mouse) report of one touch.
struct ShellTouchEvent
{
    uintptr_t touchKey = 0; // the same for every report of one touch while it lasts
    Vector2f position;      // pixels, origin at the bottom left
    TouchPhase phase = TouchPhase::kBegan;
    double timestamp = 0.0; // seconds, any origin
    int tapCount = 1;       // taps in a quick series, as the device counts them
};

// Starts an input frame (the shell calls it after each player loop, so the reports that
// follow belong to the next frame): touches that ended or were cancelled leave the table, those still
// down become stationary (their deltas zero) and stay active in this frame, and the reports that
// waited for it are entered.
void BeginShellTouchFrame();
// Enters one report into the table. A new touch takes the lowest finger id no touch holds
// and keeps it while it lasts; deltas are measured from the touch's previous report. A
// report for an unknown touch that is not a beginning is dropped (its beginning was lost).
// A frame reads each touch's beginning where it began: a later report of the touch within the
// frame it began (a quick tap's release, a swipe's moves, on a slow frame) waits for the next
// input frame, and every report after it waits with it, in order.
void ReportShellTouchEvent(const ShellTouchEvent& event);
// Takes the touch off the table at once, with no last phase for a frame to read: a finger the
// application lost as it went to the background, whose press its pause let go of (a cancelled
// touch seen afresh after the pause would press and click again). Only the touch still down
// goes, with its reports that wait; one that ended this frame stays for the frame to read.
void WithdrawShellTouch(uintptr_t touchKey);

// Forgets every touch of that identity no frame has read yet: one that began in the current
// input frame and is still down, and every beginning that waits for a later frame, each with
// the reports that follow it. A touch a frame read stays, with its reports up to the first
// beginning that waits. Answers whether anything was forgotten; then the touch still down, if
// any, was among it.
[[nodiscard]] bool ForgetShellTouchesNoFrameRead(uintptr_t touchKey);

// Touches reported during the current input frame.
int GetActiveTouchCount();
// Copies the index-th touch reported during this frame; false when there is none.
[[nodiscard]] bool GetTouchByIndex(int index, ScriptTouchRecord& out);
