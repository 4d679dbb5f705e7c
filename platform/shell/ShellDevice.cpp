#include "platform/shell/ShellDevice.h"

#include "base/Utilities/Settings.h"
#include "platform/shell/ShellState.h"

#include <limits>
#include <sys/utsname.h>

namespace
{
struct utsname Uname()
{
    struct utsname name = {};
    if (::uname(&name) != 0)
        name = {};
    return name;
}
} // namespace

std::string GetShellSystemName()
{
    return Settings::GetString("device.system_name", Uname().sysname);
}

std::string GetShellSystemVersion()
{
    return Settings::GetString("device.system_version", Uname().release);
}

std::string GetShellDeviceModel()
{
    return Settings::GetString("device.model", Uname().machine);
}

std::string GetShellArchitectureName()
{
    return Settings::GetString("device.architecture", Uname().machine);
}

float GetShellScreenDPI()
{
    // Positive (a scaler divides by it) and within a float's range (past it, it reads as infinite).
    return float(Settings::GetNumberInRange("device.dpi", 96.0, std::numeric_limits<float>::min(),
                                            std::numeric_limits<float>::max()));
}

bool IsShellTouchSupported()
{
    return Settings::GetBool("device.touch_supported", true);
}

bool IsShellMousePresent()
{
    return Settings::GetBool("device.mouse_present", false);
}

bool IsShellKeyboardSupported()
{
    return Settings::GetBool("device.keyboard_supported", true);
}

bool IsShellIdleTimerDisabled()
{
    const ShellState* shell = GetShellState();
    return shell != nullptr && shell->idleTimerDisabled;
}

void SetShellIdleTimerDisabled(bool disabled)
{
    if (ShellState* shell = GetShellState())
        shell->idleTimerDisabled = disabled;
}
