// The login screen as the player draws it from the game's data: the start scene reaches the
// fake servers of the login flow, which lead it on to the login scene; the scenario's "login"
// mark saves its screenshot, compared with the stored reference.
// ZEMRA_WRITE_LOGIN_REFERENCE=1 stores the screenshot as the new reference.

#include "tools/demo-data/Tests/Screenshots.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{
using namespace DemoShots;

std::string ReadLoginText(const std::string& path)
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
        const std::string command = "echo $$; exec " + std::string(ZEMRA_FAKE_GAME_SERVER_EXECUTABLE) + " " +
                                    scenario + " --marks " + marks + " 2>&1";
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

TEST(LoginScreenTest, TheLoginScreenLooksAsTheStoredReference)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zemra-login-screen-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "shots");
    const std::string data = (folder / "Data").string();
    ASSERT_EQ(
        std::system((std::string(ZEMRA_DEMO_DATA_EXECUTABLE) + " " + data + " --game > /dev/null").c_str()),
        0);

    const std::string marks = (folder / "marks").string();
    std::ofstream(marks).close();
    FakeServersProcess servers(ZEMRA_LOGIN_SCENARIO, marks);
    ASSERT_FALSE(servers.WebPort().empty());

    // The start scene finds the web service through its server name's candidate addresses.
    // The manual clock makes the frames as fast as the machine draws them; the login scene
    // is there within a few dozen frames of the servers' answers.
    const std::string console = (folder / "console.txt").string();
    const std::string run =
        "env ZEMRA_WEB_CANDIDATES_TAVO11=127.0.0.1 ZEMRA_WEB_CANDIDATE_PORT_TAVO11=" + servers.WebPort() +
        " ZEMRA_WEB_ADDRESS=127.0.0.1:" + servers.WebPort() + " " + ZEMRA_PLAYER_EXECUTABLE + " --data " +
        data + " --headless --manual-clock --frames 600 --builtin-resources " + ZEMRA_BUILTIN_RESOURCES_DIR +
        " --screenshot-marks " + marks + " --screenshot-dir " + (folder / "shots").string() + " > " +
        console + " 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0) << ReadLoginText(console);

    const std::string shot = (folder / "shots" / "login.png").string();
    Picture got, want;
    ASSERT_TRUE(ReadPng(shot, got)) << ReadLoginText(console);
    if (std::getenv("ZEMRA_WRITE_LOGIN_REFERENCE") != nullptr)
        std::filesystem::copy_file(shot, ZEMRA_LOGIN_REFERENCE,
                                   std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(ReadPng(ZEMRA_LOGIN_REFERENCE, want));
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);

    // Text edges may differ by a font rasterizer's rounding; the shapes, colours and places may
    // not: at most one pixel in a hundred off by more than 24 in a channel.
    int off = 0;
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x)
        {
            const Rgb a = got.At(x, y), b = want.At(x, y);
            if (std::abs(a.r - b.r) > 24 || std::abs(a.g - b.g) > 24 || std::abs(a.b - b.b) > 24)
                ++off;
        }
    EXPECT_LE(off, got.width * got.height / 100) << "pixels off: " << off << ", screenshot " << shot;
    if (!HasFailure())
        std::filesystem::remove_all(folder);
}
} // namespace
