#include "base/Utilities/Log.h"

#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct ConsoleEntry
{
    int level;
    std::string text;
};

std::vector<ConsoleEntry> gConsole;
int gSuppressLevel = -1;

int RecordingHook(int level, const char* format, va_list arguments)
{
    char buffer[8192];
    std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    gConsole.push_back({level, buffer});
    return 0; // keep the test output clean
}

int SuppressOneLevelHook(int level, const char* format, va_list arguments)
{
    if (level == gSuppressLevel)
        return 0;
    return RecordingHook(level, format, arguments) + 1;
}

struct ScriptCall
{
    std::string message;
    std::string stripped;
    int type;
};
std::vector<ScriptCall> gScriptCalls;

void RecordingScriptCallback(const std::string& message, const std::string& stripped, int type)
{
    gScriptCalls.push_back({message, stripped, type});
}

class LogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CurrentThread::RecordMainThread();
        gConsole.clear();
        gScriptCalls.clear();
        SetLogOutputHook(&RecordingHook);
    }
    void TearDown() override
    {
        SetLogOutputHook(nullptr);
        // The preprocessor and the scripts' callback end with the run their setting began.
        StartupDriver::Shutdown();
    }

    // These tests log errors on purpose to see what the log makes of them: all are expected,
    // and they still reach the console hooks the tests read.
    LogCapture m_Expected{true};
};
} // namespace

TEST_F(LogTest, MainThreadAssertionStopsOtherThreads)
{
    LogCapture log;
    ASSERT_MAIN_THREAD("Stepping the frame");
    EXPECT_EQ(log.Count(), 0u);
#if ZEMRA_DEBUG_CHECKS
    EXPECT_DEATH(std::thread([] { ASSERT_MAIN_THREAD("Stepping the frame"); }).join(),
                 "Stepping the frame is for the main thread only");
#else
    std::thread([] { ASSERT_MAIN_THREAD("Stepping the frame"); }).join();
    EXPECT_EQ(log.Count(), 0u);
#endif
}

TEST_F(LogTest, ConsoleFormsWithAndWithoutErrorCode)
{
    LogMessage("Stale touch detected!", 0, "", 345, LogModeError, 0, 0);
    LogMessage("boom", 7, "", 12, LogModeError, 0, 0);
    ASSERT_EQ(gConsole.size(), 2u);
    EXPECT_EQ(gConsole[0].text, "Stale touch detected!\n \n(Filename:  Line: 345)\n\n");
    EXPECT_EQ(gConsole[0].level, 0);
    EXPECT_EQ(gConsole[1].text, "boom\n \n(Error: 7 Filename:  Line: 12)\n\n");
}

namespace
{
void TwoLineTracePreprocessor(const std::string&, std::string& stripped, std::string& full, int,
                              std::string& file, int& line, int, int)
{
    stripped = "stripped only";
    full = "at A()\nat B()";
    file = "Assets/Game.cs";
    line = 99;
}
} // namespace

TEST_F(LogTest, PreprocessorTraceAndLocationReachTheConsoleButNotTheStrippedTrace)
{
    SetLogMessageCallback(&TwoLineTracePreprocessor);
    SetScriptLogCallback(&RecordingScriptCallback, false);
    LogMessage("msg", 0, "", 1, LogModeError, 0, 0);
    ASSERT_EQ(gConsole.size(), 1u);
    EXPECT_EQ(gConsole[0].text, "msg\nat A()\nat B() \n(Filename: Assets/Game.cs Line: 99)\n\n");
    ASSERT_EQ(gScriptCalls.size(), 1u);
    EXPECT_EQ(gScriptCalls[0].stripped, "stripped only");
}

TEST_F(LogTest, ThePreprocessorAndTheScriptsCallbackEndWithTheRun)
{
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        StartupDriver::Register(StartupLevel::Core, "log user", nullptr, nullptr);
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::Core));
        // Nothing of the first run is left in the second.
        EXPECT_FALSE(HasLogMessageCallback());
        EXPECT_FALSE(HasScriptLogCallback());
        SetLogMessageCallback(&TwoLineTracePreprocessor);
        SetScriptLogCallback(&RecordingScriptCallback, true);
        EXPECT_TRUE(HasLogMessageCallback());
        EXPECT_TRUE(HasScriptLogCallback());
        StartupDriver::Shutdown();

        EXPECT_FALSE(HasLogMessageCallback());
        EXPECT_FALSE(HasScriptLogCallback());
        gConsole.clear();
        gScriptCalls.clear();
        LogMessage("after", 0, "", 1, LogModeError, 0, 0);
        EXPECT_TRUE(gScriptCalls.empty());
        ASSERT_EQ(gConsole.size(), 1u);
        EXPECT_EQ(gConsole[0].text, "after\n \n(Filename:  Line: 1)\n\n");
    }
}

TEST_F(LogTest, ModeMapsToScriptTypeAndConsoleLevel)
{
    struct Case
    {
        int mode;
        int type;
        int level;
    };
    const Case cases[] = {
        {0x1, LogType_Error, 0},     {0x2, LogType_Assert, 1},        {0x4, LogType_Log, 3},
        {0x200, LogType_Warning, 2}, {0x11, LogType_Error, 0},        {0x8011, LogType_Error, 0},
        {0x804, LogType_Error, 3},   {0x4100, LogType_Error, 0},      {0x4200, LogType_Warning, 2},
        {0x4400, LogType_Log, 3},    {0x20104, LogType_Exception, 3},
    };
    SetScriptLogCallback(&RecordingScriptCallback, false);
    for (const Case& c : cases)
    {
        gConsole.clear();
        gScriptCalls.clear();
        LogMessage("m", 0, "", 0, c.mode, 0, 0);
        ASSERT_EQ(gScriptCalls.size(), 1u) << std::hex << c.mode;
        EXPECT_EQ(gScriptCalls[0].type, c.type) << std::hex << c.mode;
        ASSERT_EQ(gConsole.size(), 1u);
        EXPECT_EQ(gConsole[0].level, c.level) << std::hex << c.mode;
    }
}

