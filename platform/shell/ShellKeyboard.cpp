#include "platform/shell/ShellKeyboard.h"

#include "platform/shell/ShellState.h"

#include <algorithm>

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

// The active keyboard the user types into; null while none is.
ShellKeyboardState* Typing()
{
    ShellKeyboardState* keyboard = Keyboard();
    return keyboard != nullptr && keyboard->active ? keyboard : nullptr;
}

bool IsContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The first byte of the character before `at` (0 at the start).
size_t PreviousCharacter(const std::string& text, size_t at)
{
    if (at == 0)
        return 0;
    size_t start = at - 1;
    while (start > 0 && IsContinuationByte(text[start]))
        --start;
    return start;
}

// The first byte after the character at `at` (the text's size at the end).
size_t NextCharacter(const std::string& text, size_t at)
{
    if (at >= text.size())
        return text.size();
    size_t end = at + 1;
    while (end < text.size() && IsContinuationByte(text[end]))
        ++end;
    return end;
}

// A new text under the caret. When it still ends with what stood right of the caret (the
// application took the typed text with a change before the caret, a refused character dropped),
// the caret stays before that; any other text (the application's own) puts it at the end.
void ReplaceText(ShellKeyboardState& keyboard, const std::string& text)
{
    if (text == keyboard.text)
        return;
    const std::string right = keyboard.text.substr(std::min(keyboard.caret, keyboard.text.size()));
    const bool tailKept =
        right.size() <= text.size() && text.compare(text.size() - right.size(), right.size(), right) == 0;
    keyboard.text = text;
    keyboard.caret = tailKept ? text.size() - right.size() : text.size();
}

// Where typing goes: the end while the keyboard's own text line is hidden.
size_t& Caret(ShellKeyboardState& keyboard)
{
    if (keyboard.inputHidden || keyboard.caret > keyboard.text.size())
        keyboard.caret = keyboard.text.size();
    return keyboard.caret;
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
    {
        keyboard->text = text;
        keyboard->caret = keyboard->text.size();
    }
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
        ReplaceText(*keyboard, text);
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
    ShellKeyboardState* keyboard = Typing();
    if (keyboard == nullptr)
        return false;
    size_t& caret = Caret(*keyboard);
    keyboard->text.insert(caret, utf8);
    caret += utf8.size();
    return true;
}

bool ShellKeyboardDeleteBackward()
{
    ShellKeyboardState* keyboard = Typing();
    if (keyboard == nullptr)
        return false;
    size_t& caret = Caret(*keyboard);
    const size_t start = PreviousCharacter(keyboard->text, caret);
    keyboard->text.erase(start, caret - start);
    caret = start;
    return true;
}

bool ShellKeyboardDeleteForward()
{
    ShellKeyboardState* keyboard = Typing();
    if (keyboard == nullptr)
        return false;
    const size_t caret = Caret(*keyboard);
    keyboard->text.erase(caret, NextCharacter(keyboard->text, caret) - caret);
    return true;
}

bool ShellKeyboardMoveCaret(ShellKeyboardCaretMove move)
{
    ShellKeyboardState* keyboard = Typing();
    if (keyboard == nullptr)
        return false;
    size_t& caret = Caret(*keyboard);
    if (keyboard->inputHidden)
        return true;
    switch (move)
    {
    case ShellKeyboardCaretMove::Left:
        caret = PreviousCharacter(keyboard->text, caret);
        break;
    case ShellKeyboardCaretMove::Right:
        caret = NextCharacter(keyboard->text, caret);
        break;
    case ShellKeyboardCaretMove::Start:
        caret = 0;
        break;
    case ShellKeyboardCaretMove::End:
        caret = keyboard->text.size();
        break;
    }
    return true;
}

size_t ShellKeyboardCaret()
{
    const ShellKeyboardState& keyboard = KeyboardOrNone();
    return keyboard.inputHidden ? keyboard.text.size() : std::min(keyboard.caret, keyboard.text.size());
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
