#pragma once
// The process's command line and the settings that live as long as the process: the
// options it was started with, whether it runs interactively, and the immediate GUI's
// copy buffer.
//
// An option is an argument "-name"; names compare without regard to ASCII letter case.
// Options the system reads: "batchmode" and "automated" (flags: the process does not
// run interactively), "fmoddebuglevel" (values, the audio system), "fmodprofiler"
// (flag, the audio system).
//
// Main thread only. The command line is set once at process start and read-only after.

#include <cstdint>
#include <string>
#include <vector>

// Stores argc and argv as the process received them (the vector is kept, not copied:
// it must outlive every reader; the flags below are read from it).
// Calling it again replaces the stored line; (0, nullptr) forgets it.
void ParseCommandLine(int32_t argc, const char* const* argv);

int32_t GetArgc();
const char* const* GetArgv();

// True when some argument, the program path included, equals "-" + name ignoring case.
[[nodiscard]] bool HasCommandLineArgument(const std::string& name);
// The arguments after the first occurrence of the option, up to the next argument that
// starts with '-' or the end. So a value itself cannot start with '-'.
std::vector<std::string> GetValuesForArgument(const std::string& name);
// The first of GetValuesForArgument, or the empty string.
std::string GetFirstValueForArgument(const std::string& name);

// Neither "batchmode" nor "automated" was given.
[[nodiscard]] bool IsInteractiveSession();

// The immediate GUI's copy buffer: the shell's clipboard (platform/shell/ShellClipboard.h),
// which the game's copy events share.
std::string GetSystemCopyBuffer();
void SetSystemCopyBuffer(const std::string& text);
