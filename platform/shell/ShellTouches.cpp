#include "platform/shell/ShellTouches.h"

#include "platform/shell/ShellState.h"

#include <algorithm>

namespace
{
// The running shell's table; null outside a run (reports are dropped).
std::vector<ShellTouch>* Touches()
{
    ShellState* shell = GetShellState();
    return shell != nullptr ? &shell->touches : nullptr;
}

std::vector<ShellTouchEvent>* HeldReports()
{
    ShellState* shell = GetShellState();
    return shell != nullptr ? &shell->heldTouchReports : nullptr;
}

// The reporter's touch of that identity while it is down (not ended or cancelled).
bool IsDownTouchOf(const ShellTouch& touch, uintptr_t touchKey)
{
    return touch.touchKey == touchKey && touch.phase != TouchPhase::kEnded &&
           touch.phase != TouchPhase::kCanceled;
}
} // namespace

const std::vector<ShellTouch>& GetShellTouches()
{
    static const std::vector<ShellTouch> kNone;
    const std::vector<ShellTouch>* touches = Touches();
    return touches != nullptr ? *touches : kNone;
}

void SetShellTouchesForFrame(std::vector<ShellTouch> touches)
{
    if (std::vector<ShellTouch>* table = Touches())
    {
        *table = std::move(touches);
        HeldReports()->clear();
    }
}

void BeginShellTouchFrame()
{
    if (Touches() == nullptr)
        return;
    std::vector<ShellTouch>& touches = *Touches();
    std::erase_if(touches, [](const ShellTouch& touch)
                  { return touch.phase == TouchPhase::kEnded || touch.phase == TouchPhase::kCanceled; });
    for (ShellTouch& touch : touches)
    {
        touch.phase = TouchPhase::kStationary;
        touch.positionDelta = Vector2f();
        touch.timeDelta = 0.0f;
        touch.updatedThisFrame = true;
    }
    // What waited for this frame comes now, in order, until a report must wait again.
    std::vector<ShellTouchEvent> held;
    held.swap(*HeldReports());
    for (const ShellTouchEvent& event : held)
        ReportShellTouchEvent(event);
}

void ReportShellTouchEvent(const ShellTouchEvent& event)
{
    if (Touches() == nullptr)
        return;
    std::vector<ShellTouch>& touches = *Touches();
    std::vector<ShellTouchEvent>& held = *HeldReports();
    auto found = std::find_if(touches.begin(), touches.end(),
                              [&](const ShellTouch& touch) { return IsDownTouchOf(touch, event.touchKey); });
    // A frame sees a touch begin where it began: what follows in that frame waits for the next
    // one, and so does every later report, so that the reports keep their order.
    if (!held.empty() ||
        (found != touches.end() && found->phase == TouchPhase::kBegan && event.phase != TouchPhase::kBegan))
    {
        held.push_back(event);
        return;
    }
    if (found == touches.end())
    {
        if (event.phase != TouchPhase::kBegan)
            return;
        int fingerId = 0;
        while (std::any_of(touches.begin(), touches.end(),
                           [fingerId](const ShellTouch& touch) { return touch.fingerId == fingerId; }))
            ++fingerId;
        ShellTouch touch;
        touch.touchKey = event.touchKey;
        touch.fingerId = fingerId;
        touch.position = event.position;
        touch.timestamp = event.timestamp;
        touches.push_back(touch);
        found = touches.end() - 1;
    }
    ShellTouch& touch = *found;
    touch.positionDelta = event.position - touch.position;
    touch.timeDelta = static_cast<float>(event.timestamp - touch.timestamp);
    touch.position = event.position;
    touch.timestamp = event.timestamp;
    touch.phase = event.phase;
    touch.tapCount = event.tapCount;
    touch.updatedThisFrame = true;
}

void WithdrawShellTouch(uintptr_t touchKey)
{
    std::vector<ShellTouch>* touches = Touches();
    if (touches == nullptr)
        return;
    std::vector<ShellTouchEvent>& held = *HeldReports();
    const auto ofKey = [touchKey](const ShellTouchEvent& event) { return event.touchKey == touchKey; };
    // The touch still down is the last of that identity to begin: when its beginning still
    // waits, it goes with the reports that followed it; the earlier touches' reports stay.
    const auto began = std::find_if(held.rbegin(), held.rend(),
                                    [&](const ShellTouchEvent& event)
                                    { return ofKey(event) && event.phase == TouchPhase::kBegan; });
    if (began != held.rend())
    {
        held.erase(std::remove_if(began.base() - 1, held.end(), ofKey), held.end());
        return;
    }
    std::erase_if(held, ofKey);
    std::erase_if(*touches, [touchKey](const ShellTouch& touch) { return IsDownTouchOf(touch, touchKey); });
}

bool ForgetShellTouchesNoFrameRead(uintptr_t touchKey)
{
    std::vector<ShellTouch>* touches = Touches();
    if (touches == nullptr)
        return false;
    std::vector<ShellTouchEvent>& held = *HeldReports();
    const auto ofKey = [touchKey](const ShellTouchEvent& event) { return event.touchKey == touchKey; };
    // A touch that began this frame has not been read: it goes, and every report of that
    // identity after it (its own, and the touches that began after it) with it.
    const bool tableUnread =
        std::any_of(touches->begin(), touches->end(),
                    [touchKey](const ShellTouch& touch)
                    { return IsDownTouchOf(touch, touchKey) && touch.phase == TouchPhase::kBegan; });
    if (tableUnread)
    {
        std::erase_if(*touches,
                      [touchKey](const ShellTouch& touch) { return IsDownTouchOf(touch, touchKey); });
        std::erase_if(held, ofKey);
        return true;
    }
    // A touch a frame read stays with what followed it up to the first beginning that waits.
    const auto began = std::find_if(held.begin(), held.end(),
                                    [&](const ShellTouchEvent& event)
                                    { return ofKey(event) && event.phase == TouchPhase::kBegan; });
    if (began == held.end())
        return false;
    held.erase(std::remove_if(began, held.end(), ofKey), held.end());
    return true;
}

int GetActiveTouchCount()
{
    int count = 0;
    for (const ShellTouch& touch : GetShellTouches())
        count += touch.updatedThisFrame ? 1 : 0;
    return count;
}

bool GetTouchByIndex(int index, ScriptTouchRecord& out)
{
    for (const ShellTouch& touch : GetShellTouches())
    {
        if (!touch.updatedThisFrame || index-- != 0)
            continue;
        out.fingerId = touch.fingerId;
        out.position = touch.position;
        // The shell reports no separate unfiltered position.
        out.rawPosition = touch.position;
        out.positionDelta = touch.positionDelta;
        out.timeDelta = touch.timeDelta;
        out.tapCount = touch.tapCount;
        out.phase = int32_t(touch.phase);
        return true;
    }
    return false;
}
