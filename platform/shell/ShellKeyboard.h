#pragma once
// The device's one on-screen keyboard, as the shell offers it. Headless here: it keeps
// the state a real keyboard would show, and a test (or the window mode) types into it. It
// lives in the running shell's state (ShellState.h): outside a run no keyboard exists.
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <string>

struct ShellKeyboardSettings
{
    int keyboardType = 0;
    bool autocorrection = true;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
    std::string placeholder;
};

// Shows the keyboard with these settings; `text` replaces the current text unless it is
// null (the keyboard then keeps its text). Creates the keyboard on first use.
void ShellKeyboardShow(const char* text, const ShellKeyboardSettings& settings);
// Hides the keyboard if one exists.
void ShellKeyboardHide();
[[nodiscard]] bool ShellKeyboardExists();
// How many times the keyboard was shown in this run: a field that opens in place of another
// within one frame shows it again while it stays active.
[[nodiscard]] uint64_t ShellKeyboardShows();

std::string ShellKeyboardGetText();
void ShellKeyboardSetText(const std::string& text);
void ShellKeyboardSetInputHidden(bool hidden);
[[nodiscard]] bool ShellKeyboardIsInputHidden();
[[nodiscard]] bool ShellKeyboardIsActive();
[[nodiscard]] bool ShellKeyboardIsDone();
[[nodiscard]] bool ShellKeyboardWasCanceled();
// The settings of the last show.
ShellKeyboardSettings ShellKeyboardGetSettings();

// What the keyboard does with the keys the user strikes while it is active, at its caret, as a
// phone's keyboard edits the text line it shows: typed text (UTF-8) goes in at the caret, the
// delete key takes the character before it, a forward delete the one after it (each its whole
// UTF-8 sequence), and the caret moves a character left or right or to the start or end of the
// text. The caret stays at the end while the keyboard's own text line is hidden (the field then
// reads every keystroke from the end). False, nothing changed, while no keyboard is active.
enum class ShellKeyboardCaretMove
{
    Left,
    Right,
    Start,
    End,
};
[[nodiscard]] bool ShellKeyboardInsertText(const std::string& utf8);
[[nodiscard]] bool ShellKeyboardDeleteBackward();
[[nodiscard]] bool ShellKeyboardDeleteForward();
[[nodiscard]] bool ShellKeyboardMoveCaret(ShellKeyboardCaretMove move);
// The caret's byte offset into the text. A text shown or set puts it at the end, unless the set
// text still ends with what stood right of the caret (the application took the typed text with a
// change before it): the caret then stays before that.
[[nodiscard]] size_t ShellKeyboardCaret();
// The user finishes the input (done) or cancels it; the keyboard goes away.
void ShellKeyboardFinish(bool canceled);
