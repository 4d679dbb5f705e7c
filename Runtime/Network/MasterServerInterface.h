#pragma once
// The client of a master server (game-manager slot 14): a directory that keeps one table per
// game type in which every running game server is one row. A server registers its row (the
// host record) over the network manager's own connection and keeps it current; a client asks
// for the rows of a game type over a peer of the interface's own (the query peer) and keeps them
// as its host list. Both go through the kit's lightweight database client.
//
// The master server's host and port are settings ("network.master_server_host", default
// "localhost"; "network.master_server_port", default 23466). The network manager hands over the
// packets of its peer that come from the master server; the player loop runs the per-frame
// update after the manager's. Main thread only.
//
// The events "OnFailedToConnectToMasterServer" (-2 the query peer did not start, -3 an internal
// error connecting it, -5 connecting the manager's peer failed, 15 the connection attempt failed,
// 16 already connected, 22 banned), "OnDisconnectedFromMasterServer" (19, 20) and
// "OnMasterServerEvent" (0 empty game type, 1 empty game name, 2 server not running, 3 host
// identifier received, 4 host list received) go to every game object.

#include "Runtime/BaseClasses/GameManager.h"
#include "platform/net-kit/LightweightDatabase.h"
#include "platform/net-kit/Peer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One row of a host list.
struct HostData
{
    int32_t useNat = 0;
    std::string gameType;
    std::string gameName;
    int32_t connectedPlayers = 0;
    int32_t playerLimit = 0;
    std::vector<std::string> ipAddresses;
    int32_t port = 0;
    bool passwordProtected = false;
    std::string comment;
    std::string extraText; // the last column, the master server's own; kept, not interpreted
};

// The host list of a query result (message 78; the stream after its ID byte), rows in ascending
// row-ID order. A failure saying why when the table does not decode. A row without a game name, an address
// block, a port or the extra text is logged and left out; an address block that is not a whole
// number of 16-byte slots is logged and the row kept without addresses.
Expected<std::vector<HostData>> ReadHostList(NetKit::BitStream& stream, const std::string& gameType);

class MasterServerInterface : public GlobalGameManager
{
    ZEMRA_DECLARE_OBJECT(MasterServerInterface, MasterServerInterface, GlobalGameManager, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    static constexpr const char* kMasterServerHostKey = "network.master_server_host";
    static constexpr const char* kMasterServerPortKey = "network.master_server_port";
    static constexpr uint16_t kDefaultMasterServerPort = 23466;
    static constexpr int32_t kDefaultUpdateRate = 10; // seconds

    MasterServerInterface(MemoryLabel label, ObjectCreationMode mode);
    ~MasterServerInterface() override;

    void NetworkUpdate() override { PerFrameUpdate(); }
    void NetworkOnApplicationQuit() override { ShutdownOnQuit(); }

    // Registers this running server under the game type (at most once in 2 seconds; nothing
    // while a connection for it is pending: the row goes out once it is accepted).
    void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    // Sends the host record again when it changed.
    void SendHostUpdate();
    // Asks for the rows of a game type; the answer replaces the host list.
    void QueryHostList(const std::string& gameType);
    // Removes this host's row and forgets the registration.
    void UnregisterHost();
    void DisconnectQueryPeer();
    // One packet from the master server, by its first byte.
    void HandleMasterServerPacket(const NetKit::Packet& packet);
    void PerFrameUpdate();
    // Back to the constructed state; only while the input manager's quit request stands.
    void ShutdownOnQuit();

    const std::vector<HostData>& GetHostList() const { return m_HostList; }
    const NetKit::SystemAddress& GetMasterServerAddress() const { return m_MasterServerAddress; }
    int32_t GetHostIdentifier() const { return m_HostIdentifier; }
    [[nodiscard]] bool IsRegistered() const { return m_Registered; }
    [[nodiscard]] bool IsRegistrationPending() const { return m_PendingRegistration; }
    [[nodiscard]] bool IsQueryPending() const { return m_PendingQuery; }
    // Seconds between automatic host updates; 0 or less turns them off.
    void SetUpdateRate(int32_t seconds) { m_UpdateRate = seconds; }
    // A dedicated server does not count itself among the players.
    void SetDedicatedServer(bool dedicated) { m_DedicatedServer = dedicated; }
    // Wall-clock seconds (system time) of the last host update and query: tests move them back.
    void SetLastHostUpdateTime(int64_t seconds) { m_LastHostUpdateTime = seconds; }
    void SetLastQueryTime(int64_t seconds) { m_LastQueryTime = seconds; }
    NetKit::Peer& GetQueryPeer() { return *m_QueryPeer; }

private:
    void ResolveMasterServerAddress();
    // Asks for the query peer's connection; a failure (logged, and told to the scripts) when the
    // request cannot be issued.
    Status ConnectForQuery();
    // Done when the manager's peer is connected to the master server; otherwise a connection is
    // requested and the failure says the registration waits for it.
    Status ConnectForRegistration();
    // Reads the current values into the host record; false when they equal the record's.
    [[nodiscard]] bool RefreshHostRecord();
    void SendHostRow(bool withRowID);
    void HandleHostListReply(NetKit::BitStream& stream);
    void HandleRedirect(NetKit::BitStream& stream);
    void ResetState();

    std::unique_ptr<NetKit::Peer> m_QueryPeer;
    NetKit::LightweightDatabaseClient m_QueryClient;
    std::unique_ptr<NetKit::LightweightDatabaseClient> m_RegistrationClient;
    bool m_PendingRegistration = false;
    bool m_PendingQuery = false;
    std::string m_GameType;
    std::string m_GameName;
    std::string m_Comment;
    std::vector<HostData> m_HostList;
    int32_t m_HostIdentifier = -1;
    bool m_Registered = false;
    int64_t m_LastHostUpdateTime = 0;
    NetKit::SystemAddress m_MasterServerAddress;
    int32_t m_UpdateRate = kDefaultUpdateRate;
    // The eight cells of this host's row: NAT, game name, players, limit, password, addresses,
    // port, comment.
    std::array<NetKit::DatabaseCellUpdate, 8> m_HostRecord;
    bool m_HostRecordBuilt = false;
    bool m_DedicatedServer = false;
    int64_t m_LastQueryTime = 0;
};

// The interface in slot 14, or null.
MasterServerInterface* GetMasterServerInterfacePtr();
