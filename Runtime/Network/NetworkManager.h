#pragma once
// The one owner of peer-to-server networking (game-manager slot 13): the kit's peer, the
// connected players, the view-ID batches, the buffer of remote calls that later players get,
// the NAT, tester and proxy settings and the ping queue. The player loop calls
// NetworkUpdate after the behaviours' Update; it receives every pending packet and hands it
// to HandlePacket. Main thread only.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/NetworkViewIDAllocator.h"
#include "base/Utilities/Guid.h"
#include "platform/net-kit/BitStream.h"
#include "platform/net-kit/NatPunchthrough.h"
#include "platform/net-kit/Peer.h"

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Zemra
{
class GameObject;
}
struct MessageIdentifier;
class ConnectionTester;
class NetworkView;
class PingTime;
class Thread;

// One connected player, in connection order.
struct NetworkPlayerInfo
{
    int32_t playerID = -1;
    int32_t initIndex = 0; // slot in the manager's init-index bits; 0 in a client's record of its server
    NetKit::SystemAddress address;
    uint32_t receiveGroupMask = 0xFFFFFFFF; // bit g: traffic of group g from this player is taken
    uint32_t sendGroupMask = 0xFFFFFFFF;    // bit g: traffic of group g goes to this player
    bool disconnecting = false;
    bool relayed = false; // reached through the proxy
    std::string guid;     // text of the kit GUID that registered the player
};

// A call the server keeps for players who connect later, in arrival order.
struct BufferedRPC
{
    std::string name;
    NetworkViewID viewID; // all zero for calls not bound to a view
    int32_t senderPlayerID = -1;
    int32_t group = 0;
    std::unique_ptr<NetKit::BitStream> arguments;
};

// Asset GUIDs ordered word by word as unsigned numbers, first word first.
struct NetworkAssetGUIDLess
{
    bool operator()(const GUID& a, const GUID& b) const;
};

