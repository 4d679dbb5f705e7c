#pragma once
// A run of the game's data against the fake servers of a scenario, for the tests that play the
// game's screens: the servers as a child process, the run's folder, its data and marks file.

#include "Classes/App/AppController.h"
#include "testing/GameDiagnostics.h"
#include "testing/LogCapture.h"
#include "testing/ShellWord.h"
#include "testing/player/PreferenceFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

namespace GameRuns
{
inline std::string ReadLoginText(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fake servers of a scenario as a child process: its process ID and the web service's port
// are its first lines.
class FakeServersProcess
{
public:
    FakeServersProcess(const std::string& scenario, const std::string& marks)
    {
        const std::string command = "echo $$; exec " + ShellWord(ZEMRA_FAKE_GAME_SERVER_EXECUTABLE) + " " +
                                    ShellWord(scenario) + " --marks " + ShellWord(marks) + " 2>&1";
        m_Output = popen(command.c_str(), "r");
        if (m_Output == nullptr)
            return;
        char line[512];
        if (std::fgets(line, sizeof line, m_Output) != nullptr)
            m_Pid = std::atoi(line);
        const std::string prefix = "web service on 127.0.0.1:";
        while (m_WebPort.empty() && std::fgets(line, sizeof line, m_Output) != nullptr)
        {
            const std::string text(line);
            if (text.rfind(prefix, 0) == 0)
                m_WebPort = text.substr(prefix.size(), text.find_first_of("\r\n") - prefix.size());
        }
    }
    ~FakeServersProcess()
    {
        if (m_Pid > 0)
            kill(m_Pid, SIGTERM);
        if (m_Output != nullptr)
            pclose(m_Output);
    }
    FakeServersProcess(const FakeServersProcess&) = delete;
    FakeServersProcess& operator=(const FakeServersProcess&) = delete;
    const std::string& WebPort() const { return m_WebPort; }

private:
    FILE* m_Output = nullptr;
    pid_t m_Pid = 0;
    std::string m_WebPort;
};

// A run of the game's data against the fake servers of a scenario: the folder
// "zemra-NAME-PID" in the temporary folder with its "shots" folder, the data written into "Data",
// the empty marks file the servers append to, and the servers started.
// The game's log is captured from the start to the end of the run: the lines the game itself logs
// at error level and `expectedErrors` are expected, every other error fails the test.
struct GameRun
{
    GameRun() = default;
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;
    ~GameRun()
    {
        std::vector<std::string> expected = GameDiagnosticErrors();
        expected.insert(expected.end(), expectedErrors.begin(), expectedErrors.end());
        for (const std::string& error : log.ErrorsOtherThan(expected))
            ADD_FAILURE() << "The game logged an error: " << error;
    }

    LogCapture log{true};
    std::vector<std::string> expectedErrors;
    std::filesystem::path folder;
    std::string data;
    std::string marks;
    std::unique_ptr<FakeServersProcess> servers;
};

// False when the data could not be written or the servers did not start.
inline bool StartGameRun(const std::string& name, const std::string& scenario, GameRun& run)
{
    run.folder = std::filesystem::temp_directory_path() / ("zemra-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(run.folder);
    std::filesystem::create_directories(run.folder / "shots");
    run.data = (run.folder / "Data").string();
    // A fresh preference file: no account remembered from an earlier run.
    PlayerTesting::UsePreferenceFile((run.folder / "PlayerPrefs").string());
    if (std::system(
            (ShellWord(ZEMRA_DEMO_DATA_EXECUTABLE) + " " + ShellWord(run.data) + " --game > /dev/null")
                .c_str()) != 0)
        return false;
    run.marks = (run.folder / "marks").string();
    std::ofstream(run.marks).close();
    run.servers = std::make_unique<FakeServersProcess>(scenario, run.marks);
    return !run.servers->WebPort().empty();
}

// Leads the start scene of a player in this process to the run's web service (through its
// server name's candidate addresses).
inline void PointAtTheRunsWebService(const GameRun& run)
{
    setenv("ZEMRA_WEB_CANDIDATES_TAVO11", "127.0.0.1", 1);
    setenv("ZEMRA_WEB_CANDIDATE_PORT_TAVO11", run.servers->WebPort().c_str(), 1);
    setenv("ZEMRA_WEB_ADDRESS", ("127.0.0.1:" + run.servers->WebPort()).c_str(), 1);
}

// The options of a player in this process on the run's data: `frames` frames on the null device
// (the sound and the game's state need no pictures), the scenario's marks (its click lines and
// screenshots) read from the run's marks file.
inline AppOptions InProcessOptions(const GameRun& run, int frames)
{
    AppOptions options;
    options.dataFolder = run.data;
    options.frames = frames;
    options.graphics.device = PlayerDevice::Null;
    options.graphics.builtinResources = ZEMRA_BUILTIN_RESOURCES_DIR;
    options.graphics.screenshotMarks = run.marks;
    options.graphics.screenshotDir = (run.folder / "shots").string();
    return options;
}
// A scenario that leads the player straight to the hall: the configuration, the login accepted
// `loginDelayMs` milliseconds after it, the hall's points, level and configuration.
inline std::string ToTheHallScenario(int loginDelayMs)
{
    return R"(web GetData list {game}
encrypt on
on connect
    send 10009 10009%serial%
expect 91 UniqueSerial
    send 91 {"IsRelease":"False","UpdateType":1,"UpdateContent":"","UpdateURL":"","ServiceQQ":"10000","IsDebug":"False","LoginWay":0,"ButtonType":131328,"PayWay":65537,"QuitGameType":0,"SDKType":0}
    push )" +
           std::to_string(loginDelayMs) +
           R"( 90 90%login%0%1001%Player%0%1%1%0%0
expect 113
    send 113 113%score%123456
expect 128
    send 128 128%level%7%150%100%200
expect 174
    send 174 174%config%10,0,0,2000,3,1,0,0,13800000001,30,20,tip,500,10#50#100
)";
}
} // namespace GameRuns
