// Networking between processes over UDP on 127.0.0.1: the master server, the NAT facilitator
// and the connection tester run as their programs; this process is the game server; two
// `network-test-peer` processes are its clients, one connecting by the host list's address,
// the other by the host's GUID through the facilitator. What each side sees: the host list,
// the connection and tester results, the beacon's synchronised positions, the server's ship
// instantiated and its call heard on every client, a client's own ship passed on to the other
// client with its positions, the destroyed ship gone, and the host list empty once the
// server left.

#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Network/Tests/NetworkTestScripts.h"
#include "Runtime/Network/Tests/Processes/NetworkProcessScene.h"
#include "base/Utilities/Settings.h"
#include "testing/ChildProcess.h"
#include "testing/SettingOverrides.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// A service program started with --port 0, and the port it says it listens on.
struct Service
{
    ChildProcess process;
    std::string port;

    explicit Service(const char* program) : process(program, {"--port", "0"})
    {
        if (process.WaitForOutput("listening on 127.0.0.1:"))
        {
            process.WaitForOutput("\n");
            port = process.LineAfter("listening on 127.0.0.1:");
        }
    }
};

// The service's host and port as settings, here (overrides) and in the clients (environment).
void PointAt(const char* hostKey, const char* portKey, const std::string& port)
{
    SettingsTesting::Set(hostKey, "127.0.0.1");
    SettingsTesting::Set(portKey, port);
    setenv(Settings::EnvironmentNameForKey(hostKey).c_str(), "127.0.0.1", 1);
    setenv(Settings::EnvironmentNameForKey(portKey).c_str(), port.c_str(), 1);
}
} // namespace