class NetworkManager : public GlobalGameManager
{
    ZEMRA_DECLARE_OBJECT(NetworkManager, NetworkManager, GlobalGameManager, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    enum PeerType
    {
        kDisconnected = 0,
        kServer = 1,
        kClient = 2
    };
    // The services' hosts and ports are settings (hosts "localhost" unless set).
    static constexpr const char* kFacilitatorHostKey = "network.facilitator_host";
    static constexpr const char* kFacilitatorPortKey = "network.facilitator_port";
    static constexpr uint16_t kDefaultFacilitatorPort = 50005;
    static constexpr const char* kConnectionTesterHostKey = "network.connection_tester_host";
    static constexpr const char* kConnectionTesterPortKey = "network.connection_tester_port";
    static constexpr uint16_t kDefaultConnectionTesterPort = 10737;
    static constexpr const char* kProxyHostKey = "network.proxy_host";
    static constexpr const char* kProxyPortKey = "network.proxy_port";
    static constexpr uint16_t kDefaultProxyPort = 10746;
    static constexpr int32_t kDefaultMinimumAllocatableViewIDs = 100;

    using AssetToPrefab = std::map<GUID, PPtr<Zemra::GameObject>, NetworkAssetGUIDLess>;

    NetworkManager(MemoryLabel label, ObjectCreationMode mode);
    ~NetworkManager() override;

    // The prefab-to-asset map follows the asset-to-prefab map.
    void AwakeAfterLoad(int32_t mode) override;
    [[nodiscard]] bool SkipInAssetCollector() const override { return true; }
    void NetworkUpdate() override { PerFrameUpdate(); }
    void NetworkOnApplicationQuit() override { ShutdownOnQuit(); }

    void PerFrameUpdate();
    void Disconnect(uint32_t blockMilliseconds, bool resetSecurity);
    // Runs only while the input manager's quit request stands (a cancelled quit keeps
    // every connection).
    void ShutdownOnQuit();
    // 0 issued, -2 the request to the proxy could not be issued, -3 the direct request could
    // not be issued.
    int32_t ConnectToServer(const std::string& host, uint16_t port, const std::string& password);
    // Reaches the server with that GUID through NAT punch-through: connects to the facilitator,
    // which, once connected, is asked to open the path (then the server is connected as by
    // ConnectToServer). 0 issued, -3 the request to the facilitator could not be issued.
    int32_t ConnectToServerByGUID(const NetKit::PeerGUID& target, const std::string& password);
    // Listens at port for up to maxConnections clients and becomes the server; a failure says
    // why it could not (the caller logs it).
    Status InitializeServer(int32_t maxConnections, uint16_t port);

    // Packet handling; the packet in hand is the current packet.
    void HandlePacket(uint8_t messageID);
    void RegisterNewClient(const NetKit::SystemAddress& proxiedAddress);
    void ReceivePlayerSetup();

    // Players.
    int32_t GetPlayerID(const NetKit::SystemAddress& address) const;
    NetworkPlayerInfo* FindPlayer(const NetKit::SystemAddress& address);
    NetKit::SystemAddress GetPlayerAddress(int32_t playerID) const;
    [[nodiscard]] bool MayReceiveFromPlayer(const NetKit::SystemAddress& address, int32_t group) const;
    [[nodiscard]] bool MaySendToPlayer(const NetKit::SystemAddress& address, int32_t group) const;
    int32_t GetPlayerCount() const { return static_cast<int32_t>(m_Players.size()); }
    const std::vector<NetworkPlayerInfo>& GetPlayers() const { return m_Players; }
    int32_t AcquireInitIndex();
    void RemovePlayer(const NetKit::SystemAddress& address);
    [[nodiscard]] bool WasViewIDAllocatedByMe(const NetworkViewID& viewID) const;

    // Network views: the synchronised and unsynchronised lists (a view is in at most one)
    // and the list of every awake view. Adding moves the view to the end.
    void AddToSyncViews(NetworkView& view);
    void AddToNonSyncViews(NetworkView& view);
    void RemoveView(NetworkView& view);
    void AddToAllViews(NetworkView& view);
    void RemoveFromAllViews(NetworkView& view);
    const std::vector<NetworkView*>& GetSyncViews() const { return m_SyncViews; }
    const std::vector<NetworkView*>& GetNonSyncViews() const { return m_NonSyncViews; }
    // The view with exactly that ID, synchronised views first; none is reported.
    NetworkView* FindView(const NetworkViewID& viewID);
    NetworkViewID NextSceneViewID() const;
    NetworkViewID ValidateSceneViewID(const NetworkView& view, const NetworkViewID& proposed);
    void ReceiveStateUpdate(const NetKit::SystemAddress& sender);

    // Network.Instantiate received (NetworkInstantiate.h): the clone of the prefab the call names,
    // its views given the sent IDs and its scripts told; null when it could not be made.
    Object* InstantiateReceived(NetKit::BitStream& arguments, const NetKit::SystemAddress& sender,
                                uint64_t remoteTimestamp);

    // Remote calls.
    void RegisterRPC(const std::string& name, NetKit::RPCHandler handler);
    void BroadcastRPC(const std::string& name, const NetKit::BitStream* arguments,
                      NetKit::PacketPriority priority, const NetKit::SystemAddress& except,
                      const uint64_t* timestamp, int32_t group);
    void RelayRPC(const std::string& name, int32_t mode, const NetworkViewID& viewID, int32_t group,
                  const uint64_t* timestamp, const NetKit::SystemAddress& sender,
                  const NetKit::BitStream* arguments);
    void RelayRPCToPlayer(const std::string& name, const NetKit::BitStream* arguments, int32_t playerID);
    void AddRPCToBuffer(const std::string& name, int32_t senderPlayerID, const NetworkViewID& viewID,
                        int32_t group, const NetKit::BitStream* arguments);
    void SendBufferedRPCs(const NetworkPlayerInfo& player);
    void RemoveRPCs(int32_t playerID, const NetworkViewID& viewID, uint32_t groupMask);
    void ReceiveRemoveRPCs();
    const std::list<BufferedRPC>& GetRPCBuffer() const { return m_RPCBuffer; }

    // Pings served by the ping thread, one at a time; the queue takes over one reference.
    void QueuePing(PingTime* ping);
    size_t GetQueuedPingCount() const { return m_PingQueue.size(); }

    // Small queries.
    [[nodiscard]] bool IsServer() const { return m_PeerType == kServer; }
    [[nodiscard]] bool IsClient() const { return m_PeerType == kClient; }
    int32_t GetPeerType() const { return m_PeerType; }
    static uint64_t GetTimestamp() { return NetKit::Peer::GetTime(); }
    int32_t GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int32_t level) { m_DebugLevel = level; }
    float GetSendRate() const { return m_Sendrate; }
    void SetSendRate(float rate) { m_Sendrate = rate; }
    NetKit::SystemAddress GetOwnAddress() const { return m_Peer->GetInternalID(); }
    uint16_t GetPort() const { return m_Peer->IsActive() ? m_Peer->GetInternalID().port : 0; }
    [[nodiscard]] bool IsPasswordProtected() const { return m_Peer->GetIncomingPasswordLength() != 0; }
    [[nodiscard]] bool IsNatPunchthroughEnabled() const { return m_NatPunchthroughEnabled; }
    int32_t GetMaxConnections() const { return m_MaxConnections; }
    int32_t GetPlayerIDOfThisPeer() const { return m_PlayerID; }
    int32_t GetLevelPrefix() const { return m_LevelPrefix; }
    [[nodiscard]] bool GetUseProxy() const { return m_UseProxy; }
    const NetKit::SystemAddress& GetProxyAddress() const { return m_ProxyAddress; }
    // The proxy server: the only peer whose relayed messages are taken.
    void SetProxyAddress(const NetKit::SystemAddress& address) { m_ProxyAddress = address; }
    uint32_t GetSendGroupsMask() const { return m_SendGroupsMask; }
    const NetKit::SystemAddress& GetServerAddress() const { return m_ServerAddress; }
    [[nodiscard]] bool GetMessageQueueRunning() const { return m_MessageQueueRunning; }
    void SetMessageQueueRunning(bool running) { m_MessageQueueRunning = running; }
    double GetLastSendTime() const { return m_LastSendTime; }
    NetKit::Peer& GetPeer() { return *m_Peer; }
    NetworkViewIDAllocator& GetViewIDAllocator() { return m_ViewIDAllocator; }
    const std::vector<uint64_t>& GetInitIndexBits() const { return m_InitIndexBits; }
    size_t GetInitIndexSize() const { return m_InitIndexSize; }
    // Closes the connection to the current facilitator and, while the peer still reports it
    // connected, connects to the new one.
    void SetFacilitatorAddress(const NetKit::SystemAddress& address);
    const NetKit::SystemAddress& GetFacilitatorAddress() const { return m_FacilitatorAddress; }
    // Starts a connection test against the tester address (mode 1: NAT type, else
    // reachability); the status follows every frame. False when it could not be started.
    [[nodiscard]] bool StartConnectionTest(int32_t testMode);
    void SetConnectionTesterAddress(const NetKit::SystemAddress& address)
    {
        m_ConnectionTesterAddress = address;
    }
    int32_t GetConnectionTesterStatus() const { return m_ConnectionTesterStatus; }
    ConnectionTester* GetConnectionTester() { return m_ConnectionTester.get(); }
    // Proxy use: a client connects through the proxy; a server asks it for a relay port.
    void SetUseProxy(bool use) { m_UseProxy = use; }
    uint16_t GetRelayPort() const { return m_RelayPort; }
    // The address whose packets the master-server interface takes; a server ignores its
    // disconnection.
    void SetMasterServerAddress(const NetKit::SystemAddress& address) { m_MasterServerAddress = address; }

