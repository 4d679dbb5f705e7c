// Scenario files: the web service's replies beside the game server's script, and the login
// flow's scenario played through by a client that speaks as the game does (its web-service
// requests, its frame codec and payload key).

#include "game/Net/JsonEvent.h"
#include "game/Net/PayloadCiphers.h"
#include "game/Net/SendMsgForWebService.h"
#include "game/Net/ServiceTV.h"
#include "game/Net/SocketCalculate.h"
#include "game/Net/SocketWork.h"
#include "testing/LogCapture.h"
#include "testing/WaitUntil.h"
#include "testing/fake-game-server/FakeGameServer.h"
#include "testing/fake-game-server/GameNetRun.h"
#include "testing/fake-game-server/Scenario.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace
{
using FakeServers::Scenario;

TEST(ScenarioTest, WebLinesTakeTheirOptionsAndTheRestIsTheGameServersScript)
{
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(FakeServers::ParseScenario("# a flow\n"
                                           "web GetData list {game}\n"
                                           "encrypt off\n"
                                           "web UserReg status=200 delay=5 {\"Code\":\"200\"}\n"
                                           "on connect\n"
                                           "    send 10009 a%b\n"
                                           "web ThirdLogin status=503 fault busy now\n"
                                           "web ApplePay raw <x/>\n"
                                           "web GetMoneyByTpOrderNo\n"
                                           "screenshot login after 91\n"
                                           "screenshot hall-1 after 90 frames=0\n"
                                           "click UI Root/Hall Panel/Btn_Club after 90 frames=60\n"
                                           "  click UI Root/after/Btn after 91\n",
                                           scenario, error))
        << error;
    ASSERT_EQ(scenario.Marks.size(), 4u);
    EXPECT_EQ(scenario.Marks[0].Name, "login");
    EXPECT_EQ(scenario.Marks[0].MainID, 91);
    EXPECT_EQ(scenario.Marks[0].Frames, 30);
    EXPECT_EQ(scenario.Marks[1].Frames, 0);
    EXPECT_FALSE(scenario.Marks[1].Click);
    EXPECT_TRUE(scenario.Marks[2].Click);
    EXPECT_EQ(scenario.Marks[3].Name, "UI Root/after/Btn");
    // Each mark falls due once, at the first frame of its MainID, as the player's marks file
    // reads it, in the file's order.
    std::vector<bool> given;
    EXPECT_TRUE(FakeServers::DuePlayerMarks(scenario, 10009, given).empty());
    EXPECT_EQ(FakeServers::DuePlayerMarks(scenario, 90, given),
              (std::vector<std::string>{"hall-1 0", "click 60 UI Root/Hall Panel/Btn_Club"}));
    EXPECT_TRUE(FakeServers::DuePlayerMarks(scenario, 90, given).empty());
    EXPECT_EQ(FakeServers::DuePlayerMarks(scenario, 91, given),
              (std::vector<std::string>{"login 30", "click 30 UI Root/after/Btn"}));
    EXPECT_FALSE(scenario.Game.Encrypt);
    ASSERT_EQ(scenario.Game.Rules.size(), 1u);
    ASSERT_EQ(scenario.Web.size(), 5u);
    EXPECT_EQ(scenario.Web[0].Operation, "GetData");
    EXPECT_TRUE(scenario.Web[0].ServerList);
    EXPECT_EQ(scenario.Web[0].Reply.result, "{game}");
    EXPECT_EQ(scenario.Web[1].Reply.result, "{\"Code\":\"200\"}");
    EXPECT_EQ(scenario.Web[1].Reply.delayMs, 5);
    EXPECT_EQ(scenario.Web[2].Reply.status, 503);
    EXPECT_EQ(scenario.Web[2].Reply.faultString, "busy now");
    EXPECT_TRUE(scenario.Web[3].Reply.useRawBody);
    EXPECT_EQ(scenario.Web[3].Reply.rawBody, "<x/>");
    EXPECT_EQ(scenario.Web[4].Reply.result, "");

    // Faults name the file's own line, whichever side the line belongs to.
    struct Case
    {
        std::string text;
        std::string error;
    };
    for (const Case& c :
         {Case{"web\n", "line 1: web needs an operation"},
          Case{"web GetDtaa list x\n", "line 1: unknown web operation 'GetDtaa'"},
          Case{"# the sign-up\non web UserRge\n", "line 2: unknown web operation 'UserRge'"},
          Case{"\nweb GetData status=99 x\n", "line 2: bad status '99'"},
          Case{"web GetData status=600 x\n", "line 1: bad status '600'"},
          Case{"web GetData delay=soon x\n", "line 1: bad delay 'soon'"},
          Case{"web GetData delay=600001 x\n", "line 1: bad delay '600001'"},
          Case{"screenshot a.b after 1\n",
               "line 1: a screenshot needs a name of letters, digits, '-' or '_'"},
          Case{"screenshot " + std::string(65, 'a') + " after 1\n",
               "line 1: a screenshot needs a name of letters, digits, '-' or '_'"},
          Case{"web ThirdLogin fault\n", "line 1: a fault needs its text"},
          Case{"web GetData code=5x list y\n", "line 1: bad code '5x'"},
          Case{"web GetData code=500 y\n", "line 1: code= goes with list"},
          Case{"web GetData list x\non connect\n  dance\n", "line 3: unknown statement 'dance'"},
          Case{"screenshot ../x after 1\n",
               "line 1: a screenshot needs a name of letters, digits, '-' or '_'"},
          Case{"screenshot\n", "line 1: a screenshot needs a name of letters, digits, '-' or '_'"},
          Case{"screenshot a before 1\n", "line 1: screenshot a needs 'after MAINID'"},
          Case{"screenshot a after\n", "line 1: screenshot a needs 'after MAINID'"},
          Case{"screenshot a after 1 frames=-1\n", "line 1: bad screenshot option 'frames=-1'"},
          Case{"screenshot a after 1 frames=2 x\n", "line 1: bad screenshot option 'frames=2'"},
          Case{"screenshot a after 1\nclick a after 1\nscreenshot a after 2\n",
               "line 3: a second screenshot named a"},
          Case{"screenshot Hall after 1\nscreenshot hall after 2\n",
               "line 2: a second screenshot named hall"},
          Case{"click\n", "line 1: a click needs the path of a widget"},
          Case{"click after 5\n", "line 1: a click needs the path of a widget"},
          Case{"click UI Root/Btn\n", "line 1: click UI Root/Btn needs 'after MAINID'"},
          Case{"click UI Root/Btn after\n", "line 1: click UI Root/Btn needs 'after MAINID'"},
          Case{"click UI Root/Btn after 5 frames=x\n", "line 1: bad click option 'frames=x'"},
          Case{"click UI Root/Btnafter 5\n", "line 1: click UI Root/Btnafter 5 needs 'after MAINID'"},
          Case{"click UI Root/A\rB after 5\n", "line 1: a click needs the path of a widget"},
          Case{"relay piece=1\nrelay gap=2\n", "line 2: a second relay line"},
          Case{"web GetData x\ninclude\n", "line 2: include needs a scenario file"},
          Case{"include play.scenario\n",
               "line 1: include play.scenario: only a scenario read from a file includes one"},
          Case{"relay piece=-1\n", "line 1: relay takes NAME=N (N from 0), not 'piece=-1'"},
          Case{"relay piece\n", "line 1: relay takes NAME=N (N from 0), not 'piece'"},
          Case{"relay upslow=3\n",
               "line 1: unknown relay rule 'upslow=3' (piece, gap, join, every, pause, delay, "
               "jitter, stall, stallat, stallafter, each also with up; webdelay, webjitter)"},
          Case{"relay upwebdelay=3\n",
               "line 1: unknown relay rule 'upwebdelay=3' (piece, gap, join, every, pause, "
               "delay, jitter, stall, stallat, stallafter, each also with up; webdelay, "
               "webjitter)"},
          Case{"relay stall=5000\n", "line 1: a relay stall needs its start: stallat=MS or stallafter=N"},
          Case{"relay upstall=forever stallat=10\n",
               "line 1: a relay's stallat or stallafter needs its stall=MS (or stall=forever)"},
          Case{"relay stall=never stallat=10\n", "line 1: relay takes NAME=N (N from 0), not 'stall=never'"}})
    {
        EXPECT_FALSE(FakeServers::ParseScenario(c.text, scenario, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// Each option's own edge is still taken; a word that only holds an option's name is the reply's
// text; a click's path may be a screenshot's name.
TEST(ScenarioTest, OptionsAtTheirEdgesAreTakenAndOnlyAWordStartingWithAnOptionIsOne)
{
    Scenario scenario;
    std::string error;
    const std::string longest(64, 'z');
    ASSERT_TRUE(FakeServers::ParseScenario("web GetData status=599 delay=600000 x\n"
                                           "web UserReg mystatus=404\n"
                                           "screenshot " +
                                               longest +
                                               " after 0\n"
                                               "click hall after 2\n"
                                               "screenshot Hall after 3\n",
                                           scenario, error))
        << error;
    ASSERT_EQ(scenario.Web.size(), 2u);
    EXPECT_EQ(scenario.Web[0].Reply.status, 599);
    EXPECT_EQ(scenario.Web[0].Reply.delayMs, 600000);
    EXPECT_EQ(scenario.Web[1].Reply.status, 200);
    EXPECT_EQ(scenario.Web[1].Reply.result, "mystatus=404");
    ASSERT_EQ(scenario.Marks.size(), 3u);
    EXPECT_EQ(scenario.Marks[0].Name, longest);
    EXPECT_EQ(scenario.Marks[0].MainID, 0);
    EXPECT_TRUE(scenario.Marks[1].Click);
    EXPECT_EQ(scenario.Marks[2].Name, "Hall");
}

// Scenario files written into a folder of their own for a test, removed with it.
class ScenarioFolder
{
public:
    ScenarioFolder()
        : m_Path(std::filesystem::path(testing::TempDir()) / ("scenarios-" + std::to_string(getpid())))
    {
        std::filesystem::remove_all(m_Path);
        std::filesystem::create_directories(m_Path);
    }
    ~ScenarioFolder() { std::filesystem::remove_all(m_Path); }
    // The file `name` (a path in the folder) with `text`; its path.
    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::filesystem::path path = m_Path / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    std::string Path(const std::string& name) const { return (m_Path / name).lexically_normal().string(); }

private:
    std::filesystem::path m_Path;
};

// An included file is read in its line's place, relative to the including file's folder: the
// rules before the include match first, its web lines answer in the file's order, a rule may
// change a value the included file lets, and a "let" after the include gives the value another
// first text.
// A mobile link in one line: slow both ways and for the web calls, the player's bytes dying for
// good five seconds in, the server's after a byte count.
TEST(ScenarioTest, ARelayLineTakesASlowLinkAndStallsOfEachWay)
{
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(
        FakeServers::ParseScenario("relay delay=750 jitter=375 updelay=750 upjitter=375 upstall=forever "
                                   "upstallat=5000 stall=30000 stallafter=4096 webdelay=1500 webjitter=750\n",
                                   scenario, error))
        << error;
    const FakeGameServer::RelayRules& rules = scenario.RelayRules;
    EXPECT_EQ(std::tie(rules.ToClient.DelayMilliseconds, rules.ToClient.JitterMilliseconds,
                       rules.ToClient.StallMilliseconds, rules.ToClient.StallAtMilliseconds,
                       rules.ToClient.StallAfter),
              std::make_tuple(750, 375, 30000, -1, 4096L));
    EXPECT_EQ(std::tie(rules.ToServer.DelayMilliseconds, rules.ToServer.JitterMilliseconds,
                       rules.ToServer.StallMilliseconds, rules.ToServer.StallAtMilliseconds,
                       rules.ToServer.StallAfter),
              std::make_tuple(750, 375, FakeGameServer::kStallForever, 5000, -1L));
    EXPECT_EQ(std::tie(rules.WebDelayMilliseconds, rules.WebJitterMilliseconds), std::make_tuple(1500, 750));
}

TEST(ScenarioTest, AnIncludedFileIsReadInPlaceRelativeToTheIncludingFile)
{
    ScenarioFolder folder;
    folder.Write("base/shared.scenario", "let stake 100\n"
                                         "web GetData second\n"
                                         "expect 5\n"
                                         "    send 6 shared\n"
                                         "include more/last.scenario\n");
    folder.Write("base/more/last.scenario", "expect 7\n"
                                            "    send 8 last\n");
    const std::string top = folder.Write("days/top.scenario", "web GetData first\n"
                                                              "expect 5 {stake}=300\n"
                                                              "    set stake 1\n"
                                                              "    send 6 own\n"
                                                              "include ../base/shared.scenario\n"
                                                              "let stake 300\n");
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(FakeServers::LoadScenarioFile(top, scenario, error)) << error;
    ASSERT_EQ(scenario.Game.Rules.size(), 3u);
    const auto sent = [&](size_t rule)
    {
        const auto& payload = scenario.Game.Rules[rule].Actions.back().Frames.at(0).Payload;
        return std::string(payload->begin(), payload->end());
    };
    EXPECT_EQ(sent(0), "own");
    EXPECT_EQ(sent(1), "shared");
    EXPECT_EQ(sent(2), "last");
    EXPECT_EQ(scenario.Game.Values.at("stake"), "300");
    ASSERT_EQ(scenario.Web.size(), 2u);
    EXPECT_EQ(scenario.Web[0].Reply.result, "first");
    EXPECT_EQ(scenario.Web[1].Reply.result, "second");
}

// An include that cannot be read or that would read a file already being read is refused, and so
// is a fault in an included file, each naming the file and the line.
TEST(ScenarioTest, AMissingIncludeAnIncludeLoopAndAnIncludedFilesFaultNameTheFileAndLine)
{
    ScenarioFolder folder;
    folder.Write("loop/a.scenario", "# first\ninclude b.scenario\n");
    folder.Write("loop/b.scenario", "let x 1\n\ninclude ./a.scenario\n");
    folder.Write("self.scenario", "include self.scenario\n");
    folder.Write("missing.scenario", "let x 1\ninclude gone.scenario\n");
    folder.Write("folder.scenario", "include loop\n");
    folder.Write("bad/inner.scenario", "let x 1\nexpect 1\n    dance\n");
    folder.Write("bad/web.scenario", "web GetDtaa x\n");
    folder.Write("bad.scenario", "include bad/inner.scenario\n");
    folder.Write("badweb.scenario", "\ninclude bad/web.scenario\n");
    folder.Write("good.scenario", "let x 1\n");
    folder.Write("unlet.scenario", "include good.scenario\nexpect 2\n    set y 1\n");
    folder.Write("linked/a.scenario", "include link.scenario\n");
    std::filesystem::create_symlink("a.scenario", folder.Path("linked/link.scenario"));
    const std::pair<std::string, std::string> cases[] = {
        {"loop/a.scenario", folder.Path("loop/b.scenario") + " line 3: include ./a.scenario: " +
                                folder.Path("loop/a.scenario") + " is being read already (an include loop)"},
        {"self.scenario", "line 1: include self.scenario: " + folder.Path("self.scenario") +
                              " is being read already (an include loop)"},
        {"missing.scenario",
         "line 2: include gone.scenario: cannot open scenario file: No such file or directory"},
        {"folder.scenario", "line 1: include loop: cannot read scenario file: it is a folder"},
        {"bad.scenario", folder.Path("bad/inner.scenario") + " line 3: unknown statement 'dance'"},
        {"badweb.scenario", folder.Path("bad/web.scenario") + " line 1: unknown web operation 'GetDtaa'"},
        {"unlet.scenario", "line 3: set needs a value made by 'let'"},
        // The same file under another name is still the file being read.
        {"linked/a.scenario", "line 1: include link.scenario: " + folder.Path("linked/link.scenario") +
                                  " is being read already (an include loop)"},
    };
    for (const auto& [name, expected] : cases)
    {
        Scenario scenario;
        std::string error;
        EXPECT_FALSE(FakeServers::LoadScenarioFile(folder.Path(name), scenario, error)) << name;
        EXPECT_EQ(error, expected) << name;
    }
    // A file included twice, one include after the other, is no loop.
    folder.Write("twice.scenario", "include good.scenario\ninclude good.scenario\n");
    Scenario scenario;
    std::string error;
    EXPECT_TRUE(FakeServers::LoadScenarioFile(folder.Path("twice.scenario"), scenario, error)) << error;
}

// What editors write is read as the plain file: a byte order mark, Windows line ends, tabs
// between the words (around a click's "after" too) and no line end after the last line.
TEST(ScenarioTest, ByteOrderMarkWindowsLineEndsAndTabsReadAsThePlainFile)
{
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(FakeServers::ParseScenario("\xEF\xBB\xBF# a flow\r\n"
                                           "expect\t90\taccount=me\r\n"
                                           "\tsend\t100\t{\"Code\":\"0\"}\r\n"
                                           "web\tGetData\tlist {game}\r\n"
                                           "screenshot\thall\tafter\t100\r\n"
                                           "click UI Root/Hall Panel/Btn_Club\tafter\t100\tframes=5",
                                           scenario, error))
        << error;
    ASSERT_EQ(scenario.Game.Rules.size(), 1u);
    EXPECT_EQ(scenario.Game.Rules[0].MainID, 90);
    ASSERT_EQ(scenario.Game.Rules[0].Actions.size(), 1u);
    const std::optional<ByteArray>& payload = scenario.Game.Rules[0].Actions[0].Frames[0].Payload;
    ASSERT_TRUE(payload.has_value());
    EXPECT_EQ(std::string(payload->begin(), payload->end()), "{\"Code\":\"0\"}");
    ASSERT_EQ(scenario.Web.size(), 1u);
    EXPECT_EQ(scenario.Web[0].Reply.result, "{game}");
    std::vector<bool> given;
    EXPECT_EQ(FakeServers::DuePlayerMarks(scenario, 100, given),
              (std::vector<std::string>{"hall 30", "click 5 UI Root/Hall Panel/Btn_Club"}));
}

// The game's own request of the server list, its replies decrypted and read as the connection
// manager reads them.
std::vector<ServerListReply> RequestServerListReplies(int& calls)
{
    std::mutex lock;
    std::vector<std::string> replies;
    WebService::SendMsgForWebService::GetData_ServerIp("serial-1",
                                                       [&](const std::string& reply)
                                                       {
                                                           std::lock_guard<std::mutex> guard(lock);
                                                           replies.push_back(reply);
                                                       });
    WebService::SendMsgForWebService::WaitForRequests();
    ++calls;
    std::vector<ServerListReply> lists;
    for (const std::string& reply : replies)
    {
        const Expected<std::string> json =
            AES::DecryptBase64(reply, WebService::SendMsgForWebService::ThroughPsw());
        if (!json)
            continue;
        if (Expected<ServerListReply> list = ReadServerListReply(*json))
            lists.push_back(*list);
    }
    return lists;
}

// The lists ("Msg") of the replies to one request of the server list.
std::vector<std::string> RequestServerList(int& calls)
{
    std::vector<std::string> lists;
    for (const ServerListReply& reply : RequestServerListReplies(calls))
        lists.push_back(reply.Msg);
    return lists;
}

// A scenario's web lines served by a running fake web service, the game server at 127.0.0.1:8,
// and the game's web address pointed at it.
struct ServedWebLines
{
    explicit ServedWebLines(const std::string& text)
    {
        parsed = FakeServers::ParseScenario(text, scenario, error);
        if (!parsed || !web.Listening())
            return;
        FakeServers::ApplyWebReplies(scenario, "127.0.0.1:8", web);
        WebService::SetWebName(web.Address());
    }
    [[nodiscard]] bool Ready() const { return parsed && web.Listening(); }

    Scenario scenario;
    std::string error;
    bool parsed = false;
    GameNetRun net;
    Testing::FakeSoapService web;
};

// A server list refused with another code than 200: the connection manager keeps the list it
// had, so a person sees the login's reconnection go on.
TEST(ScenarioTest, AServerListCanBeRefusedWithItsCode)
{
    ServedWebLines served("web GetData code=500 list 127.0.0.1:7\n"
                          "web GetData list {game}\n");
    ASSERT_TRUE(served.Ready()) << served.error;
    int calls = 0;
    std::vector<ServerListReply> first = RequestServerListReplies(calls);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].Code, "500");
    EXPECT_EQ(first[0].Msg, "127.0.0.1:7");
    EXPECT_TRUE(first[0].Server_ip.empty());
    std::vector<ServerListReply> second = RequestServerListReplies(calls);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].Code, "200");
    EXPECT_EQ(second[0].Server_ip, std::vector<std::string>{"127.0.0.1"});
    EXPECT_EQ(second[0].Server_prot, std::vector<std::string>{"8"});
}

TEST(ScenarioTest, WebRepliesAnswerCallsInOrderAndTheLastOneStays)
{
    ServedWebLines served("web GetData list 127.0.0.1:7\n"
                          "web GetData list {game},127.0.0.1:9\n");
    ASSERT_TRUE(served.Ready()) << served.error;
    Testing::FakeSoapService& web = served.web;
    int calls = 0;
    EXPECT_EQ(RequestServerList(calls), std::vector<std::string>{"127.0.0.1:7"});
    EXPECT_EQ(RequestServerList(calls), std::vector<std::string>{"127.0.0.1:8,127.0.0.1:9"});
    EXPECT_EQ(RequestServerList(calls), std::vector<std::string>{"127.0.0.1:8,127.0.0.1:9"});
    ASSERT_EQ(web.Requests().size(), 3u);
    for (const Testing::FakeSoapRequest& request : web.Requests())
        EXPECT_EQ(request.checkError, "");
    // A reader that has seen the first calls is given only the rest.
    ASSERT_EQ(web.Requests(2).size(), 1u);
    EXPECT_EQ(web.Requests(2)[0].recorded, web.Requests()[2].recorded);
    EXPECT_TRUE(web.Requests(3).empty());
    EXPECT_TRUE(web.Requests(7).empty());
}

// The raw bytes of the answer to one POST of ReturnServiceIp to the fake service, read until
// the service closes the connection.
std::string RawServiceAnswer(const Testing::FakeSoapService& web)
{
    const std::string body = WebService::BuildSoapRequest(WebService::ServiceNamespace(), "ReturnServiceIp",
                                                          {{"token", "t"}}, std::nullopt);
    const std::string request = "POST /ServiceTV.asmx HTTP/1.1\r\nHost: " + web.Address() +
                                "\r\nContent-Type: text/xml; charset=utf-8\r\nSOAPAction: \"" +
                                WebService::ServiceNamespace() +
                                "ReturnServiceIp\"\r\nContent-Length: " + std::to_string(body.size()) +
                                "\r\nConnection: close\r\n\r\n" + body;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<uint16_t>(web.Port()));
    inet_pton(AF_INET, "127.0.0.1", &target.sin_addr);
    const int socketFd = socket(AF_INET, SOCK_STREAM, 0);
    std::string answer;
    if (connect(socketFd, reinterpret_cast<sockaddr*>(&target), sizeof(target)) == 0 &&
        send(socketFd, request.data(), request.size(), 0) == ssize_t(request.size()))
    {
        char buffer[4096];
        for (;;)
        {
            pollfd ready{socketFd, POLLIN, 0};
            if (poll(&ready, 1, 5000) <= 0)
                break;
            const ssize_t got = recv(socketFd, buffer, sizeof(buffer), 0);
            if (got <= 0)
                break;
            answer.append(buffer, size_t(got));
        }
    }
    close(socketFd);
    return answer;
}

