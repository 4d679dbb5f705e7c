// Peers over UDP sockets on 127.0.0.1 (the refusals: PeerTests.cpp): the handshake, reliable ordered
// delivery (a large message among many small ones), notices of closed connections and of a
// stopped peer, time stamps, and NAT punch-through through a facilitator; the transport's own
// messages that do not read.

#include "platform/net-kit/NatPunchthrough.h"
#include "platform/net-kit/Peer.h"
#include "platform/net-kit/UdpMessages.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using NetKit::BitStream;
using NetKit::Packet;
using NetKit::Peer;
using NetKit::SystemAddress;

namespace
{
struct Received
{
    uint8_t id = 0;
    SystemAddress sender;
    uint64_t guid = 0;
    std::vector<uint8_t> bytes;
};

// Waits until `count` packets have come (or the test deadline passed) and hands them out in order.
std::vector<Received> Take(Peer& peer, size_t count)
{
    std::vector<Received> received;
    WaitUntil(
        [&]
        {
            while (Packet* packet = peer.Receive())
            {
                received.push_back({packet->data[0], packet->systemAddress, packet->guid.g,
                                    std::vector<uint8_t>(packet->data, packet->data + packet->length)});
                peer.DeallocatePacket(packet);
            }
            return received.size() >= count;
        });
    return received;
}

std::vector<uint8_t> IDs(const std::vector<Received>& packets)
{
    std::vector<uint8_t> ids;
    for (const Received& packet : packets)
        ids.push_back(packet.id);
    return ids;
}

Status ConnectTo(Peer& client, const Peer& server, const std::string& password = "", int attempts = 12,
                 int interval = 500)
{
    return client.Connect("127.0.0.1", server.GetInternalID().port,
                          reinterpret_cast<const uint8_t*>(password.data()), password.size(), attempts,
                          interval);
}
} // namespace

TEST(UdpPeer, APairConnectsDeliversInOrderAndHearsTheCloseAndTheShutdown)
{
    Peer server;
    Peer client;
    ASSERT_TRUE(server.Startup(4, 0));
    ASSERT_TRUE(client.Startup(0, 0));
    const SystemAddress serverAddress = server.GetInternalID();
    EXPECT_EQ(serverAddress.ToString(false), "127.0.0.1");
    EXPECT_NE(serverAddress.port, 0);
    Peer taken;
    EXPECT_FALSE(taken.Startup(1, serverAddress.port));

    ASSERT_TRUE(ConnectTo(client, server));
    const std::vector<Received> accepted = Take(client, 1);
    ASSERT_EQ(IDs(accepted), std::vector<uint8_t>{14});
    EXPECT_EQ(accepted[0].sender, serverAddress);
    EXPECT_EQ(accepted[0].guid, server.GetGuid().g);
    const std::vector<Received> incoming = Take(server, 1);
    ASSERT_EQ(IDs(incoming), std::vector<uint8_t>{17});
    EXPECT_EQ(incoming[0].guid, client.GetGuid().g);
    const SystemAddress clientAddress = incoming[0].sender;
    EXPECT_EQ(clientAddress.port, client.GetInternalID().port);
    EXPECT_TRUE(client.IsConnected(serverAddress));
    EXPECT_EQ(server.GetSystemAddressFromGuid(client.GetGuid()), clientAddress);

    // Two hundred numbered messages, the hundredth one 100 kilobytes long, arrive whole and in order.
    for (uint32_t number = 0; number < 200; ++number)
    {
        BitStream message;
        message.Write(uint8_t{131});
        message.Write(number);
        if (number == 100)
            for (int filler = 0; filler < 100000; ++filler)
                message.Write(static_cast<uint8_t>(filler));
        ASSERT_TRUE(
            client.Send(message, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, serverAddress, false));
    }
    const std::vector<Received> messages = Take(server, 200);
    ASSERT_EQ(messages.size(), 200u);
    for (uint32_t number = 0; number < 200; ++number)
    {
        BitStream stream(messages[number].bytes.data(), messages[number].bytes.size());
        uint8_t id = 0;
        uint32_t got = 0;
        ASSERT_TRUE(stream.Read(id) && stream.Read(got));
        EXPECT_EQ(got, number);
        EXPECT_EQ(messages[number].bytes.size(), number == 100 ? 100005u : 5u);
    }
    EXPECT_EQ(messages[100].bytes.back(), static_cast<uint8_t>(99999));

    // A time stamp reads as the same moment on the receiver's clock.
    BitStream stamped;
    const uint64_t moment = Peer::GetTime() - 1000;
    stamped.Write(uint8_t{27});
    stamped.Write(moment);
    stamped.Write(uint8_t{127});
    ASSERT_TRUE(
        client.Send(stamped, NetKit::kHighPriority, NetKit::kUnreliableSequenced, 0, serverAddress, false));
    const std::vector<Received> stampedArrival = Take(server, 1);
    ASSERT_EQ(stampedArrival.size(), 1u);
    BitStream reading(stampedArrival[0].bytes.data(), stampedArrival[0].bytes.size());
    uint8_t marker = 0;
    uint64_t time = 0;
    ASSERT_TRUE(reading.Read(marker) && reading.Read(time));
    EXPECT_NEAR(static_cast<double>(time), static_cast<double>(moment), 100.0);

    // A notified close reaches the other side as 19; sends to it reach nobody.
    server.CloseConnection(clientAddress, true);
    EXPECT_EQ(IDs(Take(client, 1)), std::vector<uint8_t>{19});
    EXPECT_FALSE(client.IsConnected(serverAddress));
    EXPECT_FALSE(client.Send(stamped, NetKit::kHighPriority, NetKit::kReliable, 0, serverAddress, false));

    // A stopping peer tells the systems still connected.
    ASSERT_TRUE(ConnectTo(client, server));
    EXPECT_EQ(IDs(Take(client, 1)), std::vector<uint8_t>{14});
    server.Shutdown(200);
    EXPECT_EQ(IDs(Take(client, 1)), std::vector<uint8_t>{19});
    EXPECT_EQ(client.GetConnectionCount(), 0u);
    EXPECT_TRUE(taken.Startup(1, serverAddress.port));
}