    AssetToPrefab m_AssetToPrefab;
    std::map<int32_t, GUID> m_PrefabToAsset;

    // A networking event to every active game object, with no argument or an int32 one.
    static void SendEventToEveryone(const MessageIdentifier& message);
    static void SendEventToEveryone(const MessageIdentifier& message, int32_t value);

    // The logging rule: errors while the debug level is 0 or more, information from 1, full
    // detail from 2. contextInstanceID names the object concerned (0: none).
    void NetworkLogError(int32_t contextInstanceID, const char* format, ...) const
        __attribute__((format(printf, 3, 4)));
    void NetworkLogInfo(int32_t contextInstanceID, const char* format, ...) const
        __attribute__((format(printf, 3, 4)));
    void NetworkLogFull(int32_t contextInstanceID, const char* format, ...) const
        __attribute__((format(printf, 3, 4)));

private:
    // Tests reach the player records through it (testing/network-players).
    friend struct NetworkPlayerRecords;

    // Registers with the peer every script remote-call name reported since the last time.
    void RegisterScriptRPCs();
    void HandleDisconnection(uint8_t messageID);
    void HandleConnectionAccepted();
    void HandleRelayedMessage();
    void HandleNatMessage(uint8_t messageID);
    void HandleProxyServerInit();
    [[nodiscard]] bool SendToPlayer(const std::string& name, const NetKit::BitStream* arguments,
                                    const NetworkPlayerInfo& player, NetKit::PacketPriority priority,
                                    const uint64_t* timestamp);
    void RPCRequestViewIDBatch(NetKit::RPCParameters& parameters);
    void RPCReceiveViewIDBatch(NetKit::RPCParameters& parameters);
    void RPCNetworkDestroy(NetKit::RPCParameters& parameters);
    void RPCNetworkInstantiate(NetKit::RPCParameters& parameters);
    void FreeInitIndexBits();
    // The facilitator, tester and proxy addresses from their settings, hosts not yet resolved.
    void ResetServiceAddresses();
    void DisableNatPunchthrough();