namespace
{
void ReentrantScriptCallback(const std::string& message, const std::string& stripped, int type)
{
    RecordingScriptCallback(message, stripped, type);
    LogMessage("from inside the callback", 0, "", 0, LogModeError, 0, 0);
}

int ReentrantHook(int level, const char* format, va_list arguments)
{
    LogMessage("from inside the hook", 0, "", 0, LogModeError, 0, 0);
    return RecordingHook(level, format, arguments);
}
} // namespace

TEST_F(LogTest, MessagesLoggedFromInsideTheLogAreDropped)
{
    SetScriptLogCallback(&ReentrantScriptCallback, false);
    SetLogOutputHook(&ReentrantHook);
    LogMessage("outer", 0, "", 0, LogModeError, 0, 0);
    ASSERT_EQ(gScriptCalls.size(), 1u);
    EXPECT_EQ(gScriptCalls[0].message, "outer");
    ASSERT_EQ(gConsole.size(), 1u);
    EXPECT_EQ(gConsole[0].text.rfind("outer", 0), 0u);
}

TEST_F(LogTest, ScriptCallbackRunsOffTheMainThreadOnlyWhenAllowed)
{
    SetScriptLogCallback(&RecordingScriptCallback, false);
    std::thread([] { LogMessage("worker", 0, "", 0, LogModeError, 0, 0); }).join();
    EXPECT_EQ(gScriptCalls.size(), 0u);
    EXPECT_EQ(gConsole.size(), 1u);

    SetScriptLogCallback(&RecordingScriptCallback, true);
    std::thread([] { LogMessage("worker", 0, "", 0, LogModeError, 0, 0); }).join();
    EXPECT_EQ(gScriptCalls.size(), 1u);
}

TEST_F(LogTest, HookAnsweringZeroForLevelFiveSuppressesOnlyPrintConsole)
{
    gSuppressLevel = kPrintConsoleLevel;
    SetLogOutputHook(&SuppressOneLevelHook);
    PrintConsole("plain %d\n", 1);
    LogMessage("err", 0, "", 0, LogModeError, 0, 0);
    LogMessage("warn", 0, "", 0, LogModeWarning, 0, 0);
    LogMessage("log", 0, "", 0, LogModeLog, 0, 0);
    ASSERT_EQ(gConsole.size(), 3u);
    EXPECT_EQ(gConsole[0].level, 0);
    EXPECT_EQ(gConsole[1].level, 2);
    EXPECT_EQ(gConsole[2].level, 3);
}

TEST_F(LogTest, PrintConsoleLinesSkipsBlankLinesAndCutsLongOnes)
{
    PrintConsoleLines("\n\nfirst\r\n\r\nsecond", -1);
    ASSERT_EQ(gConsole.size(), 2u);
    EXPECT_EQ(gConsole[0].text, "first\n");
    EXPECT_EQ(gConsole[1].text, "second\n");
    EXPECT_EQ(gConsole[0].level, kPrintConsoleLevel);

    gConsole.clear();
    const std::string longLine(2500, 'x');
    PrintConsoleLines(longLine.c_str(), -1);
    ASSERT_EQ(gConsole.size(), 3u);
    EXPECT_EQ(gConsole[0].text.size(), 1024u); // 1023 characters and the line feed
    EXPECT_EQ(gConsole[1].text.size(), 1024u);
    EXPECT_EQ(gConsole[2].text.size(), 455u);

    gConsole.clear();
    PrintConsoleLines("\r\n\n", -1);
    EXPECT_TRUE(gConsole.empty());
}

// A login reply's text logged as it came stopped at a NUL inside a nickname: the rest of the
// payload never reached the log.
TEST_F(LogTest, ATextWithNulBytesIsLoggedWhole)
{
    LogCapture capture;
    using namespace std::string_literals;
    LogString("str==NUL\0after\0\0end"s);
    WarningString(std::string("plain"));
    ASSERT_EQ(capture.Count(), 2u);
    const auto entries = capture.Entries();
    EXPECT_EQ(entries[0].mode, LogModeLog);
    EXPECT_EQ(entries[0].text, "str==NUL\\x00after\\x00\\x00end\n");
    EXPECT_EQ(entries[1].text, "plain\n");
}

TEST_F(LogTest, CaptureRecordsModeTextAndLevelAndKeepsTheConsoleQuiet)
{
    LogCapture capture;
    ErrorString("expected failure");
    WarningString(std::string("a warning"));
    ASSERT_EQ(capture.Count(), 2u);
    const auto entries = capture.Entries();
    EXPECT_EQ(entries[0].mode, LogModeError);
    EXPECT_EQ(entries[0].text, "expected failure\n");
    EXPECT_EQ(entries[0].level, 0);
    EXPECT_TRUE(capture.Contains(LogModeWarning, "a warning"));
    EXPECT_FALSE(capture.Contains(LogModeError, "a warning"));
    EXPECT_TRUE(gConsole.empty());
}
