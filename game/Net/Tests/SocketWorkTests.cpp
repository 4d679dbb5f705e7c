#include "game/Net/AndroidEvent.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/MainThreadActions.h"
#include "game/Net/PayloadCiphers.h"
#include "game/Net/ReplyJson.h"
#include "game/Net/Response.h"
#include "game/Net/SendMsgForWebService.h"
#include "game/Net/ServiceTV.h"
#include "game/Net/SocketWork.h"
#include "game/Net/Tests/GameNetFixture.h"
#include "testing/SettingOverrides.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"
#include "testing/LogCapture.h"
#include "testing/WaitUntil.h"
#include "testing/fake-game-server/FakeGameServer.h"
#include "testing/fake-game-server/UnansweredListener.h"
#include "testing/fake-soap-service/FakeSoapService.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using Testing::FakeSoapReply;
using Testing::FakeSoapService;
using WebService::SendMsgForWebService;

namespace
{
// A loopback port with nothing listening on it: connects to it are refused.
uint16_t RefusingPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                       getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0;
    close(fd);
    return bound ? ntohs(address.sin_port) : 0;
}

std::unique_ptr<FakeGameServer::FakeGameServer> StartGameServer(const std::string& scriptText = "")
{
    std::string error;
    auto server = FakeGameServer::FakeGameServer::StartScripted(scriptText, error);
    EXPECT_NE(server, nullptr) << error;
    return server;
}

std::string Entry(uint16_t port)
{
    return "127.0.0.1:" + std::to_string(port);
}

struct RecordingController : IExtensionResponse
{
    std::vector<int32_t> seen;
    void OnExtensionResponse(const SocketClass::MessageStruct& dataObj) override
    {
        seen.push_back(dataObj.MainID);
    }
};

struct RecordingSocketBus : IEventSink
{
    std::vector<std::string> raised;
    void SendEvent(const std::string& eventName, const SocketClass::MessageStruct&) override
    {
        raised.push_back(eventName);
    }
};

struct RecordingDice : IDiceGameConnection
{
    int notices = 0;
    void TestConnection() override { ++notices; }
};

class SocketWorkTest : public GameNetTest
{
protected:
    void SetUp() override
    {
        GameNetTest::SetUp();
        InstallHooks();
    }

    void TearDown() override
    {
        GameNetTest::TearDown();
        SettingsTesting::Clear();
    }

    // A new run of the network layer: no list, no client, no records; the test's hooks again.
    void Restart()
    {
        GameNetTest::TearDown();
        GameNetTest::SetUp();
        InstallHooks();
    }

    void InstallHooks()
    {
        WebService::SetWebName(m_Soap.Address());
        // Timers are recorded so a test sees each delay and decides when it has passed.
        GameNet::SetDelayedCaller(
            [this](double seconds, GameNet::MainThreadAction action) {
                m_Delayed.push_back({seconds, std::move(action)});
            });
        Response::SetLoadedScene(SceneOfLevel(m_Scene));
    }

    void ServeList(const std::string& list)
    {
        FakeSoapReply reply;
        reply.result = FakeSoapService::EncryptedServerList(list);
        m_Soap.SetReply("GetData", reply);
    }

    // The web service answers every server-list request with a fault.
    void ServeFault()
    {
        FakeSoapReply down;
        down.faultString = "service down";
        m_Soap.SetReply("GetData", down);
    }

    // Runs frames (as the game's per-frame behaviour would) until `done` holds.
    static bool PumpUntil(const std::function<bool()>& done,
                          std::chrono::milliseconds timeout = kTestWaitDeadline)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!done())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            SocketWork::Update();
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }

    // Lines of the manager that start with `text` (the client's debug lines of the same
    // words, written before the main thread saw the result, start differently).
    size_t ManagerLines(const std::string& text) const
    {
        size_t count = 0;
        for (const CapturedLogEntry& entry : m_Log.Entries())
            count += entry.text.rfind(text, 0) == 0;
        return count;
    }

    size_t Refusals() const { return ManagerLines("服务端拒绝链接申请"); }

    bool WaitForRefusals(size_t count)
    {
        return PumpUntil([&] { return Refusals() >= count; });
    }

    static bool Connected()
    {
        const auto client = SocketWork::PySocket();
        return client && client->IsConnect();
    }

    bool WaitForConnected()
    {
        return PumpUntil([&] { return Connected() && ManagerLines("链接成功") > 0; });
    }

    size_t ListRequests() const
    {
        SendMsgForWebService::WaitForRequests();
        return m_Soap.Requests().size();
    }

    void RunDelayed(size_t index)
    {
        ASSERT_LT(index, m_Delayed.size());
        auto action = std::move(m_Delayed[index].second);
        action();
    }

    FakeSoapService m_Soap;
    LogCapture m_Log;
    std::vector<std::pair<double, GameNet::MainThreadAction>> m_Delayed;
    std::string m_Scene = "1_Login";
};

