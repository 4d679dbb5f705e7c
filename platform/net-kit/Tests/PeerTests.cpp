#include "platform/net-kit/LoopbackNetwork.h"
#include "platform/net-kit/NatPunchthrough.h"
#include "platform/net-kit/Peer.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using NetKit::BitStream;
using NetKit::LoopbackNetwork;
using NetKit::Packet;
using NetKit::Peer;
using NetKit::SystemAddress;

namespace
{
// The IDs of every queued packet, in order, with their senders.
std::vector<std::pair<uint8_t, SystemAddress>> DrainPeer(Peer& peer)
{
    std::vector<std::pair<uint8_t, SystemAddress>> ids;
    while (Packet* packet = peer.Receive())
    {
        ids.emplace_back(packet->data[0], packet->systemAddress);
        peer.DeallocatePacket(packet);
    }
    return ids;
}

// The packets of DrainPeer once at least `count` came (UDP delivers on its network thread).
std::vector<std::pair<uint8_t, SystemAddress>> WaitForPackets(Peer& peer, size_t count)
{
    std::vector<std::pair<uint8_t, SystemAddress>> ids;
    WaitUntil(
        [&]
        {
            for (const auto& id : DrainPeer(peer))
                ids.push_back(id);
            return ids.size() >= count;
        });
    return ids;
}

struct PeerPair
{
    LoopbackNetwork network;
    Peer server{network};
    Peer client{network};
    PeerPair(uint16_t maxIncoming = 4)
    {
        EXPECT_TRUE(server.Startup(maxIncoming, 0));
        EXPECT_TRUE(client.Startup(0, 0));
    }
    Status Connect(const std::string& password = "")
    {
        return client.Connect("127.0.0.1", server.GetInternalID().port,
                              reinterpret_cast<const uint8_t*>(password.data()), password.size());
    }
};
} // namespace

TEST(Peer, AConnectedPairExchangesMessagesAndNoticesInOrder)
{
    PeerPair pair;
    const SystemAddress serverAddress = pair.server.GetInternalID();
    const SystemAddress clientAddress = pair.client.GetInternalID();
    EXPECT_EQ(serverAddress.ToString(false), "127.0.0.1");
    ASSERT_TRUE(pair.Connect());
    EXPECT_EQ(DrainPeer(pair.client), (std::vector<std::pair<uint8_t, SystemAddress>>{{14, serverAddress}}));
    EXPECT_EQ(DrainPeer(pair.server), (std::vector<std::pair<uint8_t, SystemAddress>>{{17, clientAddress}}));

    BitStream message;
    message.Write(uint8_t{131});
    message.Write(int32_t{1});
    ASSERT_TRUE(
        pair.client.Send(message, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, serverAddress, false));
    Packet* packet = pair.server.Receive();
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(packet->data, packet->data + packet->length),
              (std::vector<uint8_t>{131, 0, 0, 0, 1}));
    EXPECT_EQ(packet->guid.g, pair.client.GetGuid().g);
    pair.server.DeallocatePacket(packet);

    // Broadcast excepting the only client reaches nobody.
    EXPECT_FALSE(pair.server.Send(message, NetKit::kHighPriority, NetKit::kReliable, 0, clientAddress, true));

    pair.server.CloseConnection(clientAddress, true);
    EXPECT_EQ(DrainPeer(pair.client), (std::vector<std::pair<uint8_t, SystemAddress>>{{19, serverAddress}}));
    EXPECT_FALSE(pair.client.IsConnected(serverAddress));
    EXPECT_FALSE(
        pair.client.Send(message, NetKit::kHighPriority, NetKit::kReliable, 0, serverAddress, false));
}