// A service stopped (the tool's stop signal) while an answer sits out a long delay ends at once:
// the tester's stop is not held for the rest of the delay.
TEST(ScenarioTest, AWebServiceStoppedDuringADelayedAnswerEndsAtOnce)
{
    auto web = std::make_unique<Testing::FakeSoapService>();
    ASSERT_TRUE(web->Listening());
    Testing::FakeSoapReply slow;
    slow.delayMs = 60000;
    slow.result = "late";
    web->SetReply("ReturnServiceIp", slow);
    std::thread caller([&web] { (void)RawServiceAnswer(*web); });
    for (int i = 0; i < 500 && web->Requests().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(web->Requests().size(), 1u);
    const auto stopping = std::chrono::steady_clock::now();
    web.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::seconds(30));
    caller.join();
}

// A cut answer's head promises the whole body, of which only the first bytes come before the
// connection closes; the game's call then fails, as it does on a redirect, which it never follows.
TEST(ScenarioTest, AWebAnswerCutShortOrRedirectedFailsTheCall)
{
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(
        FakeServers::ParseScenario("web ReturnServiceIp cut=0 x\n"
                                   "web ReturnServiceIp cut=0 x\n"
                                   "web ReturnServiceIp cut=40 x\n"
                                   "web ReturnServiceIp cut=40 x\n"
                                   "web ReturnServiceIp status=302 location=http://127.0.0.1:1/a raw\n"
                                   "web ReturnServiceIp status=302 location=http://127.0.0.1:1/a raw\n"
                                   "web ReturnServiceIp ok\n",
                                   scenario, error))
        << error;
    ASSERT_EQ(scenario.Web.size(), 7u);
    EXPECT_EQ(scenario.Web[0].Reply.cutAfter, size_t(0));
    EXPECT_EQ(scenario.Web[2].Reply.cutAfter, size_t(40));
    EXPECT_EQ(scenario.Web[4].Reply.location, "http://127.0.0.1:1/a");
    EXPECT_FALSE(scenario.Web[6].Reply.cutAfter.has_value());
    GameNetRun net;
    Testing::FakeSoapService web;
    ASSERT_TRUE(web.Listening());
    FakeServers::ApplyWebReplies(scenario, "127.0.0.1:8", web);
    WebService::SetWebName(web.Address());
    WebService::ServiceTV proxy;

    const auto headAndBody = [](const std::string& answer)
    {
        const size_t end = answer.find("\r\n\r\n");
        return end == std::string::npos ? std::pair<std::string, std::string>{answer, ""}
                                        : std::pair{answer.substr(0, end), answer.substr(end + 4)};
    };
    const auto declaredLength = [](const std::string& head)
    {
        const size_t at = head.find("Content-Length: ");
        return at == std::string::npos ? -1 : std::stol(head.substr(at + 16));
    };
    // Right after the head.
    {
        const auto [head, body] = headAndBody(RawServiceAnswer(web));
        EXPECT_NE(head.find("HTTP/1.1 200"), std::string::npos) << head;
        EXPECT_GT(declaredLength(head), 40);
        EXPECT_EQ(body, "");
        const WebService::SoapCallResult outcome = proxy.ReturnServiceIp("t");
        EXPECT_FALSE(outcome.ok);
        EXPECT_NE(outcome.error, "");
    }
    // In the middle of the body.
    {
        const auto [head, body] = headAndBody(RawServiceAnswer(web));
        EXPECT_GT(declaredLength(head), 40);
        EXPECT_EQ(body.size(), 40u);
        EXPECT_EQ(body.rfind("<?xml", 0), 0u) << body;
        EXPECT_FALSE(proxy.ReturnServiceIp("t").ok);
    }
    {
        const auto [head, body] = headAndBody(RawServiceAnswer(web));
        EXPECT_NE(head.find("HTTP/1.1 302"), std::string::npos) << head;
        EXPECT_NE(head.find("Location: http://127.0.0.1:1/a"), std::string::npos) << head;
        const WebService::SoapCallResult outcome = proxy.ReturnServiceIp("t");
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.httpStatus, 302);
    }
    const WebService::SoapCallResult good = proxy.ReturnServiceIp("t");
    EXPECT_TRUE(good.ok) << good.error;
    EXPECT_EQ(good.result, "ok");

    for (const auto& [text, problem] :
         {std::pair{"web GetData cut=-1 x\n", "line 1: bad cut '-1'"},
          std::pair{"web GetData cut=a x\n", "line 1: bad cut 'a'"},
          std::pair{"web GetData location= x\n", "line 1: location= needs an address"}})
    {
        EXPECT_FALSE(FakeServers::ParseScenario(text, scenario, error)) << text;
        EXPECT_EQ(error, problem) << text;
    }
}

// A client connection speaking the game's frames with the game's payload key.
class ScenarioClient
{
public:
    explicit ScenarioClient(const std::string& address)
    {
        const size_t colon = address.find(':');
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(static_cast<uint16_t>(std::stoi(address.substr(colon + 1))));
        inet_pton(AF_INET, address.substr(0, colon).c_str(), &target.sin_addr);
        m_Socket = socket(AF_INET, SOCK_STREAM, 0);
        m_Connected = connect(m_Socket, reinterpret_cast<sockaddr*>(&target), sizeof(target)) == 0;
    }
    ~ScenarioClient() { close(m_Socket); }
    bool Connected() const { return m_Connected; }

    bool Send(int32_t mainId, const std::string& json)
    {
        const Expected<ByteArray> frame = SocketClass::SocketCalculate::PackageMyMessage(
            mainId, ByteArray(json.begin(), json.end()), true, SocketClass::SocketCalculate::PayloadKey());
        if (!frame)
            return false;
        return send(m_Socket, frame->data(), frame->size(), 0) == ssize_t(frame->size());
    }

    // The next frame (its payload as text); false when none comes within the wait.
    bool Receive(int32_t& mainId, std::string& text)
    {
        uint8_t header[12];
        if (!ReadExactly(header, sizeof(header)))
            return false;
        const int32_t length = SocketClass::ReadInt32LE(header);
        if (length < 12)
            return false;
        ByteArray frame(header, header + sizeof(header));
        frame.resize(size_t(length));
        if (!ReadExactly(frame.data() + 12, size_t(length) - 12))
            return false;
        const Expected<SocketClass::MessageStruct> message = SocketClass::SocketCalculate::UnzipMyMessage(
            frame.data(), frame.size(), true, SocketClass::SocketCalculate::PayloadKey());
        if (!message)
            return false;
        mainId = message->MainID;
        text = message->Data ? std::string(message->Data->begin(), message->Data->end()) : std::string();
        return true;
    }

private:
    bool ReadExactly(uint8_t* into, size_t count)
    {
        while (count > 0)
        {
            pollfd waitFor{m_Socket, POLLIN, 0};
            if (poll(&waitFor, 1, 10000) != 1)
                return false;
            const ssize_t got = recv(m_Socket, into, count, 0);
            if (got <= 0)
                return false;
            into += got;
            count -= size_t(got);
        }
        return true;
    }

    int m_Socket = -1;
    bool m_Connected = false;
};

// The fields of a '%'-separated payload, empty ones dropped, as the login scene reads them.
std::vector<std::string> PayloadFields(const std::string& text)
{
    std::vector<std::string> fields;
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t end = std::min(text.find('%', start), text.size());
        if (end > start)
            fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

// A scenario's two fakes started as the servers tool starts them: the web service answers with
// the scenario's replies and runs its "on web" rules before answering; the game's web address is
// the service's.
struct ScenarioFakes
{
    explicit ScenarioFakes(const Scenario& scenario) : game(scenario.Game)
    {
        started = game.Start() && web.Listening();
        FakeServers::ApplyWebReplies(scenario, "127.0.0.1:" + std::to_string(game.Port()), web);
        FakeServers::RunWebRulesBeforeAnswers(web, game);
        WebService::SetWebName(web.Address());
    }
    FakeGameServer::FakeGameServer game;
    Testing::FakeSoapService web;
    bool started = false;
};

// A scenario's two fakes with the network layer the game's web calls need, and a client of the
// game server.
struct ScenarioRun
{
    explicit ScenarioRun(const Scenario& scenario)
        : fakes(scenario), client("127.0.0.1:" + std::to_string(fakes.game.Port()))
    {
    }
    GameNetRun net;
    ScenarioFakes fakes;
    ScenarioClient client;
};

// The game's verification of a store purchase (ApplePay) as the fake web service answers it.
std::string VerifyPurchase()
{
    std::string answer;
    WebService::SendMsgForWebService::ApplePay("A100", "receipt",
                                               [&](const std::string& reply) { answer = reply; });
    WebService::SendMsgForWebService::WaitForRequests();
    return answer;
}

// A purchase's verification: the "on web" rule has added the pack's points by the time the
// game has the web service's answer, so the points it asks for at once are the new ones.
TEST(ScenarioTest, AWebCallsRulesHaveRunWhenItsAnswerArrives)
{
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(FakeServers::ParseScenario("web ApplePay 0|ok\n"
                                           "encrypt on\n"
                                           "let points 100\n"
                                           "on web ApplePay\n"
                                           "    add points 60000\n"
                                           "expect 113\n"
                                           "    send 113 113%score%{points}\n",
                                           scenario, error))
        << error;
    ScenarioRun run(scenario);
    ASSERT_TRUE(run.fakes.started);
    ScenarioClient& client = run.client;
    ASSERT_TRUE(client.Connected());

    for (const std::string expected : {"113%score%60100", "113%score%120100"})
    {
        ASSERT_EQ(VerifyPurchase(), "0|ok");
        ASSERT_TRUE(client.Send(113, ""));
        int32_t mainId = 0;
        std::string text;
        ASSERT_TRUE(client.Receive(mainId, text));
        EXPECT_EQ(text, expected);
    }
    run.fakes.game.Stop();
}

// A web answer reads the values that its call's "on web" rule left: a registration of a taken
// name is refused in the answer, another one accepted.
TEST(ScenarioTest, AWebAnswerReadsTheValuesItsCallsRuleLeft)
{
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(FakeServers::ParseScenario("web UserReg {\"Code\":\"{code}\",\"Msg\":\"{message}\"}\n"
                                           "encrypt on\n"
                                           "let code 0\n"
                                           "let message\n"
                                           "on web UserReg username=player\n"
                                           "    set code 500\n"
                                           "    set message taken\n"
                                           "on web UserReg\n"
                                           "    set code 200\n"
                                           "    set message {in.nickname} registered\n",
                                           scenario, error))
        << error;
    GameNetRun net;
    ScenarioFakes fakes(scenario);
    ASSERT_TRUE(fakes.started);
    for (const auto& [account, expected] : std::vector<std::pair<std::string, std::string>>{
             {"player", R"({"Code":"500","Msg":"taken"})"},
             {"fresh", R"({"Code":"200","Msg":"Fresh registered"})"}})
    {
        std::string answer;
        WebService::SendMsgForWebService::UserReg(account, "Fresh", "pw", "serial",
                                                  [&](const std::string& reply) { answer = reply; });
        WebService::SendMsgForWebService::WaitForRequests();
        EXPECT_EQ(answer, expected) << account;
    }
    fakes.game.Stop();
}

// The login scenario played as the start and login scenes play it: the server list names the
// scenario's game server, which asks for the serial, sends a configuration with every member
// the login scene reads (leading to the login scene), and accepts the login request.
TEST(ScenarioTest, TheLoginScenarioLeadsFromTheServerListToAnAcceptedLogin)
{
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(FakeServers::LoadScenarioFile(std::string(FAKE_SERVER_SCENARIOS) + "/login.scenario",
                                              scenario, error))
        << error;
    GameNetRun net;
    ScenarioFakes fakes(scenario);
    ASSERT_TRUE(fakes.started);

    int calls = 0;
    const std::vector<std::string> lists = RequestServerList(calls);
    ASSERT_EQ(lists.size(), 1u);
    ScenarioClient client(lists[0]);
    ASSERT_TRUE(client.Connected()) << lists[0];

    int32_t mainId = 0;
    std::string text;
    ASSERT_TRUE(client.Receive(mainId, text));
    EXPECT_EQ(mainId, 10009);
    EXPECT_NE(text.find('%'), std::string::npos) << "the serial request is a field list";

    ASSERT_TRUE(client.Send(91, R"({"UniqueSerial":"serial-1"})"));
    ASSERT_TRUE(client.Receive(mainId, text));
    EXPECT_EQ(mainId, 91);
    const nlohmann::json configuration = nlohmann::json::parse(text, nullptr, false);
    ASSERT_TRUE(configuration.is_object()) << text;
    for (const char* key : {"IsRelease", "UpdateContent", "UpdateURL", "ServiceQQ", "IsDebug"})
        EXPECT_TRUE(configuration.contains(key) && configuration[key].is_string()) << key;
    for (const char* key : {"UpdateType", "LoginWay", "ButtonType", "PayWay", "QuitGameType", "SDKType"})
        EXPECT_TRUE(configuration.contains(key) && configuration[key].is_number_integer()) << key;
    // On to the login scene without an update offer.
    EXPECT_TRUE(configuration["IsRelease"] == "False" || configuration["UpdateType"] == 1);

    ASSERT_TRUE(client.Send(90, R"({"account":"player","password":"5f4dcc3b5aa765d61d8327deb882cf99",)"
                                R"("mac":"","ptid":"-1","deviceID":"device","token":"serial-1"})"));
    ASSERT_TRUE(client.Receive(mainId, text));
    EXPECT_EQ(mainId, 90);
    const std::vector<std::string> fields = PayloadFields(text);
    ASSERT_GE(fields.size(), 10u) << text;
    EXPECT_EQ(fields[2], "0") << "success";
    EXPECT_EQ(fields[3], "1001");
    EXPECT_EQ(fields[9], "0") << "not a dice-room relink";
    fakes.game.Stop();
}

// The next frame of `mainId` on `client`, frames of other ids (a broadcast, the serial request)
// passed over; empty when none comes.
std::string AnswerOf(ScenarioClient& client, int32_t mainId)
{
    int32_t id = 0;
    std::string text;
    while (client.Receive(id, text))
    {
        if (id == mainId)
            return text;
    }
    return std::string();
}

// One connection of the hand-play scenario: a login, then requests and a part of each answer.
struct Step
{
    int32_t mainId;
    std::string request, answer; // a part of the answer expected
    std::function<void()> before = {};
    // A text the answer must not hold (none when empty).
    std::string absent = {};
    // The answer's MainID when it is not the request's (a refusal of its own).
    int32_t answerId = 0;
    // False for a request that the server takes without a word (leaving a game).
    bool answered = true;
};
struct Session
{
    std::string account, password;
    std::vector<Step> steps;
    // Ended by the logout, else dropped without a word (the player killed).
    bool logout = true;
    // Fields of the login's answer checked: its number and its text (9 the dice-room relink flag,
    // 6 the newcomer flag).
    std::vector<std::pair<size_t, std::string>> fields = {};
    // Done on the login screen: connected (the session before ended), before the login.
    std::function<void()> beforeLogin = {};
};

// The hand-play scenario's game server, for sessions played against it.
class PlayScenarioTest : public ::testing::Test
{
protected:
    void SetUp() override { Serve({}); }
    // The scenario `name`, with `from` replaced by `to` wherever it stands in its own text (a
    // clock made faster; not in a file it includes).
    void Serve(const std::pair<std::string, std::string>& change, const std::string& name = "play.scenario")
    {
        if (m_Game)
            m_Game->Stop();
        const std::string path = std::string(FAKE_SERVER_SCENARIOS) + "/" + name;
        std::ifstream file(path);
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(text.empty());
        if (!change.first.empty())
        {
            size_t at = text.find(change.first);
            ASSERT_NE(at, std::string::npos) << change.first;
            for (; at != std::string::npos; at = text.find(change.first, at + change.second.size()))
                text.replace(at, change.first.size(), change.second);
        }
        Scenario scenario;
        std::string error;
        ASSERT_TRUE(FakeServers::ParseScenario(text, scenario, error, path)) << error;
        m_Game = std::make_unique<FakeGameServer::FakeGameServer>(scenario.Game);
        ASSERT_TRUE(m_Game->Start());
    }
    void TearDown() override
    {
        if (m_Game)
            m_Game->Stop();
    }
    // Each session on a connection of its own, in order.
    void PlaySessions(const std::vector<Session>& sessions);
    // The account `account` logged in with `password` on `client`'s connection.
    static void LogInAs(ScenarioClient& client, const std::string& account, const std::string& password)
    {
        ASSERT_TRUE(client.Connected());
        ASSERT_TRUE(client.Send(90, R"({"account":")" + account + R"(","password":")" +
                                        ToMD5::Encrypt(password) + R"("})"));
        ASSERT_EQ(AnswerOf(client, 90).rfind("90%login%0%", 0), 0u) << account;
    }
    // The account "player" logged in on `client`'s connection.
    static void LogInAsPlayer(ScenarioClient& client) { LogInAs(client, "player", "secret"); }
    // The account "player" logged in on `client`'s connection, in the first dice room it made.
    static void MakeThePlayersFirstDiceRoom(ScenarioClient& client)
    {
        LogInAsPlayer(client);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(client.Send(403, R"({"id":"1001"})"));
        ASSERT_NE(AnswerOf(client, 403).find(R"("pwd":"246810")"), std::string::npos);
    }

    std::unique_ptr<FakeGameServer::FakeGameServer> m_Game;
};

