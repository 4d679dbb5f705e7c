#include "base/Utilities/Settings.h"

#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/SettingOverrides.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zemra-settings-XXXXXX";
        const int fd = mkstemp(pattern);
        ASSERT_GE(fd, 0);
        close(fd);
        m_Path = pattern;
        setenv("ZEMRA_SETTINGS_FILE", m_Path.c_str(), 1);
        Settings::Reload();
    }
    void TearDown() override
    {
        unsetenv("ZEMRA_SETTINGS_FILE");
        unsetenv("ZEMRA_NET_PORT");
        SettingsTesting::Clear();
        Settings::Reload();
        std::remove(m_Path.c_str());
    }
    void Write(const char* text)
    {
        FILE* file = std::fopen(m_Path.c_str(), "w");
        std::fputs(text, file);
        std::fclose(file);
        Settings::Reload();
    }
    std::string m_Path;
};
} // namespace

TEST_F(SettingsTest, FileEnvironmentAndOverridesInTheirOrder)
{
    Write("# comment\n net.host = 127.0.0.1 \nnet.port=9000\nflag = Yes\nbad = 12x\n");
    EXPECT_EQ(Settings::GetString("net.host", "example"), "127.0.0.1");
    EXPECT_EQ(Settings::GetInt("net.port", 1), 9000);
    EXPECT_TRUE(Settings::GetBool("flag", false));
    LogCapture refused;
    EXPECT_EQ(Settings::GetInt("bad", 5), 5);
    EXPECT_TRUE(refused.Contains(LogModeError,
                                 "Setting 'bad' is not a whole decimal integer; its default 5 is used"));
    EXPECT_EQ(Settings::GetString("missing", "dflt"), "dflt");
    EXPECT_FALSE(Settings::Has("missing"));

    setenv("ZEMRA_NET_PORT", "9100", 1);
    EXPECT_EQ(Settings::GetInt("net.port", 1), 9100);
    SettingsTesting::Set("net.port", "9200");
    EXPECT_EQ(Settings::GetInt("net.port", 1), 9200);
    EXPECT_EQ(Settings::EnvironmentNameForKey("net.payload-key"), "ZEMRA_NET_PAYLOAD_KEY");
}

TEST_F(SettingsTest, MalformedLineIsReportedWithoutItsContent)
{
    Write("secret-without-equals-sign\nk = v\n");
    LogCapture log;
    EXPECT_EQ(Settings::GetString("k", ""), "v");
    EXPECT_TRUE(log.Contains(LogModeError, "line 1: expected 'key = value'"));
    EXPECT_FALSE(log.ContainsText("secret-without"));
}

// A line longer than any read buffer stays one line: its value whole, no error for a second half.
TEST_F(SettingsTest, LongValueIsReadWhole)
{
    const std::string value(10000, 'k');
    Write(("web.sign_key = " + value + "\nnext = 1\n").c_str());
    LogCapture log;
    EXPECT_EQ(Settings::GetString("web.sign_key", ""), value);
    EXPECT_EQ(Settings::GetInt("next", 0), 1);
    EXPECT_EQ(log.Count(), 0u);
}

// A port or count that is not a whole number is said (naming the key, never the value) once, and
// its default is used; an empty value is the same as none.
TEST_F(SettingsTest, AValueThatIsNotAWholeIntegerIsSaidOnceAndGivesTheDefault)
{
    struct Case
    {
        const char* value;
        bool refused;
    };
    const Case cases[] = {
        {"abc", true}, {"8089x", true},  {"80 89", true}, {"99999999999999999999", true},
        {"-1", false}, {"70000", false}, {"", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        Write((std::string("web.candidate_port.tavo11 = ") + c.value + "\n").c_str());
        LogCapture log;
        const int64_t port = Settings::GetInt("web.candidate_port.tavo11", 8089);
        EXPECT_EQ(Settings::GetInt("web.candidate_port.tavo11", 8089), port);
        if (c.refused)
        {
            EXPECT_EQ(port, 8089);
            EXPECT_EQ(log.Count(), 1u);
            EXPECT_TRUE(log.Contains(LogModeError,
                                     "Setting 'web.candidate_port.tavo11' is not a whole decimal integer"));
            if (c.value[0] != '\0')
                EXPECT_FALSE(log.ContainsText(std::string("'") + c.value));
        }
        else
        {
            EXPECT_EQ(port, c.value[0] == '\0' ? 8089 : std::atoll(c.value));
            EXPECT_EQ(log.Count(), 0u);
        }
    }
}

// A switch that is none of the words a switch takes is said the same way; an empty one is none.
TEST_F(SettingsTest, ASwitchThatIsNoneOfItsWordsIsSaidOnceAndGivesTheDefault)
{
    Write("shell.social_login_app = maybe\nempty =\nupper = YES\n");
    LogCapture log;
    EXPECT_FALSE(Settings::GetBool("shell.social_login_app", false));
    EXPECT_TRUE(Settings::GetBool("shell.social_login_app", true));
    EXPECT_TRUE(Settings::GetBool("empty", true));
    EXPECT_TRUE(Settings::GetBool("upper", false));
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(LogModeError, "Setting 'shell.social_login_app' is not a switch"));
    EXPECT_FALSE(log.ContainsText("maybe"));
}

