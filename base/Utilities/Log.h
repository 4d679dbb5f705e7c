#pragma once
// The engine's one log entry point, the console writer and their hooks.
//
// Every message goes through LogMessage: an optional preprocessor (installed by the
// scripting layer) attaches stack traces, the scripts' log callback sees it, and one
// console entry is printed. The log never throws and keeps no history; a message
// logged while the same thread is already inside the log core is dropped.

#include <cstdarg>
#include <string>

// Mode bits passed with every message.
enum LogMode
{
    LogModeError = 0x1,
    LogModeAssert = 0x2,
    LogModeLog = 0x4,
    LogModeSevere = 0x10,
    LogModeScriptError = 0x100,
    LogModeWarning = 0x200,
    LogModeScriptLog = 0x400,
    LogModeScriptCheck = 0x800,
    LogModeNoLocationInTrace = 0x4000,
    LogModeGrave = 0x8000, // set with 0x11 by the gravest failures; no effect in the log
    LogModeException = 0x20000,
    LogModeNoStackTrace = 0x40000,
};

// The type handed to the scripts' log callback (values of the scripting API's enumeration).
enum LogType
{
    LogType_Error = 0,
    LogType_Assert = 1,
    LogType_Warning = 2,
    LogType_Log = 3,
    LogType_Exception = 4,
};

// Console level of PrintConsole output.
constexpr int kPrintConsoleLevel = 5;

LogType LogTypeFromMode(int mode);
int ConsoleLevelFromMode(int mode);

void LogMessage(const char* message, int errorCode, const char* file, int line, int mode, int instanceId,
                int identifier);
// The same for a text that may hold NUL bytes (a server's name or message can): each is written
// as "\x00", so that what follows it is logged too.
void LogMessageText(const std::string& message, int errorCode, const char* file, int line, int mode,
                    int instanceId, int identifier);

// The log core without the preprocessor. The traces may be empty strings.
void FormatAndPrintLogMessage(const char* message, const char* strippedStackTrace, const char* fullStackTrace,
                              int errorCode, const char* file, int line, int mode, int instanceId,
                              int identifier);

// (message, stripped trace to fill, full trace to fill, errorCode, file it may change, line it may change,
//  mode, instanceId)
using LogMessagePreprocessor = void (*)(const std::string& message, std::string& strippedStackTrace,
                                        std::string& fullStackTrace, int errorCode, std::string& file,
                                        int& line, int mode, int instanceId);
// The preprocessor and the scripts' callback are slots of the start-up driver's run
// (StartupDriver.h): setting one begins a run when there is none, Shutdown forgets both, and
// outside a run none is called. Main thread.
void SetLogMessageCallback(LogMessagePreprocessor preprocessor);
[[nodiscard]] bool HasLogMessageCallback();

using ScriptLogCallback = void (*)(const std::string& message, const std::string& strippedStackTrace,
                                   int type);
void SetScriptLogCallback(ScriptLogCallback callback, bool allowOffMainThread);
[[nodiscard]] bool HasScriptLogCallback();

// Answers 0 to suppress the console output of that entry.
using LogOutputHook = int (*)(int level, const char* format, va_list arguments);
void SetLogOutputHook(LogOutputHook hook);
[[nodiscard]] bool HasLogOutputHook();

// Sees every classified entry the log core prints, after the scripts' callback and
// before the console: (mode, console text, console level, instance ID of the object
// concerned or 0). Answering true suppresses the console entry. Test support installs
// one to capture expected errors.
using LogEntryObserver = bool (*)(int mode, const char* consoleText, int consoleLevel, int instanceId,
                                  void* userData);
void SetLogEntryObserver(LogEntryObserver observer, void* userData);
[[nodiscard]] bool HasLogEntryObserver();
// The observer installed now (null for none) and its user data, so that one installed for a
// while can put the one before it back.
LogEntryObserver GetLogEntryObserver(void** userData);

void ConsoleVPrintf(int level, const char* format, va_list arguments);
void PrintConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
// One console entry per line; blank lines are skipped; -1 stands for 1023.
void PrintConsoleLines(const char* text, int maxLineLength);

// Engine reports: error code 0, an empty file name and the caller's line.
inline void DebugStringToFile(const char* message, int line, int mode, int instanceId = 0)
{
    LogMessage(message, 0, "", line, mode, instanceId, 0);
}
inline void DebugStringToFile(const std::string& message, int line, int mode, int instanceId = 0)
{
    LogMessageText(message, 0, "", line, mode, instanceId, 0);
}

#define ErrorString(message) DebugStringToFile((message), __LINE__, LogModeError)
#define WarningString(message) DebugStringToFile((message), __LINE__, LogModeWarning)
#define LogString(message) DebugStringToFile((message), __LINE__, LogModeLog)
#define ErrorStringObject(message, instanceId)                                                               \
    DebugStringToFile((message), __LINE__, LogModeError, (instanceId))
#define WarningStringObject(message, instanceId)                                                             \
    DebugStringToFile((message), __LINE__, LogModeWarning, (instanceId))
#define SevereErrorString(message)                                                                           \
    DebugStringToFile((message), __LINE__, LogModeGrave | LogModeSevere | LogModeError)
