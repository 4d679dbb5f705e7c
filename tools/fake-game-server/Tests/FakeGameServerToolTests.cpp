#include "game/Net/SocketCalculate.h"
#include "testing/ChildProcess.h"
#include "testing/WaitUntil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// The tool as a child process whose stdout and stderr go to one pipe.
class ToolProcess : public ChildProcess
{
public:
    explicit ToolProcess(std::vector<std::string> arguments)
        : ChildProcess(FAKE_GAME_SERVER_TOOL, std::move(arguments))
    {
    }
};

// The files a test writes for the tool, removed when the test's process ends.
std::vector<std::string>& WrittenFiles()
{
    static std::vector<std::string> s_Files;
    return s_Files;
}

void RemoveWrittenFiles()
{
    for (const std::string& path : WrittenFiles())
        std::remove(path.c_str());
}

std::string TempFile(const std::string& name)
{
    // The process's own names: two runs of these tests at once would share and remove each
    // other's scripts and marks.
    const std::string path = testing::TempDir() + std::to_string(getpid()) + "-" + name;
    if (WrittenFiles().empty())
        std::atexit(&RemoveWrittenFiles);
    WrittenFiles().push_back(path);
    return path;
}

std::string WriteScript(const std::string& name, const std::string& text)
{
    const std::string path = TempFile(name);
    std::ofstream(path) << text;
    return path;
}

TEST(FakeGameServerToolTest, ServesAScriptFileAndPrintsWhatItReceives)
{
    const std::string script = WriteScript(
        "tool-serve.script", "encrypt off\nexpect 182 Page=3\n    send 183 {\"Code\":\"200\"}\n"
                             "screenshot after_182 after 182 frames=5\nscreenshot never after 7\n");
    const std::string marks = TempFile("tool-serve.marks");
    std::filesystem::remove(marks);
    ToolProcess tool({script, "--marks", marks});
    ASSERT_TRUE(tool.Started());
    ASSERT_TRUE(tool.WaitForOutput("web service on 127.0.0.1:"));
    const size_t at = tool.Output().find("127.0.0.1:") + 10;
    const int port = std::atoi(tool.Output().c_str() + at);
    ASSERT_GT(port, 0);

    const int client = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    const std::string payload = "{\"Page\":\"3\"}";
    ByteArray frame = SocketClass::SocketCalculate::PackageMyMessage(
                          182, ByteArray(payload.begin(), payload.end()), false, "")
                          .Value();
    ASSERT_EQ(send(client, frame.data(), frame.size(), 0), ssize_t(frame.size()));
    uint8_t answer[64];
    pollfd waitFor{client, POLLIN, 0};
    ASSERT_EQ(poll(&waitFor, 1, 5000), 1);
    const ssize_t n = recv(client, answer, sizeof(answer), 0);
    ASSERT_EQ(n, 12 + 14);
    EXPECT_EQ(SocketClass::ReadInt32LE(answer + 4), 183);
    // A page the script has no rule for is received and reported as unanswered.
    const std::string other = "{\"Page\":\"4\"}";
    frame =
        SocketClass::SocketCalculate::PackageMyMessage(182, ByteArray(other.begin(), other.end()), false, "")
            .Value();
    ASSERT_EQ(send(client, frame.data(), frame.size(), 0), ssize_t(frame.size()));

    EXPECT_TRUE(
        tool.WaitForOutput("received client=1 MainID=182 AssistantID=25355 payload={\"Page\":\"3\"}"));
    ASSERT_TRUE(tool.WaitForOutput("payload={\"Page\":\"4\"}\nunanswered client=1 MainID=182\n"));
    close(client);
    // The answered page was not reported.
    EXPECT_EQ(tool.Output().find("unanswered"), tool.Output().rfind("unanswered"));
    // The mark of 182 falls due with it, once; the mark of 7 not at all.
    ASSERT_TRUE(tool.WaitForOutput("screenshot after_182 5"));
    EXPECT_EQ(tool.Signal(SIGTERM), 0);
    std::ifstream written(marks);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "after_182 5\n");
}

// A socket of this process connected to 127.0.0.1:port (-1 when it cannot connect).
int ConnectTo(int port)
{
    const int socketFd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        close(socketFd);
        return -1;
    }
    return socketFd;
}

// The port the tool printed after `prefix`.
int PrintedPort(const ToolProcess& tool, const std::string& prefix)
{
    const size_t at = tool.Output().find(prefix);
    return at == std::string::npos ? 0 : std::atoi(tool.Output().c_str() + at + prefix.size());
}