// The same answers over both transports: the in-process network and UDP on 127.0.0.1.
TEST(Peer, RefusedConnectionsAnswerWithTheirNotice)
{
    struct Case
    {
        const char* name;
        std::string serverPassword;
        std::string offered;
        uint16_t maxIncoming;
        bool connectTwice;
        uint8_t answer;
    };
    const Case cases[] = {
        {"wrong password", "secret", "guess", 4, false, 23},
        {"no free slot", "", "", 0, false, 18},
        {"already connected", "", "", 4, true, 16},
        {"right password", "secret", "secret", 4, false, 14},
    };
    LoopbackNetwork inProcess;
    for (bool udp : {false, true})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (udp ? " over UDP" : " in process"));
            auto server = udp ? std::make_unique<Peer>() : std::make_unique<Peer>(inProcess);
            auto client = udp ? std::make_unique<Peer>() : std::make_unique<Peer>(inProcess);
            ASSERT_TRUE(server->Startup(c.maxIncoming, 0));
            ASSERT_TRUE(client->Startup(0, 0));
            server->SetIncomingPassword(reinterpret_cast<const uint8_t*>(c.serverPassword.data()),
                                        c.serverPassword.size());
            auto connect = [&]
            {
                return client->Connect("127.0.0.1", server->GetInternalID().port,
                                       reinterpret_cast<const uint8_t*>(c.offered.data()), c.offered.size());
            };
            if (c.connectTwice)
            {
                ASSERT_TRUE(connect());
                ASSERT_EQ(WaitForPackets(*client, 1).at(0).first, 14);
            }
            ASSERT_TRUE(connect());
            const auto answers = WaitForPackets(*client, 1);
            ASSERT_EQ(answers.size(), 1u);
            EXPECT_EQ(answers[0].first, c.answer);
            const size_t connected = c.answer == 14 || c.connectTwice ? 1u : 0u;
            EXPECT_EQ(client->GetConnectionCount(), connected);
            EXPECT_TRUE(WaitUntil([&] { return server->GetConnectionCount() == connected; }));
        }
}

TEST(Peer, ARequestToNobodyFailsAndAHostNotUnderstoodIsNotIssued)
{
    // Nobody listening: the request goes out and fails; a host not understood is not issued.
    LoopbackNetwork network;
    Peer lonely(network);
    ASSERT_TRUE(lonely.Startup(0, 0));
    ASSERT_TRUE(lonely.Connect("localhost", 9, nullptr, 0));
    EXPECT_EQ(DrainPeer(lonely).at(0).first, 15);
    const Status unresolved = lonely.Connect("no such host", 9, nullptr, 0);
    ASSERT_FALSE(unresolved);
    EXPECT_NE(unresolved.Error().find("\"no such host\" does not resolve"), std::string::npos)
        << unresolved.Error();
    Peer stopped(network);
    const Status notStarted = stopped.Connect("127.0.0.1", lonely.GetInternalID().port, nullptr, 0);
    ASSERT_FALSE(notStarted);
    EXPECT_NE(notStarted.Error().find("not started"), std::string::npos) << notStarted.Error();
}

TEST(Peer, ARemoteCallReachesItsHandlerWithBitsSenderAndTime)
{
    PeerPair pair;
    ASSERT_TRUE(pair.Connect());
    DrainPeer(pair.server);
    std::vector<uint8_t> bits;
    size_t bitCount = 0;
    uint64_t time = 0;
    std::string name;
    SystemAddress sender;
    pair.server.RegisterRPC("Hit",
                            [&](NetKit::RPCParameters& call)
                            {
                                bits.assign(call.input, call.input + (call.numberOfBitsOfData + 7) / 8);
                                bitCount = call.numberOfBitsOfData;
                                time = call.remoteTimestamp;
                                name = call.functionName;
                                sender = call.sender;
                            });

    BitStream arguments;
    arguments.Write(uint8_t{0xAB});
    arguments.WriteBit(true);
    const uint64_t stamp = 12500;
    ASSERT_TRUE(pair.client.RPC("Hit", &arguments, NetKit::kHighPriority, NetKit::kReliableOrdered, 0,
                                pair.server.GetInternalID(), false, &stamp));
    Packet* packet = pair.server.Receive();
    ASSERT_NE(packet, nullptr);
    // The time-stamp prefix puts the call's own ID at byte 9.
    ASSERT_GE(packet->length, 10u);
    EXPECT_EQ(packet->data[0], 27);
    EXPECT_EQ(packet->data[9], 11);
    EXPECT_EQ(pair.server.HandleRPCPacket(packet->data, packet->length, packet->systemAddress), "");
    EXPECT_EQ(name, "Hit");
    EXPECT_EQ(bitCount, 9u);
    EXPECT_EQ(bits, (std::vector<uint8_t>{0xAB, 0x80}));
    EXPECT_EQ(time, 12500u);
    EXPECT_EQ(sender, pair.client.GetInternalID());

    // Unknown names and messages cut anywhere are refused with a reason, the handler not run.
    name.clear();
    BitStream unknown;
    NetKit::WriteRPCMessage(unknown, "Miss", &arguments, nullptr);
    EXPECT_NE(pair.server.HandleRPCPacket(unknown.GetData(), unknown.GetNumberOfBytesUsed(), sender), "");
    for (uint32_t cut = 0; cut < packet->length; ++cut)
        EXPECT_NE(pair.server.HandleRPCPacket(packet->data, cut, sender), "") << cut;
    EXPECT_EQ(name, "");
    pair.server.DeallocatePacket(packet);
}