TEST_F(SocketWorkTest, StartupAnswerFetchesTheListAndFailsOverToTheNextServer)
{
    const uint16_t refused = RefusingPort();
    auto second = StartGameServer();
    ServeList(Entry(refused) + "," + Entry(second->Port()));
    // An address where no service answers, until the start-up answer chooses one.
    WebService::SetWebName("127.0.0.1:1");
    SettingsTesting::Set("web.candidates.test", "127.0.0.1");
    SettingsTesting::Set("web.candidate_port.test", std::to_string(m_Soap.Port()));

    AndroidEvent::GetUniqueSerialAndConnect(R"({"UniqueSerial":"abc","ServerName":"test"})");
    EXPECT_EQ(GameInfoForConfig::UniqueSerial(), "abc");
    EXPECT_EQ(WebService::GetWebName(), m_Soap.Address());
    // Nothing is asked until the one-second delay has passed.
    ASSERT_EQ(m_Delayed.size(), 1u);
    EXPECT_EQ(m_Delayed[0].first, 1.0);
    EXPECT_EQ(ListRequests(), 0u);

    RunDelayed(0);
    ASSERT_TRUE(WaitForRefusals(1));
    const auto requests = m_Soap.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].operation, "GetData");
    EXPECT_NE(requests[0].through.find(R"("UniqueSerial":"abc")"), std::string::npos);
    EXPECT_EQ(SocketWork::MaxIpID(), 2);
    EXPECT_EQ(SocketWork::Server_ip(), (std::vector<std::string>{"127.0.0.1", "127.0.0.1"}));
    EXPECT_EQ(SocketWork::Server_prot(),
              (std::vector<std::string>{std::to_string(refused), std::to_string(second->Port())}));
    EXPECT_EQ(SocketWork::ServerIpID(), 1);

    // The next attempt goes straight to the second server, without a web request.
    SocketWork::SocketConnect();
    ASSERT_TRUE(WaitForConnected());
    EXPECT_TRUE(second->WaitForAccepted(1, kTestWaitDeadline));
    EXPECT_EQ(ListRequests(), 1u);
    EXPECT_EQ(SocketWork::ServerIpID(), 0);
}

TEST_F(SocketWorkTest, AFirstServerThatNeverAnswersTheConnectIsPassedOverForTheNext)
{
    // The login screen asks again every 6 s; each attempt must not wait on the silent first
    // server for the kernel's minutes, or the second is never reached.
    SettingsTesting::Set("net.connect_timeout_ms", "300");
    FakeGameServer::UnansweredListener silent;
    ASSERT_NE(silent.Port(), 0);
    auto second = StartGameServer();
    ServeList(Entry(silent.Port()) + "," + Entry(second->Port()));
    GameInfoForConfig::UniqueSerial() = "abc";

    const auto start = std::chrono::steady_clock::now();
    SocketWork::SocketConnect();
    ASSERT_TRUE(WaitForRefusals(1));
    if (Connected())
        GTEST_SKIP() << "this kernel completed the connect despite the full accept queue";
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_EQ(SocketWork::ServerIpID(), 1);

    SocketWork::SocketConnect();
    ASSERT_TRUE(WaitForConnected());
    EXPECT_TRUE(second->WaitForAccepted(1, kTestWaitDeadline));
    EXPECT_EQ(ListRequests(), 1u);
}

TEST_F(SocketWorkTest, ACandidateThatIsAnIpv6AddressBecomesABracketedWebAddress)
{
    // The system's resolver: an IPv6 address comes in the brackets that keep it apart from
    // the port.
    SettingsTesting::Set("web.candidate_port.test", "8017");
    const struct
    {
        const char* candidates;
        const char* webName;
    } cases[] = {
        {"no-such-host.invalid,::1", "[::1]:8017"},
        {"[::1]", "[::1]:8017"},
        {"127.0.0.1,::1", "127.0.0.1:8017"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.candidates);
        WebService::SetWebName("127.0.0.1:1");
        SettingsTesting::Set("web.candidates.test", c.candidates);
        EXPECT_TRUE(AndroidEvent::ChooseWebName("test"));
        EXPECT_EQ(WebService::GetWebName(), c.webName);
        EXPECT_EQ(WebService::ServiceTV::EndpointUrl(),
                  std::string("http://") + c.webName + "/ServiceTV.asmx");
    }
}