TEST(UdpPeer, ARequestNobodyAnswersFailsOnceTheAttemptsAreOver)
{
    // Nobody listening: the request goes out and fails once the attempts' time is over.
    Peer lonely;
    ASSERT_TRUE(lonely.Startup(0, 0));
    Peer gone;
    ASSERT_TRUE(gone.Startup(1, 0));
    const uint16_t port = gone.GetInternalID().port;
    gone.Shutdown(0);
    ASSERT_TRUE(lonely.Connect("localhost", port, nullptr, 0, 2, 100));
    EXPECT_EQ(IDs(Take(lonely, 1)), std::vector<uint8_t>{15});
    EXPECT_FALSE(lonely.Connect("no such host", 9, nullptr, 0));
    Peer stopped;
    EXPECT_FALSE(stopped.Connect("127.0.0.1", lonely.GetInternalID().port, nullptr, 0));
}

TEST(UdpPeer, TheFacilitatorIntroducesTwoPeersThatThenOpenAPathAndConnect)
{
    Peer facilitator;
    Peer target;
    Peer requester;
    ASSERT_TRUE(facilitator.Startup(4, 0));
    ASSERT_TRUE(target.Startup(4, 0));
    ASSERT_TRUE(requester.Startup(0, 0));
    ASSERT_TRUE(ConnectTo(target, facilitator));
    ASSERT_TRUE(ConnectTo(requester, facilitator));
    ASSERT_EQ(IDs(Take(target, 1)), std::vector<uint8_t>{14});
    ASSERT_EQ(IDs(Take(requester, 1)), std::vector<uint8_t>{14});
    NetKit::NatPunchthroughServer server(facilitator);
    NetKit::NatPunchthroughClient client;
    client.Attach(requester);

    ASSERT_TRUE(client.OpenNAT(target.GetGuid(), facilitator.GetInternalID()));
    EXPECT_TRUE(WaitUntil([&] { return server.Update() == 1; }));
    const std::vector<Received> opened = Take(requester, 1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].bytes, (std::vector<uint8_t>{74, 1}));
    EXPECT_EQ(opened[0].sender, SystemAddress(NetKit::kLoopbackAddress, target.GetInternalID().port));
    EXPECT_EQ(opened[0].guid, target.GetGuid().g);
    const std::vector<Received> accepted = Take(target, 1);
    ASSERT_EQ(accepted.size(), 1u);
    EXPECT_EQ(accepted[0].bytes, (std::vector<uint8_t>{74, 0}));
    EXPECT_EQ(accepted[0].guid, requester.GetGuid().g);
    // Through the opened path the requester connects to the target.
    ASSERT_TRUE(requester.Connect(opened[0].sender.ToString(false), opened[0].sender.port, nullptr, 0));
    EXPECT_EQ(IDs(Take(requester, 1)), std::vector<uint8_t>{14});

    // A GUID the facilitator does not know is answered with 69.
    NetKit::PeerGUID stranger;
    stranger.g = 42;
    ASSERT_TRUE(client.OpenNAT(stranger, facilitator.GetInternalID()));
    Packet* unknown = nullptr;
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            EXPECT_EQ(server.Update(), 0);
            return (unknown = requester.Receive()) != nullptr;
        }));
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(unknown->data, unknown->data + unknown->length),
              (std::vector<uint8_t>{69, 0, 0, 0, 0, 0, 0, 0, 42}));
    requester.DeallocatePacket(unknown);
}

