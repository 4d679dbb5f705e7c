#include "base/Utilities/UtilitiesSeams.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/PlatformClock.h"
#include "base/Utilities/Seams.h"
#include "base/Utilities/Settings.h"

void DeclareUtilitiesSeams()
{
    ZEMRA_DECLARE_SEAM(
        SetLogMessageCallback, SeamKind::Optional, StartupLevel::Scripting, &HasLogMessageCallback,
        "the scripting manager's stack traces of logged messages (when it wakes); empty: none");
    ZEMRA_DECLARE_SEAM(
        SetScriptLogCallback, SeamKind::Optional, StartupLevel::Scripting, &HasScriptLogCallback,
        "the player's internal calls, while scripts listen to log messages; empty: none listen");
    ZEMRA_DECLARE_SEAM(
        SetLogOutputHook, SeamKind::Optional, StartupLevel::Core, &HasLogOutputHook,
        "tools and tests keeping or quietening console lines; empty: standard output (the player)");
    ZEMRA_DECLARE_SEAM(
        SetLogEntryObserver, SeamKind::Optional, StartupLevel::Core, &HasLogEntryObserver,
        "the test main's listener (an error nothing captured fails the test) and tests capturing "
        "log entries (LogCapture); empty: none (the player)");
    ZEMRA_DECLARE_SEAM(
        SetMonotonicClockSource, SeamKind::Optional, StartupLevel::Core, &HasMonotonicClockSource,
        "the player's clock option (the shell's manual clock) or a test's clock; empty: CLOCK_MONOTONIC");
    ZEMRA_DECLARE_SEAM(
        Settings::SetValueSource, SeamKind::Optional, StartupLevel::Core, &Settings::HasValueSource,
        "tests' own setting values (SettingsTesting); empty: the environment, the file, the defaults");
}
