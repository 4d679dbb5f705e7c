#include "Runtime/Misc/CommandLine.h"
#include "Runtime/Misc/SystemInfo.h"
#include "platform/shell/ShellState.h"
#include "testing/StateStepRun.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class CommandLineTest : public ::testing::Test
{
protected:
    void TearDown() override { ParseCommandLine(0, nullptr); }

    // The stored vector is not copied, so the test keeps it alive.
    void Parse(std::vector<const char*> arguments)
    {
        m_Arguments = std::move(arguments);
        ParseCommandLine(static_cast<int32_t>(m_Arguments.size()), m_Arguments.data());
    }

    std::vector<const char*> m_Arguments;
};
} // namespace

TEST_F(CommandLineTest, InteractiveUnlessBatchModeOrAutomatedInAnyCase)
{
    struct Case
    {
        std::vector<const char*> arguments;
        bool interactive;
    };
    const Case cases[] = {
        {{"player"}, true},
        {{"player", "-BatchMode"}, false},
        {{"player", "-automated"}, false},
        {{"player", "batchmode"}, true},   // not an option without '-'
        {{"player", "--batchmode"}, true}, // "-batchmode" with a second dash is another name
        {{"player", "-fmodprofiler", "-AUTOMATED"}, false},
    };
    for (const Case& c : cases)
    {
        Parse(c.arguments);
        EXPECT_EQ(IsInteractiveSession(), c.interactive) << c.arguments.back();
    }
    ParseCommandLine(0, nullptr);
    EXPECT_TRUE(IsInteractiveSession());
    EXPECT_EQ(GetArgc(), 0);
}

TEST_F(CommandLineTest, StoresTheVectorAndFindsOptionsIncludingTheProgramPath)
{
    Parse({"-fmodprofiler", "-x"});
    EXPECT_EQ(GetArgc(), 2);
    EXPECT_EQ(GetArgv(), m_Arguments.data());
    EXPECT_TRUE(HasCommandLineArgument("fmodprofiler")); // the first argument counts too
    EXPECT_TRUE(HasCommandLineArgument("FmodProfiler"));
    EXPECT_TRUE(HasCommandLineArgument("x"));
    EXPECT_FALSE(HasCommandLineArgument("fmod"));
    EXPECT_FALSE(HasCommandLineArgument("batchmode"));
}

TEST_F(CommandLineTest, ValuesFollowTheFirstOccurrenceUpToTheNextOption)
{
    Parse({"player", "-fmoddebuglevel", "3", "4", "-x", "5", "-fmoddebuglevel", "9"});
    EXPECT_EQ(GetValuesForArgument("fmoddebuglevel"), (std::vector<std::string>{"3", "4"}));
    EXPECT_EQ(GetFirstValueForArgument("FMODDEBUGLEVEL"), "3");
    EXPECT_EQ(GetValuesForArgument("x"), (std::vector<std::string>{"5"}));

    Parse({"player", "-level", "-5"});
    EXPECT_TRUE(GetValuesForArgument("level").empty());
    EXPECT_EQ(GetFirstValueForArgument("level"), "");

    Parse({"player", "-fmoddebuglevel"});
    EXPECT_TRUE(GetValuesForArgument("fmoddebuglevel").empty());
    EXPECT_TRUE(GetValuesForArgument("missing").empty());
}

TEST(SystemCopyBuffer, HoldsTheLastTextSet)
{
    // The shell's clipboard is its running state's.
    StateStepRun shell(&RegisterShellStartup);
    EXPECT_EQ(GetSystemCopyBuffer(), "");
    SetSystemCopyBuffer("room 42");
    EXPECT_EQ(GetSystemCopyBuffer(), "room 42");
    SetSystemCopyBuffer("");
    EXPECT_EQ(GetSystemCopyBuffer(), "");
}

TEST(SystemInfo, ProcessorCountIsPositive)
{
    EXPECT_GE(GetProcessorCount(), 1);
}