TEST(UdpMessages, ControlMessagesAndPunchDatagramsThatDoNotReadSayWhyAndChangeNothing)
{
    // A message of the type's byte and the given fields, each a number of the given width.
    const auto message = [](std::vector<std::pair<uint64_t, int>> fields)
    {
        BitStream s;
        for (const auto& [value, bytes] : fields)
            for (int byte = bytes - 1; byte >= 0; --byte)
                s.Write(static_cast<uint8_t>(value >> (8 * byte)));
        return s;
    };
    const struct
    {
        const char* reason;
        BitStream stream;
    } controls[] = {
        {"the control message is empty", BitStream()},
        {"the control message type 9 is unknown", message({{9, 1}})},
        {"password of 257 bytes is over the limit",
         message({{NetKit::kControlConnectionRequest, 1}, {1, 8}, {2, 8}, {257, 2}})},
        {"ends inside its password",
         message({{NetKit::kControlConnectionRequest, 1}, {1, 8}, {2, 8}, {5, 2}, {0x6869, 2}})},
        {"the connection answer's result 15 is unknown",
         message({{NetKit::kControlConnectionAnswer, 1}, {15, 1}})},
        {"the introduction's initiator flag 2 is not 0 or 1",
         message({{NetKit::kControlPunchthroughIntroduction, 1}, {2, 1}})},
    };
    for (const auto& c : controls)
    {
        SCOPED_TRACE(c.reason);
        BitStream stream = c.stream;
        NetKit::UdpControlMessage read;
        read.guid = 77;
        const Status status = read.Read(stream);
        ASSERT_FALSE(status);
        EXPECT_NE(status.Error().find(c.reason), std::string::npos) << status.Error();
        EXPECT_EQ(read.guid, 77u);
    }

    NetKit::PunchDatagram punch;
    punch.sender = 5;
    punch.addressee = 6;
    const std::vector<uint8_t> whole = punch.Bytes();
    std::vector<uint8_t> unmarked = whole;
    unmarked[0] = 'X';
    std::vector<uint8_t> unknownKind = whole;
    unknownKind[4] = 3;
    const struct
    {
        const char* reason;
        std::vector<uint8_t> bytes;
    } punches[] = {
        {"21 bytes, not 20", std::vector<uint8_t>(whole.begin(), whole.end() - 1)},
        {"does not start with the punch mark", unmarked},
        {"the punch kind 3 is unknown", unknownKind},
    };
    for (const auto& c : punches)
    {
        SCOPED_TRACE(c.reason);
        NetKit::PunchDatagram read;
        const Status status = read.Read(c.bytes.data(), c.bytes.size());
        ASSERT_FALSE(status);
        EXPECT_NE(status.Error().find(c.reason), std::string::npos) << status.Error();
        EXPECT_EQ(read.sender, 0u);
    }
}