// A host's answer as a resolver gives it: each entry an IPv4 or IPv6 address, in the order
// given ("" stands for an entry of another family).
class ResolverAnswer
{
public:
    explicit ResolverAnswer(const std::vector<std::string>& addresses)
        : m_Entries(addresses.size()), m_Addresses(addresses.size())
    {
        for (size_t i = 0; i < addresses.size(); ++i)
        {
            addrinfo& entry = m_Entries[i];
            entry.ai_addr = reinterpret_cast<sockaddr*>(&m_Addresses[i]);
            entry.ai_next = i + 1 < addresses.size() ? &m_Entries[i + 1] : nullptr;
            auto* four = reinterpret_cast<sockaddr_in*>(&m_Addresses[i]);
            auto* six = reinterpret_cast<sockaddr_in6*>(&m_Addresses[i]);
            if (inet_pton(AF_INET, addresses[i].c_str(), &four->sin_addr) == 1)
                entry.ai_family = four->sin_family = AF_INET;
            else if (inet_pton(AF_INET6, addresses[i].c_str(), &six->sin6_addr) == 1)
                entry.ai_family = six->sin6_family = AF_INET6;
            else
                entry.ai_family = m_Addresses[i].ss_family = AF_UNIX;
        }
    }
    const addrinfo* First() const { return m_Entries.empty() ? nullptr : &m_Entries[0]; }

private:
    std::vector<addrinfo> m_Entries;
    std::vector<sockaddr_storage> m_Addresses;
};

TEST(WebAddressChoice, TheResolversFirstAddressIsTheWebAddress)
{
    // The resolver ranks first what the network can reach: on an IPv6-only network (NAT64) a
    // host's synthesised IPv6 address comes before its IPv4 one, which has no route there.
    const struct
    {
        std::vector<std::string> answer;
        std::optional<std::string> chosen;
    } cases[] = {
        {{"64:ff9b::c000:20b", "192.0.2.11"}, "[64:ff9b::c000:20b]"},
        {{"::1"}, "[::1]"},
        {{"::ffff:127.0.0.1"}, "[::ffff:127.0.0.1]"},
        {{"127.0.0.1", "::1"}, "127.0.0.1"},
        {{"", "10.1.2.3", "::1"}, "10.1.2.3"},
        {{""}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.answer.empty() ? "(empty)" : c.answer[0]);
        const ResolverAnswer answer(c.answer);
        EXPECT_EQ(AndroidEvent::FirstAddressOf(answer.First()), c.chosen);
    }
}

TEST_F(SocketWorkTest, ReceivedFramesReachTheSceneControllerAndTheBus)
{
    auto server = StartGameServer("on connect\n  send 186 {\"k\":\"v\"}\n");
    ServeList(Entry(server->Port()));
    RecordingController controller;
    RecordingSocketBus bus;
    Response::SetHandler(ResponseHandler::GamePanelController_Phone, &controller);
    Response::SetEventSink(&bus);
    m_Scene = "3_TAVO";
    Response::SetLoadedScene(SceneOfLevel(m_Scene));
    GameInfoForConfig::UniqueSerial() = "abc";

    SocketWork::SocketConnect();
    ASSERT_TRUE(PumpUntil([&] { return !bus.raised.empty(); }));
    EXPECT_EQ(controller.seen, std::vector<int32_t>{186});
    EXPECT_EQ(bus.raised, std::vector<std::string>{"186"});

    // Replies go out over the same connection.
    EXPECT_TRUE(JsonEvent::getInstance().SendJsonMsg("seat", "3", 187));
    ASSERT_TRUE(server->WaitForReceived(1, kTestWaitDeadline));
    EXPECT_EQ(server->Received()[0].MainID, 187);
    EXPECT_EQ(server->Received()[0].Text(), R"({"seat":"3"})");
}

