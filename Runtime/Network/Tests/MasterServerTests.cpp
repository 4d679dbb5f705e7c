// The master-server client against a master server that is a peer on loopback: registration of
// the host record over the manager's connection, its updates and removal, host-list queries over
// the query peer, the master server's other messages and its redirects.

#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/Tests/NetworkScriptFixture.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"
#include "testing/LogCapture.h"
#include "testing/SettingOverrides.h"

#include <algorithm>
#include <cstring>
#include <ctime>

using NetKit::BitStream;
using NetKit::DatabaseCell;
using NetKit::SystemAddress;

namespace
{
// A master server: what reaches it, and what it sends back.
struct FakeMasterServer
{
    NetKit::Peer peer{GetNetworkState()->inProcessNetwork};
    FakeMasterServer() { EXPECT_TRUE(peer.Startup(8, 0)); }
    SystemAddress Address() const { return peer.GetInternalID(); }

    struct Received
    {
        SystemAddress sender;
        std::vector<uint8_t> bytes;
    };
    std::vector<Received> Take()
    {
        std::vector<Received> received;
        while (NetKit::Packet* packet = peer.Receive())
        {
            received.push_back(
                {packet->systemAddress, std::vector<uint8_t>(packet->data, packet->data + packet->length)});
            peer.DeallocatePacket(packet);
        }
        return received;
    }
    std::vector<uint8_t> TakeIDs()
    {
        std::vector<uint8_t> ids;
        for (const Received& packet : Take())
            ids.push_back(packet.bytes.at(0));
        return ids;
    }
    void Send(const SystemAddress& to, const BitStream& message)
    {
        EXPECT_TRUE(peer.Send(message, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, to, false));
    }
};

template <class Message> Message Parse(const FakeMasterServer::Received& packet)
{
    BitStream stream(packet.bytes.data(), packet.bytes.size());
    (void)stream.IgnoreBits(8);
    Message message;
    EXPECT_TRUE(message.Read(stream));
    return message;
}

double CellNumber(const NetKit::UpdateRowMessage& row, const char* column)
{
    for (const NetKit::DatabaseCellUpdate& cell : row.cells)
        if (cell.columnName == column)
            return cell.value.number;
    ADD_FAILURE() << column;
    return -1.0;
}

class MasterServerTest : public NetworkScriptTest
{
protected:
    MasterServerInterface* NewMasterServerInterface(const FakeMasterServer& master)
    {
        SettingsTesting::Set(MasterServerInterface::kMasterServerHostKey, "127.0.0.1");
        SettingsTesting::Set(MasterServerInterface::kMasterServerPortKey,
                             std::to_string(master.Address().port));
        auto* interface = static_cast<MasterServerInterface*>(
            CreateObjectByClassId(ClassID(MasterServerInterface), 0, kMemBaseObject, CreateDefault));
        SetGameManager(ManagerContext_MasterServerInterface, interface);
        // The events go to every game object: a listener hears them.
        Zemra::GameObject* listener = Zemra::CreateGameObjectWithComponents("Listener", {"Transform"});
        m_GameObjects.emplace_back(listener);
        std::string error;
        Zemra::AddComponent(*listener, ClassID(MonoBehaviour), GameClass("Listener"), error);
        return interface;
    }
    static void Send(FakeMasterServer& master, const SystemAddress& to, std::vector<uint8_t> bytes)
    {
        master.Send(to, BitStream(bytes.data(), bytes.size()));
    }
    // Registers the server and answers with host identifier 7.
    static void Register(NetworkManager* server, MasterServerInterface* interface, FakeMasterServer& master)
    {
        interface->RegisterHost("SpaceRace", "Asteroids", "fun");
        Run(server);
        master.Take();
        Send(master, server->GetOwnAddress(), {200, 0, 0, 0, 7});
        Run(server);
    }
};
} // namespace

