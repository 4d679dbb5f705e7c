#include "game/Net/JsonEvent.h"
#include "game/Net/SocketClass.h"
#include "game/Net/Tests/GameNetFixture.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"
#include "testing/DeadLoopback.h"
#include "testing/LogCapture.h"
#include "testing/LoopbackListener.h"
#include "testing/SettingOverrides.h"
#include "testing/ThreadStartRefusal.h"
#include "testing/WaitUntil.h"
#include "testing/fake-game-server/FakeGameServer.h"
#include "testing/fake-game-server/StreamRelay.h"
#include "testing/fake-game-server/UnansweredListener.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

using namespace std::chrono_literals;
using SocketClass::ConnectErrorType;
namespace Fake = FakeGameServer;

namespace
{
// Armed by a test: the next empty write (the keep-alive's), or the next write of a frame's bytes,
// is held until its socket has been shut on this side, and goes out only then.
std::atomic<bool> gHoldEmptyWrite{false};
std::atomic<bool> gEmptyWriteHeld{false};
std::atomic<bool> gHoldFrameWrite{false};
std::atomic<bool> gFrameWriteHeld{false};
std::atomic<bool> gHeldFrameWriteReturned{false};

void AwaitShutOnThisSide(int fd)
{
    const auto deadline = std::chrono::steady_clock::now() + kTestWaitDeadline;
    while (std::chrono::steady_clock::now() < deadline)
    {
        pollfd shut{fd, 0, 0};
        if (poll(&shut, 1, 0) > 0 && (shut.revents & (POLLHUP | POLLNVAL)) != 0)
            return;
        std::this_thread::sleep_for(1ms);
    }
}
} // namespace

// The test executable's send: every write goes to the system unchanged, but an armed test holds
// the keep-alive's empty write, so that it meets the socket the client's own stop has just shut
// every time, not only when the threads happen to interleave so.
extern "C" ssize_t send(int fd, const void* buffer, size_t length, int flags)
{
    if (length == 0 && gHoldEmptyWrite.exchange(false))
    {
        gEmptyWriteHeld.store(true);
        AwaitShutOnThisSide(fd);
    }
    const bool holdFrame = length > 0 && gHoldFrameWrite.exchange(false);
    if (holdFrame)
    {
        gFrameWriteHeld.store(true);
        AwaitShutOnThisSide(fd);
    }
    const auto sent = ssize_t(syscall(SYS_sendto, fd, buffer, length, flags, nullptr, 0));
    if (holdFrame)
        gHeldFrameWriteReturned.store(true);
    return sent;
}

namespace
{
// Armed by a test: every read answers at once with the next byte of one endless frame, so a
// client's reader turns round its loop without pause, as under a stream of small packets.
std::atomic<bool> gEndlessFrame{false};
} // namespace

// The test executable's recv: the system's, but for an armed test's endless frame.
extern "C" ssize_t recv(int fd, void* buffer, size_t length, int flags)
{
    // One frame per reader (each client reads on a thread of its own): its length, the largest
    // taken, then its bytes one a read, never all of them.
    thread_local uint32_t fed = 0;
    if (gEndlessFrame.load(std::memory_order_relaxed) && length > 0 && fed < (1u << 20))
    {
        static constexpr uint8_t kLength[4] = {0x00, 0x00, 0x40, 0x00}; // 4 MiB, little-endian
        auto* bytes = static_cast<uint8_t*>(buffer);
        bytes[0] = fed < sizeof(kLength) ? kLength[fed] : uint8_t(fed);
        ++fed;
        return 1;
    }
    return ssize_t(syscall(SYS_recvfrom, fd, buffer, length, flags, nullptr, nullptr));
}