// What came in is printed in the order it came, the web service's calls among the game frames:
// a call answered before a frame was sent is printed before the frame, also when both arrive
// between two of the tool's looks.
TEST(FakeGameServerToolTest, WebCallsAndFramesArePrintedInTheOrderTheyCame)
{
    ToolProcess tool({WriteScript("tool-order.script", "encrypt off\nexpect 182\n    send 183\n")});
    ASSERT_TRUE(tool.Started());
    ASSERT_TRUE(tool.WaitForOutput("web service on 127.0.0.1:"));
    const int gamePort = PrintedPort(tool, "listening on 127.0.0.1:");
    const int webPort = PrintedPort(tool, "web service on 127.0.0.1:");
    ASSERT_GT(gamePort, 0);
    ASSERT_GT(webPort, 0);
    const int game = ConnectTo(gamePort);
    ASSERT_GE(game, 0);
    for (int round = 0; round < 5; ++round)
    {
        const int web = ConnectTo(webPort);
        ASSERT_GE(web, 0);
        const std::string body = "<x/>";
        const std::string request = "POST /ServiceTV.asmx HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                    "Content-Type: text/xml; charset=utf-8\r\n"
                                    "SOAPAction: \"http://tempuri.org/GetData\"\r\nContent-Length: " +
                                    std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        ASSERT_EQ(send(web, request.data(), request.size(), 0), ssize_t(request.size()));
        char answer[4096];
        while (recv(web, answer, sizeof(answer), 0) > 0)
        {
        }
        close(web);
        // The call is answered; the frame follows at once.
        const std::string payload = "{\"round\":\"" + std::to_string(round) + "\"}";
        const ByteArray frame = SocketClass::SocketCalculate::PackageMyMessage(
                                    182, ByteArray(payload.begin(), payload.end()), false, "")
                                    .Value();
        ASSERT_EQ(send(game, frame.data(), frame.size(), 0), ssize_t(frame.size()));
        ASSERT_TRUE(tool.WaitForOutput("payload=" + payload));
    }
    close(game);
    // Each call's line comes before the frame sent after it (the service's own first line aside).
    const std::string& output = tool.Output();
    size_t from = output.find("web service on");
    for (int round = 0; round < 5; ++round)
    {
        const size_t call = output.find("\nweb ", from);
        const size_t frame = output.find("payload={\"round\":\"" + std::to_string(round) + "\"}");
        ASSERT_NE(call, std::string::npos) << output;
        EXPECT_LT(call, frame) << "round " << round << ":\n" << output;
        from = call + 1;
    }
    EXPECT_EQ(tool.Signal(SIGTERM), 0);
}

// A mark the marks file cannot take (a full disk: the line is refused at the file's close) is
// said, and still printed.
TEST(FakeGameServerToolTest, AMarkAFullDiskRefusesIsSaid)
{
    ToolProcess tool({WriteScript("tool-full.script", "encrypt off\nexpect 182\n    send 183\n"
                                                      "screenshot after_182 after 182\n"),
                      "--marks", "/dev/full"});
    ASSERT_TRUE(tool.Started());
    ASSERT_TRUE(tool.WaitForOutput("web service on 127.0.0.1:"));
    const int game = ConnectTo(PrintedPort(tool, "listening on 127.0.0.1:"));
    ASSERT_GE(game, 0);
    const ByteArray frame =
        SocketClass::SocketCalculate::PackageMyMessage(182, ByteArray(), false, "").Value();
    ASSERT_EQ(send(game, frame.data(), frame.size(), 0), ssize_t(frame.size()));
    ASSERT_TRUE(tool.WaitForOutput("screenshot after_182"));
    close(game);
    EXPECT_THAT(tool.Output(), ::testing::HasSubstr("fake-game-server: cannot write the mark to /dev/full"));
    EXPECT_EQ(tool.Signal(SIGTERM), 0);
}

// The help names every statement and option a scenario may hold.
// With a relay line the game server is reached through the relay, which passes the client's
// frame and the answer in pieces of three bytes.
TEST(FakeGameServerToolTest, ARelayLinePutsACuttingRelayBeforeTheGameServer)
{
    const std::string script = WriteScript(
        "tool-relay.script", "encrypt off\nrelay piece=3 gap=1 uppiece=3\nexpect 182\n    send 183 红色%3\n");
    ToolProcess tool({script});
    ASSERT_TRUE(tool.Started());
    ASSERT_TRUE(tool.WaitForOutput("relay on 127.0.0.1:"));
    const int client = ConnectTo(PrintedPort(tool, "relay on 127.0.0.1:"));
    ASSERT_GE(client, 0);
    const ByteArray frame =
        SocketClass::SocketCalculate::PackageMyMessage(182, std::nullopt, false, "").Value();
    ASSERT_EQ(send(client, frame.data(), frame.size(), 0), ssize_t(frame.size()));
    std::string answer;
    uint8_t piece[64];
    pollfd waitFor{client, POLLIN, 0};
    while (answer.size() < 12 + 8 && poll(&waitFor, 1, 5000) == 1)
    {
        const ssize_t n = recv(client, piece, sizeof(piece), 0);
        if (n <= 0)
            break;
        answer.append(reinterpret_cast<const char*>(piece), size_t(n));
    }
    ASSERT_EQ(answer.size(), 12u + 8u);
    EXPECT_EQ(SocketClass::ReadInt32LE(reinterpret_cast<const uint8_t*>(answer.data()) + 4), 183);
    EXPECT_EQ(answer.substr(12), "红色%3");
    EXPECT_TRUE(tool.WaitForOutput("received client=1 MainID=182"));
    close(client);
    EXPECT_EQ(tool.Signal(SIGTERM), 0);
}