TEST_F(SocketWorkTest, AfterASuccessTheNextAttemptAsksAgainAndClosesThePreviousClient)
{
    auto first = StartGameServer();
    auto second = StartGameServer();
    ServeList(Entry(first->Port()));
    GameInfoForConfig::UniqueSerial() = "abc";
    SocketWork::SocketConnect();
    ASSERT_TRUE(WaitForConnected());
    ASSERT_TRUE(first->WaitForAccepted(1, kTestWaitDeadline));
    const auto firstClient = SocketWork::PySocket();

    // A login answered on a slow connection while the login time-out's reconnection still
    // waits for its server list: once the connection is taken into use that list connects
    // nothing, so the session is not moved onto a connection that never logged in.
    FakeSoapReply late;
    late.result = FakeSoapService::EncryptedServerList(Entry(second->Port()));
    late.held = true;
    m_Soap.SetReply("GetData", late);
    SocketWork::SocketConnect();
    ASSERT_TRUE(PumpUntil([&] { return m_Soap.HeldCount() == 1; }));
    SocketWork::AbandonPendingAttempt();
    m_Soap.ReleaseHeldReplies();
    SendMsgForWebService::WaitForRequests();
    for (int frame = 0; frame < 20; ++frame)
        SocketWork::Update();
    EXPECT_TRUE(SocketWork::PySocket() == firstClient);
    EXPECT_TRUE(Connected());
    EXPECT_EQ(SocketWork::Server_prot(), std::vector<std::string>{std::to_string(first->Port())});
    EXPECT_EQ(second->AcceptedCount(), 0);

    // The next attempt, not given up, moves on.
    m_Log.Clear();
    ServeList(Entry(second->Port()));
    SocketWork::SocketConnect();
    ASSERT_TRUE(PumpUntil([&] { return SocketWork::PySocket() != firstClient; }));
    ASSERT_TRUE(WaitForConnected());
    EXPECT_EQ(ListRequests(), 3u);
    EXPECT_TRUE(second->WaitForAccepted(1, kTestWaitDeadline));
    EXPECT_FALSE(firstClient->IsConnect());
    EXPECT_TRUE(first->WaitForOpenAtMost(0, kTestWaitDeadline));
}

TEST_F(SocketWorkTest, EveryServerRefusedStartsAgainWithAFreshList)
{
    const uint16_t a = RefusingPort();
    const uint16_t b = RefusingPort();
    auto third = StartGameServer();
    ServeList(Entry(a) + "," + Entry(b) + "," + Entry(third->Port()));
    GameInfoForConfig::UniqueSerial() = "abc";

    SocketWork::SocketConnect();
    ASSERT_TRUE(WaitForRefusals(1));
    EXPECT_EQ(SocketWork::ServerIpID(), 1);
    SocketWork::SocketConnect();
    ASSERT_TRUE(WaitForRefusals(2));
    EXPECT_EQ(SocketWork::ServerIpID(), 2);
    SocketWork::SocketConnect();
    ASSERT_TRUE(WaitForConnected());
    EXPECT_EQ(ListRequests(), 1u);

    // A list of one server that refuses: back to 0, and the next attempt asks again.
    ServeList(Entry(a));
    SocketWork::SocketConnect();
    ASSERT_TRUE(WaitForRefusals(3));
    EXPECT_EQ(SocketWork::ServerIpID(), 0);
    EXPECT_TRUE(m_Log.Contains(LogModeError, "全部链接失败 重来"));
    SocketWork::SocketConnect();
    ASSERT_TRUE(WaitForRefusals(4));
    EXPECT_EQ(ListRequests(), 3u);
}

TEST_F(SocketWorkTest, UnusableEntriesMoveTheIndexOn)
{
    auto server = StartGameServer();
    for (const std::string bad : {"not-an-address:80", "127.0.0.1:http", "127.0.0.1:70000", "127.0.0.1"})
    {
        SCOPED_TRACE(bad);
        Restart();
        m_Log.Clear();
        ServeList(bad + "," + Entry(server->Port()));
        GameInfoForConfig::UniqueSerial() = "abc";
        SocketWork::SocketConnect();
        ASSERT_TRUE(PumpUntil([] { return SocketWork::ServerIpID() == 1; }));
        EXPECT_TRUE(m_Log.Contains(LogModeError, "server 0 of the list is not an address and port"));
        SocketWork::SocketConnect();
        ASSERT_TRUE(WaitForConnected());
    }
    // An unusable last entry wraps to 0 like a refusal.
    Restart();
    GameInfoForConfig::UniqueSerial() = "abc";
    ServeList("bad:1");
    SocketWork::SocketConnect();
    ASSERT_TRUE(PumpUntil([&] { return m_Log.ContainsText("全部链接失败 重来"); }));
    EXPECT_EQ(SocketWork::ServerIpID(), 0);
}