namespace
{
ByteArray ClientBytes(const std::string& text)
{
    return ByteArray(text.begin(), text.end());
}

// Binds `fd` to a free loopback port; `address` receives the bound address.
bool BindToFreeLoopbackPort(int fd, sockaddr_in& address)
{
    address = sockaddr_in{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    return bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
           getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0;
}

// What reached the main thread through the callbacks, in order.
struct Reports
{
    std::vector<ConnectErrorType> connects;
    std::vector<ByteArray> frames;
    std::vector<ConnectErrorType> closes;
};

// The switches the clients read are the network layer's: each test runs the layer, so each
// starts with them on.
class SocketClientTest : public GameNetTest
{
protected:
    void TearDown() override
    {
        m_Client.reset();
        m_Relay.reset();
        m_Server.reset();
        SettingsTesting::Clear();
        GameNetTest::TearDown();
    }

    void StartServer(const std::string& scriptText)
    {
        Fake::Script script;
        std::string error;
        ASSERT_TRUE(Fake::ParseScript(scriptText, script, error)) << error;
        m_Server = std::make_unique<Fake::FakeGameServer>(script);
        ASSERT_TRUE(m_Server->Start());
    }

    void StartClient(uint16_t port, bool debug = true)
    {
        m_Client = std::make_unique<SocketClass::SocketClass>("127.0.0.1", port, debug);
        ASSERT_TRUE(m_Client->StartSocket(
            [this](ConnectErrorType cet)
            {
                CheckPollingThread();
                m_Reports.connects.push_back(cet);
            },
            nullptr,
            [this](const ByteArray& b)
            {
                CheckPollingThread();
                m_Reports.frames.push_back(b);
            },
            [this](ConnectErrorType cet)
            {
                CheckPollingThread();
                m_Reports.closes.push_back(cet);
            }));
    }

    // Every callback runs inside Update on the thread that polls (the test's main thread).
    void CheckPollingThread() { EXPECT_EQ(std::this_thread::get_id(), m_PollingThread); }

    // Polls as the frame loop would (one Update per "frame") until the condition holds.
    template <class Condition> bool PollUntil(Condition condition)
    {
        return WaitUntil(
            [&]
            {
                if (condition())
                    return true;
                m_Client->Update();
                return false;
            });
    }

    bool WaitQueued(size_t count)
    {
        return WaitUntil([&] { return m_Client->QueuedFrameCount() >= count; });
    }

    void ConnectTo(const std::string& scriptText, bool debug = true)
    {
        StartServer(scriptText);
        StartClient(m_Server->Port(), debug);
        ASSERT_TRUE(PollUntil([this] { return !m_Reports.connects.empty(); }));
        ASSERT_EQ(m_Reports.connects, std::vector<ConnectErrorType>{ConnectErrorType::ConnectSuccess});
    }

    // As ConnectTo, with a relay cutting the stream on `rules` between the client and the server.
    void ConnectThroughRelay(const std::string& scriptText, const std::string& rules)
    {
        StartServer(scriptText);
        Fake::RelayRules relayRules;
        std::string problem;
        ASSERT_TRUE(Fake::ParseRelayRules(rules, relayRules, problem)) << problem;
        m_Relay = std::make_unique<Fake::StreamRelay>(relayRules, m_Server->Port());
        ASSERT_TRUE(m_Relay->Start());
        StartClient(m_Relay->Port());
        ASSERT_TRUE(PollUntil([this] { return !m_Reports.connects.empty(); }));
        ASSERT_EQ(m_Reports.connects, std::vector<ConnectErrorType>{ConnectErrorType::ConnectSuccess});
    }

    ByteArray ServerFrame(int32_t mainId, const std::string& payload)
    {
        ByteArray frame;
        EXPECT_TRUE(m_Server->EncodeFrame(Fake::TextFrame(mainId, payload), frame));
        return frame;
    }

    LogCapture m_Log; // first, so it outlives the client's threads
    const std::thread::id m_PollingThread = std::this_thread::get_id();
    Reports m_Reports;
    std::unique_ptr<Fake::FakeGameServer> m_Server;
    std::unique_ptr<Fake::StreamRelay> m_Relay;
    std::unique_ptr<SocketClass::SocketClass> m_Client;
};

TEST_F(SocketClientTest, TwoFramesInOneWriteReachTwoConsecutivePolls)
{
    ConnectTo(R"(encrypt on
expect 1
    merge
        frame 101 {"A":"1"}
        frame 102 {"B":"2"}
    end
)");
    ASSERT_TRUE(m_Client->SendOneceMsg(1, std::nullopt, 0));
    ASSERT_TRUE(WaitQueued(2));
    m_Client->Update();
    ASSERT_EQ(m_Reports.frames.size(), 1u);
    EXPECT_EQ(m_Reports.frames[0], ServerFrame(101, "{\"A\":\"1\"}"));
    m_Client->Update();
    ASSERT_EQ(m_Reports.frames.size(), 2u);
    EXPECT_EQ(m_Reports.frames[1], ServerFrame(102, "{\"B\":\"2\"}"));
    m_Client->Update();
    EXPECT_EQ(m_Reports.frames.size(), 2u);
    EXPECT_TRUE(m_Reports.closes.empty());
}

// The scene the frame loop is in, as the engine keeps it: a frame that "loads" the scene makes a
// change due, which the next frame starts with.
struct FrameLoopScene
{
    static inline bool changeDue = false;
    static inline int scene = 0;
    static bool ChangeDue() { return changeDue; }
};

// A frame that loads another scene is the last its poll hands over: the ones behind it, and the
// server's close after them, come with the next poll, in the new scene. The first frame (71) and
// the scene-changing one (72) come in one write with the two after them and the close, so that
// every one of them is due in one poll at the latest.
TEST_F(SocketClientTest, TheFramesBehindOneThatChangesTheSceneWaitForTheNextPoll)
{
    StartServer(R"(encrypt off
expect 1
    merge
        frame 71 before
        frame 72 load
        frame 73 first
        frame 74 second
    end
    close
)");
    FrameLoopScene::changeDue = false;
    FrameLoopScene::scene = 0;
    using Seen = std::pair<int32_t, int>; // MainID, the scene it reached
    std::vector<Seen> seen;
    std::vector<size_t> closesAfter; // frames delivered when each close came
    m_Client = std::make_unique<SocketClass::SocketClass>("127.0.0.1", m_Server->Port(), true);
    ASSERT_TRUE(m_Client->StartSocket([this](ConnectErrorType cet) { m_Reports.connects.push_back(cet); },
                                      nullptr,
                                      [&](const ByteArray& b)
                                      {
                                          const int32_t mainId = SocketClass::ReadInt32LE(b.data() + 4);
                                          seen.emplace_back(mainId, FrameLoopScene::scene);
                                          if (mainId == 72)
                                              FrameLoopScene::changeDue = true;
                                      },
                                      [&](ConnectErrorType) { closesAfter.push_back(seen.size()); }));
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            m_Client->Update(&FrameLoopScene::ChangeDue);
            return !m_Reports.connects.empty();
        }));
    ASSERT_TRUE(m_Client->SendOneceMsg(1, std::nullopt, 0));
    ASSERT_TRUE(WaitQueued(4));
    ASSERT_TRUE(WaitUntil([&] { return !m_Client->IsConnect(); }));
    for (int frame = 0; frame < 6; ++frame)
    {
        if (FrameLoopScene::changeDue)
        {
            FrameLoopScene::changeDue = false;
            ++FrameLoopScene::scene;
        }
        m_Client->Update(&FrameLoopScene::ChangeDue);
    }
    EXPECT_EQ(seen, (std::vector<Seen>{{71, 0}, {72, 0}, {73, 1}, {74, 1}}));
    EXPECT_EQ(closesAfter, std::vector<size_t>{4});
}

TEST_F(SocketClientTest, FiveThousandByteFrameOverThreeWritesIsDeliveredOnceWhole)
{
    ConnectTo("encrypt off\ngap 30\nexpect 1\n    send split=2048,2048 55 " + std::string(4988, 'q') + "\n");
    ASSERT_TRUE(m_Client->SendOneceMsg(1, std::nullopt, 0));
    ASSERT_TRUE(PollUntil([this] { return !m_Reports.frames.empty(); }));
    EXPECT_EQ(m_Reports.frames[0].size(), 5000u);
    EXPECT_EQ(m_Reports.frames[0], ServerFrame(55, std::string(4988, 'q')));
    for (int i = 0; i < 5; ++i)
        m_Client->Update();
    EXPECT_EQ(m_Reports.frames.size(), 1u);
}

TEST_F(SocketClientTest, FramesSplitAnywhereEvenInsideTheLengthFieldAreReassembled)
{
    // Two frames of 15 and 16 bytes written in pieces cutting the first length field,
    // a header, a payload and the second length field.
    ConnectTo(R"(encrypt off
gap 10
expect 1
    merge split=1,2,3,6,5,2,1
        frame 60 abc
        frame 61 wxyz
    end
)");
    ASSERT_TRUE(m_Client->SendOneceMsg(1, std::nullopt, 0));
    ASSERT_TRUE(PollUntil([this] { return m_Reports.frames.size() == 2; }));
    EXPECT_EQ(m_Reports.frames[0], ServerFrame(60, "abc"));
    EXPECT_EQ(m_Reports.frames[1], ServerFrame(61, "wxyz"));
    EXPECT_TRUE(m_Reports.closes.empty());
}