void PlayScenarioTest::PlaySessions(const std::vector<Session>& sessions)
{
    const std::string address = "127.0.0.1:" + std::to_string(m_Game->Port());
    for (const Session& session : sessions)
    {
        ScenarioClient client(address);
        ASSERT_TRUE(client.Connected());
        if (session.beforeLogin)
        {
            ASSERT_FALSE(AnswerOf(client, 10009).empty());
            session.beforeLogin();
        }
        ASSERT_TRUE(client.Send(90, R"({"account":")" + session.account + R"(","password":")" +
                                        ToMD5::Encrypt(session.password) + R"("})"));
        const std::string login = AnswerOf(client, 90);
        ASSERT_EQ(login.rfind("90%login%0%", 0), 0u) << session.account;
        const std::vector<std::string> fields = PayloadFields(login);
        for (const auto& [field, text] : session.fields)
        {
            ASSERT_LT(field, fields.size()) << login;
            EXPECT_EQ(fields[field], text) << session.account << " field " << field << ": " << login;
        }
        for (const Step& step : session.steps)
        {
            if (step.before)
                step.before();
            if (!step.answered)
            {
                ASSERT_TRUE(client.Send(step.mainId, step.request));
                continue;
            }
            std::string answer;
            // A web-service call's values change on the server's own thread: asked until they show.
            for (int tries = 0; tries < 100 && answer.find(step.answer) == std::string::npos; ++tries)
            {
                ASSERT_TRUE(client.Send(step.mainId, step.request));
                answer = AnswerOf(client, step.answerId != 0 ? step.answerId : step.mainId);
                if (!step.before)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            EXPECT_NE(answer.find(step.answer), std::string::npos)
                << session.account << " " << step.mainId << ": " << answer;
            if (!step.absent.empty())
                EXPECT_EQ(answer.find(step.absent), std::string::npos)
                    << session.account << " " << step.mainId << ": " << answer;
        }
        if (!session.logout)
            continue;
        ASSERT_TRUE(client.Send(10001, ""));
        int32_t id = 0;
        std::string text;
        while (client.Receive(id, text))
            ; // the logout: the server closes the connection
    }
}

// The hand-play scenario keeps each account's own figures across logouts: 李四's resumed dice
// room at its stake of 80000 leaves later rooms at 60000, its props, a VIP plan bought, yesterday's
// award and free points claimed are its own, and below the stone game's level only a VIP sets up or
// challenges an arena, at any level only a VIP one with a password; the arenas an account set up
// (a name or stake the server refuses never) and its ranklist likes are its own.
TEST_F(PlayScenarioTest, KeepsEachAccountsPropsVipStateStakeAndArenaLevel)
{
    const std::string arena =
        R"({"ArenaName":"A","GestureChoice":"0","ArenaScore":"500","ArenaPassword":""})";
    const std::string locked =
        R"({"ArenaName":"B","GestureChoice":"0","ArenaScore":"500","ArenaPassword":"1234"})";
    const std::string challenge = R"({"LoginID":"11","GestureChoice":"1"})";
    const std::string tiger = R"({"LoginID":"12","LoginPW":"open","GestureChoice":"1"})";
    const std::string tigerPassword = R"({"LoginID":"12","LoginPW":"open"})";
    // A web-service call that the tool hands over: the order's product, then its verification.
    const auto buyVip = [&]
    {
        m_Game->WebCall("ThirdPayOrder", {}, R"({"pid":"12"})");
        m_Game->WebCall("ApplePay", {{"Orderid", "A100"}}, "");
    };
    const std::vector<Session> sessions = {
        {"李四",
         "123456",
         {{401, R"({"id":"1006"})", R"("betP":"80000")"},
          {151, "", "151%props%1,2;2,1"},
          {153, R"({"LoudSpeakerInfo":"hi"})", "153%use%x%0"},
          {151, "", "151%props%1,1;2,1"},
          {306, arena, "306%arena%0%11"},
          {308, challenge, "308%bet%8%"},
          {158, "", "158%vip%1%90", buyVip},
          {113, "", "113%score%200000"},
          {308, challenge, "308%bet%0%"},
          {172, R"({"KEY":"1"})", "172%award%1%0"},
          {127, R"({"KEY":"1"})", "127%task%1%0%1%"}}},
        {"张三",
         "123456",
         {{151, "", "151%props%1,1;2,0"},
          {158, "", "158%vip%0%0"},
          {153, "{}", "153%use%x%3"},
          // 88000 points less the 50000 kept cover no stake: no room is made for him, nor is he
          // let into one.
          {403, R"({"id":"1002"})", R"("ret":"0","desc":"none","reasonType":"2001")"},
          {405, R"({"rid":"135790","id":"1002"})", R"("reasonType":"3002")"},
          // A name with a sign of the arena lists, and stakes that are no number or below the
          // smallest, are refused and listed nowhere.
          {306, R"({"ArenaName":"A%B#C","GestureChoice":"0","ArenaScore":"500","ArenaPassword":""})",
           "306%arena%0%10"},
          {306, R"({"ArenaName":"B","GestureChoice":"0","ArenaScore":"9x","ArenaPassword":""})",
           "306%arena%0%3"},
          {306, R"({"ArenaName":"B","GestureChoice":"0","ArenaScore":"499","ArenaPassword":""})",
           "306%arena%0%3"},
          {306, arena, "306%arena%1"},
          {306, locked, "306%arena%0%13"},
          {307, tigerPassword, "307%password%1"},
          {308, tiger, "308%bet%9%"},
          {310, "", "310%mine%A,500,", {}, "B,500"},
          {171, R"({"UserID":"1005","Type":"1"})", "171%like%0"},
          {173, "", "173%likes%1006,1;1005,1"},
          {172, R"({"KEY":"0"})", "172%award%0%2"},
          {127, R"({"KEY":"0"})", "127%task%0%0%2%"}}},
        {"李四",
         "123456",
         {{158, "", "158%vip%1%90"},
          {151, "", "151%props%1,1;2,1"},
          {403, R"({"id":"1006"})", R"("betP":"60000")"},
          {310, "", "310%mine%Morning,", {}, "A,500"},
          {173, "", "173%likes%1006,1", {}, "1005"},
          {306, arena, "306%arena%1"},
          {306, locked, "306%arena%1"},
          {308, tiger, "308%bet%2%1%1%2000%0"}}},
    };
    PlaySessions(sessions);
}

// A game that the app left unfinished, ended without a word of leaving, is resumed at the
// account's next entry (101 where an entry answers 100), with the server's figures: a bonus won
// and not drawn, with its options and the points after the round that won it, until it is drawn;
// a main game ended in the middle of a round until it is left. Another account's entry is its
// own, and a game left as the game leaves it is entered anew.
TEST_F(PlayScenarioTest, ResumesTheGameAnAccountsAppLeftUnfinishedAtItsNextEntry)
{
    // A bet on one line wins the bonus game; one on two lines does not.
    const std::string bonusBet = R"({"Count":"100","Line":"1"})", plainBet = R"({"Count":"100","Line":"2"})";
    const std::vector<Session> sessions = {
        {"player",
         "secret",
         {{100, "", "100%enter%123456%300%0%15,15,15%10%0"}, {102, bonusBet, "%1;100,300,500,800,1000"}},
         false},
        {"张三", "123456", {{100, "", "100%enter%88000%"}}},
        // 123456 less the bet of 100 and with the row's 40; today 340; the jackpot 10 and a point.
        {"player",
         "secret",
         {{100, "", "101%resume%1%100,300,500,800,1000%123396%340%0%0%11", {}, {}, 101},
          {103, "", "103%bonus%0%300%123696"},
          // Asked again (its Return key), the draw pays nothing more.
          {103, "", "", {}, {}, 0, false},
          {2001, R"({"userid":"1001"})", R"("aPoint":"123696")"}},
         false},
        // Drawn, the bonus is over though its way back to the hall was never taken.
        {"player", "secret", {{100, "", "100%enter%123696%640%"}, {102, plainBet, "102%round%"}}, false},
        {"player",
         "secret",
         {{100, "", "101%resume%0%main%123636%780%0%15,15,15%13", {}, {}, 101},
          {104, "", "", {}, {}, 0, false}}},
        {"player", "secret", {{100, "", "100%enter%123636%780%"}}},
    };
    PlaySessions(sessions);
}

// "odd" keeps guild records and a strongbox of its own, as every other account: it applies to 777
// and waits for review, the player admits it, and its next login finds it a 会员 of 777; the lock
// that 张三's wrong passwords put on his strongbox stays his.
TEST_F(PlayScenarioTest, TheOddAccountHasAGuildLifeAndAStrongboxOfItsOwn)
{
    const std::string guild = R"({"guildID":"777"})";
    const std::string wrong = R"({"userid":"1002","passwd":"x","point":"100"})";
    const std::string draw =
        R"({"userid":"1010","passwd":")" + ToMD5::Encrypt("888888") + R"(","point":"100"})";
    const std::vector<Session> sessions = {
        {"张三",
         "123456",
         {{2004, wrong, R"("reasonType":"1002")"},
          {2004, wrong, R"("reasonType":"1002")"},
          {2004, wrong, R"("reasonType":"1002")"},
          {2004, wrong, R"("reasonType":"1002")"},
          {2004, wrong, R"("reasonType":"1009")"}}},
        {"odd",
         "odd",
         {{2004, draw, R"("reasonType":"1006")"},
          {1001, "", R"("ret":"0")"},
          {1004, guild, R"("desc":"5011")"}}},
        {"player",
         "secret",
         {{1009, guild, R"(["1010","Odd","1718100000","0"])"},
          {1015, R"({"guildID":"777","applyID":"1010","isAgree":"1"})", R"("desc":"5085")"}}},
        {"odd", "odd", {{1001, "", R"("position":"4")"}, {1001, "", R"(["1010","Odd","4","0","0"])"}}},
    };
    PlaySessions(sessions);
}

// What a real server sends at its moments comes as the game reads it: 张三's activity gift with a
// red packet of 888 points (in the points after it), the five-suit entry while betting with the
// whole round state (the card drawn last as its suit and number), and the notice of a new video
// after the main game's round that keeps the player's video.
TEST_F(PlayScenarioTest, ARedPacketTheFiveSuitsRoundStateAndANewVideoNoticeComeAsTheGameReadsThem)
{
    const std::vector<Session> sessions = {
        {"张三", "123456", {{177, R"({"KEY":"1"})", "177%receive%0%1%0%888"}, {113, "", "113%score%90888"}}},
        {"player",
         "secret",
         {{202, "", ",10,2,12%201,50,30,21,60,40%"},
          {100, "", "100%enter%"},
          {102, R"({"Count":"100","Line":"2"})", "186%video", {}, {}, 186}}},
    };
    PlaySessions(sessions);
}

// The days-and-months copy of the scenario resumes a game left unfinished as the hand-play one
// does: the main game the player's app was ended in comes back at its next entry, and once left it
// is entered anew.
TEST_F(PlayScenarioTest, TheDaysScenarioResumesAGameLeftUnfinishedAtItsNextEntry)
{
    Serve({}, "days.scenario");
    const std::vector<Session> sessions = {
        {"player", "secret", {{100, "", "100%enter%123456%"}}, false},
        {"player",
         "secret",
         {{100, "", "101%resume%0%main%123456%", {}, {}, 101}, {104, "", "", {}, {}, 0, false}}},
        {"player", "secret", {{100, "", "100%enter%123456%"}}},
    };
    PlaySessions(sessions);
}

// The days-and-months scenario is the hand-play one with its own changes: newbie's fourth sign-in
// answers alone (no props pushed before the next answer) and its loudspeaker is counted when the
// game asks; the player's VIP has three days left, and the login of "nextday" is refused once it
// ended the day, after which the player signs in anew and its VIP has a day less. The hand-play
// scenario's later rules serve it too: 张三's red packet and a refused deposit that is no whole
// number.
TEST_F(PlayScenarioTest, TheDaysScenarioIsTheHandPlayOneWithItsDaysAndItsSignIn)
{
    Serve({}, "days.scenario");
    const std::string address = "127.0.0.1:" + std::to_string(m_Game->Port());
    {
        ScenarioClient client(address);
        ASSERT_TRUE(client.Connected());
        ASSERT_TRUE(client.Send(90, R"({"account":"newbie","password":")" + ToMD5::Encrypt("x") + R"("})"));
        ASSERT_EQ(AnswerOf(client, 90).rfind("90%login%0%", 0), 0u);
        ASSERT_TRUE(client.Send(122, ""));
        ASSERT_TRUE(client.Send(126, ""));
        std::vector<int32_t> ids;
        int32_t id = 0;
        std::string text;
        while (client.Receive(id, text) && id != 126)
            ids.push_back(id);
        EXPECT_EQ(text, "126%mine%1%4");
        EXPECT_NE(std::find(ids.begin(), ids.end(), 122), ids.end());
        EXPECT_EQ(std::find(ids.begin(), ids.end(), 151), ids.end()) << "props pushed after the sign-in";
        ASSERT_TRUE(client.Send(151, ""));
        EXPECT_EQ(AnswerOf(client, 151), "151%props%1,1;2,0");
    }
    PlaySessions({
        {"player", "secret", {{158, "", "158%vip%1%3"}, {122, "", "122%sign%0"}, {122, "", "122%sign%1"}}},
        {"张三",
         "123456",
         {{177, R"({"KEY":"1"})", "177%receive%0%1%0%888"},
          {2003, R"({"userid":"1002","point":"1e3"})", R"("reasonType":"1007")"}}},
    });
    {
        ScenarioClient client(address);
        ASSERT_TRUE(client.Connected());
        ASSERT_TRUE(client.Send(90, R"({"account":"nextday","password":")" + ToMD5::Encrypt("x") + R"("})"));
        EXPECT_EQ(AnswerOf(client, 90).rfind("90%login%2", 0), 0u);
    }
    // The day ends on the server's clock (its rules run every 200 ms), a moment after that login,
    // as a person's next login comes. The next connection's rule puts the figures of the session
    // before it back as its account's: after "nextday" the no-account's, which the scenario has,
    // so that nothing is logged.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    LogCapture log;
    PlaySessions({{"player", "secret", {{122, "", "122%sign%0"}, {158, "", "158%vip%1%2"}}}});
    EXPECT_EQ(log.ErrorsOtherThan({}), std::vector<std::string>{});
}