TEST_F(MasterServerTest, ARegistrationSendsTheHostRecordAndLaterOnlyItsChanges)
{
    FakeMasterServer master;
    NetworkManager* server = Use(NewServer(8));
    MasterServerInterface* interface = NewMasterServerInterface(master);
    interface->RegisterHost("SpaceRace", "Asteroids", "fun");
    EXPECT_TRUE(interface->IsRegistrationPending());
    // Sent once the connection is accepted.
    EXPECT_EQ(master.TakeIDs(), std::vector<uint8_t>{17});
    Run(server);
    std::vector<FakeMasterServer::Received> received = master.Take();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].sender, server->GetOwnAddress());
    NetKit::UpdateRowMessage row = Parse<NetKit::UpdateRowMessage>(received[0]);
    EXPECT_EQ(row.version, (NetKit::DatabaseVersion{2, 0, 0}));
    EXPECT_EQ(row.tableName, "SpaceRace");
    EXPECT_FALSE(row.hasRowID);
    std::vector<std::string> columns;
    for (const NetKit::DatabaseCellUpdate& cell : row.cells)
        columns.push_back(cell.columnName);
    EXPECT_EQ(columns, (std::vector<std::string>{"NAT", "Game name", "Connected players", "Player limit",
                                                 "Password protected", "IP address", "Port", "Comment"}));
    EXPECT_EQ(row.cells[1].value.text, "Asteroids");
    EXPECT_EQ(row.cells[7].value.text, "fun");
    EXPECT_EQ(row.cells[5].columnType, NetKit::kColumnBinary);
    EXPECT_EQ(row.cells[5].value.bytes.size() % 16, 0u);
    // The server counts itself among the players.
    EXPECT_EQ(CellNumber(row, "Connected players"), 1.0);
    EXPECT_EQ(CellNumber(row, "Player limit"), 9.0);
    EXPECT_EQ(CellNumber(row, "Port"), server->GetPort());
    EXPECT_TRUE(interface->IsRegistered());

    // A second registration within 2 seconds sends nothing.
    interface->RegisterHost("SpaceRace", "Asteroids", "fun");
    EXPECT_TRUE(master.Take().empty());
    Send(master, server->GetOwnAddress(), {200, 0, 0, 0, 7});
    Run(server);
    EXPECT_EQ(interface->GetHostIdentifier(), 7);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"OnMasterServerEvent:3"});

    // Nothing changed: no update. A new player: the periodic update sends the row as row 7.
    interface->SendHostUpdate();
    EXPECT_TRUE(master.Take().empty());
    NewClient(server);
    Use(server);
    interface->SetLastHostUpdateTime(std::time(nullptr) - 11);
    interface->PerFrameUpdate();
    received = master.Take();
    ASSERT_EQ(received.size(), 1u);
    row = Parse<NetKit::UpdateRowMessage>(received[0]);
    EXPECT_TRUE(row.hasRowID);
    EXPECT_EQ(row.rowID, 7u);
    ASSERT_EQ(row.cells.size(), 8u);
    EXPECT_EQ(CellNumber(row, "Connected players"), 2.0);

    // Disconnecting removes the row, then leaves the master server.
    server->Disconnect(0, true);
    received = master.Take();
    ASSERT_EQ(received.size(), 2u);
    const NetKit::RemoveRowMessage removed = Parse<NetKit::RemoveRowMessage>(received[0]);
    EXPECT_EQ(removed.tableName, "SpaceRace");
    EXPECT_EQ(removed.rowID, 7u);
    EXPECT_EQ(received[1].bytes, std::vector<uint8_t>{19});
    EXPECT_FALSE(interface->IsRegistered());
    EXPECT_EQ(interface->GetHostIdentifier(), -1);
}