// The stream as a slow or broken-up line delivers it: through a relay passing one byte per
// write each way, so that every length field, header and multi-byte character is cut, with a
// pause of a second in the middle of a message of some 70 KB (a year-sized list) that arrives
// in one write with the start of the next.
TEST_F(SocketClientTest, AStreamCutIntoSingleBytesAndPausedMidMessageArrivesAsSent)
{
    std::string list;
    while (list.size() < 70000)
        list += "2026-12-31%张三%-1,250%";
    SocketClass::SocketCalculate::SetPayloadEncryption(false);
    ConnectThroughRelay("encrypt off\nexpect 1\n    merge\n        frame 60 " + list +
                            "\n        frame 61 再见\n    end\n",
                        "piece=1 every=40000 pause=1000 uppiece=1");

    const std::string request = "{\"Name\":\"李四\",\"Text\":\"" + std::string(3000, 'x') + "\"}";
    ASSERT_TRUE(m_Client->SendOneceMsg(1, ClientBytes(request), 0));
    ASSERT_TRUE(PollUntil([this] { return m_Reports.frames.size() == 2; }));
    EXPECT_TRUE(m_Reports.frames[0] == ServerFrame(60, list));
    EXPECT_EQ(m_Reports.frames[1], ServerFrame(61, "再见"));
    const auto received = m_Server->Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(received[0].Text() == request);
    EXPECT_EQ(m_Server->DroppedCount(), 0u);
    EXPECT_EQ(m_Relay->BytesToClient(), ServerFrame(60, list).size() + ServerFrame(61, "再见").size());
    EXPECT_TRUE(m_Reports.closes.empty());
}

// The player's sends meet a full socket buffer: the relay stops reading for a while after every
// 64 KB, so the writes are taken in part; every frame still arrives once, whole and in order.
TEST_F(SocketClientTest, SendsTakenInPartByAFullSocketBufferArriveWholeOnceAndInOrder)
{
    SocketClass::SocketCalculate::SetPayloadEncryption(false);
    ConnectThroughRelay("encrypt off\n", "upevery=65536 uppause=20");

    constexpr int kFrames = 40;
    std::vector<std::string> sent;
    for (int i = 0; i < kFrames; ++i)
    {
        sent.push_back(std::to_string(i) + "%" + std::string(100000, char('a' + i % 26)) + "%红");
        ASSERT_TRUE(m_Client->SendOneceMsg(500 + i, ClientBytes(sent.back()), 0));
    }
    ASSERT_TRUE(m_Server->WaitForReceived(kFrames, std::chrono::seconds(30)));
    const auto received = m_Server->Received();
    ASSERT_EQ(received.size(), size_t(kFrames));
    for (int i = 0; i < kFrames; ++i)
    {
        EXPECT_EQ(received[i].MainID, 500 + i);
        EXPECT_TRUE(received[i].Text() == sent[i]) << "frame " << i;
    }
    EXPECT_EQ(m_Server->DroppedCount(), 0u);
    EXPECT_TRUE(m_Reports.closes.empty());
}