TEST(Peer, ShutdownTellsEveryConnectedSystemAndFreesThePort)
{
    LoopbackNetwork network;
    Peer server(network);
    ASSERT_TRUE(server.Startup(4, 0));
    const SystemAddress serverAddress = server.GetInternalID();
    std::vector<std::unique_ptr<Peer>> clients;
    for (int i = 0; i < 2; ++i)
    {
        clients.push_back(std::make_unique<Peer>(network));
        ASSERT_TRUE(clients.back()->Startup(0, 0));
        ASSERT_TRUE(clients.back()->Connect("127.0.0.1", serverAddress.port, nullptr, 0));
        DrainPeer(*clients.back());
    }
    server.Shutdown(0);
    EXPECT_FALSE(server.IsActive());
    EXPECT_TRUE(server.GetInternalID().IsUnassigned());
    for (auto& client : clients)
    {
        EXPECT_EQ(DrainPeer(*client), (std::vector<std::pair<uint8_t, SystemAddress>>{{19, serverAddress}}));
        EXPECT_EQ(client->GetConnectionCount(), 0u);
    }
    Peer again(network);
    EXPECT_TRUE(again.Startup(1, serverAddress.port));
}

TEST(Peer, APeerHoldsNoMoreConnectionsThanItsMaximum)
{
    LoopbackNetwork network;
    Peer first(network);
    Peer second(network);
    Peer limited(network);
    ASSERT_TRUE(first.Startup(4, 0));
    ASSERT_TRUE(second.Startup(4, 0));
    ASSERT_TRUE(limited.Startup(0, 0, 1));
    EXPECT_EQ(limited.GetMaximumNumberOfPeers(), 1);
    ASSERT_TRUE(limited.Connect("127.0.0.1", first.GetInternalID().port, nullptr, 0));
    const Status full = limited.Connect("127.0.0.1", second.GetInternalID().port, nullptr, 0);
    ASSERT_FALSE(full);
    EXPECT_NE(full.Error().find("connections is taken"), std::string::npos) << full.Error();
    // Asking again for the connection it holds is answered, not refused.
    ASSERT_TRUE(limited.Connect("127.0.0.1", first.GetInternalID().port, nullptr, 0));
    EXPECT_EQ(DrainPeer(limited).back().first, 16);
    EXPECT_EQ(limited.GetSystemAddressFromGuid(first.GetGuid()), first.GetInternalID());
    EXPECT_TRUE(limited.GetSystemAddressFromGuid(second.GetGuid()).IsUnassigned());
}

TEST(Peer, TheFacilitatorOpensAPathToAConnectedTargetOrSaysItIsNotThere)
{
    LoopbackNetwork network;
    Peer facilitator(network);
    Peer target(network);
    Peer requester(network);
    ASSERT_TRUE(facilitator.Startup(4, 0));
    ASSERT_TRUE(target.Startup(4, 0));
    ASSERT_TRUE(requester.Startup(0, 0));
    const uint16_t port = facilitator.GetInternalID().port;
    ASSERT_TRUE(target.Connect("127.0.0.1", port, nullptr, 0));
    ASSERT_TRUE(requester.Connect("127.0.0.1", port, nullptr, 0));
    DrainPeer(target);
    DrainPeer(requester);
    NetKit::NatPunchthroughServer server(facilitator);
    NetKit::NatPunchthroughClient client;
    EXPECT_FALSE(client.OpenNAT(target.GetGuid(), facilitator.GetInternalID()));
    client.Attach(requester);

    ASSERT_TRUE(client.OpenNAT(target.GetGuid(), facilitator.GetInternalID()));
    server.Update();
    Packet* answer = requester.Receive();
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(answer->data, answer->data + answer->length),
              (std::vector<uint8_t>{74, 1}));
    EXPECT_EQ(answer->systemAddress, target.GetInternalID());
    requester.DeallocatePacket(answer);
    answer = target.Receive();
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(answer->data, answer->data + answer->length),
              (std::vector<uint8_t>{74, 0}));
    EXPECT_EQ(answer->systemAddress, requester.GetInternalID());
    target.DeallocatePacket(answer);

    NetKit::PeerGUID stranger;
    stranger.g = 42;
    ASSERT_TRUE(client.OpenNAT(stranger, facilitator.GetInternalID()));
    server.Update();
    answer = requester.Receive();
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(answer->data, answer->data + answer->length),
              (std::vector<uint8_t>{69, 0, 0, 0, 0, 0, 0, 0, 42}));
    EXPECT_EQ(answer->systemAddress, facilitator.GetInternalID());
    requester.DeallocatePacket(answer);
}
