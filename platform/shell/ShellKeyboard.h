#pragma once
// The device's one on-screen keyboard, as the shell offers it. Headless here: it keeps
// the state a real keyboard would show, and a test (or the window mode) types into it. It
// lives in the running shell's state (ShellState.h): outside a run no keyboard exists.
// Main thread only.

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

// What the keyboard does with the keys the user strikes while it is active: typed text (UTF-8)
// joins the end of its text, the delete key takes the last character (its whole UTF-8
// sequence) off the end. False, nothing changed, while no keyboard is active.
[[nodiscard]] bool ShellKeyboardInsertText(const std::string& utf8);
[[nodiscard]] bool ShellKeyboardDeleteBackward();
// The user finishes the input (done) or cancels it; the keyboard goes away.
void ShellKeyboardFinish(bool canceled);
