#include "platform/crash-report/CrashReportKit.h"

#include "base/Threads/Mutex.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StartupDriver.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace
{
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kReportPathSize = 4096;

// What the handler reads: plain storage, prepared under the lock before it is published
// through the report slot, so the handler never sees a half-written user text. Two slots let a
// new text be prepared while the handler may still read the old one.
struct PreparedReport
{
    char path[kReportPathSize];
    char user[CrashReportKit::kMaxUserInfo + 1];
};

// The kit's one record. Signal handlers belong to the process, so this does too: the step's
// clean-up gives the signals back and forgets the rest.
struct CrashReportState
{
    Mutex lock;
    std::string userInfo GUARDED_BY(lock);
    bool initialized GUARDED_BY(lock) = false;
    bool handlersInstalled GUARDED_BY(lock) = false;
    PreparedReport reports[2];
    std::atomic<int> reportSlot{-1}; // -1: no report file
    struct sigaction previousHandlers[std::size(kFatalSignals)];
};

// Made on first use (no static constructor); the signal handler runs only after Init made it.
CrashReportState& State()
{
    static CrashReportState state;
    return state;
}

void AppendText(char* line, size_t& length, size_t capacity, const char* text)
{
    for (; *text != '\0' && length + 1 < capacity; ++text)
        line[length++] = *text;
}

// Async-signal-safe: only open, write, close, sigaction and raise.
void OnFatalSignal(int signalNumber)
{
    CrashReportState& state = State();
    const int slot = state.reportSlot.load();
    if (slot >= 0)
    {
        const PreparedReport& report = state.reports[slot];
        char number[12] = {};
        char digits[12];
        size_t count = 0;
        for (int value = signalNumber; value > 0 && count < sizeof(digits); value /= 10)
            digits[count++] = char('0' + value % 10);
        for (size_t i = 0; i < count; ++i)
            number[i] = digits[count - 1 - i];
        char line[CrashReportKit::kMaxUserInfo + 64];
        size_t length = 0;
        AppendText(line, length, sizeof(line), "fatal signal ");
        AppendText(line, length, sizeof(line), number);
        AppendText(line, length, sizeof(line), ", user ");
        AppendText(line, length, sizeof(line), report.user);
        line[length++] = '\n';
        const int file = open(report.path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (file >= 0)
        {
            ssize_t written = write(file, line, length);
            (void)written; // nothing more can be done while the process dies
            close(file);
        }
    }
    for (size_t i = 0; i < std::size(kFatalSignals); ++i)
        if (kFatalSignals[i] == signalNumber)
            sigaction(signalNumber, &state.previousHandlers[i], nullptr);
    raise(signalNumber);
}

// Copies the path and the current user text into the slot the handler does not read, then
// publishes it.
void PublishReport(CrashReportState& state, const char* path) REQUIRES(state.lock)
{
    const int slot = state.reportSlot.load() == 0 ? 1 : 0;
    PreparedReport& report = state.reports[slot];
    std::strncpy(report.path, path, kReportPathSize - 1);
    report.path[kReportPathSize - 1] = '\0';
    size_t length = 0;
    for (char c : state.userInfo)
    {
        if (length == CrashReportKit::kMaxUserInfo)
            break;
        report.user[length++] = (c == '\n' || c == '\r') ? ' ' : c;
    }
    report.user[length] = '\0';
    state.reportSlot.store(slot);
}

void InstallHandlers(CrashReportState& state) REQUIRES(state.lock)
{
    if (state.handlersInstalled)
        return;
    struct sigaction action = {};
    action.sa_handler = &OnFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (size_t i = 0; i < std::size(kFatalSignals); ++i)
        sigaction(kFatalSignals[i], &action, &state.previousHandlers[i]);
    state.handlersInstalled = true;
}

void ForgetReport()
{
    CrashReportState& state = State();
    Mutex::AutoLock guard(state.lock);
    if (state.handlersInstalled)
    {
        for (size_t i = 0; i < std::size(kFatalSignals); ++i)
            sigaction(kFatalSignals[i], &state.previousHandlers[i], nullptr);
        state.handlersInstalled = false;
    }
    state.reportSlot.store(-1);
    state.userInfo.clear();
    state.initialized = false;
}
} // namespace

namespace CrashReportKit
{
void SetUserInfo(const std::string& userInfo)
{
    CrashReportState& state = State();
    Mutex::AutoLock guard(state.lock);
    state.userInfo = userInfo;
    const int slot = state.reportSlot.load();
    if (slot >= 0)
        PublishReport(state, state.reports[slot].path);
}

std::string GetUserInfo()
{
    CrashReportState& state = State();
    Mutex::AutoLock guard(state.lock);
    return state.userInfo;
}

void Init(const std::string& reportPath)
{
    CrashReportState& state = State();
    Mutex::AutoLock guard(state.lock);
    state.initialized = true;
    if (reportPath.empty())
        return;
    if (reportPath.size() >= kReportPathSize || reportPath.find('\0') != std::string::npos)
    {
        ErrorString("CrashReportKit: the report file's path cannot be kept; fatal signals are not reported");
        return;
    }
    PublishReport(state, reportPath.c_str());
    InstallHandlers(state);
}

bool IsInitialized()
{
    CrashReportState& state = State();
    Mutex::AutoLock guard(state.lock);
    return state.initialized;
}

void RegisterCrashReportStartup()
{
    StartupDriver::Register(StartupLevel::Core, "crash report", nullptr, &ForgetReport);
}
} // namespace CrashReportKit
