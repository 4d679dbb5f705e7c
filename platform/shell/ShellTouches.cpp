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
