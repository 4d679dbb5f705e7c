#include "game/Net/JsonEvent.h"

#include "game/Net/SocketClass.h"
#include "game/Net/Tests/GameNetFixture.h"

#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/WaitUntil.h"
#include "testing/fake-game-server/FakeGameServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

using namespace std::chrono_literals;
namespace Fake = FakeGameServer;

namespace
{
std::string Json(const std::vector<std::pair<std::string, std::string>>& members)
{
    JsonStringObject object;
    for (const auto& [key, value] : members)
        object.Set(key, value);
    return object.ToJson();
}

TEST(JsonWriterTest, CompactInsertionOrderAndReplacementInPlace)
{
    EXPECT_EQ(Json({}), "{}");
    EXPECT_EQ(Json({{"Page", "3"}}), "{\"Page\":\"3\"}");
    EXPECT_EQ(Json({{"Page", "3"}}).size(), 12u);
    EXPECT_EQ(Json({{"b", "1"}, {"a", "2"}, {"b", "3"}}), "{\"b\":\"3\",\"a\":\"2\"}");
    EXPECT_EQ(Json({{"", ""}}), "{\"\":\"\"}");
}

TEST(JsonWriterTest, EscapesLeaveOnlyPrintableAscii)
{
    const std::pair<std::string, std::string> cases[] = {
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"back\\slash/", "\"back\\\\slash/\""},
        {"\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
        {std::string("\x00\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001F\\u007F\""},
        {"\xe4\xb8\xad\xe6\x96\x87", "\"\\u4E2D\\u6587\""}, // two Chinese characters
        {"\xc3\xa9", "\"\\u00E9\""},                        // two-byte form
        {"\xf0\x9f\x98\x80", "\"\\uD83D\\uDE00\""},         // outside the BMP: a surrogate pair
        {"a\xff"
         "b\xc3",
         "\"a\\uFFFDb\\uFFFD\""},                      // ill-formed bytes
        {"\xed\xa0\x80", "\"\\uFFFD\\uFFFD\\uFFFD\""}, // an encoded surrogate is ill-formed
    };
    for (const auto& [text, expected] : cases)
    {
        std::string out;
        AppendJsonString(out, text);
        EXPECT_EQ(out, expected);
        for (char c : out)
            EXPECT_TRUE(c >= 32 && c <= 126) << expected;
    }
}

// The live connection the sender uses, as the connection manager would provide it.
SocketClass::SocketClass* gLiveClient = nullptr;
SocketClass::SocketClass* LiveClient()
{
    return gLiveClient;
}

class JsonEventTest : public GameNetTest
{
protected:
    void SetUp() override
    {
        GameNetTest::SetUp();
        Fake::Script script;
        script.Encrypt = true;
        m_Server = std::make_unique<Fake::FakeGameServer>(script);
        ASSERT_TRUE(m_Server->Start());
        m_Client = std::make_unique<SocketClass::SocketClass>("127.0.0.1", m_Server->Port(), true);
        bool connected = false;
        ASSERT_TRUE(
            m_Client->StartSocket([&connected](SocketClass::ConnectErrorType cet)
                                  { connected = cet == SocketClass::ConnectErrorType::ConnectSuccess; },
                                  nullptr, nullptr, nullptr));
        const auto deadline = std::chrono::steady_clock::now() + kTestWaitDeadline;
        while (!connected && std::chrono::steady_clock::now() < deadline)
        {
            m_Client->Update();
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(connected);
        gLiveClient = m_Client.get();
        JsonEvent::SetLiveClientQuery(&LiveClient);
    }
    void TearDown() override
    {
        JsonEvent::SetLiveClientQuery(nullptr);
        gLiveClient = nullptr;
        m_Client.reset();
        m_Server.reset();
        GameNetTest::TearDown();
    }
    std::vector<Fake::ReceivedFrame> WaitReceived(size_t count)
    {
        EXPECT_TRUE(m_Server->WaitForReceived(count, kTestWaitDeadline));
        return m_Server->Received();
    }

    LogCapture m_Log;
    std::unique_ptr<Fake::FakeGameServer> m_Server;
    std::unique_ptr<SocketClass::SocketClass> m_Client;
};

TEST_F(JsonEventTest, PairsBecomeOneFrameWithTheGivenMainId)
{
    ASSERT_TRUE(JsonEvent::getInstance().SendJsonMsg("Page", "3", 182));
    EXPECT_EQ(JsonEvent::_bytes().size(), 12u);
    ASSERT_TRUE(JsonEvent::getInstance().SendJsonMsg("Name", "Pwd", "\xe7\x8e\x8b", "abc", 10));
    ASSERT_TRUE(JsonEvent::getInstance().SendJsonMsg("a", "b", "c", "1", "2", "3", 11));
    ASSERT_TRUE(JsonEvent::getInstance().SendJsonMsg(std::vector<std::string>{"x", "y"},
                                                     std::vector<std::string>{"7", "8", "ignored"}, 12));
    ASSERT_TRUE(JsonEvent::SendJsonMsg(151));

    const auto received = WaitReceived(5);
    EXPECT_EQ(received[0].MainID, 182);
    EXPECT_EQ(received[0].Text(), "{\"Page\":\"3\"}");
    EXPECT_EQ(received[1].Text(), "{\"Name\":\"\\u738B\",\"Pwd\":\"abc\"}");
    EXPECT_EQ(received[2].Text(), "{\"a\":\"1\",\"b\":\"2\",\"c\":\"3\"}");
    EXPECT_EQ(received[3].Text(), "{\"x\":\"7\",\"y\":\"8\"}");
    EXPECT_EQ(received[4].MainID, 151);
    EXPECT_FALSE(received[4].Data.has_value()); // header-only: nothing to decrypt
    EXPECT_EQ(m_Server->DroppedCount(), 0u);
}

TEST_F(JsonEventTest, OneInstanceWithoutGetInstanceCarriesTheEarlierKeys)
{
    JsonEvent& sender = JsonEvent::getInstance();
    ASSERT_TRUE(sender.SendJsonMsg("a", "1", 20));
    ASSERT_TRUE(sender.SendJsonMsg("b", "2", 21));
    ASSERT_TRUE(JsonEvent::getInstance().SendJsonMsg("c", "3", 22));
    const auto received = WaitReceived(3);
    EXPECT_EQ(received[0].Text(), "{\"a\":\"1\"}");
    EXPECT_EQ(received[1].Text(), "{\"a\":\"1\",\"b\":\"2\"}");
    EXPECT_EQ(received[2].Text(), "{\"c\":\"3\"}");
}

TEST_F(JsonEventTest, RefusalsAreLoggedAndSendNothing)
{
    // Fewer values than names: the earlier pairs are set, nothing leaves.
    EXPECT_FALSE(JsonEvent::getInstance().SendJsonMsg(std::vector<std::string>{"a", "b"},
                                                      std::vector<std::string>{"1"}, 30));
    EXPECT_TRUE(m_Log.Contains(LogModeError, "2 names but only 1 values"));
    EXPECT_EQ(JsonEvent::data().ToJson(), "{\"a\":\"1\"}");

    JsonEvent::SetLiveClientQuery(nullptr);
    EXPECT_FALSE(JsonEvent::getInstance().SendJsonMsg("k", "v", 31));
    EXPECT_FALSE(JsonEvent::SendJsonMsg(32));
    EXPECT_TRUE(m_Log.Contains(LogModeError, "SendJsonMsg 32: no game-server connection was started"));

    JsonEvent::SetLiveClientQuery(&LiveClient);
    ASSERT_TRUE(JsonEvent::getInstance().SendJsonMsg("k", "v", 33));
    const auto received = WaitReceived(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].MainID, 33);
}
} // namespace
