#include "base/Utilities/Log.h"

#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/StandardStreams.h"
#include "base/Utilities/StartupRun.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// The tools' and tests' hooks outlive any run (they are set around runs, and the log serves
// before the first and after the last); the areas' slots are the driver's run's (StartupRun.h).
std::atomic<LogOutputHook> gOutputHook{nullptr};
std::atomic<LogEntryObserver> gEntryObserver{nullptr};
std::atomic<void*> gEntryObserverData{nullptr};

// Set while the thread is inside the log core.
thread_local bool tInsideLog = false;

// Control bytes other than the line break and the tab are written as "\xHH": a message carries
// names and texts from the game servers, and their escape sequences, bells and carriage returns
// would otherwise recolour, retitle or overwrite the terminal or the log file a person reads.
bool IsControlByte(unsigned char byte)
{
    return (byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7F;
}

void WriteConsoleText(const char* text, size_t length)
{
    const char* const end = text + length;
    if (std::find_if(text, end, [](char c) { return IsControlByte(static_cast<unsigned char>(c)); }) == end)
    {
        WriteStandardOutput(text, length);
        return;
    }
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(length + 16);
    for (const char* p = text; p != end; ++p)
    {
        const auto byte = static_cast<unsigned char>(*p);
        if (!IsControlByte(byte))
        {
            escaped.push_back(*p);
            continue;
        }
        escaped += "\\x";
        escaped.push_back(kDigits[byte >> 4]);
        escaped.push_back(kDigits[byte & 0xF]);
    }
    WriteStandardOutput(escaped.data(), escaped.size());
}

void PrintConsoleAtLevel(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

struct ReentryScope
{
    ReentryScope() { tInsideLog = true; }
    ~ReentryScope() { tInsideLog = false; }
};
} // namespace

LogType LogTypeFromMode(int mode)
{
    if (mode & 0x20000)
        return LogType_Exception;
    if (mode & 0x102951)
        return LogType_Error;
    if (mode & 0x2)
        return LogType_Assert;
    if (mode & 0x1280)
        return LogType_Warning;
    return LogType_Log;
}

int ConsoleLevelFromMode(int mode)
{
    if (mode & 0x404)
        return 3;
    if (mode & 0x280)
        return 2;
    if (mode & 0x2)
        return 1;
    return 0;
}

void LogMessageText(const std::string& message, int errorCode, const char* file, int line, int mode,
                    int instanceId, int identifier)
{
    size_t at = message.find('\0');
    if (at == std::string::npos)
    {
        LogMessage(message.c_str(), errorCode, file, line, mode, instanceId, identifier);
        return;
    }
    std::string text = message;
    for (; at != std::string::npos; at = text.find('\0', at + 4))
        text.replace(at, 1, "\\x00");
    LogMessage(text.c_str(), errorCode, file, line, mode, instanceId, identifier);
}

void LogMessage(const char* message, int errorCode, const char* file, int line, int mode, int instanceId,
                int identifier)
{
    const StartupRun* run = FindStartupRun();
    LogMessagePreprocessor preprocessor =
        run != nullptr ? run->logPreprocessor.load(std::memory_order_acquire) : nullptr;
    if (preprocessor == nullptr)
    {
        FormatAndPrintLogMessage(message, "", "", errorCode, file, line, mode, instanceId, identifier);
        return;
    }
    std::string messageCopy(message != nullptr ? message : "");
    std::string fileCopy(file != nullptr ? file : "");
    std::string stripped;
    std::string full;
    int lineCopy = line;
    preprocessor(messageCopy, stripped, full, errorCode, fileCopy, lineCopy, mode, instanceId);
    FormatAndPrintLogMessage(messageCopy.c_str(), stripped.c_str(), full.c_str(), errorCode, fileCopy.c_str(),
                             lineCopy, mode, instanceId, identifier);
}

void FormatAndPrintLogMessage(const char* message, const char* strippedStackTrace, const char* fullStackTrace,
                              int errorCode, const char* file, int line, int mode, int instanceId,
                              int /*identifier*/)
{
    if (tInsideLog)
        return;
    ReentryScope scope;

    if (message == nullptr)
        message = "";
    if (strippedStackTrace == nullptr)
        strippedStackTrace = "";
    if (fullStackTrace == nullptr)
        fullStackTrace = "";
    if (file == nullptr)
        file = "";

    const LogType type = LogTypeFromMode(mode);
    const int level = ConsoleLevelFromMode(mode);

    const StartupRun* run = FindStartupRun();
    ScriptLogCallback callback =
        run != nullptr ? run->scriptLogCallback.load(std::memory_order_acquire) : nullptr;
    if (callback != nullptr && (run->scriptLogCallbackOffMainThread.load(std::memory_order_acquire) ||
                                CurrentThread::IsMainThread()))
    {
        callback(message, strippedStackTrace, type);
    }

    std::string consoleText;
    consoleText.reserve(std::strlen(message) + 1 + std::strlen(fullStackTrace));
    consoleText.append(message);
    consoleText.push_back('\n');
    consoleText.append(fullStackTrace);

    LogEntryObserver observer = gEntryObserver.load(std::memory_order_acquire);
    if (observer != nullptr &&
        observer(mode, consoleText.c_str(), level, instanceId, gEntryObserverData.load()))
        return;

    if (errorCode != 0)
        PrintConsoleAtLevel(level, "%s \n(Error: %li Filename: %s Line: %li)\n\n", consoleText.c_str(),
                            static_cast<long>(errorCode), file, static_cast<long>(line));
    else
        PrintConsoleAtLevel(level, "%s \n(Filename: %s Line: %li)\n\n", consoleText.c_str(), file,
                            static_cast<long>(line));
}

void SetLogMessageCallback(LogMessagePreprocessor preprocessor)
{
    StartupRun* run = preprocessor != nullptr ? &GetOrBeginStartupRun() : FindStartupRun();
    if (run != nullptr)
        run->logPreprocessor.store(preprocessor, std::memory_order_release);
}

bool HasLogMessageCallback()
{
    const StartupRun* run = FindStartupRun();
    return run != nullptr && run->logPreprocessor.load(std::memory_order_acquire) != nullptr;
}

void SetScriptLogCallback(ScriptLogCallback callback, bool allowOffMainThread)
{
    StartupRun* run = callback != nullptr ? &GetOrBeginStartupRun() : FindStartupRun();
    if (run == nullptr)
        return;
    run->scriptLogCallbackOffMainThread.store(allowOffMainThread, std::memory_order_release);
    run->scriptLogCallback.store(callback, std::memory_order_release);
}

bool HasScriptLogCallback()
{
    const StartupRun* run = FindStartupRun();
    return run != nullptr && run->scriptLogCallback.load(std::memory_order_acquire) != nullptr;
}

void SetLogOutputHook(LogOutputHook hook)
{
    gOutputHook.store(hook, std::memory_order_release);
}

bool HasLogOutputHook()
{
    return gOutputHook.load(std::memory_order_acquire) != nullptr;
}

void SetLogEntryObserver(LogEntryObserver observer, void* userData)
{
    gEntryObserverData.store(userData, std::memory_order_release);
    gEntryObserver.store(observer, std::memory_order_release);
}

bool HasLogEntryObserver()
{
    return gEntryObserver.load(std::memory_order_acquire) != nullptr;
}

LogEntryObserver GetLogEntryObserver(void** userData)
{
    *userData = gEntryObserverData.load(std::memory_order_acquire);
    return gEntryObserver.load(std::memory_order_acquire);
}

void ConsoleVPrintf(int level, const char* format, va_list arguments)
{
    LogOutputHook hook = gOutputHook.load(std::memory_order_acquire);
    if (hook != nullptr)
    {
        va_list copy;
        va_copy(copy, arguments);
        const int pass = hook(level, format, copy);
        va_end(copy);
        if (pass == 0)
            return;
    }
    char line[1024];
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(line, sizeof(line), format, copy);
    va_end(copy);
    if (length < 0)
        return;
    if (static_cast<size_t>(length) < sizeof(line))
    {
        WriteConsoleText(line, static_cast<size_t>(length));
        return;
    }
    std::string text(static_cast<size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    WriteConsoleText(text.data(), text.size());
}

namespace
{
void PrintConsoleAtLevel(int level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    ConsoleVPrintf(level, format, arguments);
    va_end(arguments);
}
} // namespace

void PrintConsole(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    ConsoleVPrintf(kPrintConsoleLevel, format, arguments);
    va_end(arguments);
}

void PrintConsoleLines(const char* text, int maxLineLength)
{
    if (text == nullptr)
        return;
    if (maxLineLength == -1)
        maxLineLength = 1023;
    if (maxLineLength <= 0)
        return;

    auto isBreak = [](char c) { return c == '\n' || c == '\r'; };
    const char* p = text;
    while (isBreak(*p))
        ++p;
    std::string line;
    while (*p != '\0')
    {
        const char* end = p;
        while (*end != '\0' && !isBreak(*end) && end - p < maxLineLength)
            ++end;
        line.assign(p, end);
        PrintConsole("%s\n", line.c_str());
        p = end;
        while (isBreak(*p))
            ++p;
    }
}
