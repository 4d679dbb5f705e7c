#include "platform/shell/ShellTouches.h"

namespace
{
std::vector<ShellTouch>& Touches()
{
    static std::vector<ShellTouch> touches;
    return touches;
}
} // namespace

const std::vector<ShellTouch>& GetShellTouches()
{
    return Touches();
}

void SetShellTouchesForFrame(std::vector<ShellTouch> touches)
{
    Touches() = std::move(touches);
}

int GetActiveTouchCount()
{
    int count = 0;
    for (const ShellTouch& touch : Touches())
        count += touch.updatedThisFrame ? 1 : 0;
    return count;
}

bool GetTouchByIndex(int index, ScriptTouchRecord& out)
{
    for (const ShellTouch& touch : Touches())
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