// A settings file that names a folder opens but reads nothing: that is said.
TEST_F(SettingsTest, ASettingsFileThatIsAFolderIsSaid)
{
    setenv("ZEMRA_SETTINGS_FILE", "/tmp", 1);
    Settings::Reload();
    LogCapture log;
    EXPECT_EQ(Settings::GetString("net.host", "example"), "example");
    EXPECT_TRUE(log.Contains(LogModeError, "Settings file '/tmp' could not be read"));
}

// A whole number outside its reader's range is said once, with the key, the number and the
// default used; in range it is taken, and a missing or empty one is the default without a word.
TEST_F(SettingsTest, AWholeNumberOutsideItsRangeIsSaidOnceAndGivesTheDefault)
{
    struct Case
    {
        const char* value;
        int64_t answer;
        const char* said; // null: nothing logged
    };
    const Case cases[] = {
        {"1", 1, nullptr},
        {"2147483647", 2147483647, nullptr},
        {"5000", 5000, nullptr},
        {"", 5000, nullptr},
        {"0", 5000,
         "Setting 'net.connect_timeout_ms' is 0, not from 1 to 2147483647; its default 5000 is used"},
        {"-250", 5000,
         "Setting 'net.connect_timeout_ms' is -250, not from 1 to 2147483647; its default 5000 is used"},
        {"4294967297", 5000,
         "Setting 'net.connect_timeout_ms' is 4294967297, not from 1 to 2147483647; its default 5000 is "
         "used"},
        {"2.5", 5000,
         "Setting 'net.connect_timeout_ms' is not a whole decimal integer; its default 5000 is used"},
        {"soon", 5000,
         "Setting 'net.connect_timeout_ms' is not a whole decimal integer; its default 5000 is used"},
        {"99999999999999999999", 5000,
         "Setting 'net.connect_timeout_ms' is not a whole decimal integer within 64 bits; its default 5000 "
         "is used"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        Write((std::string("net.connect_timeout_ms = ") + c.value + "\n").c_str());
        LogCapture log;
        EXPECT_EQ(Settings::GetIntInRange("net.connect_timeout_ms", 5000, 1, INT32_MAX), c.answer);
        EXPECT_EQ(Settings::GetIntInRange("net.connect_timeout_ms", 5000, 1, INT32_MAX), c.answer);
        if (c.said != nullptr)
        {
            EXPECT_EQ(log.Count(), 1u);
            EXPECT_TRUE(log.Contains(LogModeError, c.said));
        }
        else
            EXPECT_EQ(log.Count(), 0u);
    }
    // A default outside the range stands for "not set" (the reader then works it out itself).
    LogCapture quiet;
    EXPECT_EQ(Settings::GetIntInRange("device.physical_memory_mb", -1, 1, INT32_MAX), -1);
    EXPECT_EQ(quiet.Count(), 0u);
}

// A key the file gives twice takes the later line, and both lines are named (never the values).
TEST_F(SettingsTest, AKeyGivenTwiceInTheFileTakesTheLaterLineAndSaysSo)
{
    Write("web.timeout_ms = 15000\nother = 1\nweb.timeout_ms = 900\n");
    LogCapture log;
    EXPECT_EQ(Settings::GetInt("web.timeout_ms", 1), 900);
    EXPECT_EQ(Settings::GetInt("other", 0), 1);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(LogModeError,
                             "line 3: 'web.timeout_ms' was set already on line 1; line 3's value is used"));
    EXPECT_FALSE(log.ContainsText("15000"));
}