TEST(FakeGameServerToolTest, TheHelpListsEveryStatement)
{
    ToolProcess help({"--help"});
    EXPECT_EQ(help.Wait(), 0);
    for (const char* statement :
         {"encrypt on|off",
          "gap MS",
          "on connect",
          "on web OPERATION",
          "let NAME TEXT",
          "expect MAINID",
          "every NAME PERIOD_MS",
          "send [OPTIONS] MAINID",
          "push MS MAINID",
          "raw [OPTIONS] HEX",
          "merge [OPTIONS]",
          "frame MAINID",
          "end",
          "close [delay=MS]",
          "flood RATE MS MAINID",
          "set NAME TEXT",
          "add NAME NUMBER",
          "join ROOM",
          "leave ROOM",
          "split=",
          "delay=MS",
          "assist=N",
          "again=MS",
          "KEY~REGEX",
          "KEY!=VALUE",
          "md5(TEXT)",
          "web OPERATION [status=N] [delay=MS] [cut=N] [location=URL] [code=N] [fault|raw|list] [TEXT]",
          "screenshot NAME after MAINID [frames=N]",
          "click PATH after MAINID [frames=N]"})
        EXPECT_THAT(help.Output(), ::testing::HasSubstr(statement));
}

TEST(FakeGameServerToolTest, CheckReportsTheBadLineAndArgumentsAreChecked)
{
    ToolProcess good(
        {WriteScript("tool-good.script", "on connect\n  send 1\nclick UI Root/A after 1\n"), "--check"});
    EXPECT_EQ(good.Wait(), 0);
    EXPECT_TRUE(good.WaitForOutput("1 rules, 0 web replies, 0 screenshots, 1 clicks, encryption on"));

    ToolProcess bad({WriteScript("tool-bad.script", "on connect\n  send 1\n  dance\n"), "--check"});
    EXPECT_EQ(bad.Wait(), 2);
    EXPECT_TRUE(bad.WaitForOutput("line 3: unknown statement 'dance'"));

    ToolProcess missing({"/nonexistent/x.script"});
    EXPECT_EQ(missing.Wait(), 2);
    EXPECT_TRUE(missing.WaitForOutput("cannot open scenario file"));

    // A folder is no scenario (it would read as an empty one).
    ToolProcess folder({testing::TempDir(), "--check"});
    EXPECT_EQ(folder.Wait(), 2);
    EXPECT_THAT(folder.Output(), ::testing::HasSubstr("cannot read scenario file: it is a folder"));

    // A marks file that cannot be written is named at the start.
    ToolProcess unwritable({WriteScript("tool-marks.script", "on connect\n  send 1\n"), "--marks",
                            testing::TempDir() + "no-such-folder/marks"});
    EXPECT_EQ(unwritable.Wait(), 1);
    EXPECT_THAT(unwritable.Output(),
                ::testing::HasSubstr("fake-game-server: cannot write marks to " + testing::TempDir() +
                                     "no-such-folder/marks: No such file or directory"));

    // Each bad command line is named, before the usage line.
    const std::string script = WriteScript("tool-args.script", "on connect\n  send 1\n");
    const struct
    {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--port", "99999"}, "--port takes a port from 0 to 65535, not '99999'"},
        {{script, "--port", "65536"}, "--port takes a port from 0 to 65535, not '65536'"},
        {{script, "--port", "-1"}, "--port takes a port from 0 to 65535, not '-1'"},
        {{script, "--web-port", ""}, "--web-port takes a port from 0 to 65535, not ''"},
        {{script, "--web-port", "ten"}, "--web-port takes a port from 0 to 65535, not 'ten'"},
        {{script, "--port"}, "--port takes a value"},
        {{script, "--marks"}, "--marks takes a value"},
        {{script, "--chek"}, "unknown option '--chek'"},
        {{script, ""}, "unknown option ''"},
        {{script, script}, "one scenario file only, not also '" + script + "'"},
        {{"--check"}, "no scenario file given"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        ToolProcess tool(c.arguments);
        EXPECT_EQ(tool.Wait(), 2);
        // The tool has ended: its output is all there.
        EXPECT_THAT(tool.Output(), ::testing::HasSubstr("fake-game-server: " + c.message +
                                                        "\nusage: fake-game-server SCENARIO"));
    }
}
} // namespace
