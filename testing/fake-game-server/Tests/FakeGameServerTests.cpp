#include "testing/fake-game-server/FakeGameServer.h"

#include "game/Net/PayloadCiphers.h"
#include "game/Net/SocketCalculate.h"

#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace FakeGameServer;
using namespace std::chrono_literals;

namespace
{
ByteArray Bytes(const std::string& text)
{
    return ByteArray(text.begin(), text.end());
}

// A bare blocking TCP client, independent of the game's socket client.
class RawClient
{
public:
    // `receiveBuffer`: the bytes its socket holds unread (0: the system's choice).
    explicit RawClient(uint16_t port, int receiveBuffer = 0)
    {
        m_Socket = socket(AF_INET, SOCK_STREAM, 0);
        if (receiveBuffer > 0)
            setsockopt(m_Socket, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        m_Connected = connect(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~RawClient() { close(m_Socket); }
    bool Connected() const { return m_Connected; }
    void Send(const ByteArray& bytes)
    {
        ASSERT_EQ(send(m_Socket, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    // One read of at most `most` bytes after waiting for data; empty on time-out or close.
    ByteArray ReadSome(std::chrono::milliseconds timeout, size_t most = 65536)
    {
        pollfd waitFor{m_Socket, POLLIN, 0};
        if (poll(&waitFor, 1, static_cast<int>(timeout.count())) <= 0)
            return {};
        uint8_t buffer[65536];
        const ssize_t n = recv(m_Socket, buffer, std::min(most, sizeof(buffer)), 0);
        return n > 0 ? ByteArray(buffer, buffer + n) : ByteArray();
    }
    ByteArray ReadExactly(size_t count, std::chrono::milliseconds timeout)
    {
        ByteArray all;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (all.size() < count && std::chrono::steady_clock::now() < deadline)
        {
            // No further than `count`: a frame sent right after the one awaited stays for the
            // next read (under load both may wait in the socket together).
            ByteArray some = ReadSome(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          deadline - std::chrono::steady_clock::now()),
                                      count - all.size());
            if (some.empty())
                break;
            all.insert(all.end(), some.begin(), some.end());
        }
        return all;
    }
    // True when the server closed the connection within the timeout.
    bool WaitClosed(std::chrono::milliseconds timeout)
    {
        pollfd waitFor{m_Socket, POLLIN, 0};
        if (poll(&waitFor, 1, static_cast<int>(timeout.count())) <= 0)
            return false;
        uint8_t byte;
        return recv(m_Socket, &byte, 1, MSG_PEEK) == 0;
    }

private:
    int m_Socket = -1;
    bool m_Connected = false;
};

ByteArray ClientFrame(int32_t mainId, const NullableBytes& payload, bool encrypt)
{
    return SocketClass::SocketCalculate::PackageMyMessage(mainId, payload, encrypt,
                                                          SocketClass::SocketCalculate::PayloadKey())
        .Value();
}

Script MustParse(const std::string& text)
{
    Script script;
    std::string error;
    EXPECT_TRUE(ParseScript(text, script, error)) << error;
    return script;
}

TEST(FakeGameServerScriptTest, ParsesEveryStatement)
{
    const Script script = MustParse(R"(# greeting
encrypt off
gap 5
on connect
    send 100 {"Hello":"1"}
expect 182 Page=3
    send split=2,3 assist=7 183 {"Code":"200", "Msg":"a b"}
    push 250 184
    merge delay=10
        frame 185 {"A":"1"}
        frame 186
    end
    raw 0C 00 00 00 5A000000 0B630000
    close delay=30
expect 90 Token
    close
)");
    EXPECT_FALSE(script.Encrypt);
    EXPECT_EQ(script.GapMilliseconds, 5);
    ASSERT_EQ(script.Rules.size(), 3u);
    EXPECT_EQ(script.Rules[0].trigger, ScriptRule::Trigger::Connect);
    ASSERT_EQ(script.Rules[0].Actions.size(), 1u);
    EXPECT_EQ(script.Rules[0].Actions[0].Frames[0].Payload, Bytes("{\"Hello\":\"1\"}"));

    const ScriptRule& page = script.Rules[1];
    EXPECT_EQ(page.MainID, 182);
    ASSERT_EQ(page.Conditions.size(), 1u);
    EXPECT_EQ(page.Conditions[0].Key, "Page");
    EXPECT_EQ(page.Conditions[0].Value, std::optional<std::string>("3"));
    ASSERT_EQ(page.Actions.size(), 5u);
    EXPECT_EQ(page.Actions[0].Split, (std::vector<size_t>{2, 3}));
    EXPECT_EQ(page.Actions[0].Frames[0].AssistantID, 7);
    EXPECT_EQ(page.Actions[0].Frames[0].Payload, Bytes("{\"Code\":\"200\", \"Msg\":\"a b\"}"));
    EXPECT_EQ(page.Actions[1].DelayMilliseconds, 250);
    EXPECT_FALSE(page.Actions[1].Frames[0].Payload.has_value());
    ASSERT_EQ(page.Actions[2].Frames.size(), 2u);
    EXPECT_EQ(page.Actions[2].DelayMilliseconds, 10);
    EXPECT_EQ(page.Actions[3].kind, ScriptAction::Kind::Raw);
    EXPECT_EQ(page.Actions[3].Raw.size(), 12u);
    EXPECT_EQ(page.Actions[4].kind, ScriptAction::Kind::Close);
    EXPECT_EQ(page.Actions[4].DelayMilliseconds, 30);

    ASSERT_EQ(script.Rules[2].Conditions.size(), 1u);
    EXPECT_EQ(script.Rules[2].Conditions[0].Key, "Token");
    EXPECT_FALSE(script.Rules[2].Conditions[0].Value.has_value());
}

TEST(FakeGameServerScriptTest, BadScriptsNameTheLine)
{
    const std::pair<const char*, const char*> cases[] = {
        {"send 1", "line 1: 'send' before any"},
        {"expcet 90\n  send 1", "line 1: unknown statement 'expcet'"},
        {"\xEF\xBB\xBFonn connect", "line 1: unknown statement 'onn'"},
        {"encrypt maybe", "line 1: encrypt"},
        {"on disconnect", "line 1: expected 'on connect'"},
        {"on web", "line 1: expected 'on connect' or 'on web OPERATION'"},
        {"on web User=Reg", "line 1: expected 'on connect' or 'on web OPERATION'"},
        {"expect 1 account~(", "line 1: a pattern condition is KEY~REGEX"},
        {"on web UserReg ~x", "line 1: a pattern condition is KEY~REGEX"},
        {"expect 1 account~(a)\\7777777777777777777", "line 1: a pattern condition is KEY~REGEX"},
        {"expect 1 account~a{1,77777777777777777777}", "line 1: a pattern condition is KEY~REGEX"},
        {"on web UserReg\n  send 1", "line 2: an 'on web' rule only changes values"},
        {"expect x", "line 1: expect needs a MainID, not 'x'"},
        {"expect", "line 1: expect needs a MainID"},
        {"on connect\n  send 9o {}", "line 2: expected a MainID, not '9o'"},
        {"on connect\n  send split=0 1", "line 2: split"},
        {"on connect\n  send delay=-1 1", "line 2: delay"},
        {"on connect\n  send colour=red 1", "line 2: unknown option"},
        {"on connect\n  send again=x 1", "line 2: again needs"},
        {"on connect\n  close again=5", "line 2: again=MS is an option of send and raw"},
        {"on connect\n  merge again=5\n  frame 1\n  end", "line 2: again=MS is an option of send and raw"},
        {"on connect\n  send", "line 2: expected a MainID"},
        {"on connect\n  raw 0G", "line 2: raw"},
        {"on connect\n  raw 123", "line 2: raw"},
        {"on connect\n  merge\n  send 1", "line 3: expected 'frame'"},
        {"on connect\n  merge\n  frame 1", "line 3: merge without 'end'"},
        {"on connect\n  merge\n  end", "line 3: merge needs"},
        {"on connect\n  close now", "line 2: close"},
        {"on connect\n  dance", "line 2: unknown statement"},
        {"let 9-lives 9", "line 1: let needs a NAME"},
        {"expect 90 =x", "line 1: expect needs a key"},
        {"on connect\n  set points 1", "line 2: set needs a value made by 'let'"},
        {"let points 1\non connect\n  add points", "line 3: add needs a NUMBER"},
        {"let total0 0\non connect\n  add sum{in.Suit} 1", "line 3: add needs a value made by 'let'"},
        {"let total0 0\non connect\n  set {in.Suit} 1", "line 3: set needs a value made by 'let'"},
        {"every 9-x 100", "line 1: every needs a NAME"},
        {"every round 0", "line 1: every needs a period"},
        {"every round 100 at=-5", "line 1: every takes only"},
        {"every round 100 {phase}", "line 1: every takes only"},
        {"every round 100 {phase}~(", "line 1: every takes only"},
        {"expect 90 {9-x}~a", "line 1: a pattern condition is KEY~REGEX"},
        {"expect 90 {points}<", "line 1: a value's bound is {NAME}<NUMBER"},
        {"expect 90 {points}<5!=3", "line 1: a difference is KEY!=VALUE"},
        {"expect 90 !=x", "line 1: expect needs a key"},
        {"expect 90 {9-x}<5", "line 1: a value's bound is {NAME}<NUMBER"},
        {"every round 100\nevery round 200", "line 2: a second every rule named round"},
        {"every round 100\n  join table", "line 2: join needs a client"},
        {"every round 100\n  tell table 0 1", "line 2: tell needs a client"},
        {"expect 1\n  tell table", "line 2: tell needs a ROOM and a delay"},
        {"on connect\n  leave", "line 2: leave needs one ROOM"},
        {"expect 90 {phase}", "line 1: a value's condition is {NAME}=TEXT"},
        {"on connect\n  flood 0 100 1", "line 2: flood needs"},
        {"on connect\n  flood 10 1", "line 2: expected a MainID"},
        {"own", "line 1: own needs the NAME"},
        {"let who 0\nown who 9-x", "line 2: own needs NAMEs"},
        {"let who 0\nown who nick", "line 2: own nick: no 'let' gives that value"},
        {"block 9-x", "line 1: block needs one NAME"},
        {"block save later", "line 1: block needs one NAME"},
        {"block save\n  send 1", "line 2: a block holds only 'set' and 'add' lines"},
        {"block save\n  use other", "line 2: a block holds only"},
        {"use save", "line 1: 'use' before any"},
        {"on connect\n  use", "line 2: use needs the NAME of one block"},
        {"on connect\n  use save\n  send 1", "line 2: use save: no block of that name"},
        {"block save\n  set nothing 1\non connect\n  use save", "line 2: set needs a value made by 'let'"},
    };
    for (const auto& [text, expected] : cases)
    {
        Script script;
        std::string error;
        EXPECT_FALSE(ParseScript(text, script, error)) << text;
        EXPECT_NE(error.find(expected), std::string::npos) << text << " gave: " << error;
    }
    // The bound on a repeat count's or back-reference's digits refuses no other long number.
    Script script;
    std::string error;
    EXPECT_TRUE(ParseScript("expect 1 phone~^13912345678901234567890$ code~\\d{4,6}(x)\\1", script, error))
        << error;
}

// A rule may change a value whose "let" comes later in the script; a second "let" of a value gives
// its first text.
TEST(FakeGameServerScriptTest, AValueIsMadeByALetAnywhereInTheScript)
{
    Script script;
    std::string error;
    ASSERT_TRUE(ParseScript("on connect\n  set total{in.Suit} 1\n  add points 5\nlet points 1\nlet total0 0\n"
                            "let points 7",
                            script, error))
        << error;
    EXPECT_EQ(script.Values.at("points"), "7");
}

// A block's lines stand in each rule that uses it, in the use's place, also in a rule above the
// block (a scenario's own rule before the file it includes); the first block of a name is used.
TEST(FakeGameServerScriptTest, ABlocksLinesStandInPlaceOfEachUse)
{
    Script script;
    std::string error;
    ASSERT_TRUE(ParseScript("let a 0\nlet b 0\nexpect 90\n  set a 1\n  use save\n  send 90 x\n"
                            "block save\n  set b {a}\n  add a 2\n"
                            "on web UserReg\n  use save\n"
                            "block save\n  set b 9\n",
                            script, error))
        << error;
    ASSERT_EQ(script.Rules.size(), 2u);
    const auto lines = [](const ScriptRule& rule)
    {
        std::vector<std::string> texts;
        for (const ScriptAction& action : rule.Actions)
            texts.push_back(action.kind == ScriptAction::Kind::Send ? "send"
                            : action.kind == ScriptAction::Kind::Add
                                ? "add " + action.Name + " " + action.Operand
                                : "set " + action.Name + " " + action.Operand);
        return texts;
    };
    EXPECT_EQ(lines(script.Rules[0]), (std::vector<std::string>{"set a 1", "set b {a}", "add a 2", "send"}));
    EXPECT_EQ(lines(script.Rules[1]), (std::vector<std::string>{"set b {a}", "add a 2"}));
}

TEST(FakeGameServerScriptTest, LoadScriptFileReportsAMissingFile)
{
    Script script;
    std::string error;
    EXPECT_FALSE(LoadScriptFile("/nonexistent/fake.script", script, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

class FakeGameServerTest : public ::testing::TestWithParam<bool>
{
};

TEST_P(FakeGameServerTest, DecodesClientFramesRecordsThemAndAnswersByPredicate)
{
    const bool encrypt = GetParam();
    ::FakeGameServer::FakeGameServer server(MustParse(std::string("encrypt ") + (encrypt ? "on" : "off") + R"(
expect 182 Page=3
    send 183 {"Code":"200"}
expect 182
    send 184 other
)"));
    ASSERT_TRUE(server.Start());
    RawClient client(server.Port());
    ASSERT_TRUE(client.Connected());

    client.Send(ClientFrame(182, Bytes("{\"Page\":\"3\"}"), encrypt));
    ByteArray expected;
    ASSERT_TRUE(server.EncodeFrame(TextFrame(183, "{\"Code\":\"200\"}"), expected));
    EXPECT_EQ(client.ReadExactly(expected.size(), kTestWaitDeadline), expected);

    // A different value, and a payload that is no JSON at all, fall through to the second rule.
    client.Send(ClientFrame(182, Bytes("{\"Page\":\"4\"}"), encrypt));
    client.Send(ClientFrame(182, Bytes("Page=3"), encrypt));
    ASSERT_TRUE(server.EncodeFrame(TextFrame(184, "other"), expected));
    ByteArray twice = expected;
    twice.insert(twice.end(), expected.begin(), expected.end());
    EXPECT_EQ(client.ReadExactly(twice.size(), kTestWaitDeadline), twice);
    client.Send(ClientFrame(90, std::nullopt, encrypt));

    ASSERT_TRUE(server.WaitForReceived(4, kTestWaitDeadline));
    const std::vector<ReceivedFrame> received = server.Received();
    EXPECT_EQ(received[0].MainID, 182);
    EXPECT_EQ(received[0].AssistantID, 25355);
    EXPECT_EQ(received[0].Text(), "{\"Page\":\"3\"}");
    EXPECT_EQ(received[2].Text(), "Page=3");
    EXPECT_EQ(received[3].MainID, 90);
    EXPECT_EQ(received[3].Connection, 1);
    // A header-only client frame: empty data in plain mode, null when encrypted.
    EXPECT_EQ(received[3].Data.has_value(), !encrypt);
    // A reader that has seen the first frames is given only the rest.
    const std::vector<ReceivedFrame> rest = server.Received(2);
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(rest[0].Text(), "Page=3");
    EXPECT_EQ(rest[1].MainID, 90);
    EXPECT_TRUE(server.Received(4).empty());
    EXPECT_TRUE(server.Received(9).empty());
    // Every frame handled, the one no rule matches included; three answers sent.
    ASSERT_TRUE(WaitUntil([&] { return server.HandledCount() == 4u; }));
    EXPECT_EQ(server.SentFrameCount(), 3u);

    // Frames a reader has done with are given up; the others keep their places in the count.
    server.ForgetReceived(3);
    EXPECT_EQ(server.ReceivedCount(), 4u);
    ASSERT_EQ(server.Received().size(), 1u);
    EXPECT_EQ(server.Received()[0].MainID, 90);
    EXPECT_EQ(server.Received(2).size(), 1u);
    EXPECT_EQ(server.Received(3).size(), 1u);
    EXPECT_TRUE(server.Received(4).empty());
    client.Send(ClientFrame(182, Bytes("{\"Page\":\"5\"}"), encrypt));
    ASSERT_TRUE(server.WaitForReceived(5, kTestWaitDeadline));
    const std::vector<ReceivedFrame> after = server.Received(4);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].Text(), "{\"Page\":\"5\"}");
    server.ForgetReceived(9);
    EXPECT_TRUE(server.Received().empty());
    EXPECT_EQ(server.ReceivedCount(), 5u);
}

INSTANTIATE_TEST_SUITE_P(EncryptOnAndOff, FakeGameServerTest, ::testing::Bool());

// The game writes 25355 into the AssistantID of every frame it sends: a frame with another one is
// recorded, named in the log and answered by no rule; the game's next frame is answered as usual.
TEST(FakeGameServerAssistantTest, AFrameWithAnotherAssistantIdIsAnsweredByNoRule)
{
    ::FakeGameServer::FakeGameServer server(MustParse("encrypt off\nexpect 182\n    send 183 seen\n"));
    ASSERT_TRUE(server.Start());
    RawClient client(server.Port());
    ASSERT_TRUE(client.Connected());
    LogCapture log;
    for (const int32_t assistant : {0, 25354, -25355})
    {
        ByteArray frame = ClientFrame(182, Bytes("{}"), false);
        SocketClass::WriteInt32LE(frame.data() + 8, assistant);
        client.Send(frame);
    }
    client.Send(ClientFrame(182, Bytes("{}"), false));
    ByteArray expected;
    ASSERT_TRUE(server.EncodeFrame(TextFrame(183, "seen"), expected));
    EXPECT_EQ(client.ReadExactly(expected.size(), kTestWaitDeadline), expected);
    ASSERT_TRUE(WaitUntil([&] { return server.HandledCount() == 4u; }));
    EXPECT_EQ(server.SentFrameCount(), 1u) << "only the game's own frame is answered";
    const std::vector<ReceivedFrame> received = server.Received();
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[0].AssistantID, 0);
    EXPECT_FALSE(received[0].Answered);
    EXPECT_FALSE(received[2].Answered);
    EXPECT_TRUE(received[3].Answered);
    EXPECT_TRUE(log.ContainsText("client 1 with AssistantID 25354, not 25355 (MainID 182)"));
}

// The text forms: values and members put in, other braces kept; a password condition by its
// digest in either case.
// A server at its descriptor cap cannot take a waiting client: it leaves the listener alone for a
// while instead of spinning on it (the client stays readable in the backlog), and takes the client
// once a descriptor is free.
TEST(FakeGameServerLimitsTest, AClientItCannotTakeYetWaitsWithoutTheServerSpinning)
{
    ::FakeGameServer::FakeGameServer server(MustParse("encrypt off\n"));
    ASSERT_TRUE(server.Start());
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
    std::vector<int> fillers;
    std::unique_ptr<RawClient> client;
    uint64_t passes = 0;
    {
        // Every descriptor below the cap taken but one, which the client takes.
        rlimit capped = before;
        capped.rlim_cur = 256;
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &capped), 0);
        for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            fillers.push_back(fd);
        ASSERT_FALSE(fillers.empty());
        close(fillers.back());
        fillers.pop_back();
        client = std::make_unique<RawClient>(server.Port());
        ASSERT_TRUE(client->Connected()) << "the backlog takes the connect";
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const uint64_t start = server.LoopPasses();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        passes = server.LoopPasses() - start;
        EXPECT_EQ(server.AcceptedCount(), 0);
    }
    for (const int fd : fillers)
        close(fd);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &before), 0);
    EXPECT_LT(passes, 50u) << "the server's loop spun on a listener it could not take from";
    EXPECT_TRUE(server.WaitForAccepted(1, std::chrono::seconds(5)));
    client.reset();
    server.Stop();
}

TEST(FakeGameServerScriptTest, ValuesAndMembersArePutInAndPasswordsCompareByDigest)
{
    const std::map<std::string, std::string> values = {{"points", "500"}, {"name", "Ann"}};
    const std::map<std::string, std::string> frame = {{"bet", "20"}};
    EXPECT_EQ(
        SubstituteValues(R"({"p":"{points}","b":"{in.bet}","m":"{in.none}","k":"{other}"})", values, frame),
        R"({"p":"500","b":"20","m":"","k":"{other}"})");
    EXPECT_EQ(SubstituteValues("{{name}} {name", values, frame), "{Ann} {name");
    // A text the client typed comes back inside a JSON string as that text: its quotes,
    // backslashes and control characters escaped there, and only there (a value put in
    // outside a string is a piece of JSON itself).
    const std::map<std::string, std::string> typed = {{"rows", R"(,["2","a\"b"])"}};
    const std::map<std::string, std::string> sent = {{"name", "Q\"x\\y\n\x01\x1f公会"}};
    const std::string payload = SubstituteValues(
        R"({"name":"{in.name}","q":"\"{in.name}","rows":[["1"]{rows}],"n":{in.name}})", typed, sent);
    EXPECT_EQ(
        payload,
        R"({"name":"Q\"x\\y\n\u0001\u001f公会","q":"\"Q\"x\\y\n\u0001\u001f公会","rows":[["1"],["2","a\"b"]],"n":)"
        "Q\"x\\y\n\x01\x1f公会}");
    const nlohmann::json read = nlohmann::json::parse(payload.substr(0, payload.find(",\"n\":")) + "}");
    EXPECT_EQ(read["name"], sent.at("name"));
    EXPECT_EQ(read["q"], "\"" + sent.at("name"));
    EXPECT_EQ(read["rows"][1][1], "a\"b");