    bool m_MessageQueueRunning = true;
    float m_Sendrate = 15.0f;
    double m_LastSendTime = -1.0;
    int32_t m_PeerType = kDisconnected;
    int32_t m_PlayerID = -1;
    int32_t m_HighestPlayerID = 0;
    int32_t m_MinimumAllocatableViewIDs = kDefaultMinimumAllocatableViewIDs;
    std::unique_ptr<NetKit::Peer> m_Peer;
    NetKit::Packet* m_Packet = nullptr;
    int32_t m_LevelPrefix = 0;
    NetKit::BitStream m_BitStream;
    NetKit::SystemAddress m_ServerAddress;
    std::string m_ServerPassword;
    NetKit::PeerGUID m_NatTargetGUID;
    std::list<BufferedRPC> m_RPCBuffer;
    std::vector<NetworkView*> m_SyncViews;
    std::vector<NetworkView*> m_NonSyncViews;
    std::vector<NetworkView*> m_AllViews;
    std::vector<NetworkPlayerInfo> m_Players;
    int32_t m_DebugLevel = 0;
    NetworkViewIDAllocator m_ViewIDAllocator;
    uint32_t m_SendGroupsMask = 0;
    bool m_NatPunchthroughEnabled = false;
    NetKit::NatPunchthroughClient m_NatPunchthroughClient; // attached while punch-through is enabled
    NetKit::SystemAddress m_FacilitatorAddress;
    bool m_PingingNatTarget = false;
    int64_t m_NatTargetPingStart = 0; // seconds since the epoch
    NetKit::SystemAddress m_MasterServerAddress;
    NetKit::SystemAddress m_PreviousFacilitatorAddress;
    std::vector<uint64_t> m_InitIndexBits;
    size_t m_InitIndexSize = 0; // bits
    std::unique_ptr<ConnectionTester> m_ConnectionTester;
    int32_t m_ConnectionTesterStatus = -1;
    NetKit::SystemAddress m_ConnectionTesterAddress;
    int32_t m_MaxConnections = 0;
    std::unique_ptr<Thread> m_PingThread;
    std::deque<PingTime*> m_PingQueue;
    NetKit::SystemAddress m_ProxyAddress;
    bool m_UseProxy = false;
    std::string m_ProxyPassword;
    uint16_t m_RelayPort = 0;
    size_t m_ScriptRPCNameCount = 0; // script remote-call names registered with the peer
};

// The manager in slot 13, or null.
NetworkManager* GetNetworkManagerPtr();
