#pragma once
// The record behind one script TouchScreenKeyboard: the settings needed to show the
// device's one keyboard again. The text, the active, done and cancelled states belong to
// the device keyboard, not to a record. Main thread only.

#include "platform/shell/ShellKeyboard.h"

#include <string>

class TouchScreenKeyboardIPhone
{
public:
    // Fills the record and shows the device keyboard with the text and settings.
    TouchScreenKeyboardIPhone(const std::string& text, int keyboardType, bool autocorrection, bool multiline,
                              bool secure, bool alert, const std::string& placeholder);

    std::string GetText() const;
    void SetText(const std::string& text);
    void SetInputHidden(bool hidden);
    [[nodiscard]] bool IsActive() const;
    [[nodiscard]] bool IsDone() const;
    [[nodiscard]] bool WasCanceled() const;
    // true shows the keyboard again with the record's settings, keeping its current text;
    // false hides it.
    void SetActive(bool active);

private:
    ShellKeyboardSettings m_Settings;
};

// Hides the device keyboard if one exists (the level loader calls it before a load).
void HideKeyboardIOS();
