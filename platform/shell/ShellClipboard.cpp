#include "platform/shell/ShellClipboard.h"

#include "base/Threads/Mutex.h"
#include "platform/shell/ShellState.h"

std::string ShellClipboardGetText()
{
    ShellState* shell = GetShellState();
    if (shell == nullptr)
        return std::string();
    Mutex::AutoLock lock(shell->clipboardLock);
    return shell->clipboard;
}

void ShellClipboardSetText(const std::string& text)
{
    ShellState* shell = GetShellState();
    if (shell == nullptr)
        return;
    Mutex::AutoLock lock(shell->clipboardLock);
    shell->clipboard = text;
}