// A main game or a bonus left unfinished keeps its account out of the five-suit, stone and dice
// games (five-suit 2, stone 1, dice 1009: go and finish it first) until it has been resumed and
// left; another account enters them meanwhile.
TEST_F(PlayScenarioTest, AGameLeftUnfinishedKeepsItsAccountOutOfTheOtherGamesUntilItIsLeft)
{
    const std::string dice = R"({"id":"1001"})";
    const std::vector<Session> sessions = {
        {"player", "secret", {{100, "", "100%enter%123456%"}}, false},
        {"张三", "123456", {{201, "", "201%five%0"}, {301, "", "301%stone%0"}}},
        {"player",
         "secret",
         {{201, "", "201%five%2"},
          {301, "", "301%stone%1"},
          {401, dice, R"("ret":"0","info":{"desc":"none","reasonType":"1009"})"},
          {100, "", "101%resume%0%main%123456%", {}, {}, 101},
          {104, "", "", {}, {}, 0, false},
          {201, "", "201%five%0"},
          {301, "", "301%stone%0"},
          {401, dice, R"("ret":"1","info":{"ownP":"123456"})"}}},
    };
    PlaySessions(sessions);
}

// An arena's winner pays the fee of its own rate, as the create panel quotes the hall's
// configuration: the player, a VIP, 3 % and 张三 5 %, and the wallet and the list then say so
// under the winner's name; the rich account's points are far above the free points' limit.
TEST_F(PlayScenarioTest, AnArenaWinnersFeeIsItsRateAndTheRichMeetNoFreePointsCondition)
{
    const std::vector<Session> sessions = {
        {"player",
         "secret",
         {{308, R"({"LoginID":"11","LoginPW":"","GestureChoice":"2"})", "308%bet%1%0%2%1000%30"},
          {113, "", "113%score%124426"},
          {309, "", "11,Dragon,Alice,1000,0,Player,2,1,0,12:00,30,3"}}},
        {"张三",
         "123456",
         {{308, R"({"LoginID":"16","LoginPW":"","GestureChoice":"1"})", "308%bet%1%2%1%700%35"},
          {113, "", "113%score%88665"},
          {309, "", "16,Sun,Fay,700,0,张三,1,1,2,12:03,35,5"}}},
        {"rich", "rich", {{127, R"({"KEY":"1"})", "127%task%1%3%2%"}}},
    };
    PlaySessions(sessions);
}

// The arena count on the hall's stone tile is the number of arenas the stone game's list then
// offers to challenge (no challenger, no result yet).
TEST_F(PlayScenarioTest, CountsTheOpenArenasOnTheHallsStoneTile)
{
    ScenarioClient client("127.0.0.1:" + std::to_string(m_Game->Port()));
    LogInAsPlayer(client);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(client.Send(174, ""));
    const std::vector<std::string> config = PayloadFields(AnswerOf(client, 174));
    ASSERT_GE(config.size(), 3u);
    std::vector<std::string> settings;
    for (size_t start = 0; start <= config[2].size();)
    {
        const size_t end = std::min(config[2].find(',', start), config[2].size());
        settings.push_back(config[2].substr(start, end - start));
        start = end + 1;
    }
    ASSERT_GT(settings.size(), 4u) << config[2];
    ASSERT_TRUE(client.Send(309, ""));
    const std::vector<std::string> list = PayloadFields(AnswerOf(client, 309));
    ASSERT_GT(list.size(), 2u);
    const auto open = std::count_if(list.begin() + 2, list.end(),
                                    [](const std::string& arena)
                                    { return arena.find(",null,-1,-1,") != std::string::npos; });
    EXPECT_EQ(settings[4], std::to_string(open));
}

// A loudspeaker line comes back with its sender's account (not its nickname: the game knows its
// own lines by the account) and VIP mark: the player's (a VIP) with "1", 张三's with "0".
TEST_F(PlayScenarioTest, MarksALoudspeakerLineWithItsSendersAccountAndVipState)
{
    for (const auto& [account, password, mark] :
         {std::tuple{"player", "secret", "1"}, std::tuple{"张三", "123456", "0"}})
    {
        ScenarioClient client("127.0.0.1:" + std::to_string(m_Game->Port()));
        ASSERT_TRUE(client.Connected());
        ASSERT_TRUE(client.Send(90, std::string(R"({"account":")") + account + R"(","password":")" +
                                        ToMD5::Encrypt(password) + R"("})"));
        ASSERT_EQ(AnswerOf(client, 90).rfind("90%login%0%", 0), 0u) << account;
        ASSERT_TRUE(client.Send(153, R"({"PropsID":"1","LoudSpeakerInfo":"hi"})"));
        const std::vector<std::string> line = PayloadFields(AnswerOf(client, 154));
        ASSERT_EQ(line.size(), 7u) << account;
        EXPECT_EQ(line[2], account);
        EXPECT_EQ(line[3], "hi");
        EXPECT_EQ(line[6], mark) << account;
    }
}

// Two players side by side (two.scenario): each connection keeps its own account's figures, a
// loudspeaker line one sends reaches the other, and a second sign-in with an account tells the
// connection signed in with it before, and only that one.
TEST_F(PlayScenarioTest, TwoPlayersKeepTheirOwnFiguresHearEachOthersLinesAndMeetTheirSecondSignIn)
{
    Serve({}, "two.scenario");
    const std::string address = "127.0.0.1:" + std::to_string(m_Game->Port());
    ScenarioClient player(address), zhang(address);
    ASSERT_NO_FATAL_FAILURE(LogInAs(player, "player", "secret"));
    ASSERT_NO_FATAL_FAILURE(LogInAs(zhang, "张三", "123456"));
    ASSERT_TRUE(player.Send(113, "{}"));
    EXPECT_EQ(AnswerOf(player, 113), "113%score%123456") << "the second sign-in left the first one's wallet";
    ASSERT_TRUE(zhang.Send(113, "{}"));
    EXPECT_EQ(AnswerOf(zhang, 113), "113%score%88000");

    ASSERT_TRUE(player.Send(153, R"({"PropsID":"1","LoudSpeakerInfo":"hi"})"));
    EXPECT_EQ(PayloadFields(AnswerOf(player, 153)).back(), "0");
    const std::vector<std::string> heard = PayloadFields(AnswerOf(zhang, 154));
    ASSERT_EQ(heard.size(), 7u);
    EXPECT_EQ(heard[2], "player");
    EXPECT_EQ(heard[3], "hi");

    ScenarioClient again(address);
    ASSERT_NO_FATAL_FAILURE(LogInAs(again, "player", "secret"));
    EXPECT_EQ(AnswerOf(player, 10002), "10002%kick%");
    // The notice went to the player's first connection alone: 张三's next frame is his answer.
    ASSERT_TRUE(zhang.Send(113, "{}"));
    int32_t id = 0;
    std::string text;
    ASSERT_TRUE(zhang.Receive(id, text));
    EXPECT_EQ(id, 113) << text;
}

// A dice room one player makes is joined by the other by its number; each one's ready, bid and
// open reaches the other's screen, both read the same result, and the stake moves between their
// own points, also when one leaves in the middle of the next round.
TEST_F(PlayScenarioTest, TwoPlayersPlayADiceRoomOneMadeAndTheOtherJoinedByItsNumber)
{
    Serve({}, "two.scenario");
    const std::string address = "127.0.0.1:" + std::to_string(m_Game->Port());
    ScenarioClient owner(address), challenger(address);
    ASSERT_NO_FATAL_FAILURE(LogInAsPlayer(owner));
    ASSERT_TRUE(challenger.Connected());
    ASSERT_TRUE(
        challenger.Send(90, R"({"account":"李四","password":")" + ToMD5::Encrypt("123456") + R"("})"));
    const std::vector<std::string> login = PayloadFields(AnswerOf(challenger, 90));
    ASSERT_GT(login.size(), 9u);
    EXPECT_EQ(login[9], "0") << "李四 comes to the hall, not into a running round";

    ASSERT_TRUE(owner.Send(403, R"({"id":"1001"})"));
    EXPECT_NE(AnswerOf(owner, 403).find(R"("pwd":"246820")"), std::string::npos);
    ASSERT_TRUE(challenger.Send(405, R"({"rid":"246821","id":"1006"})"));
    EXPECT_NE(AnswerOf(challenger, 405).find(R"("reasonType":"1001")"), std::string::npos) << "no such room";
    ASSERT_TRUE(challenger.Send(405, R"({"rid":"246820","id":"1006"})"));
    const std::string joined = AnswerOf(challenger, 405);
    EXPECT_NE(joined.find(R"("oname":"Player")"), std::string::npos) << joined;
    EXPECT_NE(joined.find(R"("oPoint":"123456")"), std::string::npos) << joined;
    EXPECT_NE(AnswerOf(owner, 457).find(R"("cname":"李四","cAuto":"0","cReady":"0","cPoint":"200000")"),
              std::string::npos);

    const std::string dealt = R"("result":"5-5-2-3-6-1-5-4-4-2","isOwnerDice":"1","oCanBid":"1")";
    auto playARound = [&](const std::string& bid, ScenarioClient& opener, const std::string& result)
    {
        ASSERT_TRUE(challenger.Send(406, R"({"rid":"246820","id":"1006","isReady":"1"})"));
        EXPECT_NE(AnswerOf(owner, 451).find(R"("oReady":"0","cReady":"1")"), std::string::npos);
        ASSERT_TRUE(owner.Send(406, R"({"rid":"246820","id":"1001","isReady":"1"})"));
        EXPECT_NE(AnswerOf(challenger, 451).find(R"("oReady":"1","cReady":"1")"), std::string::npos);
        EXPECT_NE(AnswerOf(owner, 459).find(dealt), std::string::npos);
        EXPECT_NE(AnswerOf(challenger, 459).find(dealt), std::string::npos);
        if (bid.empty())
            return;
        ASSERT_TRUE(owner.Send(407, R"({"rid":"246820","id":"1001","bid":")" + bid + R"("})"));
        EXPECT_NE(AnswerOf(challenger, 452).find(R"("oBid":")" + bid + R"(","cBid":"0","isOwner":"1")"),
                  std::string::npos);
        ASSERT_TRUE(opener.Send(408, R"({"rid":"246820","id":"1006"})"));
        EXPECT_NE(AnswerOf(opener, 408).find(result), std::string::npos);
        EXPECT_NE(AnswerOf(owner, 456).find(result), std::string::npos) << "the owner reads the same result";
    };
    // Two threes do not hold: the challenger's open wins the stake.
    ASSERT_NO_FATAL_FAILURE(playARound(
        "23", challenger,
        R"("winner":"1006","loser":"1001","prize":"60000","oPoint":"63456","cPoint":"260000","isOwner":"0")"));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    ASSERT_TRUE(owner.Send(113, "{}"));
    EXPECT_EQ(AnswerOf(owner, 113), "113%score%63456");
    EXPECT_NE(AnswerOf(challenger, 462).find(R"("oPoint":"63456","cPoint":"260000")"), std::string::npos);
    ASSERT_TRUE(challenger.Send(113, "{}"));
    EXPECT_EQ(AnswerOf(challenger, 113), "113%score%260000");
    EXPECT_NE(AnswerOf(owner, 462).find(R"("oPoint":"63456","cPoint":"260000")"), std::string::npos);

    // The stake brought down to what the owner can still cover, then the challenger leaves in the
    // middle of the round: the stake is the owner's.
    ASSERT_TRUE(owner.Send(404, R"({"rid":"246820","id":"1001","newP":"13456"})"));
    EXPECT_NE(AnswerOf(owner, 404).find(R"("betP":"13456")"), std::string::npos);
    EXPECT_NE(AnswerOf(challenger, 450).find(R"("betP":"13456")"), std::string::npos);
    ASSERT_NO_FATAL_FAILURE(playARound("", challenger, ""));
    ASSERT_TRUE(challenger.Send(402, R"({"rid":"246820","userid":"1006"})"));
    EXPECT_NE(AnswerOf(challenger, 402).find(R"("oPoint":"76912","cPoint":"246544")"), std::string::npos);
    EXPECT_NE(
        AnswerOf(owner, 453).find(R"("player":"1006","isOwner":"0","cPoint":"246544","oPoint":"76912")"),
        std::string::npos);
    ASSERT_TRUE(challenger.Send(113, "{}"));
    EXPECT_EQ(AnswerOf(challenger, 113), "113%score%246544") << "the leaver's own points at once";
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    ASSERT_TRUE(owner.Send(113, "{}"));
    EXPECT_EQ(AnswerOf(owner, 113), "113%score%76912");
}

// An arena one player sets up heads the other's arena list and is challenged there: the
// challenger's points change at once, the owner's lost stake stays taken and his own arenas list
// it decided; a password arena keeps out the challenger who is no VIP, after his right password.
TEST_F(PlayScenarioTest, TwoPlayersChallengeTheArenaTheOtherSetUp)
{
    Serve({}, "two.scenario");
    const std::string address = "127.0.0.1:" + std::to_string(m_Game->Port());
    ScenarioClient player(address), zhang(address);
    ASSERT_NO_FATAL_FAILURE(LogInAs(player, "player", "secret"));
    ASSERT_NO_FATAL_FAILURE(LogInAs(zhang, "张三", "123456"));
    const std::string stoneArena =
        R"({"ArenaName":"Zhang1","GestureChoice":"0","ArenaScore":"1000","ArenaPassword":""})";
    ASSERT_TRUE(zhang.Send(
        306, R"({"ArenaName":"Dragon","GestureChoice":"0","ArenaScore":"1000","ArenaPassword":""})"));
    EXPECT_EQ(AnswerOf(zhang, 306), "306%arena%0%1") << "a listed arena's name";
    ASSERT_TRUE(zhang.Send(306, stoneArena));
    EXPECT_EQ(AnswerOf(zhang, 306), "306%arena%1");
    ASSERT_TRUE(player.Send(309, "{}"));
    EXPECT_EQ(
        AnswerOf(player, 309).rfind("309%list%31,Zhang1,张三,1000,0,null,-1,-1,0,12:30,0,0%11,Dragon,", 0),
        0u);
    ASSERT_TRUE(zhang.Send(308, R"({"LoginID":"31","LoginPW":"","GestureChoice":"2"})"));
    EXPECT_EQ(AnswerOf(zhang, 308), "308%bet%7%-1%2%0%0") << "his own arena";
    // Paper beats stone: the challenger wins the stake.
    ASSERT_TRUE(player.Send(308, R"({"LoginID":"31","LoginPW":"","GestureChoice":"2"})"));
    EXPECT_EQ(AnswerOf(player, 308), "308%bet%1%0%2%1000%0");
    ASSERT_TRUE(player.Send(113, "{}"));
    EXPECT_EQ(AnswerOf(player, 113), "113%score%124456");
    ASSERT_TRUE(player.Send(308, R"({"LoginID":"31","LoginPW":"","GestureChoice":"1"})"));
    EXPECT_EQ(AnswerOf(player, 308), "308%bet%4%-1%1%0%0") << "decided";
    ASSERT_TRUE(zhang.Send(113, "{}"));
    EXPECT_EQ(AnswerOf(zhang, 113), "113%score%87000") << "the lost stake stays taken";
    ASSERT_TRUE(zhang.Send(310, "{}"));
    EXPECT_EQ(AnswerOf(zhang, 310).rfind("310%mine%Zhang1,1000,0,2,1,0,0,Player,12:30,0#", 0), 0u);

    // The player's arena with a password: a non-VIP's challenge is refused after his password.
    ASSERT_TRUE(player.Send(
        306, R"({"ArenaName":"PlayerPw","GestureChoice":"1","ArenaScore":"500","ArenaPassword":"abc123"})"));
    EXPECT_EQ(AnswerOf(player, 306), "306%arena%1");
    ASSERT_TRUE(zhang.Send(307, R"({"LoginID":"31","LoginPW":"wrong1"})"));
    EXPECT_EQ(AnswerOf(zhang, 307), "307%password%0");
    ASSERT_TRUE(zhang.Send(307, R"({"LoginID":"31","LoginPW":"abc123"})"));
    EXPECT_EQ(AnswerOf(zhang, 307), "307%password%1");
    ASSERT_TRUE(zhang.Send(308, R"({"LoginID":"31","LoginPW":"abc123","GestureChoice":"2"})"));
    EXPECT_EQ(AnswerOf(zhang, 308), "308%bet%9%-1%2%0%0");
    ASSERT_TRUE(player.Send(113, "{}"));
    EXPECT_EQ(AnswerOf(player, 113), "113%score%123956") << "the stake is taken while the arena waits";
}

// 张三 applies to the player's guild while both play: the application is in the vice president's
// list, and accepted there, it makes 张三 a member at his next look at the guild.
TEST_F(PlayScenarioTest, TwoPlayersAGuildApplicationOneMakesTheOtherAccepts)
{
    Serve({}, "two.scenario");
    const std::string address = "127.0.0.1:" + std::to_string(m_Game->Port());
    ScenarioClient player(address), zhang(address);
    ASSERT_NO_FATAL_FAILURE(LogInAs(player, "player", "secret"));
    ASSERT_NO_FATAL_FAILURE(LogInAs(zhang, "张三", "123456"));
    ASSERT_TRUE(zhang.Send(1001, "{}"));
    EXPECT_NE(AnswerOf(zhang, 1001).find(R"("ret":"0")"), std::string::npos) << "in no guild";
    ASSERT_TRUE(zhang.Send(1004, R"({"guildID":"777"})"));
    EXPECT_NE(AnswerOf(zhang, 1004).find(R"("desc":"5011")"), std::string::npos);
    ASSERT_TRUE(player.Send(1009, R"({"guildID":"777"})"));
    EXPECT_NE(AnswerOf(player, 1009).find(R"(["1002","张三","1718100000","0"])"), std::string::npos);
    ASSERT_TRUE(player.Send(1015, R"({"guildID":"777","applyID":"1002","isAgree":"1"})"));
    EXPECT_NE(AnswerOf(player, 1015).find(R"("ret":"1")"), std::string::npos);
    ASSERT_TRUE(zhang.Send(1001, "{}"));
    const std::string guild = AnswerOf(zhang, 1001);
    EXPECT_NE(guild.find(R"("ret":"1","info":{"config":{"cost":"100000","minLevel":"5"},"position":"4")"),
              std::string::npos)
        << guild;
    EXPECT_NE(guild.find(R"(["1002","张三","4","0","0"])"), std::string::npos) << guild;
}

