#pragma once
// The crash-report kit: our stand-in for the device's crash-report service. It keeps the user
// information the game gives it (the device serial) and whether the game initialised it, and
// sends nothing anywhere. It installs no signal handler: the engine's own fatal-error path and
// the sanitizers keep the process's signals. Any thread may use it (one lock).

#include <string>

namespace CrashReportKit
{
// The text a report would carry to name the user; it may be set before or after Init.
void SetUserInfo(const std::string& userInfo);
std::string GetUserInfo();
// Marks the kit initialised; a second call changes nothing.
void Init();
bool IsInitialized();
// Forgets the user information and the initialised state (tests and player shutdown).
void Reset();
} // namespace CrashReportKit