TEST_F(MasterServerTest, RegistrationsThatCannotBeMadeRaiseTheirEventAndSendNothing)
{
    FakeMasterServer master;
    Use(NewManager());
    MasterServerInterface* interface = NewMasterServerInterface(master);
    struct Case
    {
        const char* type;
        const char* name;
        const char* error;
        const char* event;
    };
    const Case cases[] = {
        {"", "Asteroids", "Empty game type given during host registration, aborting",
         "OnMasterServerEvent:0"},
        {"SpaceRace", "", "Empty game name given during host registration, aborting",
         "OnMasterServerEvent:1"},
        {"SpaceRace", "Asteroids", "It's not possible to register a host until it is running.",
         "OnMasterServerEvent:2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        LogCapture log;
        interface->RegisterHost(c.type, c.name, "");
        EXPECT_TRUE(log.Contains(LogModeError, c.error));
        EXPECT_EQ(TakeCalls(), std::vector<std::string>{c.event});
        EXPECT_TRUE(master.Take().empty());
        EXPECT_FALSE(interface->IsRegistrationPending());
    }

    // A one-character game name is registered but never updated on its own.
    NetworkManager* server = Use(NewServer());
    interface->RegisterHost("SpaceRace", "A", "");
    Run(server);
    EXPECT_EQ(master.TakeIDs(), (std::vector<uint8_t>{17, NetKit::kIDDatabaseUpdateRow}));
    NewClient(server);
    Use(server);
    interface->SetLastHostUpdateTime(std::time(nullptr) - 11);
    interface->PerFrameUpdate();
    EXPECT_TRUE(master.Take().empty());
}

TEST_F(MasterServerTest, AQueryReplacesTheHostListAndLeavesOutMalformedRows)
{
    FakeMasterServer master;
    Use(NewManager());
    MasterServerInterface* interface = NewMasterServerInterface(master);
    interface->QueryHostList("SpaceRace");
    EXPECT_TRUE(interface->IsQueryPending());
    interface->PerFrameUpdate();
    std::vector<FakeMasterServer::Received> received = master.Take();
    ASSERT_EQ(received.size(), 2u);
    const SystemAddress queryPeer = interface->GetQueryPeer().GetInternalID();
    EXPECT_EQ(received[0].sender, queryPeer);
    const NetKit::QueryTableMessage query = Parse<NetKit::QueryTableMessage>(received[1]);
    EXPECT_EQ(query.tableName, "SpaceRace");
    EXPECT_EQ(query.version, (NetKit::DatabaseVersion{2, 0, 0}));

    // Thirteen columns: the master server's four, the host record's eight, its extra text.
    NetKit::DatabaseTable table;
    const NetKit::DatabaseColumnType types[] = {
        NetKit::kColumnNumeric, NetKit::kColumnNumeric, NetKit::kColumnNumeric, NetKit::kColumnNumeric,
        NetKit::kColumnNumeric, NetKit::kColumnString,  NetKit::kColumnNumeric, NetKit::kColumnNumeric,
        NetKit::kColumnNumeric, NetKit::kColumnBinary,  NetKit::kColumnNumeric, NetKit::kColumnString,
        NetKit::kColumnString};
    for (NetKit::DatabaseColumnType type : types)
        table.columns.push_back({"c" + std::to_string(table.columns.size()), type});
    const auto row = [&](uint32_t rowID, std::vector<uint8_t> addresses, double port, DatabaseCell comment)
    {
        NetKit::DatabaseTable::Row made;
        made.rowID = rowID;
        for (uint32_t column = 0; column < 4; ++column)
            made.cells.push_back({column, DatabaseCell::Number(0)});
        made.cells.push_back({4, DatabaseCell::Number(1)});
        made.cells.push_back({5, DatabaseCell::Text("Game " + std::to_string(rowID))});
        made.cells.push_back({6, DatabaseCell::Number(3)});
        made.cells.push_back({7, DatabaseCell::Number(1e12)});
        made.cells.push_back({8, DatabaseCell::Number(1)});
        made.cells.push_back({9, DatabaseCell::Bytes(std::move(addresses))});
        made.cells.push_back({10, DatabaseCell::Number(port)});
        made.cells.push_back({11, std::move(comment)});
        made.cells.push_back({12, DatabaseCell::Text("guid")});
        return made;
    };
    std::vector<uint8_t> threeSlots(48, 0);
    std::memcpy(threeSlots.data(), "10.0.0.2", 8);
    std::memcpy(threeSlots.data() + 32, "10.0.0.9", 8);
    table.rows.push_back(row(5, threeSlots, 25000, DatabaseCell()));
    table.rows.push_back(row(4, std::vector<uint8_t>(16, '1'), 0, DatabaseCell::Text("no port")));
    table.rows.push_back(row(3, std::vector<uint8_t>(20, '2'), 25001, DatabaseCell::Text("odd addresses")));
    BitStream reply;
    reply.Write(uint8_t{NetKit::kIDDatabaseQueryResult});
    table.Write(reply);
    master.Send(queryPeer, reply);
    LogCapture log;
    interface->PerFrameUpdate();
    EXPECT_TRUE(
        log.Contains(LogModeError, "Received malformed data in the host list from the master server"));
    EXPECT_TRUE(
        log.Contains(LogModeError, "Malformed data inside IP information packet. Size was 20.000000"));
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"OnMasterServerEvent:4"});
    const std::vector<HostData>& hosts = interface->GetHostList();
    ASSERT_EQ(hosts.size(), 2u);
    EXPECT_EQ(hosts[0].gameName, "Game 3");
    EXPECT_EQ(hosts[0].comment, "odd addresses");
    EXPECT_TRUE(hosts[0].ipAddresses.empty());
    EXPECT_EQ(hosts[1].gameName, "Game 5");
    EXPECT_EQ(hosts[1].gameType, "SpaceRace");
    EXPECT_EQ(hosts[1].ipAddresses, std::vector<std::string>{"10.0.0.2"});
    EXPECT_EQ(hosts[1].port, 25000);
    EXPECT_EQ(hosts[1].comment, "");
    EXPECT_EQ(hosts[1].useNat, 1);
    EXPECT_EQ(hosts[1].connectedPlayers, 3);
    EXPECT_EQ(hosts[1].playerLimit, INT32_MAX);
    EXPECT_TRUE(hosts[1].passwordProtected);
    EXPECT_EQ(hosts[1].extraText, "guid");

    // The next query goes over the same connection; a reply that does not decode empties the list.
    interface->QueryHostList("SpaceRace");
    EXPECT_EQ(master.TakeIDs(), std::vector<uint8_t>{NetKit::kIDDatabaseQueryTable});
    Send(master, queryPeer, {NetKit::kIDDatabaseQueryResult, 0, 0, 0, 1});
    interface->PerFrameUpdate();
    EXPECT_TRUE(interface->GetHostList().empty());
    EXPECT_TRUE(log.Contains(LogModeError, "The host list from the master server could not be read"));
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"OnMasterServerEvent:4"});
}

