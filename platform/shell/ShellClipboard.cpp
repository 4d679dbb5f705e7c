#include "platform/shell/ShellClipboard.h"

#include "base/Threads/Mutex.h"
#include "base/Utilities/CurrentThread.h"
#include "platform/shell/ShellState.h"

#include <atomic>

namespace
{
// The open window's clipboard; null headless. Written on the main thread, read on any.
std::atomic<const ShellSystemClipboard*> gSystemClipboard{nullptr};

// The window system's clipboard when the calling thread may ask it (before the main thread is
// recorded, no other thread runs yet).
const ShellSystemClipboard* SystemClipboardHere()
{
    const ShellSystemClipboard* system = gSystemClipboard.load();
    if (system == nullptr || (CurrentThread::IsMainThreadRecorded() && !CurrentThread::IsMainThread()))
        return nullptr;
    return system;
}

// What another thread copied while the window was open goes to the window system now.
void HandOnOtherThreadsCopy(ShellState* shell, const ShellSystemClipboard& system)
{
    if (shell == nullptr)
        return;
    std::string text;
    {
        Mutex::AutoLock lock(shell->clipboardLock);
        if (!shell->clipboardForSystem)
            return;
        shell->clipboardForSystem = false;
        text = shell->clipboard;
    }
    system.setText(text);
}
} // namespace

std::string ShellClipboardGetText()
{
    ShellState* shell = GetShellState();
    if (const ShellSystemClipboard* system = SystemClipboardHere())
    {
        HandOnOtherThreadsCopy(shell, *system);
        std::string text = system->getText();
        if (shell != nullptr)
        {
            Mutex::AutoLock lock(shell->clipboardLock);
            shell->clipboard = text;
        }
        return text;
    }
    if (shell == nullptr)
        return std::string();
    Mutex::AutoLock lock(shell->clipboardLock);
    return shell->clipboard;
}

void ShellClipboardSetText(const std::string& text)
{
    ShellState* shell = GetShellState();
    const ShellSystemClipboard* system = SystemClipboardHere();
    if (shell != nullptr)
    {
        Mutex::AutoLock lock(shell->clipboardLock);
        shell->clipboard = text;
        shell->clipboardForSystem = system == nullptr && gSystemClipboard.load() != nullptr;
    }
    if (system != nullptr)
        system->setText(text);
}

void PumpShellClipboard()
{
    if (const ShellSystemClipboard* system = SystemClipboardHere())
        HandOnOtherThreadsCopy(GetShellState(), *system);
}

void SetShellSystemClipboard(const ShellSystemClipboard* system)
{
    ShellState* shell = GetShellState();
    if (const ShellSystemClipboard* closing = gSystemClipboard.load(); closing != nullptr && shell != nullptr)
    {
        HandOnOtherThreadsCopy(shell, *closing);
        std::string last = closing->getText();
        Mutex::AutoLock lock(shell->clipboardLock);
        shell->clipboard = std::move(last);
    }
    if (shell != nullptr)
    {
        Mutex::AutoLock lock(shell->clipboardLock);
        shell->clipboardForSystem = false;
    }
    gSystemClipboard.store(system);
}