// An address setting is a host with or without a port, what goes between "http://" and a path:
// anything more is said (the key, never the value) and gives the default.
TEST_F(SettingsTest, AnAddressWithMoreThanAHostAndPortIsSaidAndGivesTheDefault)
{
    struct Case
    {
        const char* value;
        bool taken;
    };
    const Case cases[] = {
        {"127.0.0.1:8017", true},
        {"web.example.cn", true},
        {"[::1]:8017", true},
        {"[fe80::1]", true},
        {"http://127.0.0.1:8017", false},
        {"127.0.0.1:8017/ServiceTV.asmx", false},
        {"ops@127.0.0.1:8017", false},
        {"127.0.0.1:0", false},
        {"127.0.0.1:70000", false},
        {"127.0.0.1:", false},
        {"127.0.0.1:80x", false},
        {"[::1", false},
        {"[]:80", false},
        {"web example", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        Write((std::string("web.address = ") + c.value + "\n").c_str());
        LogCapture log;
        EXPECT_EQ(Settings::GetHostAndPort("web.address", "127.0.0.1:8017"),
                  c.taken ? c.value : "127.0.0.1:8017");
        if (c.taken)
            EXPECT_EQ(log.Count(), 0u);
        else
        {
            EXPECT_TRUE(
                log.Contains(LogModeError, "Setting 'web.address' is not a host with or without a port"));
            EXPECT_TRUE(log.ContainsText("its default 127.0.0.1:8017 is used"));
            EXPECT_FALSE(log.ContainsText(std::string("'") + c.value));
        }
    }
    Write("web.address =\n");
    EXPECT_EQ(Settings::GetHostAndPort("web.address", "127.0.0.1:8017"), "127.0.0.1:8017");
}

TEST_F(SettingsTest, ACommaListGivesTrimmedItemsWithoutEmptyOnes)
{
    const struct
    {
        const char* text;
        std::vector<std::string> items;
    } cases[] = {
        {"", {}},
        {" , ,\t,", {}},
        {"one", {"one"}},
        {"a@x.cn ,b", {"a@x.cn", "b"}},
        {" first.invalid, 10.1.2.3 ,\t10.9.9.9\t", {"first.invalid", "10.1.2.3", "10.9.9.9"}},
        {"a,,b,", {"a", "b"}},
        {"Test Pattern, Back Camera ", {"Test Pattern", "Back Camera"}},
        {"same,same", {"same", "same"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Settings::SplitList(c.text), c.items) << '"' << c.text << '"';

    Write("hosts = a.example , b.example\n");
    EXPECT_EQ(Settings::GetList("hosts", "z"), (std::vector<std::string>{"a.example", "b.example"}));
    EXPECT_EQ(Settings::GetList("missing", "x, y"), (std::vector<std::string>{"x", "y"}));
}

TEST_F(SettingsTest, ARefusalIsSaidOnceNamingTheKey)
{
    LogCapture log;
    Settings::SayRefused("some.key", "is too short");
    Settings::SayRefused("some.key", "is too short");
    EXPECT_TRUE(log.Contains(LogModeError, "Setting 'some.key' is too short"));
    EXPECT_EQ(log.Count(), 1u);
}

// A key of the file that nothing asks for (misspelt, or in another letter case than the one read)
// is otherwise ignored without a word: the key read in another case is named when it is first
// asked for, with the file's line, and at the end each key nothing asked for is named once, with
// its line (the later one of a key given twice), never its value. A key whose value came from the
// environment was asked for all the same.
TEST_F(SettingsTest, AFileKeyThatNothingAskedForIsNamedWithItsLine)
{
    Write("net.host = 127.0.0.1\nNet.Port = 9000\nnet.prot = 9001\n# net.old = 1\nweb.timeout_ms = 5\n"
          "net.prot = 9002\nflag = on\n");
    setenv("ZEMRA_FLAG", "off", 1);
    LogCapture log;
    EXPECT_EQ(Settings::GetString("net.host", ""), "127.0.0.1");
    EXPECT_EQ(Settings::GetInt("net.port", 1), 1);
    EXPECT_EQ(Settings::GetInt("net.port", 1), 1);
    EXPECT_FALSE(Settings::GetBool("flag", true));
    unsetenv("ZEMRA_FLAG");
    EXPECT_EQ(log.CountText("Setting 'net.port' is not in the settings file '" + m_Path +
                            "', whose line 2 sets 'Net.Port': keys are read in their own letter case"),
              1u);
    EXPECT_EQ(log.Count(), 2u) << "the case notice and the key given twice";

    Settings::SayFileKeysNotRead();
    Settings::SayFileKeysNotRead();
    const std::string tail = "was read by nothing in this run: a key the player does not read, or one of a "
                             "part of it not used";
    EXPECT_EQ(log.CountText("Setting 'Net.Port' in '" + m_Path + "' line 2 " + tail), 1u);
    EXPECT_EQ(log.CountText("Setting 'net.prot' in '" + m_Path + "' line 6 " + tail), 1u);
    EXPECT_EQ(log.CountText("Setting 'web.timeout_ms' in '" + m_Path + "' line 5 " + tail), 1u);
    EXPECT_TRUE(log.Contains(LogModeWarning, "Setting 'web.timeout_ms' in '" + m_Path + "' line 5 " + tail))
        << "a key of a part the run did not use is no error";
    EXPECT_EQ(log.Count(), 5u) << "each key named once, the one given twice too";
    EXPECT_FALSE(log.ContainsText("net.host' in"));
    EXPECT_FALSE(log.ContainsText("'flag' in"));
    EXPECT_FALSE(log.ContainsText("net.old"));
    EXPECT_FALSE(log.ContainsText("9000"));
}