// A slow mobile link: each batch late by 300 ms give or take 150 ms each way. The answers of
// requests sent in one burst arrive each once, in the order sent, none sooner than the two
// shortest delays.
TEST_F(SocketClientTest, ASlowJitteryLinkDeliversEveryFrameLateButInOrder)
{
    SocketClass::SocketCalculate::SetPayloadEncryption(false);
    ConnectThroughRelay("encrypt off\nexpect 1\n    send 60 {\"N\":\"{in.N}\"}\n",
                        "delay=300 jitter=150 updelay=300 upjitter=150");
    const auto sent = std::chrono::steady_clock::now();
    constexpr int kRequests = 8;
    for (int i = 0; i < kRequests; ++i)
    {
        ASSERT_TRUE(m_Client->SendOneceMsg(1, ClientBytes("{\"N\":\"" + std::to_string(i) + "\"}"), 0));
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(PollUntil([this] { return !m_Reports.frames.empty(); }));
    EXPECT_GE(std::chrono::steady_clock::now() - sent, 300ms);
    ASSERT_TRUE(PollUntil([this] { return m_Reports.frames.size() == kRequests; }));
    for (int i = 0; i < kRequests; ++i)
        EXPECT_EQ(m_Reports.frames[i], ServerFrame(60, "{\"N\":\"" + std::to_string(i) + "\"}")) << i;
    EXPECT_TRUE(m_Reports.closes.empty());
}

// A link that dies without a word: past a byte count, or a time after the connection was made,
// the bytes stop with no FIN or RST. A stall for good passes nothing more and the connection
// still counts as open; a stall that ends lets through, in order, what was sent into it.
TEST_F(SocketClientTest, AStalledLinkPassesNothingAndWhatWasSentIntoItArrivesWhenItFlowsAgain)
{
    SocketClass::SocketCalculate::SetPayloadEncryption(false);
    {
        SCOPED_TRACE("after a byte count, for good");
        // The first frame (a 12-byte head and "first") and three bytes of the second.
        ConnectThroughRelay("encrypt off\nexpect 1\n    send 60 first\n    send 61 second\n",
                            "stallafter=20 stall=forever");
        ASSERT_TRUE(m_Client->SendOneceMsg(1, std::nullopt, 0));
        ASSERT_TRUE(PollUntil([this] { return m_Reports.frames.size() == 1; }));
        EXPECT_EQ(m_Reports.frames[0], ServerFrame(60, "first"));
        for (int i = 0; i < 40; ++i)
        {
            m_Client->Update();
            std::this_thread::sleep_for(20ms);
        }
        EXPECT_EQ(m_Reports.frames.size(), 1u);
        EXPECT_EQ(m_Relay->BytesToClient(), ServerFrame(60, "first").size() + 3);
        EXPECT_TRUE(m_Reports.closes.empty());
        EXPECT_TRUE(m_Client->IsConnect());
    }
    m_Client.reset();
    m_Relay.reset();
    m_Reports = Reports{};
    {
        SCOPED_TRACE("after a time, both ways, for a while");
        // The relay counts its stall from the connection it took, so the clock starts before
        // the connection is made: what comes through comes 1.3 s after that at the earliest.
        const auto connecting = std::chrono::steady_clock::now();
        ConnectThroughRelay("encrypt off\nexpect 1\n    send 60 {\"N\":\"{in.N}\"}\n",
                            "stallat=100 stall=1200 upstallat=100 upstall=1200");
        std::this_thread::sleep_for(300ms);
        for (const char* n : {"1", "2"})
            ASSERT_TRUE(m_Client->SendOneceMsg(1, ClientBytes(std::string("{\"N\":\"") + n + "\"}"), 0));
        EXPECT_FALSE(m_Server->WaitForReceived(1, std::chrono::milliseconds(600)));
        ASSERT_TRUE(PollUntil([this] { return m_Reports.frames.size() == 2; }));
        EXPECT_GE(std::chrono::steady_clock::now() - connecting, 1300ms);
        EXPECT_EQ(m_Reports.frames[0], ServerFrame(60, "{\"N\":\"1\"}"));
        EXPECT_EQ(m_Reports.frames[1], ServerFrame(60, "{\"N\":\"2\"}"));
        EXPECT_TRUE(m_Reports.closes.empty());
    }
}

// A link that dies without a word and stays dead is given up at its time limit, with a request
// out or idle, as a lost connection; a shorter stall passes unnoticed and its request arrives.
TEST_F(SocketClientTest, ALinkDeadPastItsTimeLimitClosesAndAShorterStallPasses)
{
    DeadLoopback loopback;
    if (!loopback.Usable())
        GTEST_SKIP() << loopback.Why();
    SettingsTesting::Set("net.dead_link_timeout_ms", "3000");
    SocketClass::SocketCalculate::SetPayloadEncryption(false);
    const std::string script = "encrypt off\nexpect 1\n    send 60 {\"N\":\"{in.N}\"}\n";
    ConnectTo(script);
    {
        SCOPED_TRACE("dead for half a second");
        ASSERT_TRUE(loopback.Up(false));
        ASSERT_TRUE(m_Client->SendOneceMsg(1, ClientBytes("{\"N\":\"1\"}"), 0));
        std::this_thread::sleep_for(500ms);
        ASSERT_TRUE(loopback.Up(true));
        ASSERT_TRUE(PollUntil([this] { return m_Reports.frames.size() == 1; }));
        EXPECT_EQ(m_Reports.frames[0], ServerFrame(60, "{\"N\":\"1\"}"));
        EXPECT_TRUE(m_Reports.closes.empty());
    }
    for (const bool idle : {false, true})
    {
        SCOPED_TRACE(idle ? "dead for good, nothing to send" : "dead for good, a request out");
        if (idle)
        {
            m_Client.reset();
            m_Reports = Reports{};
            ASSERT_TRUE(loopback.Up(true));
            ConnectTo(script);
        }
        ASSERT_TRUE(loopback.Up(false));
        const auto died = std::chrono::steady_clock::now();
        if (!idle)
            ASSERT_TRUE(m_Client->SendOneceMsg(1, ClientBytes("{\"N\":\"2\"}"), 0));
        ASSERT_TRUE(PollUntil([this] { return !m_Reports.closes.empty(); }));
        const auto waited = std::chrono::steady_clock::now() - died;
        EXPECT_GE(waited, 2500ms);
        EXPECT_LT(waited, 20s);
        EXPECT_EQ(m_Reports.closes, std::vector<ConnectErrorType>{ConnectErrorType::ReceiveMsgError1});
        EXPECT_FALSE(m_Client->IsConnect());
    }
    {
        // A request sent just before the limit (a game's periodic probe) must not start the
        // count again: the link has been silent for the limit all the same.
        SCOPED_TRACE("dead for good, a request sent just before the limit");
        m_Client.reset();
        m_Reports = Reports{};
        ASSERT_TRUE(loopback.Up(true));
        ConnectTo(script);
        ASSERT_TRUE(m_Client->SendOneceMsg(1, ClientBytes("{\"N\":\"3\"}"), 0));
        ASSERT_TRUE(PollUntil([this] { return m_Reports.frames.size() == 1; }));
        ASSERT_TRUE(loopback.Up(false));
        const auto died = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(2800ms);
        ASSERT_TRUE(m_Client->SendOneceMsg(1, ClientBytes("{\"N\":\"4\"}"), 0));
        ASSERT_TRUE(PollUntil([this] { return !m_Reports.closes.empty(); }));
        const auto waited = std::chrono::steady_clock::now() - died;
        EXPECT_GE(waited, 2800ms);
        EXPECT_LT(waited, 4800ms) << "the late request's bytes started the limit again";
        EXPECT_EQ(m_Reports.closes, std::vector<ConnectErrorType>{ConnectErrorType::ReceiveMsgError1});
        EXPECT_FALSE(m_Client->IsConnect());
    }
}

TEST_F(SocketClientTest, ServerCloseGivesExactlyOneReceiveErrorAndFramesBeforeItStillArrive)
{
    ConnectTo("encrypt off\nexpect 1\n    send 70 last\n    close\n");
    ASSERT_TRUE(m_Client->SendOneceMsg(1, std::nullopt, 0));
    ASSERT_TRUE(PollUntil([this] { return !m_Reports.closes.empty() && !m_Reports.frames.empty(); }));
    EXPECT_EQ(m_Reports.closes, std::vector<ConnectErrorType>{ConnectErrorType::ReceiveMsgError0});
    EXPECT_EQ(m_Reports.frames[0], ServerFrame(70, "last"));
    EXPECT_FALSE(m_Client->IsConnect());
    // The keep-alive notices too; its report is only logged.
    ASSERT_TRUE(PollUntil(
        [this]
        { return m_Log.ContainsText("判断到断开链接 SendMsgError0+++++++++++++++++++++++++++++: False"); }));
    for (int i = 0; i < 5; ++i)
        m_Client->Update();
    EXPECT_EQ(m_Reports.closes.size(), 1u);
    // A send now fails to start: logged, and reported nowhere since the close was already reported.
    EXPECT_FALSE(m_Client->SendOneceMsg(2, ClientBytes("x"), 0));
    EXPECT_TRUE(m_Log.Contains(LogModeError, "SocketDebug == SendMsgFunction == "));
    m_Client->Update();
    EXPECT_EQ(m_Reports.closes.size(), 1u);
}

TEST_F(SocketClientTest, RefusedPortReportsConnectErrorOnTheNextPoll)
{
    // A port that was free a moment ago and has no listener now.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address;
    ASSERT_TRUE(BindToFreeLoopbackPort(probe, address));
    close(probe);

    StartClient(ntohs(address.sin_port));
    ASSERT_TRUE(PollUntil([this] { return !m_Reports.connects.empty(); }));
    EXPECT_EQ(m_Reports.connects, std::vector<ConnectErrorType>{ConnectErrorType::ConnectError});
    EXPECT_TRUE(m_Log.Contains(LogModeError, "SocketDebug == 服务端拒绝链接申请"));
    EXPECT_TRUE(m_Log.ContainsText("SocketDebug == 收到链接回调 False"));
    for (int i = 0; i < 5; ++i)
        m_Client->Update();
    EXPECT_EQ(m_Reports.connects.size(), 1u);
    EXPECT_TRUE(m_Reports.closes.empty());
    EXPECT_FALSE(m_Client->IsConnect());
}

// A system at its thread cap refuses the reader (started with the client), the sender or the
// keep-alive (started once connected): the attempt is a refused connect, reported at a poll as
// one is, and the server sees the connection go, instead of the standard thread's exception
// ending the process.
TEST_F(SocketClientTest, AThreadTheSystemRefusesFailsTheConnectLikeARefusal)
{
    for (const int refused : {1, 2, 3})
    {
        SCOPED_TRACE(refused);
        m_Client.reset();
        m_Reports = Reports{};
        StartServer("encrypt on\n");
        {
            ThreadStartRefusal refusal(refused);
            StartClient(m_Server->Port());
            ASSERT_TRUE(PollUntil([this] { return !m_Reports.connects.empty(); }));
        }
        EXPECT_EQ(m_Reports.connects, std::vector<ConnectErrorType>{ConnectErrorType::ConnectError});
        if (refused == 1)
            EXPECT_TRUE(m_Log.Contains(LogModeError,
                                       "Game-server connection: the system refused a new thread: "
                                       "Resource temporarily unavailable"));
        else
        {
            EXPECT_TRUE(m_Log.Contains(LogModeError, "SocketDebug == 服务端拒绝链接申请"));
            EXPECT_TRUE(
                m_Log.ContainsText("the system refused a new thread: Resource temporarily unavailable"));
            EXPECT_TRUE(m_Server->WaitForOpenAtMost(0, kTestWaitDeadline)) << "the connection stayed open";
        }
        EXPECT_FALSE(m_Client->IsConnect());
        for (int i = 0; i < 5; ++i)
            m_Client->Update();
        EXPECT_EQ(m_Reports.connects.size(), 1u);
        EXPECT_TRUE(m_Reports.closes.empty());
    }
}

TEST_F(SocketClientTest, CloseSocketReportsOnceAndTheServerSeesTheClose)
{
    ConnectTo("encrypt on\n");
    EXPECT_TRUE(m_Client->IsConnect());
    ASSERT_TRUE(m_Server->WaitForAccepted(1, kTestWaitDeadline));
    m_Client->CloseSocket(0);
    EXPECT_FALSE(m_Client->IsConnect());
    m_Client->Update();
    EXPECT_EQ(m_Reports.closes, std::vector<ConnectErrorType>{ConnectErrorType::CloseSocket});
    EXPECT_TRUE(m_Server->WaitForOpenAtMost(0, kTestWaitDeadline));
    // The read loop and the keep-alive end after it; their reports are only logged. (The
    // read ends with ReceiveMsgError1 when it was waiting, ReceiveMsgError0 when it was due.)
    ASSERT_TRUE(PollUntil([this] { return m_Log.ContainsText("判断到断开链接 SendMsgError0"); }));
    ASSERT_TRUE(PollUntil([this] { return m_Log.ContainsText("判断到断开链接 ReceiveMsgError"); }));
    m_Client->CloseSocket(0);
    for (int i = 0; i < 5; ++i)
        m_Client->Update();
    EXPECT_EQ(m_Reports.closes.size(), 1u);
}

TEST_F(SocketClientTest, CloseSocketWhileTheConnectIsPendingReportsNothing)
{
    Fake::UnansweredListener silent;
    ASSERT_NE(silent.Port(), 0);
    StartClient(silent.Port());
    for (int i = 0; i < 50; ++i)
    {
        m_Client->Update();
        std::this_thread::sleep_for(2ms);
    }
    if (!m_Reports.connects.empty())
        GTEST_SKIP() << "this kernel completed the connect despite the full accept queue";
    m_Client->CloseSocket(0);
    for (int i = 0; i < 50; ++i)
    {
        m_Client->Update();
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_TRUE(m_Reports.closes.empty());
    EXPECT_TRUE(m_Reports.connects.empty());
    EXPECT_TRUE(m_Log.ContainsText("判断到断开链接 CloseSocket+++++++++++++++++++++++++++++: False"));
    const auto start = std::chrono::steady_clock::now();
    m_Client.reset(); // the pending connect is abandoned promptly
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

TEST_F(SocketClientTest, AConnectTheServerNeverAnswersIsRefusedAtItsTimeLimit)
{
    // A server host that drops the handshake leaves the connect pending for the kernel's
    // minutes; the client gives it up as refused, so the manager moves on to the next server.
    SettingsTesting::Set("net.connect_timeout_ms", "300");
    Fake::UnansweredListener silent;
    ASSERT_NE(silent.Port(), 0);
    const auto start = std::chrono::steady_clock::now();
    StartClient(silent.Port());
    ASSERT_TRUE(PollUntil([this] { return !m_Reports.connects.empty(); }));
    const auto waited = std::chrono::steady_clock::now() - start;
    if (m_Reports.connects == std::vector<ConnectErrorType>{ConnectErrorType::ConnectSuccess})
        GTEST_SKIP() << "this kernel completed the connect despite the full accept queue";
    EXPECT_EQ(m_Reports.connects, std::vector<ConnectErrorType>{ConnectErrorType::ConnectError});
    EXPECT_GE(waited, 300ms);
    EXPECT_LT(waited, 3s);
    EXPECT_TRUE(m_Log.ContainsText("服务端拒绝链接申请"));
    EXPECT_TRUE(m_Log.ContainsText("the server did not answer the connect within 300 ms"));
    EXPECT_FALSE(m_Client->IsConnect());
    // Nothing more comes of it: the connection never counted as open.
    for (int i = 0; i < 20; ++i)
        m_Client->Update();
    EXPECT_TRUE(m_Reports.closes.empty());
    EXPECT_TRUE(m_Reports.frames.empty());
}

TEST(AwaitConnect, AThreadThatWakesPastTheLimitStillSeesWhatTheSocketDid)
{
    // The connecting thread stood still (the process stopped mid-connect, then went on) and
    // every look at the clock after the first finds the limit long past.
    int connected[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, connected), 0);
    int pending[2]; // a pipe's read end never becomes writable: a connect still under way
    ASSERT_EQ(pipe(pending), 0);
    struct Case
    {
        const char* what;
        int fd;
        bool abandoned;
        const char* error; // nullptr: connected
    };
    const Case cases[] = {
        {"a connect completed while the thread stood still", connected[0], false, nullptr},
        {"a connect still pending at the limit", pending[0], false,
         "the server did not answer the connect within 300 ms"},
        {"a connect abandoned", connected[0], true, "the connection was abandoned"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto start = std::chrono::steady_clock::now();
        int looks = 0;
        const auto lateClock = [&] { return looks++ == 0 ? start : start + 1h; };
        const Status done = SocketClass::AwaitConnect(
            c.fd, 300ms, [&] { return c.abandoned; }, lateClock);
        if (c.error == nullptr)
            EXPECT_TRUE(done.HasValue()) << done.Error();
        else
        {
            ASSERT_FALSE(done.HasValue());
            EXPECT_EQ(done.Error(), c.error);
        }
    }
    for (int fd : {connected[0], connected[1], pending[0], pending[1]})
        close(fd);
}

TEST_F(SocketClientTest, CloseSocketWithTimeoutLetsQueuedFramesOut)
{
    ConnectTo("encrypt on\n");
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(m_Client->SendOneceMsg(200 + i, ClientBytes(std::string(1000, 'p')), 0));
    m_Client->CloseSocket(5);
    ASSERT_TRUE(m_Server->WaitForReceived(20, kTestWaitDeadline));
    const auto received = m_Server->Received();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(received[i].MainID, 200 + i); // in the order of the calls
    EXPECT_EQ(m_Server->DroppedCount(), 0u);
}

TEST_F(SocketClientTest, SentFramesReachTheServerEncryptedOrPlain)
{
    for (bool encrypt : {true, false})
    {
        SocketClass::SocketCalculate::SetPayloadEncryption(encrypt);
        ConnectTo(std::string("encrypt ") + (encrypt ? "on" : "off") + "\n");
        ASSERT_TRUE(m_Client->SendOneceMsg(182, ClientBytes("{\"Page\":\"3\"}"), 99));
        SocketClass::MessageStruct message;
        message.MainID = 183;
        message.Data = ClientBytes("via struct");
        ASSERT_TRUE(m_Client->SendOneceMsg(message));
        ASSERT_TRUE(m_Server->WaitForReceived(2, kTestWaitDeadline));
        const auto received = m_Server->Received();
        EXPECT_EQ(received[0].MainID, 182);
        EXPECT_EQ(received[0].AssistantID, 25355);
        EXPECT_EQ(received[0].Text(), "{\"Page\":\"3\"}");
        EXPECT_EQ(received[1].MainID, 183);
        EXPECT_EQ(received[1].Text(), "via struct");
        EXPECT_EQ(m_Server->DroppedCount(), 0u);
        m_Client.reset();
        m_Reports = Reports();
    }
}

TEST_F(SocketClientTest, AFrameShorterThanItsHeaderIsDroppedAndTheConnectionStays)
{
    // A good frame, a frame whose length field says 8, another good frame: the short one is
    // removed without delivery and the connection goes on.
    ConnectTo(R"(encrypt off
expect 1
    send 80 good
    raw 08000000 01000000
    send 81 after
expect 2
    send 82 still open
)");
    ASSERT_TRUE(m_Client->SendOneceMsg(1, std::nullopt, 0));
    ASSERT_TRUE(PollUntil([this] { return m_Reports.frames.size() == 2; }));
    ASSERT_TRUE(m_Client->SendOneceMsg(2, std::nullopt, 0));
    ASSERT_TRUE(PollUntil([this] { return m_Reports.frames.size() == 3; }));
    EXPECT_EQ(m_Reports.frames, (std::vector<ByteArray>{ServerFrame(80, "good"), ServerFrame(81, "after"),
                                                        ServerFrame(82, "still open")}));
    EXPECT_TRUE(m_Reports.closes.empty());
    EXPECT_TRUE(m_Client->IsConnect());
}

TEST_F(SocketClientTest, ALengthFieldThatCannotHoldItselfClosesWithALoggedError)
{
    // A good frame, then a length field of 2: the good frame is delivered, then the connection
    // closes instead of desynchronising.
    ConnectTo(R"(encrypt off
expect 1
    send 80 good
    raw 02000000 01000000
)");
    ASSERT_TRUE(m_Client->SendOneceMsg(1, std::nullopt, 0));
    ASSERT_TRUE(PollUntil([this] { return !m_Reports.closes.empty(); }));
    EXPECT_EQ(m_Reports.frames, std::vector<ByteArray>{ServerFrame(80, "good")});
    EXPECT_EQ(m_Reports.closes, std::vector<ConnectErrorType>{ConnectErrorType::ReceiveMsgError1});
    EXPECT_TRUE(m_Log.Contains(LogModeError, "Game-server connection closed: frame length 2 outside 4.."));
    EXPECT_TRUE(m_Server->WaitForOpenAtMost(0, kTestWaitDeadline));
}

TEST_F(SocketClientTest, FrameAboveTheConfiguredMaximumClosesBeforeBuffering)
{
    SettingsTesting::Set("net.max_frame_length", "1024");
    ConnectTo("encrypt off\nexpect 1\n    send 81 " + std::string(2000, 'm') + "\n");
    ASSERT_TRUE(m_Client->SendOneceMsg(1, std::nullopt, 0));
    ASSERT_TRUE(PollUntil([this] { return !m_Reports.closes.empty(); }));
    EXPECT_EQ(m_Reports.closes, std::vector<ConnectErrorType>{ConnectErrorType::ReceiveMsgError1});
    EXPECT_TRUE(m_Log.Contains(LogModeError,
                               "frame length 2012 above the largest taken, 1024 (net.max_frame_length)"));
    EXPECT_TRUE(m_Reports.frames.empty());
}

TEST_F(SocketClientTest, ReceiveCallbackErrorIsLoggedAndTheNextPollDeliversTheNextFrame)
{
    StartServer("encrypt off\nexpect 1\n    merge\n        frame 90 a\n        frame 91 b\n    end\n");
    m_Client = std::make_unique<SocketClass::SocketClass>("127.0.0.1", m_Server->Port(), true);
    std::vector<int32_t> seen;
    ASSERT_TRUE(m_Client->StartSocket([this](ConnectErrorType cet) { m_Reports.connects.push_back(cet); },
                                      nullptr,
                                      [&seen](const ByteArray& b)
                                      {
                                          seen.push_back(SocketClass::ReadInt32LE(b.data() + 4));
                                          if (seen.size() == 1)
                                              throw std::runtime_error("routing failed");
                                      },
                                      nullptr));
    ASSERT_TRUE(PollUntil([this] { return !m_Reports.connects.empty(); }));
    ASSERT_TRUE(m_Client->SendOneceMsg(1, std::nullopt, 0));
    ASSERT_TRUE(WaitQueued(2));
    m_Client->Update();
    EXPECT_TRUE(m_Log.Contains(LogModeError, "SocketDebug == routing failed"));
    m_Client->Update();
    EXPECT_EQ(seen, (std::vector<int32_t>{90, 91}));
    EXPECT_EQ(m_Client->QueuedFrameCount(), 0u);
}

TEST_F(SocketClientTest, QueriesInsideTheReceiveCallbackAnswerWithoutBlocking)
{
    StartServer(
        "encrypt off\nexpect 1\n    merge\n        frame 90 a\n        frame 91 b\n        frame 92 c\n"
        "    end\n");
    m_Client = std::make_unique<SocketClass::SocketClass>("127.0.0.1", m_Server->Port(), true);
    std::vector<size_t> queuedSeen;
    std::vector<bool> connectedSeen;
    ASSERT_TRUE(m_Client->StartSocket([this](ConnectErrorType cet) { m_Reports.connects.push_back(cet); },
                                      nullptr,
                                      [&](const ByteArray&)
                                      {
                                          queuedSeen.push_back(m_Client->QueuedFrameCount());
                                          connectedSeen.push_back(m_Client->IsConnect());
                                      },
                                      nullptr));
    ASSERT_TRUE(PollUntil([this] { return !m_Reports.connects.empty(); }));
    ASSERT_TRUE(m_Client->SendOneceMsg(1, std::nullopt, 0));
    ASSERT_TRUE(WaitQueued(3));
    for (int poll = 0; poll < 3; ++poll)
        m_Client->Update();
    // The frame being delivered is still in the queue: it is removed after its delivery. The
    // first poll takes the first frame that arrived since the poll before; the second takes the
    // two that had waited through it.
    EXPECT_EQ(queuedSeen, (std::vector<size_t>{3, 2, 1}));
    EXPECT_EQ(connectedSeen, (std::vector<bool>{true, true, true}));
}

TEST_F(SocketClientTest, DebugSwitchOffWritesNoSocketDebugLinesAndWorksTheSame)
{
    ConnectTo("encrypt on\nexpect 1\n    send 92 {\"x\":\"1\"}\n    close\n", false);
    ASSERT_TRUE(m_Client->SendOneceMsg(1, ClientBytes("{}"), 0));
    ASSERT_TRUE(PollUntil([this] { return !m_Reports.frames.empty() && !m_Reports.closes.empty(); }));
    m_Client.reset();
    EXPECT_FALSE(m_Log.ContainsText("SocketDebug == "));
    EXPECT_FALSE(m_Log.ContainsText("加密数据"));
}

TEST_F(SocketClientTest, AddressThatIsNotAnIpIsRefusedAtStart)
{
    SocketClass::SocketClass client("game.example", 9000, true);
    EXPECT_TRUE(m_Log.Contains(LogModeError, "SocketDebug == Ip无法使用 请检查__game.example"));
    EXPECT_FALSE(client.IsConnect());
    bool called = false;
    EXPECT_FALSE(
        client.StartSocket([&called](ConnectErrorType) { called = true; }, nullptr, nullptr, nullptr));
    EXPECT_TRUE(m_Log.Contains(LogModeError, "not an IPv4 address"));
    client.Update();
    EXPECT_FALSE(called);
}

TEST_F(SocketClientTest, NotConnectedBeforeStartAndSendBeforeConnectIsRefused)
{
    SocketClass::SocketClass client("127.0.0.1", 1, true);
    EXPECT_FALSE(client.IsConnect());
    EXPECT_FALSE(client.SendOneceMsg(5, ClientBytes("x"), 0));
    EXPECT_TRUE(m_Log.Contains(LogModeError, "SendMsgFunction == the socket is not connected"));
}

// A server that floods header-only frames while the game takes none: past the memory the queue
// may hold the client closes the connection as a lost one (one close report, the reason logged)
// instead of growing its queue without end. The bound counts what the queue holds, so 12-byte
// frames fill it twelve bytes and a share of a block apiece; after the close nothing of the
// connection is delivered and the queue is freed.
TEST_F(SocketClientTest, AFloodPastTheReceiveLimitClosesAndNothingOfItIsDeliveredAfter)
{
    constexpr size_t kLimit = 256 * 1024;
    SettingsTesting::Set("net.max_queued_receive_bytes", std::to_string(kLimit));
    ConnectTo("encrypt off\non connect\n    flood 100000 3000 80\n");
    const size_t delivered =
        m_Reports.frames.size(); // the polls that waited for the connect may have taken some
    size_t mostQueued = 0;
    size_t mostHeld = 0;
    const bool closed = WaitUntil(
        [&]
        {
            mostQueued = std::max(mostQueued, m_Client->QueuedFrameCount());
            mostHeld = std::max(mostHeld, m_Client->QueuedReceiveBytes());
            return !m_Client->IsConnect();
        });
    ASSERT_TRUE(closed);
    EXPECT_TRUE(m_Log.Contains(LogModeError, "Game-server connection closed: the received frames waiting for "
                                             "the game would hold more than 262144 bytes"));
    EXPECT_LE(mostHeld, kLimit);
    // Nearly the whole bound went to frames: over 80 % of it at 12 bytes a frame.
    EXPECT_GT(mostQueued, kLimit * 8 / 10 / 12);
    EXPECT_EQ(m_Client->QueuedFrameCount(), 0u);
    EXPECT_EQ(m_Client->QueuedReceiveBytes(), 0u);
    for (int i = 0; i < 3; ++i)
        m_Client->Update();
    EXPECT_EQ(m_Reports.closes, std::vector<ConnectErrorType>{ConnectErrorType::ReceiveMsgError1});
    EXPECT_EQ(m_Reports.frames.size(), delivered);
    EXPECT_TRUE(m_Server->WaitForOpenAtMost(0, kTestWaitDeadline));
}

// The game polls at about 60 frames a second while the server sends 5,000 valid frames a second:
// each poll takes what arrived before the poll before it, so every frame left waiting after a poll
// is handed over by the two polls after it, and every frame arrives, in order, without a close.
// (Taking one a poll, the queue would grow by nearly all that arrives.) The budget is lifted so
// that a loaded machine's slow polls do not put the game behind on purpose.
TEST_F(SocketClientTest, AValidFloodIsDeliveredAtTheRateItArrives)
{
    SettingsTesting::Set("net.max_frames_per_update", "1000000");
    ConnectTo("encrypt on\non connect\n    flood 5000 1000 81 {\"n\":\"1\"}\n");
    std::vector<size_t> waitingAfter; // frames still queued after each poll
    std::vector<size_t> deliveredBy;  // frames handed over by each poll
    const auto start = std::chrono::steady_clock::now();
    while (m_Reports.frames.size() < 5000 && std::chrono::steady_clock::now() - start < kTestWaitDeadline)
    {
        const size_t before = m_Reports.frames.size();
        m_Client->Update();
        deliveredBy.push_back(m_Reports.frames.size() - before);
        waitingAfter.push_back(m_Client->QueuedFrameCount());
        std::this_thread::sleep_for(16ms);
    }
    ASSERT_EQ(m_Reports.frames.size(), 5000u);
    EXPECT_EQ(m_Reports.frames.back(), ServerFrame(81, "{\"n\":\"1\"}"));
    for (size_t k = 0; k + 2 < waitingAfter.size(); ++k)
        EXPECT_LE(waitingAfter[k], deliveredBy[k + 1] + deliveredBy[k + 2]) << "after poll " << k;
    EXPECT_TRUE(m_Reports.closes.empty());
    EXPECT_TRUE(m_Client->IsConnect());
}

// A server that sends valid frames faster than the per-poll budget lets the game take them keeps
// it behind: past the configured time the connection closes with the reason logged and the
// lost-connection report, and nothing more of it is delivered.
TEST_F(SocketClientTest, AServerThatKeepsTheGameBehindIsClosed)
{
    SettingsTesting::Set("net.max_frames_per_update", "4");
    SettingsTesting::Set("net.max_receive_behind_ms", "200");
    ConnectTo("encrypt off\non connect\n    flood 5000 3000 82\n");
    // Polls at 100 a second take at most 400 frames a second.
    const auto start = std::chrono::steady_clock::now();
    while (m_Reports.closes.empty() && std::chrono::steady_clock::now() - start < kTestWaitDeadline)
    {
        m_Client->Update();
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_FALSE(m_Reports.closes.empty());
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
    EXPECT_EQ(m_Reports.closes, std::vector<ConnectErrorType>{ConnectErrorType::ReceiveMsgError1});
    EXPECT_TRUE(m_Log.Contains(
        LogModeError, "Game-server connection closed: the game has stayed behind the server's frames "
                      "for more than 200 ms"));
    const size_t delivered = m_Reports.frames.size();
    for (int i = 0; i < 3; ++i)
        m_Client->Update();
    EXPECT_EQ(m_Reports.frames.size(), delivered);
    EXPECT_EQ(m_Client->QueuedReceiveBytes(), 0u);
    EXPECT_TRUE(m_Server->WaitForOpenAtMost(0, kTestWaitDeadline));
}

namespace
{
SocketClass::SocketClass* gLoggingOut = nullptr;
SocketClass::SocketClass* LoggingOutClient()
{
    return gLoggingOut;
}
} // namespace

// The hall's logout sends its frame and closes the connection in the same click: the close waits
// for the frame to leave, every time.
TEST_F(SocketClientTest, TheLogoutFrameSentJustBeforeTheCloseReachesTheServerEveryTime)
{
    StartServer("encrypt on\n");
    JsonEvent::SetLiveClientQuery(&LoggingOutClient);
    constexpr int kLogouts = 100;
    for (int i = 0; i < kLogouts; ++i)
    {
        m_Reports = Reports();
        StartClient(m_Server->Port());
        ASSERT_TRUE(PollUntil([this] { return !m_Reports.connects.empty(); }));
        gLoggingOut = m_Client.get();
        ASSERT_TRUE(JsonEvent::SendJsonMsg(MsgID::Logout));
        m_Client->CloseSocket(0);
        ASSERT_TRUE(m_Server->WaitForReceived(size_t(i + 1), kTestWaitDeadline)) << "logout " << i;
        gLoggingOut = nullptr;
        m_Client.reset();
    }
    const auto received = m_Server->Received();
    ASSERT_EQ(received.size(), size_t(kLogouts));
    for (const auto& frame : received)
        EXPECT_EQ(frame.MainID, 10001);
    EXPECT_EQ(m_Server->DroppedCount(), 0u);
    EXPECT_FALSE(m_Log.ContainsText("were not sent before the close"));
}

TEST_F(SocketClientTest, DestroyingAnOpenClientStopsItsThreadsPromptly)
{
    ConnectTo("encrypt on\n");
    // The keep-alive sleeps 2 s between its writes; destruction must not wait for that.
    const auto start = std::chrono::steady_clock::now();
    m_Client.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_TRUE(m_Server->WaitForOpenAtMost(0, kTestWaitDeadline));
}

// A client destroyed at any moment of its keep-alive's first write ends as a close of its own:
// the write that fails on the socket its destruction shut is no lost connection and logs no error.
TEST_F(SocketClientTest, AClientDestroyedAsItsKeepAliveWritesReportsNoLostConnection)
{
    StartServer("encrypt on\n");
    LogCapture log;
    // The write held until the destruction has shut the socket: it fails, as the client's own.
    gEmptyWriteHeld = false;
    gHoldEmptyWrite = true;
    StartClient(m_Server->Port());
    ASSERT_TRUE(PollUntil([this] { return !m_Reports.connects.empty(); }));
    ASSERT_TRUE(WaitUntil([] { return gEmptyWriteHeld.load(); }));
    m_Client.reset();
    EXPECT_FALSE(log.Contains(LogModeError, "SendMsgFunctionNull"));
    EXPECT_FALSE(log.Contains(LogModeError, "判断到断开链接"));
    for (int i = 0; i < 400; ++i)
    {
        m_Reports = {};
        StartClient(m_Server->Port());
        ASSERT_TRUE(PollUntil([this] { return !m_Reports.connects.empty(); }));
        // Destruction lands before, during or after the keep-alive's first write.
        std::this_thread::sleep_for(std::chrono::microseconds(i % 8 * 50));
        m_Client.reset();
    }
    EXPECT_FALSE(log.Contains(LogModeError, "SendMsgFunctionNull"));
    EXPECT_FALSE(log.Contains(LogModeError, "判断到断开链接"));
}

// A client destroyed or closed while its sender writes a frame ends as a close of its own: the
// write that fails on the socket its destruction or close shut is no lost connection and logs no
// error.
TEST_F(SocketClientTest, AClientEndedAsItsSenderWritesReportsNoLostConnection)
{
    // The close waits this long for the held write, then shuts the socket under it.
    SettingsTesting::Set("net.close_send_wait_ms", "50");
    StartServer("encrypt on\n");
    for (const bool destroyed : {true, false})
    {
        SCOPED_TRACE(destroyed ? "destroyed" : "closed");
        LogCapture log;
        m_Reports = {};
        StartClient(m_Server->Port());
        ASSERT_TRUE(PollUntil([this] { return !m_Reports.connects.empty(); }));
        gFrameWriteHeld = false;
        gHeldFrameWriteReturned = false;
        gHoldFrameWrite = true;
        ASSERT_TRUE(m_Client->SendOneceMsg(500, ClientBytes("1%held"), 0));
        ASSERT_TRUE(WaitUntil([] { return gFrameWriteHeld.load(); }));
        if (destroyed)
            m_Client.reset();
        else
        {
            m_Client->CloseSocket(0);
            ASSERT_TRUE(WaitUntil([] { return gHeldFrameWriteReturned.load(); }));
            // The sender's turn after its failed write, before the destruction ends it.
            std::this_thread::sleep_for(50ms);
            m_Client.reset();
        }
        // The sender's own report; the keep-alive's end of a closed link is another's.
        EXPECT_FALSE(log.Contains(LogModeError, "SendMsgError1"));
        if (destroyed)
            EXPECT_FALSE(log.Contains(LogModeError, "判断到断开链接"));
    }
}

// A client destroyed as its reader comes round to test the connection again ends as a close of
// its own: the socket its destruction shut between the reader's two tests is no lost connection.
// The reader turns without pause (each read answers at once), so destructions land at every point
// of its turn, that one included.
TEST_F(SocketClientTest, AClientDestroyedAsItsReaderTurnsRoundReportsNoLostConnection)
{
    uint16_t port = 0;
    const int listener = Testing::ListenOnLoopback(0, 64, port);
    ASSERT_GE(listener, 0);
    LogCapture log;
    // Disarmed and closed however the test ends, so the other tests read from their sockets.
    struct Armed
    {
        int listener;
        explicit Armed(int fd) : listener(fd) { gEndlessFrame = true; }
        ~Armed()
        {
            gEndlessFrame = false;
            close(listener);
        }
    } armed(listener);
    for (int i = 0; i < 1000 && !log.Contains(LogModeError, "判断到断开链接"); ++i)
    {
        m_Reports = {};
        StartClient(port);
        ASSERT_TRUE(PollUntil([this] { return !m_Reports.connects.empty(); }));
        ASSERT_EQ(m_Reports.connects, std::vector<ConnectErrorType>{ConnectErrorType::ConnectSuccess});
        m_Client.reset();
        // The connection the listener queued, taken and ended so the queue keeps room.
        const int taken = accept(listener, nullptr, nullptr);
        if (taken >= 0)
            close(taken);
    }
    EXPECT_FALSE(log.Contains(LogModeError, "判断到断开链接"));
    EXPECT_FALSE(log.Contains(LogModeError, "ReceiveMsgError"));
}
} // namespace
