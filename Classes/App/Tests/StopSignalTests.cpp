// The player stops when asked: SIGINT, SIGTERM and SIGHUP sent to the `player` executable on the game's
// data, against the fake servers, at start-up, in a scene load and mid-run, headless and in a
// window, end it through its quit path within a second: the status a shell gives a process the
// signal ended, its console written out to the last line, no sanitizer report.

#include "Classes/App/Tests/XDisplayTesting.h"
#include "testing/ShellWord.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{
constexpr auto kWait = 120s;

struct SignalCase
{
    const char* name;
    int signal;
    // The console line after which the signal goes: the player is at that moment (a line of
    // the servers' console with `servers`).
    const char* moment;
    bool window = false;
    bool servers = false;
    // Its web service answers the first call this late (ms; 0 at once).
    int webDelay = 0;
    // The longest the player may take from the signal to taking it (its "stopping" line) and to
    // its end. It takes 0.2 to 0.5 s to its end on a quiet machine (1 s is its goal); the bounds
    // leave room for a sanitized player on two cores shared with the other tests, and still fail
    // a player that waits out its frames or a web call (whose time-out here is 30 s).
    std::chrono::milliseconds reaction = 2000ms;
    std::chrono::milliseconds bound = 15000ms;
};

class StopSignalTest : public ::testing::TestWithParam<SignalCase>
{
protected:
    static void SetUpTestSuite()
    {
        Folder() =
            (std::filesystem::temp_directory_path() / ("zemra-signals-" + std::to_string(getpid()))).string();
        std::filesystem::remove_all(Folder());
        std::filesystem::create_directories(Folder());
        const std::string write = ShellWord(ZEMRA_DEMO_DATA_EXECUTABLE) + " " +
                                  ShellWord(Folder() + "/Data") + " --game > /dev/null 2>&1";
        Written() = std::system(write.c_str()) == 0;
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(Folder()); }
    static std::string& Folder()
    {
        static std::string folder;
        return folder;
    }
    static bool& Written()
    {
        static bool written = false;
        return written;
    }

    // The login flow's scenario, its first web call answered `delay` ms late.
    static std::string Scenario(int delay)
    {
        if (delay == 0)
            return ZEMRA_LOGIN_SCENARIO;
        std::ifstream in(ZEMRA_LOGIN_SCENARIO);
        const std::string path = Folder() + "/late.scenario";
        std::ofstream out(path);
        std::string line;
        while (std::getline(in, line))
        {
            if (line.rfind("web GetData ", 0) == 0)
                line = "web GetData delay=" + std::to_string(delay) +
                       line.substr(std::string("web GetData").size());
            out << line << "\n";
        }
        return path;
    }
};

TEST_P(StopSignalTest, EndsThePlayerThroughItsQuitPath)
{
    const SignalCase& c = GetParam();
    ASSERT_TRUE(Written()) << "the game's data could not be written";
    XTesting::ConsoleWatch servers(
        XTesting::StartChild({ZEMRA_FAKE_GAME_SERVER_EXECUTABLE, Scenario(c.webDelay)}, {}));
    const std::string web = servers.WaitForLine("web service on 127.0.0.1:", kWait);
    ASSERT_FALSE(web.empty()) << servers.Text();
    const std::string port = web.substr(web.rfind(':') + 1);
    XTesting::XServer x;
    std::vector<std::string> environment = {
        "ZEMRA_PREFS_FILE=" + Folder() + "/PlayerPrefs", "ZEMRA_WEB_CANDIDATES_TAVO11=127.0.0.1",
        "ZEMRA_WEB_CANDIDATE_PORT_TAVO11=" + port, "ZEMRA_WEB_ADDRESS=127.0.0.1:" + port,
        "ZEMRA_WEB_TIMEOUT_MS=30000"};
    std::vector<std::string> arguments = {ZEMRA_PLAYER_EXECUTABLE, "--data", Folder() + "/Data"};
    if (c.window)
    {
        std::string problem;
        ASSERT_TRUE(x.Start(640, 480, problem)) << problem;
        environment.push_back("DISPLAY=" + x.Display());
        // The leak check is left to the headless runs (see WindowOnXTests).
        environment.push_back("LSAN_OPTIONS=detect_leaks=0");
        arguments.push_back("--window");
    }
    else
        arguments.push_back("--headless");
    XTesting::ConsoleWatch player(XTesting::StartChild(arguments, environment));
    ASSERT_FALSE((c.servers ? servers : player).WaitForLine(c.moment, kWait).empty()) << player.Text();
    const std::string stopping = std::string("player: ") +
                                 (c.signal == SIGINT   ? "SIGINT"
                                  : c.signal == SIGHUP ? "SIGHUP"
                                                       : "SIGTERM") +
                                 " received, stopping";
    const size_t before = player.Size();
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(player.Pid(), c.signal), 0);
    const bool taken = !player.WaitForLine(stopping, kWait, before).empty();
    const auto reacted =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
    const int status = player.Wait();
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
    // Everything the console got: no line holds the fragment, so the wait ends with the output.
    player.WaitForLine("\x01", kWait);
    const std::string console = player.Text();

    EXPECT_EQ(status, 128 + c.signal) << console.substr(console.size() > 3000 ? console.size() - 3000 : 0);
    EXPECT_TRUE(taken) << console.substr(console.size() > 3000 ? console.size() - 3000 : 0);
    EXPECT_LE(reacted.count(), c.reaction.count()) << "ms from the signal to its stopping line";
    EXPECT_LE(took.count(), c.bound.count()) << "ms from the signal to the end";
    EXPECT_EQ(console.find("ERROR: AddressSanitizer"), std::string::npos) << console;
    EXPECT_EQ(console.find("ERROR: LeakSanitizer"), std::string::npos) << console;
    EXPECT_EQ(console.find("runtime error:"), std::string::npos) << console;
}

// The moments: the graphics device starting (the console's first line), the login scene loading
// once the configuration came (91), the login scene running, and one with the start-up's web
// call unanswered.
INSTANTIATE_TEST_SUITE_P(Moments, StopSignalTest,
                         ::testing::Values(SignalCase{"InterruptAtStartUp", SIGINT, "Renderer: "},
                                           SignalCase{"TerminateAtStartUp", SIGTERM, "Renderer: "},
                                           SignalCase{"InterruptInASceneLoad", SIGINT, "Login___MainID==91"},
                                           SignalCase{"TerminateInASceneLoad", SIGTERM, "Login___MainID==91"},
                                           SignalCase{"InterruptMidRun", SIGINT, "UnloadTime: "},
                                           SignalCase{"TerminateMidRunInAWindow", SIGTERM,
                                                      "UnloadTime: ", true},
                                           // The terminal it was started from went away.
                                           SignalCase{"HangUpMidRun", SIGHUP, "UnloadTime: "},
                                           // A web call still waiting is cancelled as the game's network
                                           // stops: the stop does not wait out the call's time-out.
                                           SignalCase{"TerminateWithAWebCallUnanswered", SIGTERM,
                                                      "web GetData ", false, true, 60000}),
                         [](const ::testing::TestParamInfo<SignalCase>& info)
                         { return std::string(info.param.name); });
} // namespace
