#include "platform/shell/ShellClipboard.h"

#include <mutex>

namespace
{
struct Clipboard
{
    std::mutex mutex;
    std::string text;
};

Clipboard& TheClipboard()
{
    static Clipboard* s_Clipboard = new Clipboard();
    return *s_Clipboard;
}
} // namespace

std::string ShellClipboardGetText()
{
    Clipboard& clipboard = TheClipboard();
    std::lock_guard<std::mutex> lock(clipboard.mutex);
    return clipboard.text;
}

void ShellClipboardSetText(const std::string& text)
{
    Clipboard& clipboard = TheClipboard();
    std::lock_guard<std::mutex> lock(clipboard.mutex);
    clipboard.text = text;
}