// Two players at the five-suit table: each one's bet reaches the other's totals per suit, while
// each one's own stakes stay his own.
TEST_F(PlayScenarioTest, TwoPlayersAtTheFiveSuitTableSeeEachOthersStakesInTheTotals)
{
    Serve({}, "two.scenario");
    const std::string address = "127.0.0.1:" + std::to_string(m_Game->Port());
    ScenarioClient player(address), zhang(address);
    ASSERT_NO_FATAL_FAILURE(LogInAs(player, "player", "secret"));
    ASSERT_NO_FATAL_FAILURE(LogInAs(zhang, "张三", "123456"));
    for (ScenarioClient* seated : {&player, &zhang})
    {
        ASSERT_TRUE(seated->Send(202, "{}"));
        EXPECT_NE(AnswerOf(*seated, 202).find("%0,0;1,0;2,0;3,0;4,0"), std::string::npos);
    }
    ASSERT_TRUE(player.Send(203, R"({"BetID":"0","PokerID":"0"})"));
    EXPECT_EQ(AnswerOf(player, 203), "203%bet%0%123356%100%0");
    EXPECT_EQ(AnswerOf(player, 210), "210%totals%0,100;1,0;2,0;3,0;4,0");
    EXPECT_EQ(AnswerOf(zhang, 210), "210%totals%0,100;1,0;2,0;3,0;4,0");
    ASSERT_TRUE(zhang.Send(203, R"({"BetID":"1","PokerID":"0"})"));
    EXPECT_EQ(AnswerOf(zhang, 203), "203%bet%0%87500%500%0");
    EXPECT_EQ(AnswerOf(zhang, 210), "210%totals%0,600;1,0;2,0;3,0;4,0");
    EXPECT_EQ(AnswerOf(player, 210), "210%totals%0,600;1,0;2,0;3,0;4,0");
    // Entering again: the player's own stake beside everyone's.
    ASSERT_TRUE(player.Send(202, "{}"));
    EXPECT_NE(AnswerOf(player, 202).find("%123356%100,0,0,0,0%0,600;1,0;2,0;3,0;4,0"), std::string::npos);
}

// A store order is credited once, however often its verification is asked for (an answer lost
// or late brings a second call): the 60000-point pack adds 60000, and a VIP plan's days once.
TEST_F(PlayScenarioTest, CreditsEachVerifiedOrderOnce)
{
    const auto buyTwice = [&](const std::string& pid)
    {
        return [this, pid]
        {
            m_Game->WebCall("ThirdPayOrder", {}, R"({"pid":")" + pid + R"("})");
            m_Game->WebCall("ApplePay", {{"Orderid", "A100"}}, "");
            m_Game->WebCall("ApplePay", {{"Orderid", "A100"}}, "");
        };
    };
    const std::vector<Session> sessions = {
        {"player",
         "secret",
         {{113, "", "113%score%183456", buyTwice("1")},
          {113, "", "113%score%183456"},
          {158, "", "158%vip%1%42", buyTwice("11")},
          {158, "", "158%vip%1%42"},
          {113, "", "113%score%183456"}}},
    };
    PlaySessions(sessions);
}

// An order names its product and charges the catalogue's price for it: a points pack's or a
// VIP plan's, as the shop and the VIP panel show them.
TEST_F(PlayScenarioTest, AnOrderChargesTheCataloguesPriceOfItsProduct)
{
    const struct
    {
        std::string pid, price;
    } orders[] = {{"1", "6"}, {"5", "30"}, {"8", "328"}, {"11", "30"}, {"12", "80"}, {"13", "298"}};
    for (const auto& order : orders)
    {
        const std::map<std::string, std::string> values =
            m_Game->WebCall("ThirdPayOrder", {}, R"({"pid":")" + order.pid + R"("})");
        EXPECT_EQ(values.count("orderprice") ? values.at("orderprice") : "(none)", order.price) << order.pid;
        EXPECT_EQ(values.count("orderpid") ? values.at("orderpid") : "(none)", order.pid);
    }
}

// Founding a guild costs 100000 points and needs level 5: the guest (level 1) and 张三 (88000
// points) are refused with the reason and keep their wallets; 李四 founds one and pays for it,
// and cannot raise it once his wallet is below the raise's cost.
TEST_F(PlayScenarioTest, RefusesAGuildFoundedBelowItsLevelOrAGuildFoundedOrRaisedWithoutItsCost)
{
    const std::string found = R"({"guildName":"Comets"})";
    const std::vector<Session> sessions = {
        {"guest_77", "", {{1002, found, R"("desc":"5010")"}, {113, "", "113%score%5000"}}},
        {"张三", "123456", {{1002, found, R"("desc":"5005")"}, {113, "", "113%score%88000"}}},
        {"李四", "123456", {{1002, found, R"("ret":"1")"}, {113, "", "113%score%100000"}}},
        // Its first raise costs 10000, which the founder no longer holds once 95000 are in the
        // strongbox: refused, the wallet as it was.
        {"李四",
         "123456",
         {{2003, R"({"userid":"1006","point":"95000"})", R"("aPoint":"5000")"},
          {1006, R"({"guildID":"81006"})", R"("desc":"5023")"},
          {113, "", "113%score%5000"}}},
    };
    PlaySessions(sessions);
}

// Guild 777 answers each account as its role in it: 李四 (level 9, in no guild) applies and waits
// for review, the guest is below the level; the player, its vice president, admits him, may not
// make him vice nor remove the president, makes him 精英, donates and is not the owner who
// upgrades; 李四 as 精英 may not review, receives 200 of the fund, leaves, founds a guild of his
// own and raises it once; the guild's fund, members and each one's figures are the same for
// everyone who looks; the player leaves, applies again and, with no account left in 777 to review
// it, is admitted by its president at the next login; the rich account's own guild is at its
// limits.
TEST_F(PlayScenarioTest, TheGuildAnswersEachAccountAsItsRoleInIt)
{
    const std::string guild = R"({"guildID":"777"})";
    const std::string admit = R"({"guildID":"777","applyID":"1006","isAgree":"1"})";
    const std::string rich = R"({"guildID":"999999999"})";
    const std::string own = R"({"guildID":"81006"})";
    const std::vector<Session> sessions = {
        {"李四",
         "123456",
         {{1001, "", R"("ret":"0")"}, {1004, guild, R"("desc":"5011")"}, {1001, "", R"("ret":"0")"}}},
        {"guest_77", "", {{1004, guild, R"("desc":"5010")"}}},
        {"player",
         "secret",
         {{1001, "", R"("applyNum":"2")"},
          {1009, guild, R"(["1006","李四","1718100000","0"])"},
          {1015, admit, R"("desc":"5085")"},
          {1015, admit, R"("desc":"5084")"},
          {1001, "", R"("num":"5")"},
          {1001, "", R"(["1006","李四","4","0","0"])"},
          {1013, R"({"guildID":"777","memberID":"1006","position":"2"})", R"("desc":"5075")"},
          {1014, R"({"guildID":"777","memberID":"1000"})", R"("desc":"5075")"},
          {1013, R"({"guildID":"777","memberID":"1006","position":"3"})", R"("3":["2","5")"},
          {1011, R"({"guildID":"777","point":"1000"})", R"("totalDole":"89000","point":"2000")"},
          {1006, guild, R"("desc":"5022")"},
          {1010, R"({"guildID":"777","verifyType":"1"})", R"("desc":"5041")"}}},
        {"李四",
         "123456",
         {{1001, "", R"("position":"3","leftTimes":"5")"},
          {1009, guild, R"("desc":"5034")"},
          {1012, R"({"guildID":"777","getAll":"0"})",
           R"("totalDole":"88800","remainTimes":"4","point":"200")"},
          {113, "", "113%score%200200"},
          {1008, guild, R"("desc":"5031")"},
          {1001, "", R"("ret":"0")"},
          {1002, R"({"guildName":"Comets"})", R"("ret":"1")"},
          {1005, own, R"("cost":"10000")"},
          {1006, own, R"("desc":"5024")"},
          {113, "", "113%score%90200"},
          {1006, own, R"("desc":"5023")"},
          {1001, "", R"("id":"81006","name":"Comets","level":"2","num":"1","maxnum":"60")"},
          {1008, own, R"("desc":"5032")"}}},
        {"player",
         "secret",
         {{1001, "", R"("num":"4")", {}, "李四"},
          {1001, "", R"("pool":"88800")"},
          {1001, "", R"(["1001","Player","2","2000","500"])"},
          {1008, guild, R"("desc":"5031")"},
          {1004, guild, R"("desc":"5011")"},
          {1001, "", R"("ret":"0")"}}},
        {"player",
         "secret",
         {{1001, "", R"(["1001","Player","4","0","0"])"}, {1001, "", R"("applyNum":"1")"}}},
        {"rich",
         "rich",
         {{1005, rich, R"("desc":"5021")"},
          {1008, rich, R"("desc":"5032")"},
          {1011, rich, R"("desc":"5053")"}}},
    };
    PlaySessions(sessions);
}

// A player ended without a word (no logout) keeps what its session did: 李四 dropped in his
// resumed dice round comes back to it, and once the round is decided, a deposit made and the
// connection dropped again, logs in to the hall with the round's win and the deposit kept.
TEST_F(PlayScenarioTest, KeepsADroppedSessionsFiguresAndItsDiceRound)
{
    const std::string relink = R"("code":"410")";
    const std::vector<Session> sessions = {
        {"李四", "123456", {{401, R"({"id":"1006"})", relink}}, false, {{9, "1"}}},
        {"李四",
         "123456",
         {{401, R"({"id":"1006"})", relink},
          {408, "{}", R"("prize":"80000")"},
          // The decided round is no longer resumed: the hall's dice button enters the game.
          {401, R"({"id":"1006"})", R"("code":"401")"},
          {2003, R"({"point":"1000"})", R"("bPoint":"1000","aPoint":"279000")"}},
         false,
         {{9, "1"}}},
        {"张三", "123456", {{113, "", "113%score%88000"}}, false, {{9, "0"}}},
        {"李四", "123456", {{2001, "", R"("bPoint":"1000","aPoint":"279000")"}}, true, {{9, "0"}}},
    };
    PlaySessions(sessions);
}

// A login again on the same connection (the login screen's after a signed-in-elsewhere notice)
// ends the session before it as a new connection does: the player's draw stays his at his next
// login, and another account's login in between takes up that account's figures, not his.
TEST_F(PlayScenarioTest, ALoginAgainOnOneConnectionKeepsTheSessionsFigures)
{
    ScenarioClient client("127.0.0.1:" + std::to_string(m_Game->Port()));
    const auto askFor = [&](int32_t mainId, const std::string& request)
    {
        EXPECT_TRUE(client.Send(mainId, request));
        return AnswerOf(client, mainId);
    };
    const std::string draw =
        R"({"userid":"1001","passwd":")" + ToMD5::Encrypt("888888") + R"(","point":"320"})";
    LogInAsPlayer(client);
    EXPECT_NE(askFor(2004, draw).find(R"("bPoint":"1234247","aPoint":"123776")"), std::string::npos);
    for (const auto& [account, password, score] :
         {std::tuple{"player", "secret", "113%score%123776"}, std::tuple{"张三", "123456", "113%score%88000"},
          std::tuple{"player", "secret", "113%score%123776"}})
    {
        LogInAs(client, account, password);
        EXPECT_EQ(askFor(113, ""), score) << account;
    }
    EXPECT_NE(askFor(2001, "").find("1234247"), std::string::npos);
}

// 李四's resumed round dropped again waits for him two ticks of the server's clock: the first
// still resumes it, after the second his turn has run out and the server's open won him the stake.
// The clock ticks every five seconds, which leaves a login back at once time to land on a busy
// machine; the time away is counted in the clock's ticks.
TEST_F(PlayScenarioTest, ARoundDroppedAgainIsDecidedWhileItsPlayerStaysAway)
{
    Serve({"every diceaway 30000", "every diceaway 5000"});
    const std::string relink = R"("code":"410")";
    const auto away = [this](uint64_t ticks)
    {
        return [this, ticks]
        {
            const uint64_t from = m_Game->ClockRuns("diceaway");
            EXPECT_TRUE(WaitUntil([&] { return m_Game->ClockRuns("diceaway") >= from + ticks; }))
                << "the server's clock stopped";
        };
    };
    PlaySessions({
        {"李四", "123456", {{401, R"({"id":"1006"})", relink}}, false, {{9, "1"}}},
        // Back within a tick: the round as it stood.
        {"李四", "123456", {{401, R"({"id":"1006"})", relink}}, false, {{9, "1"}}, away(0)},
        // Away for some ticks: the hall, with the round's stake won once.
        {"李四", "123456", {{113, "", "113%score%280000"}}, false, {{9, "0"}}, away(3)},
        {"李四", "123456", {{113, "", "113%score%280000"}}, true, {{9, "0"}}, away(2)},
    });
}

// The newcomer's guide is once only: its end makes the account's later logins an old hand's, also
// when the player was ended right after it; the guide's prize is the points' once.
TEST_F(PlayScenarioTest, TheNewcomersGuideEndsItsNewcomerState)
{
    const std::vector<Session> sessions = {
        {"newbie", "first", {{113, "", "113%score%20000"}, {180, "", "180%ok"}}, false, {{6, "0"}}},
        {"newbie", "first", {{113, "", "113%score%38000"}}, true, {{6, "1"}}},
    };
    PlaySessions(sessions);
}

// The strongbox's limit stands at a deposit of 10000 from a wallet of more: a new account's
// whole wallet of 10000 goes in, the player's 10000 of 123456 is refused.
TEST_F(PlayScenarioTest, ANewAccountsWholeWalletGoesIntoTheStrongbox)
{
    const std::vector<Session> sessions = {
        {"walker",
         "pass12",
         {{2003, R"({"userid":"1005","point":"10000"})",
           R"("ret":"1","info":{"bPoint":"10000","aPoint":"0"})"}},
         true,
         {},
         [this] {
             m_Game->WebCall("UserReg", {{"username", "walker"}, {"nickname", "Walker"}, {"pwd", "pass12"}},
                             "");
         }},
        {"player", "secret", {{2003, R"({"userid":"1001","point":"10000"})", R"("reasonType":"1005")"}}},
    };
    PlaySessions(sessions);
}

// An account registered here is a newcomer offered the phone binding: its guide's prize waits
// for a bound phone and comes with the binding's reward, once; the next registration starts anew.
TEST_F(PlayScenarioTest, ARegisteredAccountsGuidePrizeWaitsForItsBoundPhone)
{
    const auto registration =
        [this](const std::string& account, const std::string& nickname, const std::string& password)
    {
        return [this, account, nickname, password] {
            m_Game->WebCall("UserReg", {{"username", account}, {"nickname", nickname}, {"pwd", password}},
                            "");
        };
    };
    const std::vector<Session> sessions = {
        {"xiaoming",
         "abc123",
         {{113, "", "113%score%10000"},
          {180, "", "180%ok"},
          {113, "", "113%score%10000"},
          {191, R"({"PhoneNumber":"13900000000"})", "0%"},
          {192, R"({"CheckCode":"1234"})", "0%"},
          {113, "", "113%score%28030"}},
         true,
         {{4, "小明"}, {6, "0"}, {7, "1"}},
         registration("xiaoming", "小明", "abc123")},
        {"xiaoming", "abc123", {{113, "", "113%score%28030"}}, true, {{6, "1"}}},
        // Registered anew, user 1005 is a new account again: its starting points, no phone.
        {"xiaoer",
         "pw2pw2",
         {{113, "", "113%score%10000"}, {180, "", "180%ok"}, {113, "", "113%score%10000"}},
         true,
         {{4, "小二"}, {6, "0"}},
         registration("xiaoer", "小二", "pw2pw2")},
    };
    PlaySessions(sessions);
}

// The hall's rewards add up: the first activity's gift of 2000 points, listed as done (100 %) and
// to receive, is paid once and then listed as received; the number just unbound binds again
// without the binding's reward, as the unbinding panel says, and a new number brings it, once.
TEST_F(PlayScenarioTest, PaysTheActivityGiftOnceAndNoBindingRewardForTheNumberUnbound)
{
    const std::string unbind = R"({"CheckCode":"4321"})", bind = R"({"CheckCode":"1234"})";
    const std::vector<Session> sessions = {
        {"player",
         "secret",
         {{176, "", "礼包,1,1,0,100,1#"},
          {177, R"({"KEY":"1"})", "177%receive%0%1%"},
          {113, "", "113%score%125456"},
          {177, R"({"KEY":"1"})", "177%receive%-2%"},
          {113, "", "113%score%125456"},
          {193, R"({"PhoneNumber":"13800000001"})", "0%"},
          {194, unbind, "0%解绑成功"},
          {191, R"({"PhoneNumber":"13800000001"})", "0%"},
          {192, bind, "0%绑定成功"},
          {113, "", "113%score%125456"},
          {194, unbind, "0%解绑成功"},
          {191, R"({"PhoneNumber":"13900000002"})", "0%"},
          {192, bind, "0%绑定成功"},
          {113, "", "113%score%125486"},
          {194, unbind, "0%"},
          {191, R"({"PhoneNumber":"13900000003"})", "0%"},
          {192, bind, "0%"},
          {113, "", "113%score%125486"}}},
        {"player", "secret", {{176, "", "礼包,1,1,1,100,1#"}, {113, "", "113%score%125486"}}},
    };
    PlaySessions(sessions);
}

// A video comment is listed once taken; an empty one, one of spaces and one with a sign of the
// list's answer are refused and listed nowhere.
TEST_F(PlayScenarioTest, ListsATakenCommentAndRefusesEmptyOnesAndTheListsSigns)
{
    const auto comment = [](const std::string& text)
    { return R"({"VedioID":"v1","VedioComments":")" + text + R"("})"; };
    const std::vector<Session> sessions = {
        {"player",
         "secret",
         {{185, comment(""), "185%评论内容不能为空"},
          {185, comment("  "), "185%评论内容不能为空"},
          {185, comment("a#b"), "185%评论不能包含特殊符号"},
          {185, comment("a;b"), "185%评论不能包含特殊符号"},
          {187, R"({"Page":"1"})", "187%comments%1#Alice#好厉害;2#Bob#学习了", {}, ";3#"},
          {185, comment("好棒[b]"), "185%评论成功"},
          {187, R"({"Page":"1"})", "学习了;3#Player#好棒[b]"}}},
    };
    PlaySessions(sessions);
}

