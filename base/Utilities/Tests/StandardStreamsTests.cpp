#include "base/Utilities/StandardStreams.h"

#include "base/Utilities/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <future>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
// Puts `descriptor` in the place of standard output until destroyed.
class StandardOutputAs
{
public:
    explicit StandardOutputAs(int descriptor) : m_Saved(::dup(STDOUT_FILENO))
    {
        std::fflush(stdout);
        ::dup2(descriptor, STDOUT_FILENO);
    }
    ~StandardOutputAs()
    {
        std::fflush(stdout);
        ::dup2(m_Saved, STDOUT_FILENO);
        ::close(m_Saved);
    }
    StandardOutputAs(const StandardOutputAs&) = delete;
    StandardOutputAs& operator=(const StandardOutputAs&) = delete;

private:
    int m_Saved;
};

std::string ReadToEnd(int descriptor)
{
    std::string text;
    char buffer[65536];
    ssize_t count;
    while ((count = ::read(descriptor, buffer, sizeof(buffer))) != 0)
    {
        if (count > 0)
            text.append(buffer, static_cast<size_t>(count));
        else if (errno != EINTR)
            break;
    }
    return text;
}

std::string ProcLink(int descriptor)
{
    char target[256] = {};
    const ssize_t length =
        ::readlink(("/proc/self/fd/" + std::to_string(descriptor)).c_str(), target, sizeof(target) - 1);
    return length > 0 ? std::string(target, static_cast<size_t>(length)) : std::string("(closed)");
}
} // namespace

// A player whose output is a pipe nobody reads (a launcher that keeps it but never reads it) went
// on playing only until the pipe was full: then the next log line stopped the frame loop, and the
// window froze. The log holds what the pipe cannot take, leaves lines out beyond its limit and
// says so, and keeps the order of what it writes.
TEST(StandardStreamsTest, TheLogNeverWaitsForAReaderOfItsOutput)
{
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    (void)::fcntl(ends[1], F_SETPIPE_SZ, 4096); // full at once; 64 KiB where refused
    const auto previousPipe = std::signal(SIGPIPE, SIG_IGN);
    std::string output;
    std::thread reader;
    bool returned = false;
    {
        StandardOutputAs redirected(ends[1]);
        ::close(ends[1]); // standard output holds the only write end
        const std::string filler(1000, 'x');
        std::future<void> logged = std::async(std::launch::async,
                                              [&filler]
                                              {
                                                  for (int i = 0; i < 3000; ++i)
                                                      PrintConsole("line %d %s\n", i, filler.c_str());
                                              });
        returned = logged.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        if (!returned)
            ::close(ends[0]); // the writes fail from here on, and the logging thread ends
        logged.wait();
        if (returned)
        {
            // A reader comes: what was held goes out, then the note, then the newest line.
            reader = std::thread([&output, &ends] { output = ReadToEnd(ends[0]); });
            FlushStandardOutput(10000);
            PrintConsole("the last line\n");
            FlushStandardOutput(10000);
        }
    } // standard output is the test's again: the pipe's write end closes
    std::signal(SIGPIPE, previousPipe);
    ASSERT_TRUE(returned) << "the log waited for a reader that never reads";
    reader.join();
    ::close(ends[0]);

    EXPECT_EQ(output.rfind("line 0 xxx", 0), 0u) << output.substr(0, 80);
    EXPECT_NE(output.find("lines of the log were left out: its output was not being read)\n"),
              std::string::npos);
    EXPECT_GE(output.size(), size_t(1) << 20) << "less than the held text arrived";
    ASSERT_GE(output.size(), 14u);
    EXPECT_EQ(output.substr(output.size() - 14), "the last line\n");
    // Every line that arrived is whole and in order.
    int previous = -1;
    size_t notes = 0;
    for (size_t at = 0, end; (end = output.find('\n', at)) != std::string::npos; at = end + 1)
    {
        const std::string line = output.substr(at, end - at);
        if (line.rfind("line ", 0) != 0)
        {
            notes += line.front() == '(' ? 1 : 0;
            EXPECT_TRUE(line.front() == '(' || line == "the last line") << line.substr(0, 80);
            continue;
        }
        const int number = std::atoi(line.c_str() + 5);
        EXPECT_GT(number, previous);
        EXPECT_EQ(line.size(), 5 + std::to_string(number).size() + 1 + 1000)
            << "line " << number << " is cut";
        previous = number;
    }
    EXPECT_EQ(notes, 1u);
    EXPECT_GT(previous, 0);
}

// Started with its standard streams closed, the process handed their numbers to the next files
// and sockets it opened, and the log was written into them (the game server's connection).
TEST(StandardStreamsTest, ClosedStandardStreamsAreOpenedOnDevNull)
{
    const int savedOutput = ::dup(STDOUT_FILENO);
    const int savedError = ::dup(STDERR_FILENO);
    const std::string inputBefore = ProcLink(STDIN_FILENO);
    std::fflush(stdout);
    std::fflush(stderr);
    ::close(STDOUT_FILENO);
    ::close(STDERR_FILENO);
    KeepStandardStreamsOpen();
    const std::string output = ProcLink(STDOUT_FILENO);
    const std::string error = ProcLink(STDERR_FILENO);
    const std::string input = ProcLink(STDIN_FILENO);
    const int opened = ::open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
    ::close(opened);
    ::dup2(savedOutput, STDOUT_FILENO);
    ::dup2(savedError, STDERR_FILENO);
    ::close(savedOutput);
    ::close(savedError);

    EXPECT_EQ(output, "/dev/null");
    EXPECT_EQ(error, "/dev/null");
    EXPECT_EQ(input, inputBefore) << "an open stream is left as it is";
    EXPECT_GT(opened, STDERR_FILENO);
}

// A nickname from a game server reached the log byte for byte: its ESC sequence turned the
// terminal red, its bell rang and a carriage return wrote over the start of the line. The console
// writes each control byte but the line break and the tab as "\xHH"; UTF-8 text, also the bytes
// above 0x7F, stays as it is.
TEST(StandardStreamsTest, ControlBytesInALogLineReachTheConsoleAsEscapes)
{
    char path[] = "/tmp/zemra-console-XXXXXX";
    const int file = ::mkstemp(path);
    ASSERT_GE(file, 0);
    ::unlink(path);
    struct Case
    {
        const char* message;
        const char* written;
    };
    const Case cases[] = {
        {"Tab\there\x01\x07"
         "bell\x1b[31mesc\n",
         "Tab\there\\x01\\x07bell\\x1B[31mesc\n"},
        {"over\rwritten\x7f\n", "over\\x0Dwritten\\x7F\n"},
        {"张三 é 😀\n", "张三 é 😀\n"},
    };
    std::string output;
    {
        StandardOutputAs redirected(file);
        for (const Case& c : cases)
            PrintConsole("%s", c.message);
        FlushStandardOutput(10000);
    }
    ASSERT_EQ(::lseek(file, 0, SEEK_SET), 0);
    output = ReadToEnd(file);
    ::close(file);
    std::string expected;
    for (const Case& c : cases)
        expected += c.written;
    EXPECT_EQ(output, expected);
}