    ScriptCondition password{"password", "secret", true};
    EXPECT_TRUE(ConditionHolds(password, {{"password", "5ebe2294ecd0e0f08eab7690d2a6ee69"}}));
    // Compared as the text it is: the client's digest is lower case, and a server refuses another.
    EXPECT_FALSE(ConditionHolds(password, {{"password", "5EBE2294ECD0E0F08EAB7690D2A6EE69"}}));
    EXPECT_FALSE(ConditionHolds(password, {{"password", "5ebe2294ecd0e0f08eab7690d2a6EE69"}}));
    EXPECT_FALSE(ConditionHolds(password, {{"password", "secret"}}));
    // The whole digest and nothing more.
    EXPECT_FALSE(ConditionHolds(password, {{"password", "5ebe2294ecd0e0f08eab7690d2a6ee690"}}));
    EXPECT_FALSE(ConditionHolds(password, {{"password", "5ebe2294ecd0e0f08eab7690d2a6ee6"}}));
    EXPECT_FALSE(ConditionHolds(password, {}));
    Script script = MustParse("expect 90 account=ann password=md5(secret) token\n");
    ASSERT_EQ(script.Rules[0].Conditions.size(), 3u);
    EXPECT_TRUE(script.Rules[0].Conditions[1].Md5);
    EXPECT_EQ(script.Rules[0].Conditions[1].Value, std::optional<std::string>("secret"));
    EXPECT_FALSE(script.Rules[0].Conditions[2].Value.has_value());
    // A member naming another account than the one logged in: there and different; a member
    // left out is no difference (the rules that take the request ask for it), and "!=" inside
    // a pattern is the pattern's own.
    const Script other = MustParse("let who 0\nexpect 2001 userid!={who} {who}!=0 passwd!=md5(pw)\n"
                                   "expect 1 name~a!=b\n");
    ASSERT_EQ(other.Rules[0].Conditions.size(), 3u);
    const ScriptCondition& userid = other.Rules[0].Conditions[0];
    const ScriptCondition& loggedIn = other.Rules[0].Conditions[1];
    const ScriptCondition& passwd = other.Rules[0].Conditions[2];
    EXPECT_TRUE(userid.Differs);
    EXPECT_EQ(userid.Key, "userid");
    EXPECT_TRUE(ConditionHolds(userid, {{"userid", "1002"}}, {{"who", "1001"}}));
    EXPECT_FALSE(ConditionHolds(userid, {{"userid", "1001"}}, {{"who", "1001"}}));
    EXPECT_FALSE(ConditionHolds(userid, {}, {{"who", "1001"}}));
    EXPECT_TRUE(ConditionHolds(loggedIn, {}, {{"who", "1001"}}));
    EXPECT_FALSE(ConditionHolds(loggedIn, {}, {{"who", "0"}}));
    EXPECT_FALSE(ConditionHolds(passwd, {{"passwd", ToMD5::Encrypt("pw")}}));
    EXPECT_TRUE(ConditionHolds(passwd, {{"passwd", "pw"}}));
    const ScriptCondition& pattern = other.Rules[1].Conditions[0];
    EXPECT_TRUE(pattern.Pattern);
    EXPECT_FALSE(pattern.Differs);
    EXPECT_EQ(pattern.Value, std::optional<std::string>("a!=b"));
    // Only "md5(...)" names a digest: another value in brackets is compared as it stands.
    const Script plain = MustParse("expect 90 nick=(hello)\n");
    ASSERT_EQ(plain.Rules[0].Conditions.size(), 1u);
    EXPECT_FALSE(plain.Rules[0].Conditions[0].Md5);
    EXPECT_EQ(plain.Rules[0].Conditions[0].Value, std::optional<std::string>("(hello)"));