TEST_F(SocketWorkTest, RepliesOtherThanSuccessLeaveTheListAsItWas)
{
    const uint16_t a = RefusingPort();
    const uint16_t b = RefusingPort();
    SocketWork::SocketConnectForWebIp(FakeSoapService::EncryptedServerList(Entry(a) + "," + Entry(b)));
    ASSERT_TRUE(WaitForRefusals(1));
    ASSERT_EQ(SocketWork::ServerIpID(), 1);
    const auto client = SocketWork::PySocket();

    const std::string failed =
        AES::EncryptBase64(R"({"Code":"500","Msg":"127.0.0.1:9","Value":"","Data":""})", "MarblinqMarblinq")
            .Value();
    const struct
    {
        std::string reply;
        bool error;
    } cases[] = {{failed, true}, {"本地报错: timed out", false}, {"not base64 at all", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reply);
        m_Log.Clear();
        SocketWork::SocketConnectForWebIp(c.reply);
        EXPECT_EQ(m_Log.Contains(LogModeError, "请求IP回调出错"), c.error);
        EXPECT_EQ(SocketWork::MaxIpID(), 2);
        EXPECT_EQ(SocketWork::Server_prot(),
                  (std::vector<std::string>{std::to_string(a), std::to_string(b)}));
        EXPECT_EQ(SocketWork::ServerIpID(), 1);
        EXPECT_EQ(SocketWork::PySocket(), client);
    }
}

// A server-list request that fails, or whose reply is refused, ends there: the manager never
// asks again by itself (the lobby's tip panel connects again while it shows the time-out).
TEST_F(SocketWorkTest, AFailedOrRefusedListRequestIsNeverAskedAgainByTheManager)
{
    ServeFault();
    GameInfoForConfig::UniqueSerial() = "abc";
    SocketWork::SocketConnect();
    EXPECT_EQ(ListRequests(), 1u);
    for (int frame = 0; frame < 20; ++frame)
        SocketWork::Update();
    EXPECT_TRUE(m_Log.Contains(LogModeWarning, "web service request GetData failed"));
    EXPECT_TRUE(m_Delayed.empty());
    EXPECT_FALSE(m_Log.ContainsText("asking again"));
    EXPECT_EQ(ListRequests(), 1u);

    // Kicked and connected again; a duplicate request the service refuses after that success
    // leaves the connection as it is and is not asked again either.
    auto server = StartGameServer("encrypt on\non connect\n    close delay=300\n");
    ServeList(Entry(server->Port()));
    SocketWork::SocketConnect();
    ASSERT_TRUE(WaitForConnected());
    ASSERT_TRUE(PumpUntil([] { return !Connected(); }));
    server = StartGameServer();
    ServeList(Entry(server->Port()));
    m_Log.Clear();
    SocketWork::SocketConnect();
    ASSERT_TRUE(WaitForConnected());
    const auto connected = SocketWork::PySocket();
    FakeSoapReply refusal;
    refusal.result =
        AES::EncryptBase64(R"({"Code":"500","Msg":"","Value":"","Data":""})", "MarblinqMarblinq").Value();
    m_Soap.SetReply("GetData", refusal);
    SocketWork::SocketConnect();
    ASSERT_TRUE(PumpUntil([&] { return m_Log.Contains(LogModeError, "请求IP回调出错"); }));
    for (int frame = 0; frame < 20; ++frame)
        SocketWork::Update();
    EXPECT_TRUE(m_Delayed.empty());
    EXPECT_EQ(ListRequests(), 4u);
    EXPECT_EQ(SocketWork::PySocket(), connected);
    EXPECT_TRUE(Connected());
}

TEST_F(SocketWorkTest, NothingIsAskedWithoutAUniqueSerial)
{
    SocketWork::SocketConnect();
    EXPECT_EQ(ListRequests(), 0u);
    EXPECT_EQ(SocketWork::PySocket(), nullptr);
}

