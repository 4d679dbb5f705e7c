#include "Runtime/iPhone/TouchScreenKeyboardIPhone.h"

TouchScreenKeyboardIPhone::TouchScreenKeyboardIPhone(const std::string& text, int keyboardType,
                                                     bool autocorrection, bool multiline, bool secure,
                                                     bool alert, const std::string& placeholder)
{
    m_Settings.keyboardType = keyboardType;
    m_Settings.autocorrection = autocorrection;
    m_Settings.multiline = multiline;
    m_Settings.secure = secure;
    m_Settings.alert = alert;
    m_Settings.placeholder = placeholder;
    ShellKeyboardShow(text.c_str(), m_Settings);
}

std::string TouchScreenKeyboardIPhone::GetText() const
{
    return ShellKeyboardGetText();
}

void TouchScreenKeyboardIPhone::SetText(const std::string& text)
{
    ShellKeyboardSetText(text);
}

void TouchScreenKeyboardIPhone::SetInputHidden(bool hidden)
{
    ShellKeyboardSetInputHidden(hidden);
}

bool TouchScreenKeyboardIPhone::IsActive() const
{
    return ShellKeyboardIsActive();
}

bool TouchScreenKeyboardIPhone::IsDone() const
{
    return ShellKeyboardIsDone();
}

bool TouchScreenKeyboardIPhone::WasCanceled() const
{
    return ShellKeyboardWasCanceled();
}

void TouchScreenKeyboardIPhone::SetActive(bool active)
{
    if (active)
        ShellKeyboardShow(nullptr, m_Settings);
    else
        ShellKeyboardHide();
}

void HideKeyboardIOS()
{
    if (ShellKeyboardExists())
        ShellKeyboardHide();
}