    // A value below a bound: a product of values and members, compared as whole numbers (a
    // bet of 300 on two lines is above 599 points); text that is no number never holds.
    const Script bound = MustParse("let points 0\nexpect 102 {points}<{in.Count}*{in.Line}\n");
    ASSERT_EQ(bound.Rules[0].Conditions.size(), 1u);
    const ScriptCondition& below = bound.Rules[0].Conditions[0];
    const struct
    {
        std::string points, count, line;
        bool holds;
    } bets[] = {{"599", "300", "2", true},
                {"600", "300", "2", false},
                {"-5", "0", "3", true},
                {"10", "1", "-4", false},
                {"99", "x", "2", false},
                {"9x", "300", "2", false},
                {"1", "9223372036854775807", "2", false},
                {"", "1", "1", false}};
    for (const auto& bet : bets)
        EXPECT_EQ(ConditionHolds(below, {{"Count", bet.count}, {"Line", bet.line}}, {{"points", bet.points}}),
                  bet.holds)
            << bet.points << " < " << bet.count << "*" << bet.line;

    // A bound may add products: a stake with the points to keep (1999 left of 2000 falls short).
    const Script keep = MustParse("let points 0\nexpect 306 {points}<{in.ArenaScore}+2*1000\n");
    const ScriptCondition& kept = keep.Rules[0].Conditions[0];
    const struct
    {
        std::string points, stake;
        bool holds;
    } stakes[] = {{"2999", "1000", true}, {"3000", "1000", false}, {"100", "x", false}, {"100", "", false}};
    for (const auto& stake : stakes)
        EXPECT_EQ(ConditionHolds(kept, {{"ArenaScore", stake.stake}}, {{"points", stake.points}}),
                  stake.holds)
            << stake.points << " < " << stake.stake << "+2000";
}

// A login answered only for the listed account and password (anything else falls through to
// the refusal), and points that a bet changes, kept across rules and clients.
TEST(FakeGameServerScriptTest, ConditionsAllHoldAndValuesChangeAsRulesRun)
{
    ::FakeGameServer::FakeGameServer server(MustParse(R"(encrypt off
let points 1000
expect 90 account=ann password=md5(pw)
    send 90 ok%{points}
expect 90
    send 90 refused
expect 102
    add points -{in.bet}
    push 10 102 bet {in.bet}: {points}
    add points 7
    send 113 now {points}
)"));
    ASSERT_TRUE(server.Start());
    auto answer = [&](RawClient& client, int32_t mainId, const std::string& payload)
    {
        ByteArray bytes;
        EXPECT_TRUE(server.EncodeFrame(TextFrame(mainId, payload), bytes));
        return client.ReadExactly(bytes.size(), kTestWaitDeadline) == bytes;
    };
    RawClient client(server.Port());
    ASSERT_TRUE(client.Connected());
    client.Send(
        ClientFrame(90, Bytes(R"({"account":"ann","password":"8fe4c11451281c094a6578e6ddbf5eed"})"), false));
    EXPECT_TRUE(answer(client, 90, "ok%1000"));
    client.Send(ClientFrame(90, Bytes(R"({"account":"ann","password":"wrong"})"), false));
    EXPECT_TRUE(answer(client, 90, "refused"));
    client.Send(
        ClientFrame(90, Bytes(R"({"account":"bob","password":"8fe4c11451281c094a6578e6ddbf5eed"})"), false));
    EXPECT_TRUE(answer(client, 90, "refused"));

    client.Send(ClientFrame(102, Bytes(R"({"bet":250})"), false));
    EXPECT_TRUE(answer(client, 113, "now 757")) << "the send sees every change made before it";
    EXPECT_TRUE(answer(client, 102, "bet 250: 750")) << "a push carries the value of its own moment";
    RawClient second(server.Port());
    ASSERT_TRUE(second.Connected());
    {
        LogCapture log;
        second.Send(ClientFrame(102, Bytes(R"({"bet":"lots"})"), false));
        EXPECT_TRUE(answer(second, 113, "now 764")) << "a bet that is no number changes nothing";
        EXPECT_TRUE(answer(second, 102, "bet lots: 757"));
        EXPECT_TRUE(log.ContainsText("cannot add '-lots' to points"));
    }
}

// A registration through the web service remembered by an "on web" rule: its account then logs in
// with its own password (a condition's text reads the values), and only after the call; a call
// that meets an earlier rule's conditions runs that rule alone, and the call answers the values.
TEST(FakeGameServerScriptTest, AWebCallsMembersSetValuesThatConditionsRead)
{
    ::FakeGameServer::FakeGameServer server(MustParse(R"(encrypt off
let registered 0
let account
let password
let refused
on web UserReg username=taken
    set refused {in.username}
on web UserReg username~[^a-z] nickname
    set refused odd
on web UserReg
    set registered 1
    set account {in.username}
    set password {in.pwd}
expect 90 {registered}=1 account={account} password=md5({password})
    send 90 ok
expect 90
    send 90 no
)"));
    ASSERT_TRUE(server.Start());
    RawClient client(server.Port());
    ASSERT_TRUE(client.Connected());
    // The answer's two-letter payload.
    auto login = [&](const std::string& account, const std::string& password)
    {
        const std::string json =
            R"({"account":")" + account + R"(","password":")" + ToMD5::Encrypt(password) + R"("})";
        client.Send(ClientFrame(90, Bytes(json), false));
        ByteArray bytes;
        EXPECT_TRUE(server.EncodeFrame(TextFrame(90, "ok"), bytes));
        const ByteArray answer = client.ReadExactly(bytes.size(), kTestWaitDeadline);
        return answer.size() == bytes.size() ? std::string(answer.end() - 2, answer.end()) : std::string();
    };
    EXPECT_EQ(login("", ""), "no") << "nothing registered yet: an empty account is no match";

    server.WebCall("GetData", {{"username", "eve"}}, R"({"pwd":"x"})");
    server.WebCall("UserReg", {{"Through", "..."}}, R"({"username":"ann","pwd":"pw-7","nickname":"A"})");
    // The rules have run on the server's thread by the time WebCall returns.
    EXPECT_EQ(login("ann", "pw-7"), "ok");
    EXPECT_EQ(login("ann", "pw-8"), "no");
    EXPECT_EQ(login("eve", "x"), "no") << "another operation's call changes nothing";

    const std::map<std::string, std::string> values =
        server.WebCall("UserReg", {}, R"({"username":"taken","pwd":"pw-9","nickname":"T"})");
    EXPECT_EQ(values.count("refused") ? values.at("refused") : "", "taken");
    EXPECT_EQ(login("taken", "pw-9"), "no") << "the first rule that holds runs alone";
    EXPECT_EQ(login("ann", "pw-7"), "ok");
    // A pattern: a character outside a to z anywhere in the name refuses it, and "bob" registered
    // before stays.
    for (const std::string name : {"bob", "b o", "bo7"})
        server.WebCall("UserReg", {}, R"({"username":")" + name + R"(","pwd":"p","nickname":"B"})");
    EXPECT_EQ(login("bob", "p"), "ok");
    EXPECT_EQ(login("bo7", "p"), "no");
}

// A step that is a product: a price times the count the client asked for; a factor that is no
// number, or a product or a sum past the integers, changes nothing.
TEST(FakeGameServerScriptTest, AnAddsStepMayBeAProduct)
{
    ::FakeGameServer::FakeGameServer server(MustParse(R"(encrypt off
let points 1000
expect 152
    add points -80*{in.Account}
    send 113 {points}
)"));
    ASSERT_TRUE(server.Start());
    RawClient client(server.Port());
    ASSERT_TRUE(client.Connected());
    auto buy = [&](const std::string& count, const std::string& points)
    {
        client.Send(ClientFrame(152, Bytes(R"({"Account":")" + count + "\"}"), false));
        ByteArray bytes;
        EXPECT_TRUE(server.EncodeFrame(TextFrame(113, points), bytes));
        return client.ReadExactly(bytes.size(), kTestWaitDeadline) == bytes;
    };
    EXPECT_TRUE(buy("3", "760"));
    LogCapture log;
    EXPECT_TRUE(buy("two", "760"));
    EXPECT_TRUE(buy("9223372036854775807", "760"));
    EXPECT_TRUE(buy("", "760"));
    EXPECT_TRUE(buy(" 2", "760")) << "a whole number is only digits";
    EXPECT_TRUE(log.ContainsText("cannot add '-80*two' to points"));
    EXPECT_TRUE(buy("-1", "840"));
    // A step that fits, whose sum with the value would not, changes nothing either.
    EXPECT_TRUE(buy("-115292150460684697", "840"));
    EXPECT_TRUE(log.ContainsText("cannot add '-80*-115292150460684697' to points"));
}

// A value's name completed by the frame: each suit keeps its own total; a member naming no value
// changes nothing and says so.
TEST(FakeGameServerScriptTest, AValuesNameMayBeCompletedByTheFrame)
{
    ::FakeGameServer::FakeGameServer server(MustParse(R"(encrypt off
let total0 0
let total1 0
expect 203
    add total{in.Suit} {in.Stake}
    send 210 {total0};{total1}
)"));
    ASSERT_TRUE(server.Start());
    RawClient client(server.Port());
    ASSERT_TRUE(client.Connected());
    auto bet = [&](const std::string& suit, const std::string& totals)
    {
        client.Send(ClientFrame(203, Bytes(R"({"Suit":")" + suit + R"(","Stake":"100"})"), false));
        ByteArray bytes;
        EXPECT_TRUE(server.EncodeFrame(TextFrame(210, totals), bytes));
        return client.ReadExactly(bytes.size(), kTestWaitDeadline) == bytes;
    };
    EXPECT_TRUE(bet("1", "0;100"));
    EXPECT_TRUE(bet("0", "100;100"));
    EXPECT_TRUE(bet("1", "100;200"));
    LogCapture log;
    EXPECT_TRUE(bet("7", "100;200"));
    EXPECT_TRUE(log.ContainsText("has no value total7"));
}

// Whether the client's next bytes are the server's frame of this MainID and payload.
bool Hears(const ::FakeGameServer::FakeGameServer& server, RawClient& client, int32_t mainId,
           const std::string& payload)
{
    ByteArray expected;
    EXPECT_TRUE(server.EncodeFrame(TextFrame(mainId, payload), expected));
    return client.ReadExactly(expected.size(), kTestWaitDeadline) == expected;
}

// An every rule that names no room reaches every client.
TEST(FakeGameServerClockTest, AnEveryRuleWithoutARoomReachesEveryClient)
{
    ::FakeGameServer::FakeGameServer server(
        MustParse("encrypt off\nevery beat 200 at=100\n    send 206 beat\n"));
    ASSERT_TRUE(server.Start());
    RawClient first(server.Port()), second(server.Port());
    ASSERT_TRUE(first.Connected() && second.Connected());
    ByteArray expected;
    ASSERT_TRUE(server.EncodeFrame(TextFrame(206, "beat"), expected));
    EXPECT_EQ(first.ReadExactly(expected.size(), kTestWaitDeadline), expected);
    EXPECT_EQ(second.ReadExactly(expected.size(), kTestWaitDeadline), expected);
}

// Rounds on the server's own clock: an every rule runs at its offset and then each period, with
// or without clients; its frames reach the clients that joined its room, until they leave; its
// value changes choose the rules a value's condition names; "{CLOCK.left}" counts the whole
// seconds to its next run, rounded down (never more than is left) but at least 1.
TEST(FakeGameServerClockTest, EveryRuleRunsOnTheServersClockForTheClientsOfItsRoom)
{
    const Script script = MustParse(R"(encrypt off
let phase open
every tick 600 at=300 to=table
    set phase shut
    send 205 tick {tick.left}
every slow 5000 at=2700 to=elsewhere
expect 1
    join table
    send 1 joined {tick.left} {slow.left}
expect 2 {phase}=shut
    send 2 shut
expect 2
    send 2 open
expect 3
    leave table
    send 3 left
)");
    ASSERT_EQ(script.Rules[0].trigger, ScriptRule::Trigger::Every);
    EXPECT_EQ(script.Rules[0].Name, "tick");
    EXPECT_EQ(script.Rules[0].PeriodMilliseconds, 600);
    EXPECT_EQ(script.Rules[0].OffsetMilliseconds, 300);
    EXPECT_EQ(script.Rules[0].Room, "table");
    EXPECT_TRUE(script.Rules[3].Conditions[0].ServerValue);
    ::FakeGameServer::FakeGameServer server(script);
    ASSERT_TRUE(server.Start());
    auto frame = [&](int32_t mainId, const std::string& payload)
    {
        ByteArray bytes;
        EXPECT_TRUE(server.EncodeFrame(TextFrame(mainId, payload), bytes));
        return bytes;
    };
    auto answers = [&](RawClient& client, int32_t mainId, const std::string& payload)
    {
        const ByteArray expected = frame(mainId, payload);
        return client.ReadExactly(expected.size(), kTestWaitDeadline) == expected;
    };
    RawClient player(server.Port()), outsider(server.Port());
    ASSERT_TRUE(player.Connected() && outsider.Connected());
    player.Send(ClientFrame(2, std::nullopt, false));
    EXPECT_TRUE(answers(player, 2, "open")) << "before the clock's first run";
    player.Send(ClientFrame(1, std::nullopt, false));
    EXPECT_TRUE(answers(player, 1, "joined 1 2")) << "under 0.3 s to the first run, over 2 s to slow's";
    EXPECT_TRUE(answers(player, 205, "tick 1"));
    player.Send(ClientFrame(2, std::nullopt, false));
    EXPECT_TRUE(answers(player, 2, "shut"));
    EXPECT_TRUE(outsider.ReadSome(100ms).empty()) << "a client outside the room hears nothing";
    player.Send(ClientFrame(3, std::nullopt, false));
    EXPECT_TRUE(answers(player, 3, "left"));
    EXPECT_TRUE(player.ReadSome(900ms).empty()) << "the next run no longer reaches it";
}

// One player's move told to the others at its table: the clients that joined the room hear it
// after its delay, the sender and a client outside the room do not.
TEST(FakeGameServerClockTest, TellReachesTheOtherClientsOfTheRoomOnly)
{
    const Script script = MustParse(R"(encrypt off
expect 1
    join table
    send 1 seated
expect 2
    send 2 ready
    tell table 100 451 {in.who} is ready
)");
    ::FakeGameServer::FakeGameServer server(script);
    ASSERT_TRUE(server.Start());
    auto answers = [&](RawClient& client, int32_t mainId, const std::string& payload)
    { return Hears(server, client, mainId, payload); };
    RawClient owner(server.Port()), challenger(server.Port()), outsider(server.Port());
    ASSERT_TRUE(owner.Connected() && challenger.Connected() && outsider.Connected());
    for (RawClient* seated : {&owner, &challenger})
    {
        seated->Send(ClientFrame(1, std::nullopt, false));
        EXPECT_TRUE(answers(*seated, 1, "seated"));
    }
    challenger.Send(ClientFrame(2, Bytes(R"({"who":"Rival"})"), false));
    EXPECT_TRUE(answers(challenger, 2, "ready"));
    EXPECT_TRUE(answers(owner, 451, "Rival is ready"));
    EXPECT_TRUE(challenger.ReadSome(300ms).empty()) << "the sender hears only its reply";
    EXPECT_TRUE(outsider.ReadSome(100ms).empty()) << "a client outside the room hears nothing";
}

// Two players signed in on two devices: each client's session values are its own, the values of
// the world they share are one, and what one tells the other carries the sender's values.
TEST(FakeGameServerClockTest, OwnValuesAreEachClientsWhileTheOthersAreShared)
{
    const Script script = MustParse(R"(encrypt off
let who 0
let points 0
let fund 100
own who points
expect 90
    join hall
    set who {in.who}
    set points {in.points}
    send 90 {who} has {points}
expect 1011
    add points -10
    add fund 10
    send 1011 {who} has {points}, the fund {fund}
    tell hall 0 154 {who} gave 10
)");
    ::FakeGameServer::FakeGameServer server(script);
    ASSERT_TRUE(server.Start());
    auto answers = [&](RawClient& client, int32_t mainId, const std::string& payload)
    { return Hears(server, client, mainId, payload); };
    RawClient leader(server.Port()), member(server.Port());
    ASSERT_TRUE(leader.Connected() && member.Connected());
    leader.Send(ClientFrame(90, Bytes(R"({"who":"Ann","points":"500"})"), false));
    EXPECT_TRUE(answers(leader, 90, "Ann has 500"));
    member.Send(ClientFrame(90, Bytes(R"({"who":"Bob","points":"70"})"), false));
    EXPECT_TRUE(answers(member, 90, "Bob has 70"));
    // The second sign-in left the first one's session as it was.
    leader.Send(ClientFrame(1011, std::nullopt, false));
    EXPECT_TRUE(answers(leader, 1011, "Ann has 490, the fund 110"));
    EXPECT_TRUE(answers(member, 154, "Ann gave 10"));
    member.Send(ClientFrame(1011, std::nullopt, false));
    EXPECT_TRUE(answers(member, 1011, "Bob has 60, the fund 120"));
    EXPECT_TRUE(answers(leader, 154, "Bob gave 10"));
}

// A table's draw on the server's clock settles each seated player's own stake: the every rule
// changes and sends each client's copy of its own values, a shared value once a run.
TEST(FakeGameServerClockTest, EveryRuleSettlesEachClientsOwnValues)
{
    const Script script = MustParse(R"(encrypt off
let who 0
let points 0
let stake 0
let draws 0
own who points stake
expect 90
    join table
    set who {in.who}
    set points {in.points}
    send 90 {who} seated
expect 203
    add stake {in.bet}
    add points -{in.bet}
    send 203 {who} bet
every draw 400 at=800 to=table
    add draws 1
    add points {stake}*2
    set stake 0
    send 206 {who} has {points}, draw {draws}
)");
    ::FakeGameServer::FakeGameServer server(script);
    ASSERT_TRUE(server.Start());
    auto answers = [&](RawClient& client, int32_t mainId, const std::string& payload)
    { return Hears(server, client, mainId, payload); };
    RawClient ann(server.Port()), bob(server.Port());
    ASSERT_TRUE(ann.Connected() && bob.Connected());
    ann.Send(ClientFrame(90, Bytes(R"({"who":"Ann","points":"500"})"), false));
    EXPECT_TRUE(answers(ann, 90, "Ann seated"));
    bob.Send(ClientFrame(90, Bytes(R"({"who":"Bob","points":"70"})"), false));
    EXPECT_TRUE(answers(bob, 90, "Bob seated"));
    ann.Send(ClientFrame(203, Bytes(R"({"bet":"100"})"), false));
    EXPECT_TRUE(answers(ann, 203, "Ann bet"));
    EXPECT_TRUE(answers(ann, 206, "Ann has 600, draw 1"));
    EXPECT_TRUE(answers(bob, 206, "Bob has 70, draw 1")) << "nothing staked, nothing won";
    EXPECT_TRUE(answers(ann, 206, "Ann has 600, draw 2")) << "the stake was settled once";
    EXPECT_TRUE(answers(bob, 206, "Bob has 70, draw 2"));
}

TEST(FakeGameServerWriteTest, SplitPiecesLeaveAsSeparateWritesAndMergedFramesAsOne)
{
    ::FakeGameServer::FakeGameServer server(MustParse(R"(
encrypt off
gap 150
on connect
    send split=2,5 100 abcdefgh
expect 1
    merge
        frame 101 x
        frame 102 y
    end
)"));
    ASSERT_TRUE(server.Start());
    RawClient client(server.Port());
    // The first piece stands alone; the rest of the 20-byte frame follows in later reads.
    EXPECT_EQ(client.ReadSome(kTestWaitDeadline).size(), 2u);
    EXPECT_EQ(client.ReadSome(kTestWaitDeadline).size(), 5u);
    EXPECT_EQ(client.ReadExactly(13, kTestWaitDeadline).size(), 13u);

    client.Send(ClientFrame(1, std::nullopt, false));
    EXPECT_EQ(client.ReadSome(kTestWaitDeadline).size(), 26u); // both frames in one write
    // A split frame counts once, each merged frame once.
    EXPECT_EQ(server.SentFrameCount(), 3u);
}

TEST(FakeGameServerWriteTest, PushAfterDelayAndCloseComeInOrder)
{
    ::FakeGameServer::FakeGameServer server(MustParse(R"(
encrypt off
on connect
    push 200 7 late
    send 6 now
    close delay=400
)"));
    ASSERT_TRUE(server.Start());
    RawClient client(server.Port());
    const auto start = std::chrono::steady_clock::now();
    ByteArray now = client.ReadExactly(15, kTestWaitDeadline);
    ASSERT_EQ(now.size(), 15u);
    EXPECT_EQ(SocketClass::ReadInt32LE(now.data() + 4), 6);
    ByteArray late = client.ReadExactly(16, kTestWaitDeadline);
    ASSERT_EQ(late.size(), 16u);
    EXPECT_EQ(SocketClass::ReadInt32LE(late.data() + 4), 7);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 190ms);
    EXPECT_TRUE(client.WaitClosed(kTestWaitDeadline));
    EXPECT_TRUE(server.WaitForOpenAtMost(0, kTestWaitDeadline));

    // Pushing by hand reaches every open client.
    RawClient second(server.Port());
    ASSERT_TRUE(server.WaitForAccepted(2, kTestWaitDeadline));
    second.ReadExactly(15, kTestWaitDeadline);
    server.Push(SendAction({HeaderOnlyFrame(9, 3)}));
    const ByteArray pushed = second.ReadExactly(12, kTestWaitDeadline);
    ASSERT_EQ(pushed.size(), 12u);
    EXPECT_EQ(SocketClass::ReadInt32LE(pushed.data() + 8), 3);
}

// A reply sent twice, right after itself or later: the same bytes both times, the values as they
// were when its statement ran; the copy of a delayed reply waits for the first.
TEST(FakeGameServerWriteTest, AgainSendsTheWriteOnceMore)
{
    ::FakeGameServer::FakeGameServer server(MustParse(R"(
encrypt off
let n 1
on connect
    send again=0 6 a{n}
    send delay=100 again=200 7 b{n}
    add n 1
)"));
    ASSERT_TRUE(server.Start());
    RawClient client(server.Port());
    const auto start = std::chrono::steady_clock::now();
    const ByteArray twice = client.ReadExactly(28, kTestWaitDeadline);
    ASSERT_EQ(twice.size(), 28u);
    EXPECT_EQ(SocketClass::ReadInt32LE(twice.data() + 4), 6);
    EXPECT_EQ(SocketClass::ReadInt32LE(twice.data() + 18), 6);
    EXPECT_EQ(std::string(twice.begin() + 26, twice.end()), "a1");
    const ByteArray first = client.ReadExactly(14, kTestWaitDeadline);
    ASSERT_EQ(first.size(), 14u);
    EXPECT_EQ(std::string(first.begin() + 12, first.end()), "b1");
    const ByteArray second = client.ReadExactly(14, kTestWaitDeadline);
    EXPECT_EQ(second, first);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 290ms);
    EXPECT_EQ(server.SentFrameCount(), 4u);
}

// A flood: the one frame at its rate for its time, in writes every 10 ms, counted as sent.
TEST(FakeGameServerWriteTest, FloodSendsTheFrameAtItsRateForItsTime)
{
    ::FakeGameServer::FakeGameServer server(MustParse("encrypt off\non connect\n    flood 2000 250 9\n"));
    ASSERT_TRUE(server.Start());
    RawClient client(server.Port());
    const auto start = std::chrono::steady_clock::now();
    const ByteArray frames = client.ReadExactly(500 * 12, kTestWaitDeadline);
    ASSERT_EQ(frames.size(), 500u * 12u);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 230ms);
    for (size_t at = 0; at < frames.size(); at += 12)
    {
        ASSERT_EQ(SocketClass::ReadInt32LE(frames.data() + at), 12);
        ASSERT_EQ(SocketClass::ReadInt32LE(frames.data() + at + 4), 9);
    }
    EXPECT_EQ(server.SentFrameCount(), 500u);
}

// A client that takes none of a long answer does not hold up the others: another client's
// answer leaves while the first one's waits, and the first one's arrives whole once it reads.
TEST(FakeGameServerWriteTest, AClientThatReadsSlowlyHoldsUpNoOtherClient)
{
    // More than the sockets of both ends hold between them.
    const std::string long_(12 * 1024 * 1024, 'x');
    ::FakeGameServer::FakeGameServer server(
        MustParse("encrypt off\nexpect 1\n    send 9 " + long_ + "\nexpect 2\n    send 3 pong\n"));
    ASSERT_TRUE(server.Start());
    RawClient slow(server.Port(), 8192), other(server.Port());
    ASSERT_TRUE(slow.Connected() && other.Connected());
    ASSERT_TRUE(server.WaitForAccepted(2, kTestWaitDeadline));
    slow.Send(ClientFrame(1, std::nullopt, false));
    ASSERT_TRUE(server.WaitForReceived(1, kTestWaitDeadline));
    other.Send(ClientFrame(2, std::nullopt, false));
    ByteArray pong;
    ASSERT_TRUE(server.EncodeFrame(TextFrame(3, "pong"), pong));
    EXPECT_EQ(other.ReadExactly(pong.size(), 20s), pong) << "the slow client's answer held up the other's";
    EXPECT_GT(server.PendingCount(), 0u) << "the slow client's answer waits";
    ByteArray expected;
    ASSERT_TRUE(server.EncodeFrame(TextFrame(9, long_), expected));
    EXPECT_TRUE(slow.ReadExactly(expected.size(), kTestWaitDeadline) == expected);
    EXPECT_TRUE(WaitUntil([&] { return server.PendingCount() == 0; }));
}

// The sends still to leave count as pending: a delayed push until it goes, none for a client
// gone; an every rule's runs to come are not counted.
TEST(FakeGameServerWriteTest, PendingCountsTheSendsStillToLeave)
{
    ::FakeGameServer::FakeGameServer server(
        MustParse("encrypt off\nevery beat 60000\n    send 5 beat\nexpect 1\n    push 60000 7 late\n"
                  "expect 2\n    send 6 now\n"));
    ASSERT_TRUE(server.Start());
    auto client = std::make_unique<RawClient>(server.Port());
    ASSERT_TRUE(server.WaitForAccepted(1, kTestWaitDeadline));
    client->Send(ClientFrame(2, std::nullopt, false));
    ASSERT_EQ(client->ReadExactly(15, kTestWaitDeadline).size(), 15u);
    EXPECT_TRUE(WaitUntil([&] { return server.PendingCount() == 0; }));
    client->Send(ClientFrame(1, std::nullopt, false));
    ASSERT_TRUE(WaitUntil([&] { return server.HandledCount() == 2u; }));
    EXPECT_EQ(server.PendingCount(), 1u);
    client.reset();
    EXPECT_TRUE(WaitUntil([&] { return server.PendingCount() == 0; }));
}

TEST(FakeGameServerFaultTest, BadLengthClosesTheClientAndUndecodablePayloadIsDropped)
{
    LogCapture log;
    ::FakeGameServer::FakeGameServer server(MustParse("encrypt on\n"));
    ASSERT_TRUE(server.Start());
    {
        RawClient client(server.Port());
        // Five plain bytes cannot be an AES payload: dropped, the connection stays.
        ByteArray frame = ClientFrame(50, Bytes("plain"), false);
        client.Send(frame);
        client.Send(ClientFrame(51, Bytes("fine"), true));
        ASSERT_TRUE(server.WaitForReceived(1, kTestWaitDeadline));
        EXPECT_EQ(server.DroppedCount(), 1u);
        EXPECT_EQ(server.Received()[0].MainID, 51);
        EXPECT_TRUE(log.Contains(LogModeError, "dropped a frame of client 1"));
        // The dropped frame counts as handled: a test waiting for its answers ends.
        EXPECT_TRUE(WaitUntil([&] { return server.HandledCount() == 2u; }));

        // A frame shorter than its header is cut out and dropped; a length field that cannot even
        // hold itself closes the client.
        client.Send(ByteArray{8, 0, 0, 0, 1, 0, 0, 0});
        EXPECT_TRUE(WaitUntil([&] { return server.DroppedCount() == 2u; }));
        client.Send(ByteArray{2, 0, 0, 0, 1, 0, 0, 0});
        EXPECT_TRUE(client.WaitClosed(kTestWaitDeadline));
        EXPECT_TRUE(log.Contains(LogModeError, "frame length 2 outside"));
    }
    EXPECT_TRUE(server.WaitForOpenAtMost(0, kTestWaitDeadline));
}
} // namespace
