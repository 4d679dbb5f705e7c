#pragma once
// What the device shell knows about the device it runs on, and its device switches.
//
// On Linux the answers come from the settings, with the running system's own answers
// as defaults:
//
//   setting                 default
//   device.system_name      the kernel's name (uname)
//   device.system_version   the kernel's release (uname)
//   device.model            the machine's hardware name (uname)
//   device.architecture     the machine's hardware name (uname); empty means unknown
//   device.dpi              96 (dots per inch of the screen)
//   device.touch_supported  true (the screen takes touches)
//   device.mouse_present    false (no mouse is attached; the window mode's mouse reports
//                           touches)
//   device.keyboard_supported true (text is typed on the on-screen keyboard; false: keys
//                           reach the player as events, as from an attached keyboard)

#include <string>

std::string GetShellSystemName();
std::string GetShellSystemVersion();
std::string GetShellDeviceModel();
std::string GetShellArchitectureName();
float GetShellScreenDPI();
[[nodiscard]] bool IsShellTouchSupported();
[[nodiscard]] bool IsShellMousePresent();
[[nodiscard]] bool IsShellKeyboardSupported();

// The idle timer puts the device to sleep when nothing touches it; the shell starts with
// it enabled. Main thread only.
[[nodiscard]] bool IsShellIdleTimerDisabled();
void SetShellIdleTimerDisabled(bool disabled);
