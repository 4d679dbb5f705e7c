#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/NetworkInstantiate.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkPing.h"
#include "Runtime/Network/NetworkRPC.h"
#include "Runtime/Network/NetworkStartup.h"
#include "Runtime/Network/NetworkState.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/StatePacker.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"
#include "platform/net-kit/NatPunchthrough.h"
#include "testing/LogCapture.h"
#include "testing/SettingOverrides.h"
#include "testing/ThreadStartRefusal.h"
#include "testing/WaitUntil.h"
#include "testing/network-players/NetworkPlayerRecords.h"
#include "testing/object-model/ObjectBytes.h"
#include "testing/object-model/ObjectModelFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using NetKit::BitStream;
using NetKit::SystemAddress;

namespace
{
class NetworkManagerTest : public ObjectModelTest
{
protected:
    void ProvideAreas() override
    {
        // The managers talk over the in-process network: every message is there at once.
        SettingsTesting::Set(kNetworkTransportKey, "in-process");
        RegisterNetworkStartup();
        Zemra::RegisterInputClasses();
    }

    NetworkManager* NewManager()
    {
        auto* manager = static_cast<NetworkManager*>(Create(ClassID(NetworkManager)));
        manager->AwakeAfterLoad(0);
        return manager;
    }
    NetworkManager* NewServer(int32_t maxConnections = 8)
    {
        NetworkManager* server = NewManager();
        EXPECT_TRUE(server->InitializeServer(maxConnections, 0));
        return server;
    }
    // Connects a new client to the server and runs both until the handshake is over.
    NetworkManager* NewClient(NetworkManager* server)
    {
        NetworkManager* client = NewManager();
        EXPECT_EQ(client->ConnectToServer("127.0.0.1", server->GetPort(), ""), 0);
        Pump({client, server});
        return client;
    }
    static void Pump(std::initializer_list<NetworkManager*> managers)
    {
        for (int round = 0; round < 3; ++round)
            for (NetworkManager* manager : managers)
                manager->PerFrameUpdate();
    }
    // Counts the calls of name that reach the manager.
    static void CountCalls(NetworkManager* manager, const std::string& name, int& count)
    {
        manager->RegisterRPC(name, [&count](NetKit::RPCParameters&) { ++count; });
    }
};
} // namespace

