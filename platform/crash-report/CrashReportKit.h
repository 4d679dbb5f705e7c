#pragma once
// The crash-report kit: our stand-in for the device's crash-report service. It keeps the user
// information the game gives it (the device serial) and whether the game initialised it, and
// sends nothing anywhere. Once initialised with a report file, a fatal signal (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT) appends one line "fatal signal <number>, user <information>" to that
// file (created with mode 0600) and then goes on to the handler that was there before, so the
// engine's and the sanitizers' own handling still runs. Any thread may use the kit (one lock).

#include <string>

namespace CrashReportKit
{
// The text a report carries to name the user; it may be set before or after Init. Line
// breaks become spaces and only the first kMaxUserInfo bytes are kept in the report line.
constexpr size_t kMaxUserInfo = 256;
void SetUserInfo(const std::string& userInfo);
std::string GetUserInfo();
// Marks the kit initialised. A non-empty path arms the fatal-signal report into that file; a
// path too long to keep is logged and only the record is kept. A second call changes only the
// file.
void Init(const std::string& reportPath);
[[nodiscard]] bool IsInitialized();
// Registers the Core-level step "crash report": nothing at start-up; its clean-up gives the fatal
// signals back to their earlier handlers and forgets the report file, the user information and
// the initialised state, so a second start finds none of them. The record the signal handler
// reads itself stays for the process (a fatal signal may come at any time).
void RegisterCrashReportStartup();
} // namespace CrashReportKit