TEST_F(MasterServerTest, AQueryWhileTheMasterServerIsDownCanBeAskedAgainOnceItIsUp)
{
    FakeMasterServer master;
    const uint16_t port = master.Address().port;
    Use(NewManager());
    MasterServerInterface* interface = NewMasterServerInterface(master);
    master.peer.Shutdown(0);
    LogCapture log;
    interface->QueryHostList("SpaceRace");
    interface->PerFrameUpdate();
    EXPECT_TRUE(log.ContainsText("Failed to connect to master server at 127.0.0.1:"));
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"OnFailedToConnectToMasterServer:15"});
    EXPECT_FALSE(interface->IsQueryPending());

    // The master server comes (back) up: the next query reaches it.
    ASSERT_TRUE(master.peer.Startup(8, port));
    interface->QueryHostList("SpaceRace");
    interface->PerFrameUpdate();
    const std::vector<uint8_t> ids = master.TakeIDs();
    EXPECT_NE(std::find(ids.begin(), ids.end(), uint8_t{NetKit::kIDDatabaseQueryTable}), ids.end());
}

TEST_F(MasterServerTest, TheMasterServersOtherMessagesAreReportedByTheirID)
{
    FakeMasterServer master;
    Use(NewManager());
    MasterServerInterface* interface = NewMasterServerInterface(master);
    struct Case
    {
        std::vector<uint8_t> bytes;
        const char* logged; // null: no line asserted
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {{15}, "Failed to connect to master server at 127.0.0.1:", {"OnFailedToConnectToMasterServer:15"}},
        {{16}, "Already connected to the master server", {"OnFailedToConnectToMasterServer:16"}},
        {{19}, nullptr, {"OnDisconnectedFromMasterServer:19"}},
        {{20}, "Connection with master server lost", {"OnDisconnectedFromMasterServer:20"}},
        {{22}, "Temporarily banned from the master server", {"OnFailedToConnectToMasterServer:22"}},
        {{79}, "Unkown game type", {}},
        {{80}, "Incorrect master server password", {}},
        {{202, 0, 0, 0, 40, 'h', 'i'}, "Message from master server: hi", {}},
        {{200, 1}, "Malformed host identifier from master server", {}},
        {{201, 1, 2, 3}, "Malformed redirect from master server", {}},
        {{9}, "Unknown message from master server (127.0.0.1:", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.bytes[0]));
        LogCapture log;
        NetKit::Packet packet;
        packet.systemAddress = master.Address();
        packet.bytes = c.bytes;
        packet.data = packet.bytes.data();
        packet.length = static_cast<uint32_t>(packet.bytes.size());
        interface->HandleMasterServerPacket(packet);
        if (c.logged != nullptr)
            EXPECT_TRUE(log.ContainsText(c.logged));
        EXPECT_EQ(TakeCalls(), c.events);
    }
    EXPECT_EQ(interface->GetHostIdentifier(), -1);
}

