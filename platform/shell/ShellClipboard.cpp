#include "platform/shell/ShellClipboard.h"

#include "platform/shell/ShellState.h"

std::string ShellClipboardGetText()
{
    ShellState* shell = GetShellState();
    if (shell == nullptr)
        return std::string();
    std::lock_guard<std::mutex> lock(shell->clipboardLock);
    return shell->clipboard;
}

void ShellClipboardSetText(const std::string& text)
{
    ShellState* shell = GetShellState();
    if (shell == nullptr)
        return;
    std::lock_guard<std::mutex> lock(shell->clipboardLock);
    shell->clipboard = text;
}
