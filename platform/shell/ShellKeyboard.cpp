#include "platform/shell/ShellKeyboard.h"

#include "platform/shell/ShellState.h"

namespace
{
// The running shell's keyboard; null outside a run.
ShellKeyboardState* Keyboard()
{
    ShellState* shell = GetShellState();
    return shell != nullptr ? &shell->keyboard : nullptr;
}

// What a question about the keyboard answers outside a run: a keyboard never shown.
const ShellKeyboardState& KeyboardOrNone()
{
    static const ShellKeyboardState kNone;
    const ShellKeyboardState* keyboard = Keyboard();
    return keyboard != nullptr ? *keyboard : kNone;
}
} // namespace

void ShellKeyboardShow(const char* text, const ShellKeyboardSettings& settings)
{
    ShellKeyboardState* keyboard = Keyboard();
    if (keyboard == nullptr)
        return;
    keyboard->exists = true;
    keyboard->active = true;
    keyboard->done = false;
    keyboard->canceled = false;
    ++keyboard->shows;
    keyboard->settings = settings;
    if (text != nullptr)
        keyboard->text = text;
}

void ShellKeyboardHide()
{
    if (ShellKeyboardState* keyboard = Keyboard())
        keyboard->active = false;
}

bool ShellKeyboardExists()
{
    return KeyboardOrNone().exists;
}

uint64_t ShellKeyboardShows()
{
    return KeyboardOrNone().shows;
}

std::string ShellKeyboardGetText()
{
    return KeyboardOrNone().text;
}

void ShellKeyboardSetText(const std::string& text)
{
    if (ShellKeyboardState* keyboard = Keyboard())
        keyboard->text = text;
}

void ShellKeyboardSetInputHidden(bool hidden)
{
    if (ShellKeyboardState* keyboard = Keyboard())
        keyboard->inputHidden = hidden;
}

bool ShellKeyboardIsInputHidden()
{
    return KeyboardOrNone().inputHidden;
}

bool ShellKeyboardIsActive()
{
    return KeyboardOrNone().active;
}

bool ShellKeyboardIsDone()
{
    return KeyboardOrNone().done;
}

bool ShellKeyboardWasCanceled()
{
    return KeyboardOrNone().canceled;
}

ShellKeyboardSettings ShellKeyboardGetSettings()
{
    return KeyboardOrNone().settings;
}

bool ShellKeyboardInsertText(const std::string& utf8)
{
    ShellKeyboardState* keyboard = Keyboard();
    if (keyboard == nullptr || !keyboard->active)
        return false;
    keyboard->text += utf8;
    return true;
}

bool ShellKeyboardDeleteBackward()
{
    ShellKeyboardState* keyboard = Keyboard();
    if (keyboard == nullptr || !keyboard->active)
        return false;
    std::string& text = keyboard->text;
    if (text.empty())
        return true;
    // Back over the continuation bytes (10xxxxxx) to the character's first byte.
    size_t start = text.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    text.erase(start);
    return true;
}

void ShellKeyboardFinish(bool canceled)
{
    ShellKeyboardState* keyboard = Keyboard();
    if (keyboard == nullptr || !keyboard->exists)
        return;
    keyboard->active = false;
    keyboard->done = true;
    keyboard->canceled = canceled;
}
