#include "platform/shell/ShellKeyboard.h"

namespace
{
struct KeyboardState
{
    bool exists = false;
    bool active = false;
    bool done = false;
    bool canceled = false;
    bool inputHidden = false;
    std::string text;
    ShellKeyboardSettings settings;
};

KeyboardState& Keyboard()
{
    static KeyboardState state;
    return state;
}
} // namespace

void ShellKeyboardShow(const char* text, const ShellKeyboardSettings& settings)
{
    KeyboardState& keyboard = Keyboard();
    keyboard.exists = true;
    keyboard.active = true;
    keyboard.done = false;
    keyboard.canceled = false;
    keyboard.settings = settings;
    if (text != nullptr)
        keyboard.text = text;
}

void ShellKeyboardHide()
{
    Keyboard().active = false;
}

bool ShellKeyboardExists()
{
    return Keyboard().exists;
}

std::string ShellKeyboardGetText()
{
    return Keyboard().text;
}

void ShellKeyboardSetText(const std::string& text)
{
    Keyboard().text = text;
}

void ShellKeyboardSetInputHidden(bool hidden)
{
    Keyboard().inputHidden = hidden;
}

bool ShellKeyboardIsInputHidden()
{
    return Keyboard().inputHidden;
}

bool ShellKeyboardIsActive()
{
    return Keyboard().active;
}

bool ShellKeyboardIsDone()
{
    return Keyboard().done;
}

bool ShellKeyboardWasCanceled()
{
    return Keyboard().canceled;
}

ShellKeyboardSettings ShellKeyboardGetSettings()
{
    return Keyboard().settings;
}

bool ShellKeyboardInsertText(const std::string& utf8)
{
    KeyboardState& keyboard = Keyboard();
    if (!keyboard.active)
        return false;
    keyboard.text += utf8;
    return true;
}

bool ShellKeyboardDeleteBackward()
{
    KeyboardState& keyboard = Keyboard();
    if (!keyboard.active)
        return false;
    std::string& text = keyboard.text;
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
    KeyboardState& keyboard = Keyboard();
    if (!keyboard.exists)
        return;
    keyboard.active = false;
    keyboard.done = true;
    keyboard.canceled = canceled;
}

void ShellKeyboardReset()
{
    Keyboard() = KeyboardState();
}