// A registration of a name or a nickname that the server's accounts hold, or one that breaks the
// rules of the lengths and signs, is refused in its answer and leaves the account registered before
// it.
TEST_F(PlayScenarioTest, ARegistrationBreakingTheServersRulesIsRefusedAndKeepsTheAccountBefore)
{
    const auto registered =
        [this](const std::string& account, const std::string& nickname, const std::string& password)
    {
        const std::map<std::string, std::string> values = m_Game->WebCall(
            "UserReg", {{"username", account}, {"nickname", nickname}, {"pwd", password}}, "");
        return values.count("regmsg") ? values.at("regmsg") : std::string("(none)");
    };
    EXPECT_EQ(registered("xiaoming", "小明", "abc123"), "注册成功！");
    const std::string signs = "账号/密码/昵称带有特殊符号！";
    const struct
    {
        std::string account, nickname, password, message;
    } refused[] = {
        {"player", "Someone", "abc123", "账号已存在"},
        {"guest_77", "Someone", "abc123", "账号已存在"},
        {"odd", "Someone", "abc123", "账号已存在"},
        {"refuse", "Someone", "abc123", "账号已存在"},
        {"refused", "Someone", "abc123", "账号已存在"},
        {"fresh", "张三", "abc123", "昵称已存在"},
        {"fresh", "Odd", "abc123", "昵称已存在"},
        {"fresh", "Refuse", "abc123", "昵称已存在"},
        {"a b", "Someone", "abc123", signs},
        {"ab-c", "Someone", "abc123", signs},
        {"fresh", "[FF0000]Red", "abc123", signs},
        {"fresh", "a%b", "abc123", signs},
        {"abc", "Someone", "abc123", "用户名长度不符合要求"},
        {std::string(40, 'a'), "Someone", "abc123", "用户名长度不符合要求"},
        {"fresh", std::string(37, 'n'), "abc123", "昵称长度不符合要求"},
        {"fresh", "Someone", "abc12", "密码长度不符合要求"},
        {"fresh", "Someone", std::string(21, 'p'), "密码长度不符合要求"},
    };
    for (const auto& form : refused)
        EXPECT_EQ(registered(form.account, form.nickname, form.password), form.message) << form.account;
    PlaySessions({{"xiaoming", "abc123", {{113, "", "113%score%10000"}}, true, {{3, "1005"}, {4, "小明"}}}});
    // At the limits: accepted.
    EXPECT_EQ(registered("张三丰", "十二个字的昵称正好十二个", std::string(20, 'p')), "注册成功！");
    EXPECT_EQ(registered(std::string(20, 'a'), "n", "abcdef"), "注册成功！");
}

// A guest cannot take a name or a nickname of the server's accounts, nor one that breaks the rules
// of lengths and signs; any other name is taken.
TEST_F(PlayScenarioTest, AGuestNamesItsAccountOnlyWithANameNoAccountHolds)
{
    const auto upgrade = [](const std::string& account, const std::string& nickname) {
        return R"({"Account":")" + account + R"(","LoginPassword":"pw1234","Nickname":")" + nickname +
               R"("})";
    };
    const std::vector<Session> sessions = {
        {"guest_77",
         "",
         {{181, upgrade("player", "Fresh"), "181%upgrade%2"},
          {181, upgrade("张三", "Fresh"), "181%upgrade%2"},
          {181, upgrade("odd", "Fresh"), "181%upgrade%2"},
          {181, upgrade("refuse", "Fresh"), "181%upgrade%2"},
          {181, upgrade("refused", "Fresh"), "181%upgrade%2"},
          {181, upgrade("fresh", "张三"), "181%upgrade%3"},
          {181, upgrade("fresh", "Odd"), "181%upgrade%3"},
          {181, upgrade("fresh", "Refuse"), "181%upgrade%3"},
          {181, upgrade("fresh", "Player"), "181%upgrade%3"},
          {181, upgrade("fre sh", "Fresh"), "181%upgrade%9"},
          {181, upgrade("fre", "Fresh"), "181%upgrade%4"},
          {181, upgrade("fresh", std::string(37, 'n')), "181%upgrade%6"},
          {181, upgrade("fresh", "Fresh"), "181%upgrade%0"}}},
        {"fresh", "pw1234", {{113, "", "113%score%5000"}}, true, {{3, "1003"}, {4, "Fresh"}}},
    };
    PlaySessions(sessions);
}

// The refusing account walks each request through its refusals, press after press, and is then
// answered as every account; its refusals end with its connection, so the player who logs in
// next is answered as before, and its next login walks them from the start again.
TEST_F(PlayScenarioTest, TheRefusingAccountWalksItsRefusalsOnlyOnItsOwnConnection)
{
    const std::vector<Step> entries = {
        {201, "", "201%five%1"},
        {201, "", "201%five%2"},
        {201, "", "201%five%3"},
        {201, "", "201%five%9"},
        {201, "", "201%five%0"},
        {301, "", "301%stone%1"},
        {401, R"({"id":"1009"})", R"("ret":"0","info":{"desc":"none","reasonType":"1009"})"},
        {401, R"({"id":"1009"})", R"("reasonType":"1001")"},
        {401, R"({"id":"1009"})", R"({"code":"401","ret":"1")"}};
    const std::vector<Session> sessions = {
        {"refuse", "refuse", entries, false},
        {"player",
         "secret",
         {{201, "", "201%five%0"},
          {301, "", "301%stone%0"},
          {153, "{}", "153%use%x%0"},
          {401, R"({"id":"1001"})", R"({"code":"401","ret":"1")"}}},
        {"refuse",
         "refuse",
         {{201, "", "201%five%1"}, {153, "{}", "153%use%x%1"}, {113, "", "113%score%500000"}}},
    };
    PlaySessions(sessions);
}
// The strongbox keeps each account's own password, wrong-password count and lock: the player's
// password changed from "888888" draws from then on (also after a logout) and the old one no
// longer does, while 张三's stays "888888"; 张三's fifth wrong password locks his drawing only.
TEST_F(PlayScenarioTest, KeepsEachAccountsStrongboxPasswordAndLock)
{
    // Each account's draws carry its own user id (the player 1001, 张三 1002).
    const auto draw = [](const std::string& password, const std::string& point, const char* userid = "1001")
    {
        return R"({"userid":")" + std::string(userid) + R"(","passwd":")" + ToMD5::Encrypt(password) +
               R"(","point":")" + point + R"("})";
    };
    const std::string change = R"({"userid":"1001","passwd":")" + ToMD5::Encrypt("888888") +
                               R"(","newPasswd":")" + ToMD5::Encrypt("abc123") + R"("})";
    const std::string refused = R"("reasonType":"1002")";
    std::vector<Step> lockedOut(4, Step{2004, draw("000000", "1", "1002"), refused});
    lockedOut.push_back({2004, draw("000000", "1", "1002"), R"("reasonType":"1009")"});
    lockedOut.push_back({2004, draw("888888", "1", "1002"), R"("reasonType":"1009")"});
    const std::vector<Session> sessions = {
        {"player",
         "secret",
         {{2004, draw("abc123", "100"), refused},
          {2002, change, R"("ret":"1")"},
          {2004, draw("888888", "100"), refused},
          {2004, draw("abc123", "100"), R"("bPoint":"1234467","aPoint":"123556")"},
          {2002, change, R"("reasonType":"1002")"}}},
        {"张三", "123456", {{2004, draw("888888", "100", "1002"), R"("bPoint":"19900","aPoint":"88100")"}}},
        {"张三", "123456", lockedOut},
        {"player",
         "secret",
         {{2001, "", R"("isLock":"0")"},
          {2004, draw("abc123", "67"), R"("bPoint":"1234400","aPoint":"123623")"}}},
        {"张三", "123456", {{2001, "", R"("isLock":"1")"}}},
    };
    PlaySessions(sessions);
}

// Each day of the sign-in row pays its own prize, points or props, and a prop won is counted
// in the props held and sent again: the guest's first day 100 points, newbie's fourth a
// loudspeaker, 李四's sixth a lucky card, rich's seventh two loudspeakers; a second sign-in
// the same day is refused and pays nothing.
TEST_F(PlayScenarioTest, EachSignInDayPaysItsOwnPrize)
{
    const Step again = {122, "", "122%sign%1"};
    const std::vector<Session> sessions = {
        {"guest_77",
         "",
         {{122, "", "122%sign%0"}, {113, "", "113%score%5100"}, {126, "", "126%mine%1%1"}, again}},
        {"newbie",
         "x",
         {{122, "", "122%sign%0"},
          {151, "", "151%props%1,1;2,0"},
          {113, "", "113%score%20000"},
          {126, "", "126%mine%1%4"},
          again,
          {151, "", "151%props%1,1;2,0"}}},
        {"李四", "123456", {{122, "", "122%sign%0"}, {151, "", "151%props%1,2;2,2"}}},
        {"rich", "rich", {{122, "", "122%sign%0"}, {151, "", "151%props%1,10001;2,9999"}}},
    };
    PlaySessions(sessions);
}

// The strongbox's figures add up also at their limits: rich draws his whole strongbox and puts
// his whole wallet back without either figure passing 64 bits; poor's empty wallet buys no prop
// and neither makes nor joins a dice room (which keeps 50000 points besides the stake).
TEST_F(PlayScenarioTest, StrongboxFiguresAtTheirLimitsAddUpAndAnEmptyWalletBuysNothing)
{
    const std::string passwd = ToMD5::Encrypt("888888");
    const std::vector<Session> sessions = {
        {"rich",
         "rich",
         {{2004, R"({"userid":"1007","passwd":")" + passwd + R"(","point":"999999999999999999"})",
           R"("bPoint":"0","aPoint":"9223372036853999999")"},
          {2003, R"({"userid":"1007","point":"9223372036853999999"})",
           R"("bPoint":"9223372036853999999","aPoint":"0")"}}},
        {"poor",
         "poor",
         {{152, R"({"PropsID":"1","Account":"1"})", "152%buy%x%x%2"},
          {113, "", "113%score%0"},
          {151, "", "151%props%1,0;2,0"},
          {403, R"({"id":"1008"})", R"("ret":"0","desc":"none","reasonType":"2001")"},
          {405, R"({"rid":"135790","id":"1008"})", R"("reasonType":"3002")"},
          {405, R"({"rid":"1","id":"1008"})", R"("reasonType":"1001")"}}},
    };
    PlaySessions(sessions);
}

// A props purchase answered late is still the purchase play.scenario makes: the player, a VIP,
// pays 80 a loudspeaker and 160 a lucky card out of 123456 for the props bought, the one never
// answered taking nothing (the late answers' clock made faster).
TEST_F(PlayScenarioTest, ALatePurchaseTakesItsPriceAndAddsThePropsBought)
{
    Serve({"500 152 152%buy", "0 152 152%buy"}, "late-purchase.scenario");
    const std::vector<Session> sessions = {
        {"player",
         "secret",
         {{152, R"({"PropsID":"1","Account":"1"})", "", {}, {}, 0, false},
          {152, R"({"PropsID":"1","Account":"2"})", "152%buy%x%x%0"},
          {152, R"({"PropsID":"2","Account":"1"})", "152%buy%x%x%0"},
          {113, "", "113%score%123136"},
          {151, "", "151%props%1,5;2,6"}}},
    };
    PlaySessions(sessions);
}

// The player's dice turn runs out on the server's own clock, not on the player's heartbeats
// (which stop while its window is minimized): with no heartbeat sent, the server bids for the
// player once the turn shown (the shake's second and 15 s) and a second's grace have passed (the
// server's move can come no sooner), and not while the countdown still shows time. The clock here
// ticks four times a second; the wait is counted in its ticks, which a busy machine slows or
// bunches without changing their number.
TEST_F(PlayScenarioTest, ADiceTurnRunsOutOnTheServersClockWithoutHeartbeats)
{
    Serve({"1000 to=dice", "250 to=dice"});
    ScenarioClient client("127.0.0.1:" + std::to_string(m_Game->Port()));
    MakeThePlayersFirstDiceRoom(client);
    if (HasFatalFailure())
        return;
    const uint64_t ready = m_Game->ClockRuns("diceclock");
    ASSERT_TRUE(client.Send(406, R"({"rid":"246810","id":"1001","isReady":"1"})"));
    ASSERT_NE(AnswerOf(client, 406).find(R"("cReady":"1")"), std::string::npos);
    const std::string move = AnswerOf(client, 407);
    const uint64_t ticks = m_Game->ClockRuns("diceclock") - ready;
    EXPECT_NE(move.find(R"("oBid":"21")"), std::string::npos) << move;
    EXPECT_GE(ticks, 17u) << "no move while the countdown still shows time";
    EXPECT_LT(ticks, 32u) << "the move comes soon after the turn's end";
    EXPECT_NE(AnswerOf(client, 456).find(R"("winner":"2002")"), std::string::npos);
}

// A phone's code is asked for binding (191) and for unbinding (193) alike: the answer, then the
// code's sent notice (195), which starts the get-code button's countdown.
TEST_F(PlayScenarioTest, ACodeAskedToBindOrToUnbindIsFollowedByTheSentNotice)
{
    ScenarioClient client("127.0.0.1:" + std::to_string(m_Game->Port()));
    LogInAsPlayer(client);
    if (HasFatalFailure())
        return;
    for (const int32_t request : {193, 191})
    {
        ASSERT_TRUE(client.Send(request, R"({"PhoneNumber":"13800000001"})"));
        EXPECT_EQ(AnswerOf(client, request).rfind("0%", 0), 0u) << request;
        EXPECT_EQ(AnswerOf(client, 195), "0%验证码已发送") << "after " << request;
    }
}

// A dice room nobody gets ready in runs out on the server's own clock too, with no heartbeat sent
// (a minimized window sends none): the first room made is dissolved for its owner after its forty
// seconds, a later room's challenger leaves after forty and the room left empty closes forty
// after that, and in Host's room Host gets ready and the player is sent out. The clock here ticks
// ten times a second; each end is counted in its ticks from the request that opened the wait.
TEST_F(PlayScenarioTest, ADiceRoomNobodyGetsReadyInIsDissolvedOnTheServersClockWithoutHeartbeats)
{
    Serve({"1000 to=dice", "100 to=dice"});
    const auto ticks = [this] { return m_Game->ClockRuns("diceidleclock"); };
    ScenarioClient client("127.0.0.1:" + std::to_string(m_Game->Port()));
    LogInAsPlayer(client);
    if (HasFatalFailure())
        return;
    struct Wait
    {
        int32_t request;
        std::string payload, opened;
        std::vector<std::pair<int32_t, std::string>> ends; // each after its forty ticks
    };
    const Wait waits[] = {
        {403,
         R"({"id":"1001"})",
         R"("pwd":"246810")",
         {{453, R"("rid":"246810","player":"1001","isOwner":"1")"}}},
        {403,
         R"({"id":"1001"})",
         R"("pwd":"246812")",
         {{453, R"("rid":"246812","player":"2003","isOwner":"0")"}, {460, R"("reason":"0")"}}},
        {405,
         R"({"rid":"135790","id":"1001"})",
         R"("oname":"Host")",
         {{453, R"("rid":"135790","player":"1001","isOwner":"0")"}}},
    };
    for (const Wait& wait : waits)
    {
        const uint64_t from = ticks();
        ASSERT_TRUE(client.Send(wait.request, wait.payload));
        ASSERT_NE(AnswerOf(client, wait.request).find(wait.opened), std::string::npos) << wait.opened;
        if (wait.request == 405)
            EXPECT_NE(AnswerOf(client, 451).find(R"("oReady":"1")"), std::string::npos) << "Host gets ready";
        uint64_t waited = 0; // the forty ticks of each end before this one
        for (const auto& [mainId, part] : wait.ends)
        {
            const std::string end = AnswerOf(client, mainId);
            const uint64_t ended = ticks() - from;
            EXPECT_NE(end.find(part), std::string::npos) << mainId << ": " << end;
            EXPECT_GE(ended, waited + 38) << "the room waits its forty seconds: " << part;
            EXPECT_LT(ended, waited + 46) << "and no longer: " << part;
            waited += 40;
        }
    }
}

// In the player's own room the challenger comes in not ready and gets ready some four seconds
// later, which the owner is told (451, so its screen shows the challenger ready); the stake the
// owner changes before that is taken, after it refused (1005: a player is ready).
TEST_F(PlayScenarioTest, TheChallengerInThePlayersRoomGetsReadyAfterComingInAndTheStakeThenStays)
{
    ScenarioClient client("127.0.0.1:" + std::to_string(m_Game->Port()));
    MakeThePlayersFirstDiceRoom(client);
    if (HasFatalFailure())
        return;
    const std::string joined = AnswerOf(client, 457);
    EXPECT_NE(joined.find(R"("cReady":"0")"), std::string::npos) << joined;
    ASSERT_TRUE(client.Send(404, R"({"rid":"246810","id":"1001","newP":"70000"})"));
    const std::string changed = AnswerOf(client, 404);
    EXPECT_NE(changed.find(R"("ret":"1")"), std::string::npos) << changed;
    EXPECT_NE(changed.find(R"("betP":"70000")"), std::string::npos) << changed;

    const std::string ready = AnswerOf(client, 451);
    EXPECT_NE(ready.find(R"("oReady":"0","cReady":"1")"), std::string::npos) << ready;
    ASSERT_TRUE(client.Send(404, R"({"rid":"246810","id":"1001","newP":"80000"})"));
    const std::string refused = AnswerOf(client, 404);
    EXPECT_NE(refused.find(R"("ret":"0")"), std::string::npos) << refused;
    EXPECT_NE(refused.find(R"("reasonType":"1005")"), std::string::npos) << refused;
    ASSERT_TRUE(client.Send(406, R"({"rid":"246810","id":"1001","isReady":"1"})"));
    EXPECT_NE(AnswerOf(client, 406).find(R"("oReady":"1","cReady":"1")"), std::string::npos);
    EXPECT_NE(AnswerOf(client, 459).find(R"("result")"), std::string::npos) << "the dice are dealt";
}