TEST_F(SocketWorkTest, LostConnectionShowsTheDiceGameNoticeOnlyInTheDiceGame)
{
    for (const char* scene : {"DiceGame", "2_Hall"})
    {
        SCOPED_TRACE(scene);
        Restart();
        RecordingDice dice;
        SocketWork::SetDiceGameConnection(&dice);
        m_Scene = scene;
        Response::SetLoadedScene(SceneOfLevel(m_Scene));
        auto server = StartGameServer("on connect\n  close\n");
        ServeList(Entry(server->Port()));
        GameInfoForConfig::UniqueSerial() = "abc";
        m_Log.Clear();
        SocketWork::SocketConnect();
        ASSERT_TRUE(PumpUntil([&] { return m_Log.ContainsText("callBackColse"); }));
        EXPECT_TRUE(m_Log.Contains(LogModeError, "断开回调函数"));
        EXPECT_EQ(dice.notices, m_Scene == "DiceGame" ? 1 : 0);
    }
}

class AndroidEventTest : public SocketWorkTest
{
protected:
    void SetUp() override
    {
        SocketWorkTest::SetUp();
        AndroidEvent::SetHostResolver(
            [this](const std::string& host) -> std::optional<std::string>
            {
                m_Asked.push_back(host);
                if (host.find_first_not_of("0123456789.") == std::string::npos)
                    return host;
                return std::nullopt;
            });
    }
    std::vector<std::string> m_Asked;
};

TEST_F(AndroidEventTest, FirstCandidateThatResolvesBecomesTheWebAddress)
{
    AndroidEvent::GetUniqueSerialAndConnect(R"({"UniqueSerial":"s1","ServerName":"tavo10"})");
    EXPECT_EQ(m_Asked.size(), 3u);
    EXPECT_EQ(WebService::GetWebName(), m_Asked[2] + ":8017");
    size_t warnings = 0;
    for (const CapturedLogEntry& entry : m_Log.Entries())
    {
        if (entry.text.find("get item errot") != std::string::npos)
        {
            ++warnings;
            // Candidates are configuration and stay out of the log.
            EXPECT_EQ(entry.text.find(m_Asked[0]), std::string::npos);
        }
    }
    EXPECT_EQ(warnings, 2u);
    EXPECT_EQ(m_Delayed.size(), 1u);

    // The table is configuration: a name with settings resolves to them, in their order.
    m_Asked.clear();
    SettingsTesting::Set("web.candidates.tavo11", "first.invalid, 10.1.2.3 ,10.9.9.9");
    SettingsTesting::Set("web.candidate_port.tavo11", "9001");
    EXPECT_TRUE(AndroidEvent::ChooseWebName("tavo11"));
    EXPECT_EQ(m_Asked, (std::vector<std::string>{"first.invalid", "10.1.2.3"}));
    EXPECT_EQ(WebService::GetWebName(), "10.1.2.3:9001");
}

TEST_F(AndroidEventTest, UnknownServerNameTriesNothingButStillConnects)
{
    WebService::SetWebName("127.0.0.1:5");
    for (const char* name : {"nowhere", "", "../etc", "a.b"})
        EXPECT_FALSE(AndroidEvent::ChooseWebName(name)) << name;
    AndroidEvent::GetUniqueSerialAndConnect(R"({"UniqueSerial":"s1","ServerName":"nowhere"})");
    EXPECT_TRUE(m_Asked.empty());
    EXPECT_EQ(WebService::GetWebName(), "127.0.0.1:5");
    EXPECT_EQ(m_Delayed.size(), 1u);
}

TEST_F(AndroidEventTest, BadAnswersStartNothing)
{
    int quits = 0;
    std::vector<int> sdks;
    AndroidEvent::SetApplicationQuitter([&] { ++quits; });
    AndroidEvent::SetAnySdkStarter([&](int value) { sdks.push_back(value); });

    AndroidEvent::GetUniqueSerialAndConnect("");
    EXPECT_TRUE(m_Log.Contains(LogModeError, "唯一码为空 初始化有误"));
    EXPECT_EQ(quits, 1);
    AndroidEvent::GetUniqueSerialAndConnect("{not json");
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(m_Delayed.empty());
    EXPECT_FALSE(GameInfoForConfig::UniqueSerial());
    EXPECT_EQ(GameInfoForConfig::ShowWay(), -1);

    // "AnySDK" starts the channel SDK; without it nothing is started.
    AndroidEvent::GetUniqueSerialAndConnect(R"({"UniqueSerial":"s1","ServerName":"x"})");
    EXPECT_TRUE(sdks.empty());
    AndroidEvent::GetUniqueSerialAndConnect(R"({"UniqueSerial":"s1","ServerName":"x","AnySDK":3})");
    EXPECT_EQ(sdks, std::vector<int>{3});
    EXPECT_TRUE(m_Log.Contains(LogModeWarning, "Android初始化唯一码为空"));
}