TEST_F(NetworkManagerTest, ClientsConnectGetPlayerIDsAndViewIDBatches)
{
    NetworkManager* server = NewServer();
    NetworkManager* first = NewClient(server);
    NetworkManager* second = NewClient(server);

    EXPECT_TRUE(first->IsClient());
    EXPECT_EQ(first->GetPlayerIDOfThisPeer(), 1);
    EXPECT_EQ(second->GetPlayerIDOfThisPeer(), 2);
    EXPECT_EQ(first->GetSendGroupsMask(), 0xFFFFFFFFu);
    EXPECT_EQ(first->GetServerAddress(), server->GetOwnAddress());
    // With the defaults (minimum 100, batch size 50) each client gets two batches.
    EXPECT_EQ(first->GetViewIDAllocator().GetReceivedBatches(), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(second->GetViewIDAllocator().GetReceivedBatches(), (std::vector<uint32_t>{2, 3}));
    ASSERT_EQ(first->GetPlayers().size(), 1u);
    EXPECT_EQ(first->GetPlayers()[0].playerID, 0);
    EXPECT_EQ(first->GetPlayers()[0].address, server->GetOwnAddress());

    ASSERT_EQ(server->GetPlayerCount(), 2);
    EXPECT_EQ(server->GetPlayerID(first->GetOwnAddress()), 1);
    EXPECT_EQ(server->GetPlayers()[1].initIndex, 1);
    EXPECT_EQ(server->GetPlayers()[0].guid, first->GetPeer().GetGuid().ToString());
    EXPECT_EQ(server->GetViewIDAllocator().FindOwner(NetworkViewID::MakeAllocatedID(120)), 2);
    EXPECT_TRUE(first->WasViewIDAllocatedByMe(NetworkViewID::MakeAllocatedID(49)));
    EXPECT_FALSE(first->WasViewIDAllocatedByMe(NetworkViewID::MakeAllocatedID(50 * 2)));

    // A further batch on request comes from the server's next free batch number.
    first->GetViewIDAllocator().AddOutstandingBatchRequest();
    ASSERT_TRUE(first->GetPeer().RPC("__RPCRequestViewIDBatch", nullptr, NetKit::kHighPriority,
                                     NetKit::kReliableOrdered, 0, server->GetOwnAddress(), false, nullptr));
    Pump({server, first});
    EXPECT_EQ(first->GetViewIDAllocator().GetReceivedBatches(), (std::vector<uint32_t>{0, 1, 4}));
    EXPECT_EQ(first->GetViewIDAllocator().GetOutstandingBatchRequests(), 0);

    // The server going away leaves its clients disconnected with an empty player list.
    LogCapture log;
    server->Disconnect(0, true);
    Pump({first});
    EXPECT_TRUE(log.Contains(LogModeLog, "The server has disconnected from the client."));
    EXPECT_EQ(first->GetPeerType(), NetworkManager::kDisconnected);
    EXPECT_TRUE(first->GetPlayers().empty());
    EXPECT_EQ(server->GetPlayerCount(), 0);
    EXPECT_EQ(server->GetPlayerIDOfThisPeer(), -1);
}

TEST_F(NetworkManagerTest, BatchesFromAnyoneButTheServerAreRefused)
{
    NetworkManager* server = NewServer();
    NetworkManager* client = NewClient(server);
    // A stranger reaches the client, which is no server: the connection is closed, and its
    // batch, sent right behind the connection, is refused.
    client->GetPeer().SetMaximumIncomingConnections(1);
    NetKit::Peer stranger{GetNetworkState()->inProcessNetwork};
    ASSERT_TRUE(stranger.Startup(0, 0));
    ASSERT_TRUE(stranger.Connect("127.0.0.1", client->GetPort(), nullptr, 0));
    BitStream batch;
    batch.Write(uint32_t{7});
    ASSERT_TRUE(stranger.RPC("__RPCReceiveViewIDBatch", &batch, NetKit::kHighPriority,
                             NetKit::kReliableOrdered, 0, client->GetOwnAddress(), false, nullptr));
    LogCapture log;
    client->PerFrameUpdate();
    EXPECT_TRUE(log.Contains(LogModeError, "New incoming connection but not a server."));
    EXPECT_TRUE(log.Contains(LogModeError, "Failed receiving RPC batch index"));
    EXPECT_EQ(client->GetViewIDAllocator().GetReceivedBatches(), (std::vector<uint32_t>{0, 1}));
    EXPECT_FALSE(client->GetPeer().IsConnected(stranger.GetInternalID()));
}

TEST_F(NetworkManagerTest, ARemovedPlayersSlotGoesToTheNextPlayer)
{
    NetworkManager* server = NewServer();
    std::vector<NetworkManager*> clients;
    for (int i = 0; i < 3; ++i)
        clients.push_back(NewClient(server));
    server->SetDebugLevel(1);
    LogCapture log;
    clients[1]->Disconnect(0, true);
    server->PerFrameUpdate();
    EXPECT_TRUE(log.Contains(LogModeLog, "A client has disconnected from this server. Player ID 2"));
    ASSERT_EQ(server->GetPlayerCount(), 2);
    EXPECT_EQ(server->GetPlayers()[1].playerID, 3);

    NetworkManager* next = NewClient(server);
    EXPECT_EQ(next->GetPlayerIDOfThisPeer(), 4);
    EXPECT_EQ(server->GetPlayers().back().initIndex, 1);
    EXPECT_EQ(server->GetInitIndexSize(), 3u);

    // An address that is no player's is reported, not removed.
    server->RemovePlayer(SystemAddress(0x01020304, 5));
    EXPECT_TRUE(
        log.Contains(LogModeError, "A client which was not in the connected player list disconnected. ???"));
    EXPECT_EQ(server->GetPlayerCount(), 3);
}

TEST_F(NetworkManagerTest, PacketsAreDispatchedByTheirIDBehindTheTimeStamp)
{
    NetworkManager* server = NewServer();
    server->SetDebugLevel(2);
    NetKit::Peer raw{GetNetworkState()->inProcessNetwork};
    ASSERT_TRUE(raw.Startup(0, 0));
    ASSERT_TRUE(raw.Connect("127.0.0.1", server->GetPort(), nullptr, 0));
    const SystemAddress serverAddress = server->GetOwnAddress();
    auto sendBytes = [&](const std::vector<uint8_t>& bytes)
    {
        ASSERT_TRUE(raw.Send(bytes.data(), bytes.size(), NetKit::kHighPriority, NetKit::kReliableOrdered, 0,
                             serverAddress, false));
    };
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* logged;
    };
    const std::vector<uint8_t> stamp = {27, 0, 0, 0, 0, 0, 0, 0x30, 0x39};
    BitStream state;
    WriteTimestamp(state, 12345);
    state.Write(uint8_t{127});
    NetworkViewID::MakeSceneID(5).Write(state);
    const std::vector<uint8_t> stampedState(state.GetData(), state.GetData() + state.GetNumberOfBytesUsed());
    const Case cases[] = {
        {"time stamp alone (9 bytes)", stamp, "Unhandled message 27 from 127.0.0.1:"},
        {"unknown", {200}, "Unhandled message 200 from"},
        {"sent-only proxy message", {133, 1}, "Unhandled message 133 from"},
        {"stamped state", stampedState, "Received state update for view id' SceneID: 5"},
        {"client init with version 7", {131, 0, 0, 0, 7}, "Network protocol version 7 connected"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        sendBytes(c.bytes);
        server->PerFrameUpdate();
        EXPECT_TRUE(log.ContainsText(c.logged));
    }
    // The client with version 7 is registered all the same.
    EXPECT_EQ(server->GetPlayerID(raw.GetInternalID()), 1);
}

TEST_F(NetworkManagerTest, RelayedCallsFindTheirInnerIDAndSender)
{
    NetworkManager* server = NewServer();
    NetKit::Peer proxy{GetNetworkState()->inProcessNetwork};
    ASSERT_TRUE(proxy.Startup(0, 0));
    ASSERT_TRUE(proxy.Connect("127.0.0.1", server->GetPort(), nullptr, 0));
    server->PerFrameUpdate();
    server->SetProxyAddress(proxy.GetInternalID());
    SystemAddress caller;
    uint64_t time = 0;
    server->RegisterRPC("Shout",
                        [&](NetKit::RPCParameters& call)
                        {
                            caller = call.sender;
                            time = call.remoteTimestamp;
                        });
    const SystemAddress proxied(0x0A000002, 7777);
    for (bool stamped : {false, true})
    {
        SCOPED_TRACE(stamped);
        BitStream relay;
        relay.Write(uint8_t{135});
        WriteWireAddress(relay, proxied);
        const uint64_t sent = 4321;
        NetKit::WriteRPCMessage(relay, "Shout", nullptr, stamped ? &sent : nullptr);
        EXPECT_EQ(GetRelayedMessageID(relay.GetData(), relay.GetNumberOfBytesUsed()), 11);
        caller = SystemAddress();
        ASSERT_TRUE(proxy.Send(relay, NetKit::kHighPriority, NetKit::kReliableOrdered, 0,
                               server->GetOwnAddress(), false));
        server->PerFrameUpdate();
        EXPECT_EQ(caller, proxied);
        EXPECT_EQ(time, stamped ? 4321u : 0u);
    }
    // Too short to hold an inner message: dropped as unhandled.
    LogCapture log;
    const uint8_t shortRelay[] = {135, 1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(proxy.Send(shortRelay, sizeof(shortRelay), NetKit::kHighPriority, NetKit::kReliableOrdered, 0,
                           server->GetOwnAddress(), false));
    server->PerFrameUpdate();
    EXPECT_TRUE(log.Contains(LogModeError, "Unhandled relayed message -1 from"));

    // A relay from anybody but the proxy is refused: it could name any address as its caller.
    NetKit::Peer impostor{GetNetworkState()->inProcessNetwork};
    ASSERT_TRUE(impostor.Startup(0, 0));
    ASSERT_TRUE(impostor.Connect("127.0.0.1", server->GetPort(), nullptr, 0));
    BitStream forged;
    forged.Write(uint8_t{135});
    WriteWireAddress(forged, proxied);
    NetKit::WriteRPCMessage(forged, "Shout", nullptr, nullptr);
    caller = SystemAddress();
    ASSERT_TRUE(impostor.Send(forged, NetKit::kHighPriority, NetKit::kReliableOrdered, 0,
                              server->GetOwnAddress(), false));
    server->PerFrameUpdate();
    EXPECT_TRUE(caller.IsUnassigned());
    EXPECT_TRUE(log.Contains(LogModeError, "which is not the proxy server, was ignored"));
}

TEST_F(NetworkManagerTest, RelayedCallsReachOtherPlayersAndTheBuffer)
{
    NetworkManager* server = NewServer();
    std::vector<NetworkManager*> clients;
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i)
    {
        clients.push_back(NewClient(server));
        CountCalls(clients.back(), "Move", counts[i]);
    }
    const SystemAddress sender = clients[0]->GetOwnAddress();
    BitStream arguments;
    arguments.Write(int32_t{42});
    struct Case
    {
        int32_t mode;
        int32_t group;
        int reached[3];
        size_t buffered;
    };
    // Player 3 takes no group 1; mode 3 (one target) is not relayed here.
    NetworkPlayerRecords::Of(*server)[2].sendGroupMask = ~2u;
    const Case cases[] = {
        {5, 0, {0, 1, 1}, 1}, {4, 0, {0, 0, 0}, 2}, {0, 0, {0, 0, 0}, 2},
        {3, 0, {0, 0, 0}, 2}, {1, 1, {0, 1, 0}, 2}, {6, 1, {0, 1, 0}, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        counts[0] = counts[1] = counts[2] = 0;
        server->RelayRPC("Move", c.mode, NetworkViewID::MakeSceneID(3), c.group, nullptr, sender, &arguments);
        Pump({clients[0], clients[1], clients[2]});
        EXPECT_EQ(std::vector<int>(counts, counts + 3), std::vector<int>(c.reached, c.reached + 3));
        EXPECT_EQ(server->GetRPCBuffer().size(), c.buffered);
    }
    EXPECT_EQ(server->GetRPCBuffer().front().senderPlayerID, 1);
    EXPECT_EQ(server->GetRPCBuffer().front().arguments->GetNumberOfBitsUsed(), 32u);

    // A player about to leave gets nothing.
    NetworkPlayerRecords::Of(*server)[1].disconnecting = true;
    counts[1] = 0;
    server->RelayRPC("Move", 1, NetworkViewID(), 0, nullptr, sender, &arguments);
    Pump({clients[1]});
    EXPECT_EQ(counts[1], 0);

    // A later player gets every buffered call, groups regardless.
    int late = 0;
    NetworkManager* newcomer = NewManager();
    CountCalls(newcomer, "Move", late);
    ASSERT_EQ(newcomer->ConnectToServer("127.0.0.1", server->GetPort(), ""), 0);
    Pump({newcomer, server});
    EXPECT_EQ(late, 3);

    // Removal: mask 1 takes only group 0 entries; then everything, with the count logged.
    server->SetDebugLevel(1);
    LogCapture log;
    server->RemoveRPCs(-1, NetworkViewID(), 1);
    EXPECT_EQ(server->GetRPCBuffer().size(), 1u);
    EXPECT_EQ(server->GetRPCBuffer().front().group, 1);
    server->RemoveRPCs(-1, NetworkViewID(), 0xFFFFFFFF);
    EXPECT_TRUE(server->GetRPCBuffer().empty());
    EXPECT_TRUE(log.Contains(LogModeLog, "1 RPC function were removed with RemoveRPC"));

    // A client asks the server to remove, and removes nothing itself.
    server->AddRPCToBuffer("Move", 2, NetworkViewID::MakeSceneID(9), 0, &arguments);
    server->AddRPCToBuffer("Move", 1, NetworkViewID::MakeSceneID(9), 0, &arguments);
    clients[0]->RemoveRPCs(2, NetworkViewID::MakeSceneID(9), 1);
    server->PerFrameUpdate();
    ASSERT_EQ(server->GetRPCBuffer().size(), 1u);
    EXPECT_EQ(server->GetRPCBuffer().front().senderPlayerID, 1);
}

TEST_F(NetworkManagerTest, AStoppedQueueEndsThePacketLoopAndLeavesTheRest)
{
    NetworkManager* server = NewServer();
    NetworkManager* client = NewClient(server);
    int calls = 0;
    client->RegisterRPC("Load",
                        [&](NetKit::RPCParameters&)
                        {
                            ++calls;
                            client->SetMessageQueueRunning(false);
                        });
    for (int i = 0; i < 2; ++i)
        server->BroadcastRPC("Load", nullptr, NetKit::kHighPriority, NetKit::UnassignedSystemAddress(),
                             nullptr, 0);
    client->PerFrameUpdate();
    EXPECT_EQ(calls, 1);
    client->PerFrameUpdate();
    EXPECT_EQ(calls, 1);
    client->SetMessageQueueRunning(true);
    client->PerFrameUpdate();
    EXPECT_EQ(calls, 2);
}

TEST_F(NetworkManagerTest, TheFailureNoticesOfAConnectionReachTheLog)
{
    NetworkManager* server = NewServer(0);
    NetworkManager* client = NewManager();
    LogCapture log;
    ASSERT_EQ(client->ConnectToServer("127.0.0.1", server->GetPort(), ""), 0);
    client->PerFrameUpdate();
    EXPECT_TRUE(log.Contains(LogModeError,
                             "The system we attempted to connect to is not accepting new connections."));
    EXPECT_EQ(client->ConnectToServer("not a host", 1, ""), -3);
    EXPECT_TRUE(log.Contains(LogModeError, "Failed to connect. This is caused by an incorrect parameters"));

    NetworkManager* locked = NewManager();
    ASSERT_TRUE(locked->InitializeServer(4, 0));
    const std::string secret = "pass";
    locked->GetPeer().SetIncomingPassword(reinterpret_cast<const uint8_t*>(secret.data()), secret.size());
    EXPECT_TRUE(locked->IsPasswordProtected());
    ASSERT_EQ(client->ConnectToServer("127.0.0.1", locked->GetPort(), "wrong"), 0);
    client->PerFrameUpdate();
    EXPECT_TRUE(
        log.Contains(LogModeError, "The remote system is using a password and has refused our connection"));
    EXPECT_EQ(client->GetPeerType(), NetworkManager::kDisconnected);
}

// A ping whose thread the system refuses is done without a time, as one that got no reply; the
// next ping still gets its thread.
TEST_F(NetworkManagerTest, APingWhoseThreadIsRefusedIsDoneWithoutATime)
{
    NetworkManager* manager = NewManager();
    PingTime* refused = new PingTime("127.0.0.1");
    refused->Retain();
    manager->QueuePing(refused);
    {
        ThreadStartRefusal refusal;
        LogCapture log;
        manager->PerFrameUpdate();
        EXPECT_EQ(ThreadStartRefusal::Starts(), 1);
    }
    EXPECT_TRUE(refused->IsDone());
    EXPECT_EQ(refused->GetTime(), -1);
    refused->Release();

    PingTime* next = new PingTime("");
    next->Retain();
    manager->QueuePing(next);
    LogCapture log;
    manager->PerFrameUpdate();
    EXPECT_TRUE(WaitUntil([&] { return log.ContainsText("No IP present in PingTime structure."); }));
    next->Release();
}

TEST_F(NetworkManagerTest, QuittingDisconnectsUnlessTheQuitWasCancelled)
{
    auto* input = static_cast<Zemra::InputManager*>(Create(ClassID(InputManager)));
    SetGameManager(ManagerContext_InputManager, input);
    NetworkManager* server = NewServer();
    NewClient(server);
    input->SetQuitRequested(false);
    server->NetworkOnApplicationQuit();
    EXPECT_TRUE(server->GetPeer().IsActive());
    EXPECT_EQ(server->GetPlayerCount(), 1);
    input->SetQuitRequested(true);
    server->NetworkOnApplicationQuit();
    EXPECT_FALSE(server->GetPeer().IsActive());
    EXPECT_EQ(server->GetPlayerCount(), 0);
    EXPECT_EQ(server->GetMaxConnections(), 0);
}

TEST_F(NetworkManagerTest, NatAndProxyNoticesAreReportedAndTheRelayPortKept)
{
    NetworkManager* server = NewServer();
    server->SetDebugLevel(2);
    NetKit::Peer helper{GetNetworkState()->inProcessNetwork};
    ASSERT_TRUE(helper.Startup(0, 0));
    ASSERT_TRUE(helper.Connect("127.0.0.1", server->GetPort(), nullptr, 0));
    server->SetProxyAddress(helper.GetInternalID());
    server->PerFrameUpdate();
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* logged;
    };
    const Case cases[] = {
        {"target not connected",
         {69, 0, 0, 0, 0, 0, 0, 0, 42},
         "NAT target 42 not connected to NAT facilitator"},
        {"target lost", {71, 0, 0, 0, 0, 0, 0, 0, 42}, "Connection to target 42 lost"},
        {"initiator failed", {73, 0x80}, "Initiating NAT punchthrough attempt to target"},
        {"flag missing", {73}, "Receiving NAT punchthrough attempt from target"},
        {"accepted punch-through", {74, 0}, "Successfully accepted NAT punchthrough connection from"},
        {"no relay port", {136, 0, 0, 0, 1, 0, 0}, "No available ports reported."},
        {"relay port", {136, 0, 0, 0, 1, 0x13, 0x88}, "Using port 5000."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        ASSERT_TRUE(helper.Send(c.bytes.data(), c.bytes.size(), NetKit::kHighPriority,
                                NetKit::kReliableOrdered, 0, server->GetOwnAddress(), false));
        server->PerFrameUpdate();
        EXPECT_TRUE(log.ContainsText(c.logged));
    }
    EXPECT_EQ(server->GetRelayPort(), 5000);
}

TEST_F(NetworkManagerTest, AClientReachesAServerByItsGUIDThroughTheFacilitator)
{
    NetKit::Peer facilitator{GetNetworkState()->inProcessNetwork};
    ASSERT_TRUE(facilitator.Startup(8, 0));
    NetKit::NatPunchthroughServer punchthrough(facilitator);
    const SystemAddress facilitatorAddress = facilitator.GetInternalID();
    SettingsTesting::Set(NetworkManager::kFacilitatorHostKey, "127.0.0.1");
    SettingsTesting::Set(NetworkManager::kFacilitatorPortKey, std::to_string(facilitatorAddress.port));
    // The server stays connected to the facilitator so that it can be reached.
    NetworkManager* server = NewServer();
    server->SetFacilitatorAddress(facilitatorAddress);
    ASSERT_TRUE(server->GetPeer().Connect("127.0.0.1", facilitatorAddress.port, nullptr, 0));
    server->SetDebugLevel(1);
    NetworkManager* client = NewManager();
    client->SetDebugLevel(1);
    LogCapture log;
    ASSERT_EQ(client->ConnectToServerByGUID(server->GetPeer().GetGuid(), ""), 0);
    EXPECT_TRUE(client->IsNatPunchthroughEnabled());
    EXPECT_EQ(client->GetFacilitatorAddress(), facilitatorAddress);
    Pump({client, server});
    punchthrough.Update();
    Pump({client, server});
    EXPECT_TRUE(log.ContainsText("Doing NAT punch through to " + server->GetPeer().GetGuid().ToString()));
    EXPECT_TRUE(
        log.ContainsText("Successfully performed NAT punchthrough to " + server->GetOwnAddress().ToString()));
    EXPECT_TRUE(log.ContainsText("Successfully accepted NAT punchthrough connection from " +
                                 client->GetOwnAddress().ToString()));
    EXPECT_TRUE(client->IsClient());
    EXPECT_EQ(client->GetServerAddress(), server->GetOwnAddress());
    EXPECT_EQ(server->GetPlayerID(client->GetOwnAddress()), 1);

    // A GUID the facilitator does not know ends in the facilitator's notice.
    NetworkManager* lost = NewManager();
    NetKit::PeerGUID nobody;
    nobody.g = 42;
    ASSERT_EQ(lost->ConnectToServerByGUID(nobody, ""), 0);
    Pump({lost});
    punchthrough.Update();
    Pump({lost});
    EXPECT_TRUE(log.Contains(LogModeError, "NAT target 42 not connected to NAT facilitator"));
    // A plain connection switches punch-through off.
    lost->ConnectToServer("127.0.0.1", server->GetPort(), "");
    EXPECT_FALSE(lost->IsNatPunchthroughEnabled());
    SettingsTesting::Clear();
}

TEST_F(NetworkManagerTest, TheConnectionTesterTurnsAnswersIntoAStatus)
{
    struct Case
    {
        const char* name;
        int32_t mode;
        uint16_t testerSlots;
        std::vector<uint8_t> answer; // empty: none
        int32_t status;
    };
    const Case cases[] = {
        {"NAT type 3", 1, 4, {108, 3}, 5},
        {"NAT type 0", 1, 4, {108, 0}, 2},
        {"invalid NAT type", 1, 4, {108, 9}, -2},
        {"forwarded port", 2, 4, {254}, 3},
        {"tester full", 1, 0, {}, -2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NetworkManager* manager = NewManager();
        NetKit::Peer tester{GetNetworkState()->inProcessNetwork};
        ASSERT_TRUE(tester.Startup(c.testerSlots, 0));
        manager->SetConnectionTesterAddress(tester.GetInternalID());
        ASSERT_TRUE(manager->StartConnectionTest(c.mode));
        LogCapture log;
        manager->PerFrameUpdate();
        // The tester hears the connection and the request (107 NAT type, 253 reachability).
        std::vector<uint8_t> heard;
        while (NetKit::Packet* packet = tester.Receive())
        {
            heard.push_back(packet->data[0]);
            tester.DeallocatePacket(packet);
        }
        if (!c.answer.empty())
        {
            EXPECT_EQ(heard, (std::vector<uint8_t>{17, static_cast<uint8_t>(c.mode == 1 ? 107 : 253)}));
            ASSERT_TRUE(tester.Send(c.answer.data(), c.answer.size(), NetKit::kHighPriority,
                                    NetKit::kReliable, 0,
                                    manager->GetConnectionTester()->GetPeer().GetInternalID(), false));
            manager->PerFrameUpdate();
        }
        EXPECT_EQ(manager->GetConnectionTesterStatus(), c.status);
        EXPECT_EQ(manager->GetConnectionTester()->GetTestRunning(), 0);
        EXPECT_FALSE(manager->GetConnectionTester()->GetPeer().IsActive());
        if (c.answer.size() == 2 && c.answer[1] > 4)
            EXPECT_TRUE(log.Contains(LogModeError, "Connection Tester returned invalid NAT type."));
    }
}

TEST_F(NetworkManagerTest, TheAssetToPrefabMapRoundTripsAndKeepsTheFirstOfAGUID)
{
    NetworkManager* manager = NewManager();
    manager->SetDebugLevel(2);
    manager->SetSendRate(30.0f);
    GUID low, high;
    low.data[0] = 1;
    high.data[0] = 0x80000000u; // above low as an unsigned word
    manager->m_AssetToPrefab[high] = PPtr<Zemra::GameObject>(22);
    manager->m_AssetToPrefab[low] = PPtr<Zemra::GameObject>(11);
    std::vector<uint8_t> bytes = WriteObjectBytes(*manager);
    // Debug level, send rate, count, then per entry the four GUID words and the reference.
    const size_t entry = 16 + 8;
    ASSERT_EQ(bytes.size(), 12 + 2 * entry);
    uint32_t firstWord = 0;
    std::memcpy(&firstWord, bytes.data() + 12, 4);
    EXPECT_EQ(firstWord, 1u);

    NetworkManager* copy = NewManager();
    ReadObjectBytes(*copy, bytes);
    copy->AwakeAfterLoad(0);
    EXPECT_EQ(copy->GetDebugLevel(), 2);
    EXPECT_EQ(copy->GetSendRate(), 30.0f);
    EXPECT_EQ(WriteObjectBytes(*copy), bytes);
    ASSERT_EQ(copy->m_PrefabToAsset.size(), 2u);
    EXPECT_EQ(copy->m_PrefabToAsset.at(22).data[0], 0x80000000u);

    // The second entry made to repeat the first GUID: one entry, the first one's prefab.
    std::memcpy(bytes.data() + 12 + entry, bytes.data() + 12, 16);
    ReadObjectBytes(*copy, bytes);
    ASSERT_EQ(copy->m_AssetToPrefab.size(), 1u);
    EXPECT_EQ(copy->m_AssetToPrefab.begin()->second.GetInstanceID(), 11);
}

namespace
{
class NetworkViewTest : public NetworkManagerTest
{
protected:
    void TearDown() override
    {
        for (Zemra::GameObject* gameObject : m_GameObjects)
            Zemra::DestroyGameObjectHierarchy(*gameObject);
        m_GameObjects.clear();
        NetworkManagerTest::TearDown();
    }
    // Views talk to the manager in slot 13: the side that runs is put there first.
    static void Run(NetworkManager* manager)
    {
        SetGameManager(ManagerContext_NetworkManager, manager);
        manager->PerFrameUpdate();
    }
    // A view observing its transform, made while the manager is in slot 13.
    NetworkView* NewView(NetworkManager* manager, const NetworkViewID& viewID)
    {
        SetGameManager(ManagerContext_NetworkManager, manager);
        Zemra::GameObject* gameObject =
            Zemra::CreateGameObjectWithComponents("Networked", {"Transform", "NetworkView"});
        m_GameObjects.push_back(gameObject);
        NetworkView* view = gameObject->QueryComponent<NetworkView>();
        view->SetObserved(PPtr<Zemra::Component>(gameObject->QueryComponent<Zemra::Transform>()));
        view->SetViewID(viewID);
        return view;
    }
    static Zemra::Transform& TransformOf(NetworkView* view)
    {
        return *view->GetGameObject().QueryComponent<Zemra::Transform>();
    }
    // A whole transform state for `viewID` as a sender writes it.
    static BitStream TransformState(const NetworkViewID& viewID, Vector3f position)
    {
        BitStream state;
        state.Write(uint8_t{128});
        viewID.Write(state);
        Quaternionf rotation;
        Vector3f scale(1, 1, 1);
        StatePacker packer(state, false);
        packer.Serialize(position, 0);
        packer.Serialize(rotation, 0);
        packer.Serialize(scale, 0);
        return state;
    }
    std::vector<Zemra::GameObject*> m_GameObjects;
};
} // namespace

TEST_F(NetworkViewTest, ATransformReachesTheClientFirstWholeThenAsChanges)
{
    NetworkManager* server = NewServer();
    NetworkManager* client = NewClient(server);
    server->SetSendRate(1e9f);
    server->SetDebugLevel(2);
    NetworkView* remote = NewView(client, NetworkViewID::MakeSceneID(1));
    NetworkView* local = NewView(server, NetworkViewID::MakeSceneID(1));
    EXPECT_EQ(local->GetOwnerAddress(), server->GetOwnAddress());
    EXPECT_EQ(remote->GetOwnerAddress().binaryAddress, 0u);
    ASSERT_EQ(server->GetSyncViews().size(), 1u);

    struct Step
    {
        Vector3f position;
        int32_t mode;
        const char* sent; // what the server logs, or null when nothing goes out
    };
    const Step steps[] = {
        {Vector3f(1, 2, 3), 1, "Sending generic initial state update"},
        {Vector3f(1, 2, 3), 1, nullptr},
        {Vector3f(4, 5, 6), 1, "Sending generic state update"},
        {Vector3f(4, 5, 6), 2, "Sending generic state update"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.position.x * 10 + step.mode);
        local->SetStateSynchronization(step.mode);
        remote->SetStateSynchronization(step.mode);
        TransformOf(local).SetLocalPosition(step.position);
        LogCapture log;
        Run(server);
        EXPECT_EQ(log.ContainsText("Sending generic"), step.sent != nullptr);
        if (step.sent != nullptr)
            EXPECT_TRUE(log.ContainsText(step.sent));
        Run(client);
        EXPECT_EQ(TransformOf(remote).GetLocalPosition(), step.position);
    }
    EXPECT_TRUE(remote->HasReceivedInitialState());

    // The server takes no state for its own view from a client.
    BitStream forged = TransformState(NetworkViewID::MakeSceneID(1), Vector3f(9, 9, 9));
    ASSERT_TRUE(client->GetPeer().Send(forged, NetKit::kHighPriority, NetKit::kReliableOrdered, 0,
                                       server->GetOwnAddress(), false));
    LogCapture log;
    Run(server);
    EXPECT_TRUE(log.Contains(LogModeError, "which does not own it, was ignored"));
    EXPECT_EQ(TransformOf(local).GetLocalPosition(), Vector3f(4, 5, 6));

    // A disconnect forgets what each slot was sent: the next player gets the whole state again.
    SetGameManager(ManagerContext_NetworkManager, server);
    server->Disconnect(0, true);
    EXPECT_FALSE(local->IsInitialStateSent(0));
}

TEST_F(NetworkViewTest, StateFromAnyoneButTheServerIsIgnored)
{
    NetworkManager* server = NewServer();
    NetworkManager* client = NewClient(server);
    client->SetDebugLevel(1);
    NetworkView* remote = NewView(client, NetworkViewID::MakeSceneID(1));
    TransformOf(remote).SetLocalPosition(Vector3f(7, 7, 7));
    client->GetPeer().SetMaximumIncomingConnections(1);
    NetKit::Peer stranger{GetNetworkState()->inProcessNetwork};
    ASSERT_TRUE(stranger.Startup(0, 0));
    ASSERT_TRUE(stranger.Connect("127.0.0.1", client->GetPort(), nullptr, 0));
    BitStream state = TransformState(NetworkViewID::MakeSceneID(1), Vector3f(9, 9, 9));
    auto sendState = [&]
    {
        ASSERT_TRUE(stranger.Send(state, NetKit::kHighPriority, NetKit::kReliableOrdered, 0,
                                  client->GetOwnAddress(), false));
    };

    LogCapture log;
    // Not a player: its channel counts as disabled.
    sendState();
    Run(client);
    EXPECT_TRUE(log.ContainsText("and ignored it because the channel 0 is disabled."));
    // A player record, but not the server.
    NetworkPlayerInfo record;
    record.playerID = 9;
    record.address = stranger.GetInternalID();
    NetworkPlayerRecords::Of(*client).push_back(record);
    ASSERT_TRUE(stranger.Connect("127.0.0.1", client->GetPort(), nullptr, 0));
    sendState();
    client->SetDebugLevel(0);
    Run(client);
    EXPECT_TRUE(
        log.Contains(LogModeError, "State update was received from someone else than the server. Packet was "
                                   "ignored. Sender was " +
                                       stranger.GetInternalID().ToString()));
    EXPECT_EQ(TransformOf(remote).GetLocalPosition(), Vector3f(7, 7, 7));
}

TEST_F(NetworkViewTest, AClientTakesNoStateForAViewItOwnsEvenFromTheServer)
{
    NetworkManager* server = NewServer();
    NetworkManager* client = NewClient(server);
    // An ID of the client's first batch: the client owns the view and sends its state.
    NetworkView* own = NewView(client, NetworkViewID::MakeAllocatedID(49));
    ASSERT_EQ(own->GetOwnerAddress(), client->GetOwnAddress());
    TransformOf(own).SetLocalPosition(Vector3f(7, 7, 7));
    BitStream state = TransformState(NetworkViewID::MakeAllocatedID(49), Vector3f(9, 9, 9));
    ASSERT_TRUE(server->GetPeer().Send(state, NetKit::kHighPriority, NetKit::kReliableOrdered, 0,
                                       client->GetOwnAddress(), false));
    LogCapture log;
    Run(client);
    EXPECT_TRUE(log.Contains(
        LogModeError, "State update for an object this players owns has been received. Packet was ignored."));
    EXPECT_EQ(TransformOf(own).GetLocalPosition(), Vector3f(7, 7, 7));
}

TEST_F(NetworkViewTest, ScopesGrowOnDemandAndNewSlotsStartInScope)
{
    NetworkManager* manager = NewManager();
    manager->SetDebugLevel(1);
    NetworkView* view = NewView(manager, NetworkViewID::MakeSceneID(3));
    view->SetScope(2, true);
    ASSERT_EQ(view->GetScopeSize(), 3u);
    LogCapture log;
    view->SetScope(5, false);
    EXPECT_TRUE(log.ContainsText("New scope index 5 is now out of scope for SceneID: 3"));
    EXPECT_EQ(view->GetScopeSize(), 6u);
    EXPECT_FALSE(view->IsInScope(4));
    EXPECT_TRUE(view->IsInScope(2));
    EXPECT_TRUE(view->IsInScope(9));
    EXPECT_EQ(view->GetScopeSize(), 10u);

    // Initial state: a clear beyond the set does nothing, a set grows it.
    view->SetInitialStateSent(7, false);
    EXPECT_FALSE(view->IsInitialStateSent(7));
    view->SetInitialStateSent(7, true);
    EXPECT_TRUE(view->IsInitialStateSent(7));
    EXPECT_FALSE(view->IsInitialStateSent(6));
}

TEST_F(NetworkViewTest, ViewsAreFoundByTheirIDAndCollidingSceneIDsAreFixed)
{
    NetworkManager* manager = NewManager();
    NetworkView* first = NewView(manager, NetworkViewID::MakeSceneID(5));
    NetworkView* second = NewView(manager, NetworkViewID::MakeSceneID(2));
    NewView(manager, NetworkViewID::MakeAllocatedID(40));
    EXPECT_EQ(manager->FindView(NetworkViewID::MakeSceneID(5)), first);
    LogCapture log;
    EXPECT_EQ(manager->FindView(NetworkViewID::MakeSceneID(6)), nullptr);
    EXPECT_TRUE(log.Contains(LogModeError, "View ID SceneID: 6 Level Prefix: 0 not found during lookup."));

    EXPECT_EQ(manager->ValidateSceneViewID(*first, NetworkViewID::MakeSceneID(5)),
              NetworkViewID::MakeSceneID(5));
    EXPECT_EQ(manager->ValidateSceneViewID(*second, NetworkViewID::MakeSceneID(5)),
              NetworkViewID::MakeSceneID(6));
    EXPECT_TRUE(log.ContainsText("Fixing invalid scene view ID SceneID: 5"));
    EXPECT_EQ(manager->ValidateSceneViewID(*second, NetworkViewID::MakeAllocatedID(3)),
              NetworkViewID::MakeSceneID(6));

    // A listed view whose synchronisation is switched off moves to the other list and sends
    // nothing; switched on again it goes back, at the end. A change between the two sending
    // modes leaves the order alone, and a disabled view joins no list.
    const std::vector<NetworkView*> listed = manager->GetSyncViews();
    ASSERT_EQ(listed.size(), 3u);
    second->SetStateSynchronization(NetworkView::kNoStateSynch);
    EXPECT_EQ(manager->GetNonSyncViews(), (std::vector<NetworkView*>{second}));
    EXPECT_EQ(manager->GetSyncViews().size(), 2u);
    EXPECT_EQ(manager->FindView(NetworkViewID::MakeSceneID(2)), second);
    second->SetStateSynchronization(NetworkView::kUnreliableBruteForce);
    EXPECT_TRUE(manager->GetNonSyncViews().empty());
    EXPECT_EQ(manager->GetSyncViews().back(), second);
    first->SetStateSynchronization(NetworkView::kUnreliableBruteForce);
    EXPECT_EQ(manager->GetSyncViews().front(), first);
    second->SetEnabled(false);
    second->SetStateSynchronization(NetworkView::kNoStateSynch);
    EXPECT_TRUE(manager->GetNonSyncViews().empty());
    EXPECT_EQ(manager->GetSyncViews().size(), 2u);
    second->SetEnabled(true);
    EXPECT_EQ(manager->GetNonSyncViews(), (std::vector<NetworkView*>{second}));
}

TEST_F(NetworkViewTest, ADestroyReachesTheOtherPlayersEvenForAnUnknownView)
{
    NetworkManager* server = NewServer();
    NetworkManager* caller = NewClient(server);
    NetworkManager* other = NewClient(server);
    server->SetDebugLevel(2);
    NewView(server, NetworkViewID::MakeSceneID(7));
    int passedOn = 0;
    other->RegisterRPC("__RPCNetworkDestroy", [&passedOn](NetKit::RPCParameters&) { ++passedOn; });
    for (uint32_t id : {7u, 8u})
    {
        SCOPED_TRACE(id);
        BitStream call;
        NetworkViewID::MakeSceneID(id).Write(call);
        ASSERT_TRUE(caller->GetPeer().RPC("__RPCNetworkDestroy", &call, NetKit::kHighPriority,
                                          NetKit::kReliableOrdered, 0, server->GetOwnAddress(), false,
                                          nullptr));
        LogCapture log;
        Run(server);
        EXPECT_TRUE(log.ContainsText("Network destroying view ID 'SceneID: " + std::to_string(id)));
        EXPECT_EQ(log.Contains(LogModeError, "Couldn't perform remote Network.Destroy"), id == 8);
        other->PerFrameUpdate();
        EXPECT_EQ(passedOn, id == 7 ? 1 : 2);
    }
}

namespace
{
Object* CloneNothing(Object&, const Vector3f&, const Quaternionf&, void (*)(Object&, void*), void*)
{
    return nullptr;
}
} // namespace

TEST(NetworkStateTest, ASecondStartFindsNeitherTheClonerNorTheScriptCallNamesNorThePortsOfTheFirst)
{
    SettingsTesting::Set(kNetworkTransportKey, "in-process");
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        RegisterObjectModelStartup();
        RegisterNetworkStartup();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::Objects));
        EXPECT_EQ(GetNetworkInstantiateCloner(), nullptr);
        std::vector<std::string> names;
        EXPECT_EQ(CopyScriptRPCNames(0, names), 0u);
        // The in-process network is the run's: its first peer takes the first port again.
        {
            std::unique_ptr<NetKit::Peer> peer = NewNetworkPeer();
            EXPECT_TRUE(peer->Startup(4, 0));
            EXPECT_EQ(peer->GetInternalID().port, 40000);
        }

        SetNetworkInstantiateCloner(&CloneNothing);
        for (const char* name : {"Move", "Fire", "Move"})
            AddScriptRPCName(name);
        EXPECT_EQ(GetNetworkInstantiateCloner(), &CloneNothing);
        // Each name once, in the order heard; a reader takes those after the ones it has.
        EXPECT_EQ(CopyScriptRPCNames(1, names), 2u);
        EXPECT_EQ(names, std::vector<std::string>{"Fire"});
        StartupDriver::Shutdown();

        // Outside a run there is nowhere to keep them.
        AddScriptRPCName("Late");
        EXPECT_EQ(CopyScriptRPCNames(0, names), 0u);
        EXPECT_EQ(GetNetworkInstantiateCloner(), nullptr);
        LogCapture log;
        EXPECT_NE(NewNetworkPeer(), nullptr);
        EXPECT_TRUE(
            log.Contains(LogModeError, "the in-process network exists only while the networking runs"));
    }
    SettingsTesting::Clear();
}
