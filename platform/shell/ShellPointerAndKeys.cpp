#include "platform/shell/ShellPointerAndKeys.h"

#include "platform/shell/ShellState.h"

#include <utility>

namespace
{
// The reports gathered in the running shell; null outside a run (reports are dropped).
ShellPointerAndKeys* Pending()
{
    ShellState* shell = GetShellState();
    return shell != nullptr ? &shell->pending : nullptr;
}
} // namespace

void ReportShellKeyEvent(int keyCode, bool down)
{
    if (ShellPointerAndKeys* pending = Pending())
        pending->keys.push_back(ShellKeyEvent{keyCode, down});
}

void ReportShellPointerHover(const Vector2f& position)
{
    if (ShellPointerAndKeys* pending = Pending())
    {
        pending->hovered = true;
        pending->hover = position;
    }
}

bool ShellPointerHoverPending()
{
    const ShellPointerAndKeys* pending = Pending();
    return pending != nullptr && pending->hovered;
}

void ReportShellScroll(const Vector2f& steps)
{
    if (ShellPointerAndKeys* pending = Pending())
        pending->scroll = pending->scroll + steps;
}

ShellPointerAndKeys TakeShellPointerAndKeys()
{
    ShellPointerAndKeys* pending = Pending();
    return pending != nullptr ? std::exchange(*pending, ShellPointerAndKeys()) : ShellPointerAndKeys();
}
