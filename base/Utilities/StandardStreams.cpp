#include "base/Utilities/StandardStreams.h"

#include "base/Utilities/ThreadSafetyAnnotations.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdio_ext.h>
#include <string>
#include <unistd.h>

namespace
{
// What a slow reader may fall behind by before lines are left out.
constexpr size_t kHeldOutputLimit = 1u << 20;
// How long the process's exit waits for a reader to take the held text.
constexpr int kExitWaitMilliseconds = 2000;

// base/Threads stands on this folder, so its Mutex is out of reach here. The stdio stream's own
// lock serves: text printed through stdout elsewhere stays in order with the log's.
class CAPABILITY("mutex") OutputLock
{
public:
    void Lock() ACQUIRE() { flockfile(stdout); }
    void Unlock() RELEASE() { funlockfile(stdout); }
};

class SCOPED_CAPABILITY OutputGuard
{
public:
    explicit OutputGuard(OutputLock& lock) ACQUIRE(lock) : m_Lock(lock) { m_Lock.Lock(); }
    ~OutputGuard() RELEASE() { m_Lock.Unlock(); }
    OutputGuard(const OutputGuard&) = delete;
    OutputGuard& operator=(const OutputGuard&) = delete;

private:
    OutputLock& m_Lock;
};

OutputLock gOutputLock;

struct HeldOutput
{
    std::string text;
    size_t leftOutLines = 0;
    bool flushAtExit = false;
};

// Never destroyed: the log serves until the process has gone, static destructors included.
HeldOutput& HeldOutputText() REQUIRES(gOutputLock)
{
    static HeldOutput* held = new HeldOutput;
    return *held;
}

enum class OutputSent
{
    kAll,
    kPart, // the output takes no more now
    kGone, // the output cannot take text at all
};

// Writes what standard output takes within `waitMilliseconds` (0: without waiting); `written`
// counts the bytes that went.
OutputSent WriteWhatFits(const char* data, size_t size, int waitMilliseconds, size_t& written)
{
    written = 0;
    while (written < size)
    {
        pollfd output{STDOUT_FILENO, POLLOUT, 0};
        const int ready = ::poll(&output, 1, waitMilliseconds);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || (output.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
            return OutputSent::kGone;
        if (ready == 0)
            return OutputSent::kPart;
        // A pipe that says it has room takes PIPE_BUF bytes without waiting.
        const ssize_t count =
            ::write(STDOUT_FILENO, data + written, std::min(size - written, size_t(PIPE_BUF)));
        if (count < 0)
        {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN)
                return OutputSent::kPart;
            return OutputSent::kGone;
        }
        written += static_cast<size_t>(count);
    }
    return OutputSent::kAll;
}

// Sends the held text, then the line saying how many were left out; answers whether the output
// has taken everything.
bool SendHeldOutput(HeldOutput& held, int waitMilliseconds) REQUIRES(gOutputLock)
{
    while (!held.text.empty())
    {
        size_t written = 0;
        const OutputSent sent = WriteWhatFits(held.text.data(), held.text.size(), waitMilliseconds, written);
        held.text.erase(0, written);
        if (sent == OutputSent::kGone)
        {
            held.text.clear();
            held.leftOutLines = 0;
            return true;
        }
        if (sent == OutputSent::kPart)
            return false;
        if (held.leftOutLines > 0)
        {
            held.text = "(" + std::to_string(held.leftOutLines) +
                        " lines of the log were left out: its output was not being read)\n";
            held.leftOutLines = 0;
        }
    }
    return true;
}

void HoldOutput(HeldOutput& held, const char* text, size_t length) REQUIRES(gOutputLock)
{
    if (held.text.size() + length <= kHeldOutputLimit)
    {
        held.text.append(text, length);
        return;
    }
    held.leftOutLines += std::max<size_t>(1, static_cast<size_t>(std::count(text, text + length, '\n')));
}

void FlushOutputAtExit()
{
    FlushStandardOutput(kExitWaitMilliseconds);
}
} // namespace

void KeepStandardStreamsOpen()
{
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor)
    {
        if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
            continue;
        // open answers the lowest free number, which is this one.
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != descriptor)
        {
            (void)::dup2(opened, descriptor);
            ::close(opened);
        }
    }
}

void WriteStandardOutput(const char* text, size_t length)
{
    OutputGuard guard(gOutputLock);
    HeldOutput& held = HeldOutputText();
    if (!held.flushAtExit)
    {
        held.flushAtExit = true;
        (void)std::atexit(&FlushOutputAtExit);
    }
    if (__fpending(stdout) > 0)
        (void)fflush_unlocked(stdout);
    if (!SendHeldOutput(held, 0))
    {
        HoldOutput(held, text, length);
        return;
    }
    size_t written = 0;
    const OutputSent sent = WriteWhatFits(text, length, 0, written);
    if (sent == OutputSent::kPart)
        HoldOutput(held, text + written, length - written);
}

void FlushStandardOutput(int milliseconds)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
    OutputGuard guard(gOutputLock);
    HeldOutput& held = HeldOutputText();
    while (!SendHeldOutput(held, 1))
    {
        if (Clock::now() >= deadline)
            return;
    }
}