TEST_F(MasterServerTest, ARedirectMovesQueriesAndRegistrationsToTheNewMasterServer)
{
    FakeMasterServer first;
    FakeMasterServer second;
    const SystemAddress facilitator(0x7F000001, 50123);
    BitStream redirect;
    redirect.Write(uint8_t{201});
    WriteWireAddress(redirect, second.Address());
    WriteWireAddress(redirect, facilitator);

    // A client asks the new one again.
    NetworkManager* client = Use(NewManager());
    MasterServerInterface* interface = NewMasterServerInterface(first);
    interface->QueryHostList("SpaceRace");
    interface->PerFrameUpdate();
    first.Take();
    first.Send(interface->GetQueryPeer().GetInternalID(), redirect);
    interface->PerFrameUpdate();
    EXPECT_EQ(interface->GetMasterServerAddress(), second.Address());
    EXPECT_EQ(client->GetFacilitatorAddress(), facilitator);
    interface->PerFrameUpdate();
    EXPECT_EQ(second.TakeIDs(), (std::vector<uint8_t>{17, NetKit::kIDDatabaseQueryTable}));
    EXPECT_EQ(first.TakeIDs(), std::vector<uint8_t>{19});

    // A server registers with the new one through a new connection.
    SetGameManager(ManagerContext_MasterServerInterface, nullptr);
    NetworkManager* server = Use(NewServer());
    MasterServerInterface* hosting = NewMasterServerInterface(first);
    Register(server, hosting, first);
    first.Send(server->GetOwnAddress(), redirect);
    hosting->SetLastHostUpdateTime(std::time(nullptr) - 3);
    Run(server);
    EXPECT_EQ(first.TakeIDs(), std::vector<uint8_t>{19});
    Run(server);
    std::vector<FakeMasterServer::Received> received = second.Take();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].bytes.at(0), NetKit::kIDDatabaseUpdateRow);
    EXPECT_EQ(Parse<NetKit::UpdateRowMessage>(received[1]).cells[1].value.text, "Asteroids");
    EXPECT_TRUE(hosting->IsRegistered());
}

TEST_F(MasterServerTest, AServerThatLosesTheMasterServerRegistersAgain)
{
    FakeMasterServer master;
    NetworkManager* server = Use(NewServer());
    MasterServerInterface* interface = NewMasterServerInterface(master);
    Register(server, interface, master);
    interface->SetLastHostUpdateTime(std::time(nullptr) - 3);
    server->SetDebugLevel(1);
    LogCapture log;
    master.peer.CloseConnection(server->GetOwnAddress(), false);
    Run(server);
    EXPECT_TRUE(log.ContainsText("Lost connection to master server, reconnecting and resending host info"));
    // The new connection's acceptance arrives in the same frame and sends the registration.
    EXPECT_EQ(master.TakeIDs(), (std::vector<uint8_t>{17, NetKit::kIDDatabaseUpdateRow}));
    EXPECT_TRUE(interface->IsRegistered());
}