// In Host's room Host goes all in two seconds after a challenger came (450): the stake becomes the
// smaller of the two players' points less the 50000 each keeps (the player's own, then Host's for
// rich), and the round after is played for that stake. Host, left with no more than the 50000 he
// keeps, does not get ready again but leaves: his room is dissolved (453) and is no more. The
// clock here ticks ten times a second.
TEST_F(PlayScenarioTest, HostGoesAllInInHisRoomAndTheRoundAfterIsPlayedForThatStake)
{
    Serve({"1000 to=dice", "100 to=dice"});
    const std::string address = "127.0.0.1:" + std::to_string(m_Game->Port());
    const auto logIn = [](ScenarioClient& client, const std::string& account, const std::string& password)
    {
        ASSERT_TRUE(client.Connected());
        ASSERT_TRUE(client.Send(90, R"({"account":")" + account + R"(","password":")" +
                                        ToMD5::Encrypt(password) + R"("})"));
        ASSERT_EQ(AnswerOf(client, 90).rfind("90%login%0%", 0), 0u) << account;
    };
    // Joins, takes the pushes that come before Host gets ready (451), gets ready and opens Host's
    // bid; answers the 450s and the open's result.
    const auto playARound = [&logIn](ScenarioClient& client, const std::string& account,
                                     const std::string& password, const std::string& id)
    {
        std::pair<std::vector<std::string>, std::string> seen;
        logIn(client, account, password);
        if (::testing::Test::HasFatalFailure())
            return seen;
        const std::string room = R"({"rid":"135790","id":")" + id + R"(")";
        EXPECT_TRUE(client.Send(405, room + "}"));
        EXPECT_NE(AnswerOf(client, 405).find(R"("betP":"70000")"), std::string::npos) << account;
        int32_t mainId = 0;
        std::string text;
        while (client.Receive(mainId, text) && mainId != 451)
        {
            if (mainId == 450)
                seen.first.push_back(text);
        }
        EXPECT_NE(text.find(R"("oReady":"1","cReady":"0")"), std::string::npos) << text;
        EXPECT_TRUE(client.Send(406, room + R"(,"isReady":"1"})"));
        EXPECT_NE(AnswerOf(client, 406).find(R"("oReady":"1","cReady":"1")"), std::string::npos);
        EXPECT_NE(AnswerOf(client, 452).find(R"("oBid":"23")"), std::string::npos);
        EXPECT_TRUE(client.Send(408, room + "}"));
        seen.second = AnswerOf(client, 408);
        return seen;
    };

    {
        ScenarioClient client(address);
        const auto [pushes, opened] = playARound(client, "player", "secret", "1001");
        EXPECT_EQ(pushes, std::vector<std::string>{R"({"code":450,"betP":"73456"})"});
        EXPECT_NE(opened.find(R"("prize":"73456","oPoint":"426544","cPoint":"196912")"), std::string::npos)
            << opened;
    }
    ScenarioClient client(address);
    const auto [pushes, opened] = playARound(client, "rich", "rich", "1007");
    EXPECT_EQ(pushes, std::vector<std::string>{R"({"code":450,"betP":"376544"})"});
    EXPECT_NE(opened.find(R"("prize":"376544","oPoint":"50000")"), std::string::npos) << opened;

    ASSERT_TRUE(client.Send(406, R"({"rid":"135790","id":"1007","isReady":"1"})"));
    EXPECT_NE(AnswerOf(client, 406).find(R"("oReady":"0","cReady":"1")"), std::string::npos);
    const std::string left = AnswerOf(client, 453);
    EXPECT_NE(left.find(R"("rid":"135790","player":"2001","isOwner":"1")"), std::string::npos) << left;
    ScenarioClient later(address);
    logIn(later, "player", "secret");
    ASSERT_TRUE(later.Send(405, R"({"rid":"135790","id":"1001"})"));
    EXPECT_NE(AnswerOf(later, 405).find(R"("reasonType":"1001")"), std::string::npos);
}

// A challenger whose points no longer cover the stake and the 50000 he keeps does not play on:
// Rival (200000) loses two rounds of 60000 to the player, and at the owner's next ready he does
// not get ready but leaves the room.
TEST_F(PlayScenarioTest, AChallengerWhoseKeptPointsNoLongerCoverTheStakeLeavesTheRoom)
{
    ScenarioClient client("127.0.0.1:" + std::to_string(m_Game->Port()));
    MakeThePlayersFirstDiceRoom(client);
    if (HasFatalFailure())
        return;
    const std::string ready = R"({"rid":"246810","id":"1001","isReady":"1"})";
    for (const std::string rival : {"140000", "80000"})
    {
        ASSERT_TRUE(client.Send(406, ready));
        ASSERT_NE(AnswerOf(client, 406).find(R"("oReady":"1","cReady":"1")"), std::string::npos) << rival;
        ASSERT_TRUE(client.Send(407, R"({"rid":"246810","id":"1001","bid":"22"})"));
        const std::string opened = AnswerOf(client, 456);
        EXPECT_NE(opened.find(R"("cPoint":")" + rival + R"(")"), std::string::npos) << opened;
    }
    ASSERT_TRUE(client.Send(406, ready));
    const std::string alone = AnswerOf(client, 406);
    EXPECT_NE(alone.find(R"("oReady":"1","cReady":"0")"), std::string::npos) << alone;
    const std::string left = AnswerOf(client, 453);
    EXPECT_NE(left.find(R"("rid":"246810","player":"2002","isOwner":"0","cPoint":"80000")"),
              std::string::npos)
        << left;
}

// The challenger of the player's second room drops out a second after he came, is back two
// seconds later with his totals refreshed, then gets ready with automatic play on: the owner is
// told each in that order, before any round. The answers to the owner's own switch of automatic
// play then keep the challenger's on, whose turns would otherwise count the full wait.
TEST_F(PlayScenarioTest, TheSecondRoomsChallengerDropsOutComesBackAndPlaysAutomatically)
{
    ScenarioClient client("127.0.0.1:" + std::to_string(m_Game->Port()));
    MakeThePlayersFirstDiceRoom(client);
    if (HasFatalFailure())
        return;
    ASSERT_NE(AnswerOf(client, 457).find(R"("cname":"Rival")"), std::string::npos) << "the first room's";
    ASSERT_TRUE(client.Send(403, R"({"id":"1001"})"));
    ASSERT_NE(AnswerOf(client, 403).find(R"("pwd":"246812")"), std::string::npos);
    const std::pair<int32_t, std::string> pushes[] = {
        {457, R"("cname":"Latecomer")"},
        {461, R"("isOwner":"0","nickName":"Latecomer")"},
        {455, R"("rid":"246812","player":"2003")"},
        {462, R"("oPoint":"123456","cPoint":"180000")"},
        {451, R"("oReady":"0","cReady":"1")"},
        {454, R"("oReady":"0","cReady":"1","cAuto":"1","oAuto":"0","isOwner":"0")"},
    };
    const auto isPush = [&pushes](int32_t id)
    {
        return std::any_of(std::begin(pushes), std::end(pushes),
                           [id](const auto& push) { return push.first == id; });
    };
    int32_t id = 0;
    std::string text;
    for (const auto& [mainId, part] : pushes)
    {
        while (client.Receive(id, text) && !isPush(id))
        {
        }
        EXPECT_EQ(id, mainId) << text;
        EXPECT_NE(text.find(part), std::string::npos) << mainId << ": " << text;
    }
    ASSERT_TRUE(client.Send(406, R"({"rid":"246812","id":"1001","isReady":"1"})"));
    EXPECT_NE(AnswerOf(client, 406).find(R"("oReady":"1","cReady":"1")"), std::string::npos);
    for (const std::string on : {"1", "0"})
    {
        ASSERT_TRUE(client.Send(409, R"({"rid":"246812","id":"1001","auto":")" + on + R"("})"));
        const std::string flags = AnswerOf(client, 409);
        EXPECT_NE(flags.find(R"("oAuto":")" + on + R"(","cAuto":"1")"), std::string::npos) << flags;
    }
}

// A five-suit table left without a word (its notice of a login elsewhere leads to the login screen
// on the same connection) no longer sends its rounds once the connection is back in the hall.
TEST_F(PlayScenarioTest, TheHallStopsTheFiveSuitTablesRoundsReachingItsConnection)
{
    Serve({"every fiveround 30000 to=fivesuit", "every fiveround 200 to=fivesuit"});
    ScenarioClient client("127.0.0.1:" + std::to_string(m_Game->Port()));
    ASSERT_TRUE(client.Connected());
    const auto login = [&client](const std::string& account, const std::string& password)
    {
        ASSERT_TRUE(client.Send(90, R"({"account":")" + account + R"(","password":")" +
                                        ToMD5::Encrypt(password) + R"("})"));
        EXPECT_EQ(AnswerOf(client, 90).rfind("90%login%0%", 0), 0u) << account;
    };
    // The frames that come before the answer to a points request sent after `ms`.
    const auto framesWithin = [&client](int ms)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        std::vector<int32_t> ids;
        EXPECT_TRUE(client.Send(113, ""));
        int32_t id = 0;
        std::string text;
        while (client.Receive(id, text) && id != 113)
            ids.push_back(id);
        return ids;
    };
    login("player", "secret");
    ASSERT_TRUE(client.Send(202, ""));
    EXPECT_FALSE(AnswerOf(client, 202).empty());
    EXPECT_NE(std::ranges::count(framesWithin(700), 205), 0) << "at the table, its rounds come";
    login("张三", "123456");
    ASSERT_TRUE(client.Send(128, ""));
    EXPECT_FALSE(AnswerOf(client, 128).empty());
    EXPECT_EQ(std::ranges::count(framesWithin(700), 205), 0) << "back in the hall, they stop";
}
} // namespace

// Every stake the hand-play server takes is refused when it is above the points held, with the
// game's own refusal, and leaves the wallet as it was: the player's points all put in the
// strongbox and 600 drawn back, a 500 chip is taken and then a 1000 chip refused, and the main
// game's bet, a stone challenge, a dice room made, joined or raised above the 100 left are refused.
TEST_F(PlayScenarioTest, RefusesEveryStakeAboveThePointsHeld)
{
    const std::string draw =
        R"({"userid":"1001","passwd":")" + ToMD5::Encrypt("888888") + R"(","point":"600"})";
    const std::vector<Session> sessions = {
        {"player",
         "secret",
         {{2003, R"({"userid":"1001","point":"123456"})", R"("aPoint":"0")"},
          {2004, draw, R"("aPoint":"600")"},
          {203, R"({"PokerID":"2","BetID":"1"})", "203%bet%0%100%500%2"},
          {203, R"({"PokerID":"2","BetID":"2"})", "203%bet%3%100%0%2"},
          {203, R"({"PokerID":"1","BetID":"0"})", "203%bet%0%0%100%1"},
          {203, R"({"PokerID":"1","BetID":"0"})", "203%bet%3%0%0%1"},
          {2004, draw, R"("aPoint":"600")"},
          {102, R"({"Count":"200","Line":"5"})", "105%funds", {}, {}, 105},
          {102, R"({"Count":"301","Line":"2"})", "105%funds", {}, {}, 105},
          {308, R"({"LoginID":"11","LoginPW":"","GestureChoice":"1"})", "308%bet%6%"},
          {308, R"({"LoginID":"16","LoginPW":"","GestureChoice":"0"})", "308%bet%6%"},
          {403, R"({"id":"1001"})", R"("reasonType":"2001")"},
          {405, R"({"rid":"135790","id":"1001"})", R"("reasonType":"3002")"},
          {113, "", "113%score%600"}}},
        // A room made with enough points: its stake raised above them is refused, the room's as it was.
        {"李四",
         "123456",
         {{403, R"({"id":"1006"})", R"("betP":"60000")"},
          {404, R"({"rid":"246810","id":"1006","newP":"200001"})", R"("reasonType":"2001")"},
          {113, "", "113%score%200000"}}},
    };
    PlaySessions(sessions);
}

// The poor account's empty wallet is refused every bet, and the points it then buys play: its
// main-game round is taken from the 60000 bought, and its five-suit bet meets the level rule that
// every level 1 account meets instead of the want of points.
TEST_F(PlayScenarioTest, ThePoorAccountPlaysOnWithThePointsItBuys)
{
    const std::string bet = R"({"Count":"20","Line":"5"})";
    const std::string chip = R"({"PokerID":"0","BetID":"0"})";
    const auto buy = [this]
    {
        m_Game->WebCall("ThirdPayOrder", {}, R"({"pid":"1"})");
        m_Game->WebCall("ApplePay", {{"Orderid", "P100"}}, "");
    };
    const std::vector<Session> sessions = {
        {"poor",
         "poor",
         {{102, bet, "105%funds", {}, {}, 105},
          {203, chip, "203%bet%3%0%0%0"},
          {113, "", "113%score%60000", buy},
          {102, bet, "102%round%60000%"},
          {203, chip, "203%bet%4%"}}},
    };
    PlaySessions(sessions);
}

// An arena set up puts its stake up: the points go down by it, with a password or without, and a
// stake above the points held, or above what any wallet holds, is refused (tip 8), one that would
// leave less than the 2000 points to keep (tip 12), each with the wallet as it was.
TEST_F(PlayScenarioTest, AnArenaSetUpTakesItsStakeAndOneAboveThePointsOrThePointsToKeepIsRefused)
{
    const auto arena = [](const std::string& name, const std::string& stake, const std::string& password)
    {
        return R"({"ArenaName":")" + name + R"(","GestureChoice":"1","ArenaScore":")" + stake +
               R"(","ArenaPassword":")" + password + R"("})";
    };
    const std::vector<Session> sessions = {
        {"player",
         "secret",
         {{306, arena("Big", "123457", ""), "306%arena%0%8"},
          {306, arena("Huge", "99999999999999999999", ""), "306%arena%0%8"},
          {306, arena("Huge", "9300000000000000000", ""), "306%arena%0%8"},
          {113, "", "113%score%123456"},
          {306, arena("Open", "1000", ""), "306%arena%1"},
          {113, "", "113%score%122456"},
          {306, arena("Shut", "2000", "1234"), "306%arena%1"},
          {113, "", "113%score%120456"},
          {310, "", "310%mine%Shut,2000,1,-1,-1,1,0,-1,12:30,0#Open,1000,1,"},
          {306, arena("All", "120456", ""), "306%arena%0%12"},
          {306, arena("Most", "118457", ""), "306%arena%0%12"},
          {113, "", "113%score%120456"},
          {306, arena("Most", "118456", ""), "306%arena%1"},
          {113, "", "113%score%2000"}}},
    };
    PlaySessions(sessions);
}

// The richest players' list places the player by his points, so that the distance to the one
// above him is never negative: third at the points of his wallet, second and first once the
// strongbox's points are drawn into it.
TEST_F(PlayScenarioTest, TheRichestListPlacesThePlayerByHisPointsBelowTheOneAbove)
{
    const auto draw = [](const std::string& point) {
        return R"({"userid":"1001","passwd":")" + ToMD5::Encrypt("888888") + R"(","point":")" + point +
               R"("})";
    };
    const std::string richest = R"({"TopType":"1"})";
    const std::vector<Session> sessions = {
        {"player",
         "secret",
         {{170, richest,
           "3,1001,Player,123456,0;4,1012,Hal,90000,0;5,1013,Ivy,80000,0;6,1014,Jay,70000,0;7,1015,Kim,60000,"
           "0;8,1016,Lou,50000,0;9,1017,Max,40000,0;10,1018,Ned,30000,0%3,376544,123456"},
          {2004, draw("500000"), R"("aPoint":"623456")"},
          {170, richest, "2,1001,Player,623456,0;3,1011,Bob,500000,0;", {}, "-"},
          {170, richest, "%2,276544,623456"},
          {2004, draw("734567"), R"("aPoint":"1358023")"},
          {170, richest, "170%rank%1%1,1001,Player,1358023,0;2,1010,Alice,900000,0;"},
          {170, richest, "%1,0,1358023"}}},
    };
    PlaySessions(sessions);
}

// A strongbox move takes no more than its source holds: a deposit above the wallet's points, a
// draw above the strongbox's and either past what any balance holds are refused as too few
// points (1006), both balances as they were; the whole of either moves.
TEST_F(PlayScenarioTest, AStrongboxMoveAboveTheBalanceItTakesFromIsRefused)
{
    const auto draw = [](const std::string& point) {
        return R"({"userid":"1001","passwd":")" + ToMD5::Encrypt("888888") + R"(","point":")" + point +
               R"("})";
    };
    const auto deposit = [](const std::string& point)
    { return R"({"userid":"1001","point":")" + point + R"("})"; };
    const std::string tooFew = R"("reasonType":"1006")";
    const std::vector<Session> sessions = {
        {"player",
         "secret",
         {{2003, deposit("123457"), tooFew},
          {2003, deposit("99999999999999999999"), tooFew},
          {2004, draw("1234568"), tooFew},
          {2004, draw("9300000000000000000"), tooFew},
          {2001, "", R"("bPoint":"1234567","aPoint":"123456")"},
          {2003, deposit("123456"), R"("bPoint":"1358023","aPoint":"0")"},
          {2004, draw("1358023"), R"("bPoint":"0","aPoint":"1358023")"}}},
    };
    PlaySessions(sessions);
}

// Props and a guild donation cost no more than the points held: the player (a VIP) with 100
// points left buys no two loudspeakers (160) but one (80), and then donates no 1000 of its 20;
// 张三 (no VIP) buys no thousand lucky cards (200000) of its 88000. The wallets and the props
// stay as those refusals left them.
TEST_F(PlayScenarioTest, PropsAndADonationAboveThePointsHeldAreRefused)
{
    const std::vector<Session> sessions = {
        {"player",
         "secret",
         {{2003, R"({"userid":"1001","point":"123356"})", R"("aPoint":"100")"},
          {152, R"({"PropsID":"1","Account":"2"})", "152%buy%x%x%2"},
          {152, R"({"PropsID":"1","Account":"1"})", "152%buy%x%x%0"},
          {1011, R"({"guildID":"777","point":"1000"})", R"("desc":"5051")"},
          {113, "", "113%score%20"},
          {151, "", "151%props%1,4;2,5"}}},
        {"张三",
         "123456",
         {{152, R"({"PropsID":"2","Account":"1000"})", "152%buy%x%x%2"},
          {113, "", "113%score%88000"},
          {151, "", "151%props%1,1;2,0"}}},
    };
    PlaySessions(sessions);
}