TEST(NetworkBetweenProcesses, AServerAndTwoClientsShareHostsStateCallsAndObjects)
{
    Service master(ZEMRA_MASTER_SERVER_EXECUTABLE);
    Service facilitator(ZEMRA_NAT_FACILITATOR_EXECUTABLE);
    Service tester(ZEMRA_CONNECTION_TESTER_EXECUTABLE);
    ASSERT_FALSE(master.port.empty()) << master.process.Output();
    ASSERT_FALSE(facilitator.port.empty()) << facilitator.process.Output();
    ASSERT_FALSE(tester.port.empty()) << tester.process.Output();
    PointAt(MasterServerInterface::kMasterServerHostKey, MasterServerInterface::kMasterServerPortKey,
            master.port);
    PointAt(NetworkManager::kFacilitatorHostKey, NetworkManager::kFacilitatorPortKey, facilitator.port);
    PointAt(NetworkManager::kConnectionTesterHostKey, NetworkManager::kConnectionTesterPortKey, tester.port);

    NetworkProcess::Scene scene;
    ASSERT_TRUE(NetworkProcess::StartScene(scene));
    NetworkManager& server = *scene.manager;
    const auto frame = [&]
    {
        NetworkProcess::RunFrame(scene);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    ASSERT_TRUE(server.InitializeServer(8, 0));
    // The server's own ships take their view IDs from a batch of its own.
    const uint32_t shipNumber =
        server.GetViewIDAllocator().AllocateBatch(0) * server.GetViewIDAllocator().GetBatchSize();
    // Reachable through the facilitator, listed at the master server.
    const NetKit::SystemAddress facilitatorAddress(NetKit::kLoopbackAddress,
                                                   static_cast<uint16_t>(std::stoi(facilitator.port)));
    server.SetFacilitatorAddress(facilitatorAddress);
    ASSERT_TRUE(server.GetPeer().Connect("127.0.0.1", facilitatorAddress.port, nullptr, 0));
    scene.masterServer->RegisterHost(NetworkProcess::kGameType, "Process game", "three processes");
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            frame();
            return scene.masterServer->GetHostIdentifier() != -1;
        }));
    ASSERT_TRUE(server.StartConnectionTest(2));
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            frame();
            return server.GetConnectionTesterStatus() != -1;
        }));
    EXPECT_EQ(server.GetConnectionTesterStatus(), 2) << "a listening server is reachable";

    ChildProcess direct(ZEMRA_NETWORK_TEST_PEER_EXECUTABLE, {"--spawn", "--test-mode", "2"});
    ASSERT_TRUE(direct.WaitForOutput("connected ", frame)) << direct.Output();
    ChildProcess throughFacilitator(ZEMRA_NETWORK_TEST_PEER_EXECUTABLE, {"--by-guid", "--test-mode", "1"});
    ASSERT_TRUE(throughFacilitator.WaitForOutput("connected ", frame)) << throughFacilitator.Output();
    EXPECT_EQ(direct.LineAfter("connected "), "1");
    EXPECT_EQ(throughFacilitator.LineAfter("connected "), "2");
    // The host list's row: the server counts itself among players and limit; its port and GUID.
    const std::string row = "Process game|1|9|";
    EXPECT_TRUE(direct.Wrote("host " + row)) << direct.Output();
    EXPECT_NE(direct.LineAfter("host ").find("|" + std::to_string(server.GetPort()) + "|" +
                                             server.GetPeer().GetGuid().ToString()),
              std::string::npos)
        << direct.Output();
    EXPECT_TRUE(throughFacilitator.Wrote("host " + row)) << throughFacilitator.Output();
    EXPECT_TRUE(facilitator.process.WaitForOutput("introduced 1 pair(s)"));
    // A client accepts no connections: the tester cannot reach it (3); the NAT type of a
    // client on this machine is no translator at all (2).
    EXPECT_TRUE(direct.WaitForOutput("tester 3", frame)) << direct.Output();
    EXPECT_TRUE(throughFacilitator.WaitForOutput("tester 2", frame)) << throughFacilitator.Output();
    ASSERT_EQ(server.GetPlayerCount(), 2);

    // The beacon's moves reach both clients.
    scene.beacon->QueryTransform()->SetPosition(Vector3f(1, 2, 3));
    EXPECT_TRUE(direct.WaitForOutput("beacon 1 2 3", frame)) << direct.Output();
    EXPECT_TRUE(throughFacilitator.WaitForOutput("beacon 1 2 3", frame)) << throughFacilitator.Output();
    scene.beacon->QueryTransform()->SetPosition(Vector3f(-4, 0.5f, 6));
    EXPECT_TRUE(direct.WaitForOutput("beacon -4 0.5 6", frame));
    EXPECT_TRUE(throughFacilitator.WaitForOutput("beacon -4 0.5 6", frame));

    // The server's ship comes to both, told as instantiated by player 0; its call reaches them.
    const NetworkViewID shipID = NetworkViewID::MakeAllocatedID(shipNumber);
    Zemra::GameObject* ship = NetworkProcess::InstantiateShip(scene, shipID, Vector3f(5, 0, 0));
    ASSERT_NE(ship, nullptr);
    for (ChildProcess* client : {&direct, &throughFacilitator})
    {
        EXPECT_TRUE(client->WaitForOutput("heard Spawned.OnNetworkInstantiate:", frame));
        EXPECT_TRUE(client->WaitForOutput("ship " + shipID.ToString() + " 5", frame)) << client->Output();
    }
    NetworkProcess::TellEveryone(scene, shipID, "hello");
    for (ChildProcess* client : {&direct, &throughFacilitator})
        EXPECT_TRUE(client->WaitForOutput("heard R0.Tell:hello,", frame)) << client->Output();

    // The first client's own ship moves along x: the server takes its state, and passes ship
    // and positions on to the second client.
    const NetworkViewID ownID =
        NetworkViewID::MakeAllocatedID(server.GetViewIDAllocator().GetBatchSize() * 1);
    EXPECT_TRUE(throughFacilitator.WaitForOutput("ship " + ownID.ToString() + " 20", frame))
        << throughFacilitator.Output();
    EXPECT_TRUE(throughFacilitator.WaitForOutput("ship " + ownID.ToString() + " 23", frame))
        << throughFacilitator.Output();
    NetworkView* theirs = nullptr;
    for (NetworkView* view : NetworkProcess::ShipViews(scene))
        if (view->GetViewID() == ownID)
            theirs = view;
    ASSERT_NE(theirs, nullptr);
    EXPECT_GT(theirs->GetGameObject().QueryTransform()->GetPosition().x, 22.0f);

    // Destroyed by the server, the ship is gone everywhere.
    NetworkView* shipView = ship->QueryComponent<NetworkView>();
    NetworkProcess::DestroyEverywhere(scene, *shipView);
    for (ChildProcess* client : {&direct, &throughFacilitator})
        EXPECT_TRUE(client->WaitForOutput("gone " + shipID.ToString(), frame)) << client->Output();

    // The server leaves: the clients hear it and end; its row leaves the master server.
    server.Disconnect(200, true);
    for (ChildProcess* client : {&direct, &throughFacilitator})
    {
        EXPECT_TRUE(client->WaitForOutput("disconnected", frame)) << client->Output();
        EXPECT_EQ(client->Wait(), 0);
    }
    NetworkTesting::Calls().clear();
    scene.masterServer->QueryHostList(NetworkProcess::kGameType);
    EXPECT_TRUE(master.process.WaitForOutput("listed 0 host(s)", frame)) << master.process.Output();
    SettingsTesting::Clear();
}

// Each service's command line: --help lists it, and a bad one is named with the usage line
// after it and status 1.
TEST(NetworkBetweenProcesses, TheServicesCommandLinesAreCheckedAndExplained)
{
    ChildProcess help(ZEMRA_MASTER_SERVER_EXECUTABLE, {"--help"});
    EXPECT_EQ(help.Wait(), 0);
    EXPECT_EQ(help.Output(), "usage: master-server [--port N] (default 23466; 0 picks one)\n");
    const struct
    {
        const char* program;
        const char* name;
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {ZEMRA_MASTER_SERVER_EXECUTABLE, "master-server", {"--port"}, "--port takes a value"},
        {ZEMRA_MASTER_SERVER_EXECUTABLE,
         "master-server",
         {"--port", "ten"},
         "--port takes a port from 0 to 65535, not 'ten'"},
        {ZEMRA_NAT_FACILITATOR_EXECUTABLE,
         "nat-facilitator",
         {"--port", "70000"},
         "--port takes a port from 0 to 65535, not '70000'"},
        {ZEMRA_CONNECTION_TESTER_EXECUTABLE, "connection-tester", {"--prot", "5"}, "unknown option '--prot'"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        ChildProcess service(c.program, c.arguments);
        EXPECT_EQ(service.Wait(), 1);
        // The service has ended: its output is all there.
        EXPECT_THAT(service.Output(), ::testing::HasSubstr(std::string(c.name) + ": " + c.message +
                                                           "\nusage: " + c.name + " [--port N]"));
    }
}
