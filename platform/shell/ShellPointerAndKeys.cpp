#include "platform/shell/ShellPointerAndKeys.h"

#include "platform/shell/ShellState.h"

#include <algorithm>
#include <cstddef>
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
    if (pending == nullptr)
        return ShellPointerAndKeys();
    ShellPointerAndKeys taken = std::exchange(*pending, ShellPointerAndKeys());
    // A frame holds one press of each key: a key pressed again after it was pressed and
    // released within the frame (two presses of the back key during a slow frame) would be one
    // press to the game, so that press and every report after it wait for the next frame.
    std::vector<int> pressed, released;
    const auto has = [](const std::vector<int>& codes, int code)
    { return std::find(codes.begin(), codes.end(), code) != codes.end(); };
    for (size_t i = 0; i < taken.keys.size(); ++i)
    {
        const ShellKeyEvent& key = taken.keys[i];
        if (key.down && has(released, key.keyCode))
        {
            pending->keys.assign(taken.keys.begin() + static_cast<std::ptrdiff_t>(i), taken.keys.end());
            taken.keys.resize(i);
            break;
        }
        if (key.down)
            pressed.push_back(key.keyCode);
        else if (has(pressed, key.keyCode))
            released.push_back(key.keyCode);
    }
    return taken;
}