// A guild donation and a stone challenge keep the hall's points to keep (2000) besides what they
// cost: with 3000 a donation of 1000 is taken, with the 2000 left refused, and Sun (700) cannot be
// challenged (10); nor Dragon (1000) with 2999, but with 3000 it can, and is lost.
TEST_F(PlayScenarioTest, ADonationOrAChallengeKeepsTheHallsPointsToKeep)
{
    const std::string donate = R"({"guildID":"777","point":"1000"})";
    const auto draw = [](const char* point) {
        return R"({"userid":"1001","passwd":")" + ToMD5::Encrypt("888888") + R"(","point":")" + point +
               R"("})";
    };
    const std::vector<Session> sessions = {
        {"player",
         "secret",
         {{2003, R"({"userid":"1001","point":"120456"})", R"("aPoint":"3000")"},
          {1011, donate, R"("ret":"1")"},
          {113, "", "113%score%2000"},
          {1011, donate, R"("desc":"5051")"},
          {308, R"({"LoginID":"16","LoginPW":"","GestureChoice":"0"})", "308%bet%10%"},
          {113, "", "113%score%2000"},
          {2004, draw("999"), R"("aPoint":"2999")"},
          {308, R"({"LoginID":"11","LoginPW":"","GestureChoice":"1"})", "308%bet%10%"},
          {2004, draw("1"), R"("aPoint":"3000")"},
          {308, R"({"LoginID":"11","LoginPW":"","GestureChoice":"1"})", "308%bet%0%"},
          {113, "", "113%score%2000"}}},
    };
    PlaySessions(sessions);
}

// A real server reads a request's fields before it acts: a strongbox request or a dice-game entry
// naming another account than the one logged in, an amount that is no whole number of points
// (a negative one among them, which moved points the wrong way), a new strongbox password that is
// no lower-case MD5 digest, and a five-suit bet on no suit or with no chip of the table are
// refused, and the figures stay as they were.
TEST_F(PlayScenarioTest, RefusesRequestsWhoseFieldsARealServerRefuses)
{
    const std::string md5 = ToMD5::Encrypt("888888");
    const auto deposit = [](const std::string& userid, const std::string& point)
    { return R"({"userid":")" + userid + R"(","point":")" + point + R"("})"; };
    const auto draw = [&](const std::string& userid, const std::string& point)
    { return R"({"userid":")" + userid + R"(","passwd":")" + md5 + R"(","point":")" + point + R"("})"; };
    const auto change = [&](const std::string& userid, const std::string& newPasswd) {
        return R"({"userid":")" + userid + R"(","passwd":")" + md5 + R"(","newPasswd":")" + newPasswd +
               R"("})";
    };
    const std::string otherAccount = R"("reasonType":"1001")";
    const std::string badAmount = R"("reasonType":"1007")";
    std::string upperDigest = ToMD5::Encrypt("abc123");
    std::transform(upperDigest.begin(), upperDigest.end(), upperDigest.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const std::vector<Session> sessions = {
        {"player",
         "secret",
         {{2001, R"({"userid":"1002"})", otherAccount},
          {2003, deposit("1002", "10"), otherAccount},
          {2004, draw("1002", "10"), otherAccount},
          {2002, change("1002", ToMD5::Encrypt("abc123")), otherAccount},
          {401, R"({"id":"1002"})", otherAccount},
          {2003, deposit("1001", "-500"), badAmount},
          {2003, deposit("1001", "1,000"), badAmount},
          {2003, deposit("1001", ""), badAmount},
          {2003, deposit("1001", "1e3"), badAmount},
          {2004, draw("1001", "-5"), badAmount},
          {2004, draw("1001", " 5"), badAmount},
          {2002, change("1001", "abc123"), R"("reasonType":"1003")"},
          {2002, change("1001", upperDigest), R"("reasonType":"1003")"},
          {1011, R"({"guildID":"777","point":"-1000"})", R"("desc":"5052")"},
          {1011, R"({"guildID":"777","point":"1,000"})", R"("desc":"5052")"},
          {152, R"({"PropsID":"1","Account":"-2"})", "152%buy%x%x%1"},
          {152, R"({"PropsID":"1","Account":"0"})", "152%buy%x%x%1"},
          {203, R"({"PokerID":"7","BetID":"1"})", "203%bet%1%123456%0%7"},
          {203, R"({"PokerID":"0","BetID":"3"})", "203%bet%1%123456%0%0"},
          // A main-game bet of a count or a number of lines the game does not offer.
          {102, R"({"Count":"7","Line":"1"})", "105%funds", {}, {}, 105},
          {102, R"({"Count":"210","Line":"1"})", "105%funds", {}, {}, 105},
          {102, R"({"Count":"010","Line":"1"})", "105%funds", {}, {}, 105},
          {102, R"({"Count":"10","Line":"6"})", "105%funds", {}, {}, 105},
          {102, R"({"Count":"10","Line":"0"})", "105%funds", {}, {}, 105},
          // A dice-room request before any room was made or joined.
          {406, R"({"rid":"246810","id":"1001","isReady":"1"})", R"("reasonType":"1001")"},
          // Nothing moved, and the strongbox password is still the first one.
          {2001, R"({"userid":"1001"})", R"("bPoint":"1234567","aPoint":"123456")"},
          {151, "", "151%props%1,3;2,5"},
          {2004, draw("1001", "1"), R"("bPoint":"1234566","aPoint":"123457")"},
          {401, R"({"id":"1001"})", R"("ownP":"123457")"}}},
        // In the dice room the player makes, each request names its user and holds values the
        // server reads.
        {"player",
         "secret",
         {{403, R"({"id":"1002"})", R"("reasonType":"1002")"},
          {403, R"({"id":"1001"})", R"("pwd":"246810")"},
          {404, R"({"rid":"246810","id":"1001","newP":"7万"})", R"("reasonType":"2002")"},
          {404, R"({"rid":"246810","id":"1002","newP":"70000"})", R"("reasonType":"1002")"},
          {406, R"({"rid":"246810","id":"1001","isReady":"2"})", R"("reasonType":"1003")"},
          {409, R"({"rid":"246810","id":"1001","auto":"yes"})", R"("reasonType":"1004")"},
          {407, R"({"rid":"246810","id":"1001","bid":"37"})", R"("reasonType":"1008")"},
          {407, R"({"rid":"246810","id":"1001","bid":"05"})", R"("reasonType":"1008")"},
          {407, R"({"rid":"246810","id":"1001","bid":"112"})", R"("reasonType":"1008")"},
          {408, R"({"rid":"246810","id":"1002"})", R"("reasonType":"1002")"},
          {402, R"({"rid":"246810","userid":"1002"})", R"("reasonType":"1002")"},
          {412, R"({"rid":"","userid":"1002"})", R"("reasonType":"1002")"},
          // Another room than the session's: none the server has for it.
          {404, R"({"rid":"246812","id":"1001","newP":"70000"})", R"("reasonType":"1001")"},
          {406, R"({"rid":"135790","id":"1001","isReady":"1"})", R"("reasonType":"1001")"},
          {407, R"({"rid":"","id":"1001","bid":"22"})", R"("reasonType":"1001")"},
          {408, R"({"rid":"2468100","id":"1001"})", R"("reasonType":"1001")"},
          {409, R"({"rid":"1","id":"1001","auto":"1"})", R"("reasonType":"1001")"},
          {402, R"({"rid":"864200","userid":"1001"})", R"("reasonType":"1001")"},
          // The stake keypad's own request is still taken.
          {404, R"({"rid":"246810","id":"1001","newP":"70000"})", R"("betP":"70000")"}}},
    };
    PlaySessions(sessions);
    // The password's digest as the game sends it, in lower case; the same digest in capitals is
    // another password.
    ScenarioClient client("127.0.0.1:" + std::to_string(m_Game->Port()));
    ASSERT_TRUE(client.Connected());
    std::string upperSecret = ToMD5::Encrypt("secret");
    std::transform(upperSecret.begin(), upperSecret.end(), upperSecret.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    ASSERT_TRUE(client.Send(90, R"({"account":"player","password":")" + upperSecret + R"("})"));
    EXPECT_EQ(AnswerOf(client, 90), "90%login%2");
}

// The flows' scenarios keep the figures a real server keeps: the main game's round takes its bet
// (the count times the lines) and adds the lines to the slot points, a bet above the total is
// refused (105), the bonus pays once into the total, the next entry starts from where the last
// left; in the hall the main game plays on the wallet, whose points the dice round's win, the dice
// entry and the strongbox share; at the five-suit table, in the stone game and in the dice room a
// bet, a win, a reward and a purchase change the points, and so does a first phone binding; the
// strongbox moves what the wallet and the box hold, and no more; the guild's relief fund moves the
// fund and the points; a prop used is one less, a comment sent is on the list.
TEST_F(PlayScenarioTest, TheFlowsScenariosKeepTheFiguresTheirRequestsChange)
{
    const auto play = [&](const std::string& name, const std::vector<Step>& steps)
    {
        SCOPED_TRACE(name);
        Serve({}, name);
        ScenarioClient client("127.0.0.1:" + std::to_string(m_Game->Port()));
        ASSERT_TRUE(client.Connected());
        for (const Step& step : steps)
        {
            ASSERT_TRUE(client.Send(step.mainId, step.request));
            const std::string answer = AnswerOf(client, step.answerId != 0 ? step.answerId : step.mainId);
            EXPECT_NE(answer.find(step.answer), std::string::npos) << step.mainId << ": " << answer;
        }
    };
    // The configuration's request, after which hall.scenario pushes its login.
    const Step configuration{91, R"({"UniqueSerial":"s"})", R"("IsRelease")"};
    play("maingame.scenario", {configuration,
                               {100, "", "100%enter%5000%300%0%15,15,15%10%"},
                               {102, R"({"Count":"20","Line":"5"})", "102%round%5000%300%10%4940%340%15%"},
                               {102, R"({"Count":"30","Line":"2"})", "102%round%4940%340%15%4880%340%17%"},
                               {102, R"({"Count":"40","Line":"3"})", "102%round%4880%340%17%4760%340%20%"},
                               {102, R"({"Count":"1000","Line":"5"})", "105%funds", {}, {}, 105},
                               {100, "", "100%enter%4760%340%0%15,15,15%20%"}});
    play(
        "hall.scenario",
        {configuration,
         {113, "", "113%score%123456"},
         {401, R"({"id":"1001"})", R"({"code":"401","ret":"1","info":{"ownP":"123456"}})"},
         {408, "",
          R"({"code":408,"ret":"1","info":{"winner":"1001","loser":"2002","prize":"60000","oPoint":"183456",)"},
         {402, "", R"({"code":402,"ret":"1","info":{"oPoint":"183456",)"},
         {113, "", "113%score%183456"},
         {2001, "", R"({"code":2001,"ret":"1","info":{"bPoint":"1234567","aPoint":"183456",)"},
         {100, "", "100%enter%183456%300%2%1.5,2.5,3.5%40%"},
         {102, R"({"Count":"20","Line":"5"})", "102%round%183456%300%40%183356%300%45%2%"},
         {103, "", "103%bonus%0%300%183656"},
         {102, R"({"Count":"5000","Line":"5"})", "102%round%183656%600%45%158656%600%50%2%"},
         {113, "", "113%score%158656"},
         {102, R"({"Count":"50000","Line":"5"})", "105%funds", {}, {}, 105},
         {100, "", "100%enter%158656%600%2%1.5,2.5,3.5%50%"}});
    // The five-suit table: the stake of the chip of 500 taken, the win paid at the suit's odds, the
    // ranklist's reward paid once, loudspeakers bought at 100 points each and a hundred lucky
    // cards at 200 refused.
    play("fivesuit.scenario", {{202, "", "%66,65,61%10000%"},
                               {203, R"({"PokerID":"2","BetID":"1"})", "203%bet%0%9500%500%2"},
                               {113, "", "113%score%15500"},
                               {209, R"({"KEY":"2"})", "209%reward%0%300"},
                               {209, R"({"KEY":"2"})", "209%reward%2%0"},
                               {208, "", "#2,3,Player,500,1#"},
                               {152, R"({"PropsID":"1","Account":"2"})", "152%buy%x%x%0"},
                               {152, R"({"PropsID":"2","Account":"100"})", "152%buy%x%x%2"},
                               {113, "", "113%score%15600"},
                               {151, "", "151%props%1,7;2,3"}});
    // The stone game: an arena set up takes its stake and is listed, open, after the others and
    // first among the player's own; a challenge won pays its stake less the fee, and the list then
    // shows that arena decided.
    play("stone.scenario",
         {{113, "", "113%score%25000"},
          {306, R"({"ArenaName":"Rock，Hard","GestureChoice":"0","ArenaScore":"600","ArenaPassword":""})",
           "306%arena%1"},
          {113, "", "113%score%24400"},
          {309, "",
           "%19,Last,Ivy,400,0,null,-1,-1,2,12:06,0,5%20,Rock，Hard,Player,600,0,null,-1,-1,0,12:30,0,5"},
          {310, "", "310%mine%Rock，Hard,600,0,-1,-1,0,x,-1,12:30,0#Rock,1000,"},
          {308, R"({"LoginID":"20","LoginPW":"","GestureChoice":"1"})", "308%bet%7%"},
          {308, R"({"LoginID":"11","LoginPW":"","GestureChoice":"2"})", "308%bet%1%0%2%1000%50"},
          {113, "", "113%score%25350"},
          {309, "", "309%list%11,Dragon,Alice,1000,0,Player,2,1,0,12:00,50,5%12,Tiger,Bob,2000,1,null,"}});
    // The dice room: the round's win in the points the room and the shop show, loudspeakers bought
    // at 500 points each, more than the points cover refused.
    play("dicegame.scenario", {{113, "", "113%score%300000"},
                               {408, "", R"("oPoint":"360000")"},
                               {152, R"({"PropsID":"1","Account":"2"})", "152%buy%1%2%0"},
                               {113, "", "113%score%359000"},
                               {151, "", "151%props%1,5;2,5"},
                               {152, R"({"PropsID":"1","Account":"1000"})", "152%buy%1%2%2"},
                               {402, "", R"("oPoint":"359000")"},
                               {405, R"({"rid":"654321","id":"1001"})", R"("cPoint":"359000")"}});
    // The phone binding: the first binding's reward is in the points, once.
    play("binding.scenario", {{113, "", "113%score%123456"},
                              {192, R"({"CheckCode":"123456"})", "0%绑定成功"},
                              {113, "", "113%score%125456"},
                              {194, R"({"CheckCode":"654321"})", "0%解绑成功"},
                              {192, R"({"CheckCode":"123456"})", "0%绑定成功"},
                              {113, "", "113%score%125456"}});
    // The strongbox: a deposit of any amount the wallet covers moves it, more is refused, and so is
    // a draw of more than the strongbox holds.
    play("strongbox.scenario",
         {{2001, "", R"("bPoint":"1234567","aPoint":"12345")"},
          {2003, R"({"userid":"1001","point":"20000"})", R"("reasonType":"1006")"},
          {2003, R"({"userid":"1001","point":"1000"})", R"("bPoint":"1235567","aPoint":"11345")"},
          {2004, R"({"userid":"1001","passwd":"21218cca77804d2ba1922c33e0151105","point":"2000000"})",
           R"("reasonType":"1006")"},
          {113, "", "113%score%11345"}});
    // The five-suit round of the sound check: its win is in the points after it.
    play("sounds.scenario", {{202, "", "206%win%4000%14000", {}, {}, 206}});
    // The guild: a donation and a receipt move the fund, the vice president's own figures and his
    // points, which the guild's information then holds.
    play("guild.scenario",
         {{1011, R"({"guildID":"777","point":"1000"})", R"("totalDole":"89000","point":"2000")"},
          {1012, R"({"guildID":"777","getAll":"0"})",
           R"("totalDole":"88500","remainTimes":"-1","point":"1000")"},
          {1001, "", R"("pool":"88500")"},
          {1001, "", R"(["1001","Me","2","2000","1000"])"},
          {113, "", "113%score%4500"}});
    // A loudspeaker used takes one of the three held, and with none left a use is refused; a
    // comment sent is on the comment page asked for next.
    const Step speaker{153, R"({"PropsID":"1","LoudSpeakerInfo":"hi"})", "153%use%0%0"};
    play("loudspeaker.scenario", {speaker,
                                  speaker,
                                  {151, "", "151%props%1,1;2,5"},
                                  speaker,
                                  {153, R"({"PropsID":"1","LoudSpeakerInfo":"hi"})", "153%use%0%3"},
                                  {151, "", "151%props%1,0;2,5"}});
    play("video.scenario",
         {{185, R"({"VedioID":"v2","VedioComments":"gg"})", "185%评论成功"},
          {187, R"({"Page":"1"})", "187%comments%c1#Alice#Nice play;c2#Bob#Wow;c3#Player#gg"}});
}

// The purchase flow's server keeps the points: a loudspeaker bought takes its price, the pack's
// points come with the verification that accepts it, not with the one still waiting.
TEST(ScenarioTest, ThePurchaseScenarioTakesThePropsPriceAndPaysTheVerifiedPack)
{
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(FakeServers::LoadScenarioFile(std::string(FAKE_SERVER_SCENARIOS) + "/purchase.scenario",
                                              scenario, error))
        << error;
    ScenarioRun run(scenario);
    ASSERT_TRUE(run.fakes.started);
    const auto answer = [&](int32_t mainId, const std::string& request)
    {
        EXPECT_TRUE(run.client.Send(mainId, request));
        return AnswerOf(run.client, mainId);
    };
    EXPECT_EQ(answer(152, R"({"PropsID":"1","Account":"2"})"), "152%buy%1%2%0");
    EXPECT_EQ(answer(113, ""), "113%score%363296");
    EXPECT_EQ(VerifyPurchase(), "waiting");
    EXPECT_EQ(VerifyPurchase(), "0|充值成功");
    EXPECT_EQ(answer(113, ""), "113%score%423296");
    run.fakes.game.Stop();
}