// The serial is the login token (and the guest's): the start-up answer is logged without it.
TEST_F(AndroidEventTest, StartupAnswerIsLoggedWithoutItsSerial)
{
    const std::string serial = "5F3C2A10-7D4E-4B8A-9C61-0E2F3D4A5B6C";
    AndroidEvent::GetUniqueSerialAndConnect(R"({"UniqueSerial":")" + serial + R"(","ServerName":"x"})");
    EXPECT_EQ(GameInfoForConfig::UniqueSerial(), serial);
    EXPECT_TRUE(m_Log.ContainsText(R"({"UniqueSerial":"***","ServerName":"x"})"));
    AndroidEvent::GetUniqueSerialAndConnect("UniqueSerial=" + serial);
    EXPECT_TRUE(m_Log.ContainsText("start-up answer of 49 bytes"));
    EXPECT_FALSE(m_Log.ContainsText(serial));
}

using GameNetRestartTest = GameNetTest;

SocketClass::SocketClass* NoClient()
{
    return nullptr;
}

// What one run of the layer kept (router, hooks, queued actions, web address, JSON object,
// global records) is gone after a stop, and the next start works as the first did: twice over.
TEST_F(GameNetRestartTest, StoppingAndStartingTheLayerLeavesNothingBehind)
{
    struct : IExtensionResponse, IEventSink
    {
        void OnExtensionResponse(const SocketClass::MessageStruct&) override {}
        void SendEvent(const std::string&, const SocketClass::MessageStruct&) override {}
    } handler;
    bool ran = false;
    const std::string defaultAddress = Settings::GetString("web.address", "127.0.0.1:8017");
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        EXPECT_EQ(Response::GetHandler(ResponseHandler::ServerMsg), nullptr);
        EXPECT_FALSE(Response::HasEventSink());
        EXPECT_EQ(Response::LoadedScene(), GameScene::None);
        EXPECT_FALSE(GameNet::HasDelayedCaller());
        EXPECT_FALSE(AndroidEvent::HasHostResolver());
        EXPECT_FALSE(JsonEvent::HasLiveClientQuery());
        EXPECT_EQ(JsonEvent::data().Size(), 0u);
        EXPECT_EQ(WebService::GetWebName(), defaultAddress);
        EXPECT_FALSE(GameInfoForConfig::UniqueSerial().has_value());
        EXPECT_EQ(GameInfoForConfig::QuitGameType(), 0);
        EXPECT_EQ(GameInfoForConfig::LogOutType(), 0);
        EXPECT_TRUE(SDKType::bShowStone());
        EXPECT_EQ(SDKType::strShowDiamond(), "元");
        EXPECT_FALSE(ServerInfo::isMaintain());
        EXPECT_EQ(GlobalClass::iLoginNum(), 0);
        EXPECT_FALSE(PayInfo::str_Pay_errorCause().has_value());
        EXPECT_FALSE(LoginClass::isrememberAccount());
        EXPECT_EQ(GameNet::RunDueMainThreadActions(), 0u);

        Response::SetHandler(ResponseHandler::ServerMsg, &handler);
        Response::SetEventSink(&handler);
        Response::SetLoadedScene(GameScene::Hall);
        GameNet::SetDelayedCaller([](double, GameNet::MainThreadAction) {});
        AndroidEvent::SetHostResolver([](const std::string& host)
                                      { return std::optional<std::string>(host); });
        JsonEvent::SetLiveClientQuery(&NoClient);
        JsonEvent::data().Set("key", "value");
        WebService::SetWebName("127.0.0.1:9");
        GameInfoForConfig::UniqueSerial() = "serial";
        GameInfoForConfig::SetQuitAndLogOutType(0x0102);
        SDKType::SetSDKType(1 | (1 << 8));
        ServerInfo::isMaintain() = true;
        GlobalClass::iLoginNum() = 3;
        PayInfo::str_Pay_errorCause() = "6001";
        LoginClass::isrememberAccount() = true;
        // Without a poster it waits in this layer's own queue, due at once: the stop drops it
        // unrun.
        GameNet::PostToMainThread([&ran] { ran = true; });

        TearDown();
        SetUp();
    }
    EXPECT_FALSE(ran);
}

using MainThreadActionsTest = GameNetTest;

