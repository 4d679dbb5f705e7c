// Peers over UDP sockets on 127.0.0.1 (the refusals: PeerTests.cpp): the handshake, reliable ordered
// delivery (a large message among many small ones), notices of closed connections and of a
// stopped peer, time stamps, a new connection that leftovers of the one before do not end, and
// NAT punch-through through a facilitator; the transport's own messages that do not read.

#include "platform/net-kit/NatPunchthrough.h"
#include "platform/net-kit/Peer.h"
#include "platform/net-kit/UdpMessages.h"
#include "testing/ThreadStartRefusal.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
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

// Waits until `count` packets have come (or the test deadline passed) and hands them out in order;
// `meanwhile` runs before each look.
std::vector<Received> Take(
    Peer& peer, size_t count, const std::function<void()>& meanwhile = [] {})
{
    std::vector<Received> received;
    WaitUntil(
        [&]
        {
            meanwhile();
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

// A relay on 127.0.0.1 between one client and the server on `serverPort`, moved on by the test. It
// can keep what the server sends and hand it to the client once more later, as a late repeat from
// the server would come.
class Relay
{
public:
    explicit Relay(uint16_t serverPort) : m_ServerPort(serverPort)
    {
        m_Socket = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        sockaddr_in address = Loopback(0);
        socklen_t size = sizeof(address);
        if (m_Socket >= 0 && bind(m_Socket, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
            getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            m_Port = ntohs(address.sin_port);
    }
    ~Relay()
    {
        if (m_Socket >= 0)
            close(m_Socket);
    }
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    // 0 when the relay could not open its socket.
    uint16_t Port() const { return m_Port; }
    void Keep(bool keep) { m_Keeping = keep; }
    size_t KeptCount() const { return m_Kept.size(); }

    // Passes on whatever came: the server's datagrams to the client, the others to the server.
    void Forward()
    {
        std::vector<uint8_t> buffer(65536);
        sockaddr_in from{};
        socklen_t size = sizeof(from);
        ssize_t length = 0;
        while ((length = recvfrom(m_Socket, buffer.data(), buffer.size(), 0,
                                  reinterpret_cast<sockaddr*>(&from), &size)) >= 0)
        {
            const std::vector<uint8_t> datagram(buffer.begin(), buffer.begin() + length);
            if (ntohs(from.sin_port) == m_ServerPort)
            {
                if (m_Keeping)
                    m_Kept.push_back(datagram);
                SendTo(m_ClientPort, datagram);
            }
            else
            {
                m_ClientPort = ntohs(from.sin_port);
                SendTo(m_ServerPort, datagram);
            }
            size = sizeof(from);
        }
    }

    // Sends the client what was kept once more.
    void Repeat() const
    {
        for (const std::vector<uint8_t>& datagram : m_Kept)
            SendTo(m_ClientPort, datagram);
    }

private:
    static sockaddr_in Loopback(uint16_t port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(NetKit::kLoopbackAddress);
        address.sin_port = htons(port);
        return address;
    }
    void SendTo(uint16_t port, const std::vector<uint8_t>& datagram) const
    {
        const sockaddr_in to = Loopback(port);
        sendto(m_Socket, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to),
               sizeof(to));
    }

    int m_Socket = -1;
    uint16_t m_Port = 0;
    uint16_t m_ServerPort = 0;
    uint16_t m_ClientPort = 0;
    bool m_Keeping = false;
    std::vector<std::vector<uint8_t>> m_Kept;
};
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

    // A time stamp reads as the same moment on the receiver's clock. While the link's round trips
    // are long (after the large message, on a busy machine) the sender drops unreliable messages
    // first, so the stamp goes again until one arrives; every one that arrives reads the same.
    BitStream stamped;
    const uint64_t moment = Peer::GetTime() - 1000;
    stamped.Write(uint8_t{27});
    stamped.Write(moment);
    stamped.Write(uint8_t{127});
    auto resend = std::chrono::steady_clock::now();
    const std::vector<Received> stampedArrivals =
        Take(server, 1,
             [&]
             {
                 if (std::chrono::steady_clock::now() < resend)
                     return;
                 EXPECT_TRUE(client.Send(stamped, NetKit::kHighPriority, NetKit::kUnreliableSequenced, 0,
                                         serverAddress, false));
                 resend = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
             });
    ASSERT_FALSE(stampedArrivals.empty());
    for (const Received& arrival : stampedArrivals)
    {
        BitStream reading(arrival.bytes.data(), arrival.bytes.size());
        uint8_t marker = 0;
        uint64_t time = 0;
        ASSERT_TRUE(reading.Read(marker) && reading.Read(time));
        EXPECT_NEAR(static_cast<double>(time), static_cast<double>(moment), 100.0);
    }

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

TEST(UdpPeer, WhatTheListenerSentForTheLastConnectionDoesNotEndTheNextAttempt)
{
    // The listener repeats its close until it hears the acknowledgement; here a repeat of it comes
    // while the client connects anew from the same socket, as on a busy machine.
    Peer server;
    Peer client;
    ASSERT_TRUE(server.Startup(4, 0));
    ASSERT_TRUE(client.Startup(0, 0));
    Relay relay(server.GetInternalID().port);
    ASSERT_NE(relay.Port(), 0);
    const SystemAddress relayAddress(NetKit::kLoopbackAddress, relay.Port());
    const auto forward = [&] { relay.Forward(); };
    ASSERT_TRUE(client.Connect("127.0.0.1", relay.Port(), nullptr, 0, 12, 500));
    ASSERT_EQ(IDs(Take(client, 1, forward)), std::vector<uint8_t>{14});
    ASSERT_EQ(IDs(Take(server, 1, forward)), std::vector<uint8_t>{17});

    relay.Keep(true);
    server.CloseConnection(relayAddress, true);
    ASSERT_EQ(IDs(Take(client, 1, forward)), std::vector<uint8_t>{19});
    relay.Keep(false);
    ASSERT_GT(relay.KeptCount(), 0u);

    // The repeat reaches the client before its new request leaves the relay.
    ASSERT_TRUE(client.Connect("127.0.0.1", relay.Port(), nullptr, 0, 12, 500));
    relay.Repeat();
    ASSERT_EQ(IDs(Take(client, 1, forward)), std::vector<uint8_t>{14});
    EXPECT_TRUE(client.IsConnected(relayAddress));
    EXPECT_EQ(IDs(Take(server, 1, forward)), std::vector<uint8_t>{17});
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

// A system at its thread cap refuses the network thread: the peer does not start (and so
// connects nowhere) instead of the standard thread's exception ending the process; it starts once
// threads start again.
TEST(UdpPeer, APeerWhoseNetworkThreadIsRefusedDoesNotStart)
{
    Peer peer;
    {
        ThreadStartRefusal refusal;
        EXPECT_FALSE(peer.Startup(1, 0));
        EXPECT_EQ(ThreadStartRefusal::Starts(), 1);
    }
    EXPECT_FALSE(peer.Connect("127.0.0.1", 9, nullptr, 0));
    ASSERT_TRUE(peer.Startup(1, 0));
    EXPECT_NE(peer.GetInternalID().port, 0);
    peer.Shutdown(0);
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
        {"the connection answer ends early",
         message({{NetKit::kControlConnectionAnswer, 1}, {14, 1}, {1, 8}, {2, 8}})},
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
    // The limit itself is taken: a request with the longest password reads whole.
    NetKit::UdpControlMessage longest;
    longest.guid = 1;
    longest.time = 2;
    longest.password.assign(NetKit::kMaxPasswordLength, 'p');
    BitStream written;
    longest.Write(written);
    NetKit::UdpControlMessage again;
    const Status taken = again.Read(written);
    ASSERT_TRUE(taken) << taken.Error();
    EXPECT_EQ(again.password, longest.password);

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
