#include "platform/shell/ShellPointerAndKeys.h"

#include <utility>

namespace
{
ShellPointerAndKeys& Pending()
{
    static ShellPointerAndKeys pending;
    return pending;
}
} // namespace

void ReportShellKeyEvent(int keyCode, bool down)
{
    Pending().keys.push_back(ShellKeyEvent{keyCode, down});
}

void ReportShellPointerHover(const Vector2f& position)
{
    Pending().hovered = true;
    Pending().hover = position;
}

void ReportShellScroll(const Vector2f& steps)
{
    Pending().scroll = Pending().scroll + steps;
}

ShellPointerAndKeys TakeShellPointerAndKeys()
{
    return std::exchange(Pending(), ShellPointerAndKeys());
}