TEST_F(MainThreadActionsTest, DefaultQueueRunsDueActionsInOrder)
{
    std::vector<int> ran;
    GameNet::CallAfter(3600, [&] { ran.push_back(0); });
    std::thread([&] { GameNet::PostToMainThread([&] { ran.push_back(1); }); }).join();
    GameNet::PostToMainThread(
        [&]
        {
            ran.push_back(2);
            // Queued while running: waits for the next call.
            GameNet::PostToMainThread([&] { ran.push_back(3); });
        });
    EXPECT_EQ(GameNet::RunDueMainThreadActions(), 2u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(GameNet::RunDueMainThreadActions(), 1u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));

    // An installed poster takes every action.
    std::vector<GameNet::MainThreadAction> posted;
    GameNet::SetMainThreadPoster([&](GameNet::MainThreadAction action)
                                 { posted.push_back(std::move(action)); });
    GameNet::PostToMainThread([&] { ran.push_back(4); });
    EXPECT_EQ(GameNet::RunDueMainThreadActions(), 0u);
    ASSERT_EQ(posted.size(), 1u);
    posted[0]();
    EXPECT_EQ(ran.back(), 4);
}
} // namespace

namespace
{
TEST(ServerListReplyTest, EntriesKeepTheirOrderAndPortText)
{
    const struct
    {
        const char* json;
        std::vector<std::string> ips;
        std::vector<std::string> ports;
    } cases[] = {
        {R"({"Code":"200","Msg":"10.0.0.1:8000,10.0.0.2:08001","Value":"","Data":""})",
         {"10.0.0.1", "10.0.0.2"},
         {"8000", "08001"}},
        // Malformed entries stay in place, so the index still names the same server; the
        // connect step refuses them.
        {R"({"Code":"200","Msg":"10.0.0.1,:9,a:b:c"})", {"10.0.0.1", "", "a"}, {"", "9", "b:c"}},
        {R"({"Code":"200","Msg":""})", {""}, {""}},
        {R"({"Code":"500","Msg":"10.0.0.1:8000"})", {}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.json);
        Expected<ServerListReply> reply = ReadServerListReply(c.json);
        ASSERT_TRUE(reply) << reply.Error();
        EXPECT_EQ(reply->Server_ip, c.ips);
        EXPECT_EQ(reply->Server_prot, c.ports);
    }
    Expected<ServerListReply> array = ReadServerListReply("[1,2]");
    ASSERT_FALSE(array);
    EXPECT_EQ(array.Error(), "the server list is a JSON array, not an object");
    Expected<ServerListReply> empty = ReadServerListReply("");
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.Error(), "the server list is not JSON");
}

// A member nested a hundred thousand levels deep (200 KB of brackets) is refused before the
// reader copies or prints it, which recursed once per level and overflowed the stack.
TEST(ServerListReplyTest, AReplyNestedDeeperThanTheLimitIsRefused)
{
    const size_t depth = 100000;
    const std::string deep = R"({"Code":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
    Expected<ServerListReply> reply = ReadServerListReply(deep);
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.Error(), "the server list is not JSON");

    const auto nested = [](size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); };
    const struct
    {
        std::string text;
        bool within;
    } cases[] = {
        {nested(ReplyJson::kMaxDepth), true},
        {nested(ReplyJson::kMaxDepth + 1), false},
        {"{\"a\":" + nested(ReplyJson::kMaxDepth - 1) + "}", true},
        {"{\"a\":{\"b\":" + nested(ReplyJson::kMaxDepth - 1) + "}}", false},
        // Brackets in strings, escaped quotes and backslashes among them, do not count.
        {"[\"" + std::string(1000, '[') + "\"]", true},
        {"[\"\\\"" + std::string(1000, '{') + "\"]", true},
        {"[\"\\\\\"," + nested(ReplyJson::kMaxDepth) + "]", false},
        // Closings without openings do not lower the count below nothing.
        {std::string(10, ']') + nested(ReplyJson::kMaxDepth), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text.substr(0, 80));
        EXPECT_EQ(ReplyJson::NestingWithin(c.text, ReplyJson::kMaxDepth), c.within);
    }
    // Shallow replies parse as before.
    Expected<ServerListReply> shallow = ReadServerListReply(R"({"Code":[[1]],"Msg":"a:1"})");
    ASSERT_TRUE(shallow) << shallow.Error();
    EXPECT_EQ(shallow->Code, "[[1]]");
}
} // namespace
