#include "Runtime/Network/NetworkManager.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/ScriptObjectLifetime.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkPing.h"
#include "Runtime/Network/NetworkRPC.h"
#include "Runtime/Network/NetworkState.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Serialize/TypeTree.h"
#include "base/Threads/Thread.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <ctime>

// The asset GUID of a prefab as the manager stores it: "data[0]" to "data[3]".
template <> struct SerializeTraits<GUID>
{
    static const char* GetTypeString() { return "GUID"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinByteSize = 16;
    template <class TransferFunction> static void Transfer(GUID& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.data[0], "data[0]");
        transfer.Transfer(data.data[1], "data[1]");
        transfer.Transfer(data.data[2], "data[2]");
        transfer.Transfer(data.data[3], "data[3]");
    }
};

namespace
{
const char* const kRPCNetworkInstantiate = "__RPCNetworkInstantiate";
const char* const kRPCReceiveViewIDBatch = "__RPCReceiveViewIDBatch";
const char* const kRPCRequestViewIDBatch = "__RPCRequestViewIDBatch";
const char* const kRPCNetworkDestroy = "__RPCNetworkDestroy";
const char* const kEngineRPCNames[] = {kRPCNetworkInstantiate, kRPCReceiveViewIDBatch, kRPCRequestViewIDBatch,
                                       kRPCNetworkDestroy};

constexpr int64_t kNatTargetPingTimeout = 5; // seconds
constexpr int32_t kPingThreadPriority = 2;
// Argument type of the networking event messages.
constexpr int32_t kNetworkEventArgumentType = 100000;

double NetworkRealtime()
{
    if (Zemra::TimeManager* time = Zemra::GetTimeManagerPtr())
        return time->GetRealtime();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string AddressText(const NetKit::SystemAddress& address)
{
    return address.ToString(true);
}

void NetworkLogUnfilteredError(const std::string& message)
{
    LogMessage(message.c_str(), 0, __FILE__, __LINE__, LogModeError, 0, 0);
}

void NetworkLogUnfiltered(const std::string& message)
{
    LogMessage(message.c_str(), 0, __FILE__, __LINE__, LogModeLog, 0, 0);
}

void NetworkLogAt(int mode, int32_t contextInstanceID, const char* format, va_list arguments)
{
    const std::string message = VFormatString(format, arguments);
    LogMessage(message.c_str(), 0, __FILE__, __LINE__, mode, contextInstanceID, 0);
}
} // namespace

void NetworkManager::SendEventToEveryone(const MessageIdentifier& message)
{
    MessageData data;
    Zemra::SendMessageToEveryone(message, data);
}

void NetworkManager::SendEventToEveryone(const MessageIdentifier& message, int32_t value)
{
    MessageData data;
    data.type = kNetworkEventArgumentType;
    data.data.intValue = value;
    Zemra::SendMessageToEveryone(message, data);
}

bool NetworkAssetGUIDLess::operator()(const GUID& a, const GUID& b) const
{
    for (int i = 0; i < 4; ++i)
        if (a.data[i] != b.data[i])
            return a.data[i] < b.data[i];
    return false;
}

NetworkManager::NetworkManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Peer(NewNetworkPeer())
{
    m_NatTargetGUID.systemIndex = 0xFFFF;
    RegisterRPC(kRPCReceiveViewIDBatch, [this](NetKit::RPCParameters& call) { RPCReceiveViewIDBatch(call); });
    RegisterRPC(kRPCRequestViewIDBatch, [this](NetKit::RPCParameters& call) { RPCRequestViewIDBatch(call); });
    RegisterRPC(kRPCNetworkDestroy, [this](NetKit::RPCParameters& call) { RPCNetworkDestroy(call); });
    RegisterRPC(kRPCNetworkInstantiate, [this](NetKit::RPCParameters& call) { RPCNetworkInstantiate(call); });
    RegisterScriptRPCs();
    m_Peer->SetOccasionalPing(true);
    m_MinimumAllocatableViewIDs = kDefaultMinimumAllocatableViewIDs;
    m_ViewIDAllocator.Initialize(NetworkViewIDAllocator::kDefaultBatchSize,
                                 NetworkViewIDAllocator::kDefaultMinimumAvailableViewIDs, 0, -1);
    Disconnect(0, true);
    ResetServiceAddresses();
}

void NetworkManager::ResetServiceAddresses()
{
    m_FacilitatorAddress = ServiceAddress(kFacilitatorPortKey, kDefaultFacilitatorPort);
    m_ConnectionTesterAddress = ServiceAddress(kConnectionTesterPortKey, kDefaultConnectionTesterPort);
    m_ProxyAddress = ServiceAddress(kProxyPortKey, kDefaultProxyPort);
}

void NetworkManager::DisableNatPunchthrough()
{
    m_NatPunchthroughEnabled = false;
    m_NatPunchthroughClient.Detach();
}

NetworkManager::~NetworkManager()
{
    if (m_PingThread != nullptr)
        m_PingThread->WaitForExit(true);
    m_Peer.reset();
    for (PingTime* ping : m_PingQueue)
        ping->Release();
    m_PingQueue.clear();
}

NetworkManager* GetNetworkManagerPtr()
{
    return GetGameManagerOfClass<NetworkManager>(ManagerContext_NetworkManager);
}

template <class TransferFunction> void NetworkManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DebugLevel, "m_DebugLevel");
    transfer.Transfer(m_Sendrate, "m_Sendrate");
    transfer.Transfer(m_AssetToPrefab, "m_AssetToPrefab", kHideInEditorMask);
}

ZEMRA_IMPLEMENT_SERIALIZE(NetworkManager)

void NetworkManager::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    m_PrefabToAsset.clear();
    for (const auto& entry : m_AssetToPrefab)
        m_PrefabToAsset.insert({entry.second.GetInstanceID(), entry.first});
}

void NetworkManager::NetworkLogError(int32_t contextInstanceID, const char* format, ...) const
{
    if (m_DebugLevel < 0)
        return;
    va_list arguments;
    va_start(arguments, format);
    NetworkLogAt(LogModeError, contextInstanceID, format, arguments);
    va_end(arguments);
}

void NetworkManager::NetworkLogInfo(int32_t contextInstanceID, const char* format, ...) const
{
    if (m_DebugLevel < 1)
        return;
    va_list arguments;
    va_start(arguments, format);
    NetworkLogAt(LogModeLog, contextInstanceID, format, arguments);
    va_end(arguments);
}

void NetworkManager::NetworkLogFull(int32_t contextInstanceID, const char* format, ...) const
{
    if (m_DebugLevel < 2)
        return;
    va_list arguments;
    va_start(arguments, format);
    NetworkLogAt(LogModeLog, contextInstanceID, format, arguments);
    va_end(arguments);
}

void NetworkManager::RegisterScriptRPCs()
{
    std::vector<std::string> names;
    m_ScriptRPCNameCount = CopyScriptRPCNames(m_ScriptRPCNameCount, names);
    for (const std::string& name : names)
    {
        // A script method never takes the place of the engine's own calls.
        if (std::find(std::begin(kEngineRPCNames), std::end(kEngineRPCNames), name) !=
            std::end(kEngineRPCNames))
            continue;
        RegisterRPC(name, [this](NetKit::RPCParameters& call) { ReceiveScriptRPC(*this, call); });
    }
}

void NetworkManager::PerFrameUpdate()
{
    ASSERT_MAIN_THREAD("NetworkManager::PerFrameUpdate");
    // Names the script bridge reported since (it may report them from the loading thread).
    RegisterScriptRPCs();
    m_Packet = nullptr;
    if (m_MessageQueueRunning)
        m_Packet = m_Peer->Receive();

    if (m_PingingNatTarget &&
        static_cast<int64_t>(std::time(nullptr)) - m_NatTargetPingStart > kNatTargetPingTimeout)
    {
        m_PingingNatTarget = false;
        NetworkLogError(0, "Unable to connect internally to NAT target(s), no response.");
        SendEventToEveryone(kOnFailedToConnect, -5);
    }

    if (m_ConnectionTester != nullptr)
        m_ConnectionTesterStatus = m_ConnectionTester->Update();

    if (!m_PingQueue.empty() && (m_PingThread == nullptr || !m_PingThread->IsRunning()))
    {
        if (m_PingThread == nullptr)
            m_PingThread = std::make_unique<Thread>();
        else
            m_PingThread->WaitForExit();
        PingTime* ping = m_PingQueue.front();
        m_PingQueue.pop_front();
        m_PingThread->Run(&PingThreadMain, ping);
        if (m_PingThread->HasThread())
            m_PingThread->SetPriority(kPingThreadPriority);
        else
        {
            // The system refused the thread (logged): the ping ends as one that got no reply,
            // so that its asker stops waiting, and the queue's reference goes with it.
            ping->SetTime(-1);
            ping->SetDone(true);
            ping->Release();
        }
    }

    while (m_Packet != nullptr)
    {
        uint8_t messageID = m_Packet->length > 0 ? m_Packet->data[0] : 0;
        if (messageID == kIDTimestamp && m_Packet->length >= 10)
            messageID = m_Packet->data[9];
        MasterServerInterface* masterServer = GetMasterServerInterfacePtr();
        if (masterServer != nullptr && m_Packet->systemAddress == masterServer->GetMasterServerAddress())
            masterServer->HandleMasterServerPacket(*m_Packet);
        else
            HandlePacket(messageID);
        m_Peer->DeallocatePacket(m_Packet);
        if (!m_MessageQueueRunning)
        {
            m_Packet = nullptr;
            break;
        }
        m_Packet = m_Peer->Receive();
    }
    m_Packet = nullptr;
    if (!m_Peer->IsActive())
        return;

    const double now = NetworkRealtime();
    if (now > m_LastSendTime + 1.0 / m_Sendrate && !m_Players.empty())
    {
        const NetKit::SystemAddress own = m_Peer->GetInternalID();
        for (NetworkView* view : std::vector<NetworkView*>(m_SyncViews))
        {
            if ((m_SendGroupsMask & (1u << (static_cast<uint32_t>(view->GetGroup()) % 32))) == 0)
                continue;
            if (m_PeerType == kClient && own == view->GetOwnerAddress())
                view->SendState(m_ServerAddress, false);
            else if (m_PeerType == kServer)
                view->SendStateToAll();
        }
        m_LastSendTime = now;
    }
}

namespace
{
void MoveViewToEnd(std::vector<NetworkView*>& list, NetworkView& view)
{
    list.erase(std::remove(list.begin(), list.end(), &view), list.end());
    list.push_back(&view);
}

void EraseView(std::vector<NetworkView*>& list, NetworkView& view)
{
    list.erase(std::remove(list.begin(), list.end(), &view), list.end());
}
} // namespace

void NetworkManager::AddToSyncViews(NetworkView& view)
{
    EraseView(m_NonSyncViews, view);
    MoveViewToEnd(m_SyncViews, view);
}

void NetworkManager::AddToNonSyncViews(NetworkView& view)
{
    EraseView(m_SyncViews, view);
    MoveViewToEnd(m_NonSyncViews, view);
}

void NetworkManager::RemoveView(NetworkView& view)
{
    EraseView(m_SyncViews, view);
    EraseView(m_NonSyncViews, view);
}

void NetworkManager::AddToAllViews(NetworkView& view)
{
    MoveViewToEnd(m_AllViews, view);
}

void NetworkManager::RemoveFromAllViews(NetworkView& view)
{
    EraseView(m_AllViews, view);
}

NetworkView* NetworkManager::FindView(const NetworkViewID& viewID)
{
    for (const std::vector<NetworkView*>* list : {&m_SyncViews, &m_NonSyncViews})
        for (NetworkView* view : *list)
            if (view->GetViewID() == viewID)
                return view;
    NetworkLogUnfilteredError(FormatString("View ID %s not found during lookup. Strange behaviour may occur",
                                           viewID.ToString().c_str()));
    return nullptr;
}

NetworkViewID NetworkManager::NextSceneViewID() const
{
    uint32_t highest = 0;
    for (const NetworkView* view : m_AllViews)
        if (view->GetViewID().m_Type == NetworkViewID::kSceneID)
            highest = std::max(highest, view->GetViewID().m_ID);
    return NetworkViewID::MakeSceneID(highest + 1);
}

NetworkViewID NetworkManager::ValidateSceneViewID(const NetworkView& view, const NetworkViewID& proposed)
{
    bool valid = proposed.m_Type == NetworkViewID::kSceneID && proposed.m_ID != 0;
    for (const std::vector<NetworkView*>* list : {&m_SyncViews, &m_NonSyncViews})
        for (const NetworkView* other : *list)
            if (valid && other != &view && other->GetViewID() == proposed)
                valid = false;
    if (valid)
        return proposed;
    NetworkLogUnfiltered(FormatString("Fixing invalid scene view ID %s", proposed.ToString().c_str()));
    return NextSceneViewID();
}

void NetworkManager::ReceiveStateUpdate(const NetKit::SystemAddress& sender)
{
    Expected<MessageHeader> header = ReadMessageHeader(m_BitStream);
    NetworkViewID viewID;
    Status read = header ? viewID.Read(m_BitStream) : Status(Failure(header.Error()));
    if (!read)
    {
        NetworkLogError(0, "Malformed state update from %s: %s", AddressText(sender).c_str(),
                        read.Error().c_str());
        return;
    }
    NetworkMessageInfo info;
    info.timestamp = header->time;
    info.sender = GetPlayerID(sender);
    info.viewID = viewID;
    NetworkView* view = FindView(viewID);
    if (view == nullptr)
    {
        NetworkLogError(0, "Received state update for view id' %s' but the NetworkView doesn't exist",
                        viewID.ToString().c_str());
        return;
    }
    if (!MayReceiveFromPlayer(sender, view->GetGroup()))
    {
        NetworkLogInfo(
            view->GetInstanceID(),
            "Received state update for view '%s' and ignored it because the channel %d is disabled.\n",
            viewID.ToString().c_str(), view->GetGroup());
        return;
    }
    // A server takes state only from the player that owns the view.
    if (m_PeerType == kServer && view->GetOwnerAddress() != sender)
    {
        NetworkLogError(view->GetInstanceID(),
                        "State update for view '%s' from %s, which does not own it, was ignored",
                        viewID.ToString().c_str(), AddressText(sender).c_str());
        return;
    }
    if (m_PeerType == kClient)
    {
        if (view->GetOwnerAddress().binaryAddress != 0)
        {
            NetworkLogError(
                0, "State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        if (sender != m_ServerAddress && !(m_UseProxy && sender == m_ProxyAddress))
        {
            NetworkLogError(
                0,
                "State update was received from someone else than the server. Packet was ignored. "
                "Sender was %s",
                AddressText(sender).c_str());
            return;
        }
    }
    view->ReceiveState(m_BitStream, info, header->id);
}

void NetworkManager::QueuePing(PingTime* ping)
{
    m_PingQueue.push_back(ping);
}

void NetworkManager::FreeInitIndexBits()
{
    m_InitIndexBits.clear();
    m_InitIndexBits.shrink_to_fit();
    m_InitIndexSize = 0;
}

void NetworkManager::Disconnect(uint32_t blockMilliseconds, bool resetSecurity)
{
    // The master-server interface registers the manager in slot 13 (a manager being made is not
    // there yet).
    MasterServerInterface* masterServer = GetMasterServerInterfacePtr();
    if (masterServer != nullptr && GetNetworkManagerPtr() == this)
    {
        masterServer->UnregisterHost();
        masterServer->DisconnectQueryPeer();
    }
    m_Peer->Shutdown(blockMilliseconds, 0, NetKit::kLowPriority);
    if (m_PeerType == kServer || m_PeerType == kClient)
        SendEventToEveryone(kOnDisconnectedFromServer, kIDDisconnectionNotification);
    if (resetSecurity)
    {
        m_Peer->DisableSecurity();
        m_Peer->SetIncomingPassword(nullptr, 0);
    }
    m_Players.clear();
    m_PeerType = kDisconnected;
    m_MessageQueueRunning = true;
    m_SendGroupsMask = 0;
    m_LevelPrefix = 0;
    m_RPCBuffer.clear();
    m_ServerAddress = NetKit::UnassignedSystemAddress();
    m_ServerPassword.clear();
    m_PlayerID = -1;
    m_HighestPlayerID = 0;
    m_LastSendTime = -1.0;
    m_PingingNatTarget = false;
    FreeInitIndexBits();
    for (NetworkView* view : m_AllViews)
        view->ResetConnectionState();
}

void NetworkManager::ShutdownOnQuit()
{
    Zemra::InputManager* input = Zemra::GetInputManagerPtr();
    if (input == nullptr || !input->GetQuitRequested())
        return;
    Disconnect(100, true);
    m_MinimumAllocatableViewIDs = kDefaultMinimumAllocatableViewIDs;
    DisableNatPunchthrough();
    m_ConnectionTester.reset();
    m_ConnectionTesterStatus = -1;
    m_MaxConnections = 0;
    if (m_PingThread != nullptr)
        m_PingThread->WaitForExit(true);
    ResetServiceAddresses();
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

Status NetworkManager::InitializeServer(int32_t maxConnections, uint16_t port)
{
    if (m_Peer->IsActive())
        return Failure("the network interface is running already");
    if (maxConnections < 0)
        return Failure("a server cannot take " + std::to_string(maxConnections) + " connections");
    if (!m_Peer->Startup(static_cast<uint16_t>(maxConnections), port))
        return Failure("the network interface could not listen at port " + std::to_string(port));
    m_MaxConnections = maxConnections;
    m_PeerType = kServer;
    m_PlayerID = 0;
    m_SendGroupsMask = 0xFFFFFFFF;
    m_ViewIDAllocator.Initialize(NetworkViewIDAllocator::kDefaultBatchSize,
                                 static_cast<uint32_t>(m_MinimumAllocatableViewIDs), 0, 0);
    NetworkLogInfo(0, "Running as server. Player ID is 0.");
    SendEventToEveryone(kOnServerInitialized, 0);
    return Done{};
}

int32_t NetworkManager::ConnectToServer(const std::string& host, uint16_t port, const std::string& password)
{
    DisableNatPunchthrough();
    if (!m_Peer->IsActive() && !m_Peer->Startup(0, 0))
    {
        NetworkLogUnfilteredError("Failed to connect. This is caused by an incorrect parameters, internal "
                                  "error or too many existing connections.");
        return -3;
    }
    if (m_UseProxy)
    {
        ResolveServiceHost(m_ProxyAddress, kProxyHostKey,
                           "Cannot resolve proxy address, make sure you are connected to the internet before "
                           "connecting to a server.");
        const std::string proxyHost = m_ProxyAddress.ToString(false);
        if (!m_Peer->Connect(proxyHost, m_ProxyAddress.port,
                             reinterpret_cast<const uint8_t*>(m_ProxyPassword.data()), m_ProxyPassword.size(),
                             kConnectionAttempts, kConnectionAttemptInterval))
        {
            NetworkLogUnfilteredError(FormatString("Failed to connect to proxy server at %s\n",
                                                   AddressText(m_ProxyAddress).c_str()));
            return -2;
        }
        NetworkLogInfo(0, "Sent connect request to proxy at %s\n", AddressText(m_ProxyAddress).c_str());
        NetKit::SystemAddress server(0, port);
        if (host == "localhost")
            server.binaryAddress = 0x7F000001;
        else if (!server.SetAddress(host))
            ResolveDefaultHost(server, host.c_str(), "Cannot resolve the server's host name.");
        m_ServerAddress = server;
        if (!password.empty())
            m_ServerPassword = password;
    }
    else if (!m_Peer->Connect(host, port, reinterpret_cast<const uint8_t*>(password.data()), password.size(),
                              kConnectionAttempts, kConnectionAttemptInterval))
    {
        NetworkLogUnfilteredError("Failed to connect. This is caused by an incorrect parameters, internal "
                                  "error or too many existing connections.");
        return -3;
    }
    NetworkLogInfo(0, "Running as client. No player ID set yet.");
    return 0;
}

int32_t NetworkManager::ConnectToServerByGUID(const NetKit::PeerGUID& target, const std::string& password)
{
    if (!m_Peer->IsActive() && !m_Peer->Startup(0, 0))
    {
        NetworkLogUnfilteredError("Failed to connect. This is caused by an incorrect parameters, internal "
                                  "error or too many existing connections.");
        return -3;
    }
    ResolveServiceHost(
        m_FacilitatorAddress, kFacilitatorHostKey,
        "Cannot resolve facilitator address, make sure you are connected to the internet before "
        "connecting to a server.");
    m_NatTargetGUID = target;
    m_ServerPassword = password;
    m_NatPunchthroughEnabled = true;
    m_NatPunchthroughClient.Attach(*m_Peer);
    if (!m_Peer->Connect(m_FacilitatorAddress.ToString(false), m_FacilitatorAddress.port, nullptr, 0,
                         kConnectionAttempts, kConnectionAttemptInterval))
    {
        NetworkLogUnfilteredError(FormatString("Failed to connect to NAT facilitator at %s\n",
                                               AddressText(m_FacilitatorAddress).c_str()));
        DisableNatPunchthrough();
        return -3;
    }
    NetworkLogInfo(0, "Sent connect request to NAT facilitator at %s\n",
                   AddressText(m_FacilitatorAddress).c_str());
    return 0;
}

void NetworkManager::HandlePacket(uint8_t messageID)
{
    const NetKit::SystemAddress sender = m_Packet->systemAddress;
    const std::string senderText = AddressText(sender);
    switch (messageID)
    {
    case kIDKitMessage:
        break;
    case kIDRemoteProcedureCall:
    {
        const std::string error = m_Peer->HandleRPCPacket(m_Packet->data, m_Packet->length, sender);
        if (!error.empty())
            NetworkLogError(0, "%s", error.c_str());
        break;
    }
    case kIDConnectionRequestAccepted:
        HandleConnectionAccepted();
        break;
    case kIDConnectionAttemptFailed:
        NetworkLogUnfilteredError(
            FormatString("The connection request to %s failed. Are you sure the server can be connected to?",
                         senderText.c_str()));
        SendEventToEveryone(kOnFailedToConnect, messageID);
        break;
    case kIDAlreadyConnected:
        NetworkLogError(
            0,
            "Failed to connect to %s because this system is already connected. This can occur when "
            "the network connection is disconnected too quickly for the remote system to receive "
            "the disconnect notification, for example when using Network.Disconnect(0).",
            senderText.c_str());
        SendEventToEveryone(kOnFailedToConnect, messageID);
        break;
    case kIDNewIncomingConnection:
        if (sender == m_ConnectionTesterAddress)
        {
            // The tester reached this peer from outside.
            if (m_ConnectionTester != nullptr)
            {
                m_ConnectionTester->ReportConnectedBack();
                m_ConnectionTesterStatus = 2;
            }
        }
        else if (m_PeerType == kServer)
            NetworkLogInfo(0, "New connection established (%s)", senderText.c_str());
        else
        {
            m_Peer->CloseConnection(sender, true, 0, NetKit::kLowPriority);
            NetworkLogError(0, "New incoming connection but not a server.");
        }
        break;
    case kIDNoFreeIncomingConnections:
        NetworkLogUnfilteredError("The system we attempted to connect to is not accepting new connections.");
        SendEventToEveryone(kOnFailedToConnect, messageID);
        break;
    case kIDDisconnectionNotification:
    case kIDConnectionLost:
        HandleDisconnection(messageID);
        break;
    case kIDPublicKeyMismatch:
        NetworkLogUnfilteredError(
            "We preset an RSA public key which does not match what the system we connected to is using.");
        SendEventToEveryone(kOnFailedToConnect, messageID);
        break;
    case kIDConnectionBanned:
        NetworkLogUnfilteredError("We are banned from the system we attempted to connect to.");
        SendEventToEveryone(kOnFailedToConnect, messageID);
        break;
    case kIDInvalidPassword:
        if (sender == m_ProxyAddress)
            NetworkLogUnfilteredError("The proxy server is using a password and has refused our connection "
                                      "because we did not set it correctly.");
        else
            NetworkLogUnfilteredError("The remote system is using a password and has refused our connection "
                                      "because we did not set the correct password.");
        SendEventToEveryone(kOnFailedToConnect, messageID);
        break;
    case kIDModifiedPacket:
        NetworkLogUnfilteredError("A packet has been tampered with in transit.");
        break;
    case kIDPong:
        NetworkLogUnfiltered(FormatString("Received pong from %s", senderText.c_str()));
        if (m_PingingNatTarget)
        {
            m_PingingNatTarget = false;
            ConnectToServer(sender.ToString(false), sender.port, m_ServerPassword);
        }
        break;
    case ID_NAT_TARGET_NOT_CONNECTED:
    case ID_NAT_CONNECTION_TO_TARGET_LOST:
    case kIDNatPunchthroughFailed:
    case kIDNatPunchthroughSucceeded:
        HandleNatMessage(messageID);
        break;
    case kIDProxyServerInit:
        HandleProxyServerInit();
        break;
    case kIDStateUpdate:
    case kIDStateInitial:
        m_BitStream.Reset();
        m_BitStream.WriteBytes(m_Packet->data, m_Packet->length);
        ReceiveStateUpdate(sender);
        break;
    case kIDClientInit:
        ReceivePlayerSetup();
        break;
    case kIDRemoveRPCs:
        ReceiveRemoveRPCs();
        break;
    case kIDRequestClientInit:
        RegisterNewClient(NetKit::UnassignedSystemAddress());
        break;
    case kIDProxyMessage:
        HandleRelayedMessage();
        break;
    default:
        NetworkLogError(0, "Unhandled message %d from %s", messageID, senderText.c_str());
        break;
    }
}

void NetworkManager::HandleNatMessage(uint8_t messageID)
{
    const NetKit::SystemAddress sender = m_Packet->systemAddress;
    NetKit::BitStream stream(m_Packet->data, m_Packet->length);
    (void)stream.IgnoreBits(8);
    switch (messageID)
    {
    case ID_NAT_TARGET_NOT_CONNECTED:
    case ID_NAT_CONNECTION_TO_TARGET_LOST:
    {
        NetKit::PeerGUID target;
        if (!stream.Read(target.g))
        {
            NetworkLogUnfilteredError("A NAT facilitator's notice without its target was ignored");
            break;
        }
        if (messageID == ID_NAT_TARGET_NOT_CONNECTED)
            NetworkLogUnfilteredError(FormatString("NAT target %s not connected to NAT facilitator %s\n",
                                                   target.ToString().c_str(), AddressText(sender).c_str()));
        else
            NetworkLogUnfilteredError(
                FormatString("Connection to target %s lost\n", target.ToString().c_str()));
        SendEventToEveryone(kOnFailedToConnect, messageID);
        break;
    }
    case kIDNatPunchthroughFailed:
    {
        bool initiator = false;
        if (stream.ReadBit(initiator) && initiator)
        {
            NetworkLogUnfilteredError(
                FormatString("Initiating NAT punchthrough attempt to target %s failed\n",
                             m_Packet->guid.ToString().c_str()));
            SendEventToEveryone(kOnFailedToConnect, messageID);
        }
        else
            NetworkLogUnfilteredError(
                FormatString("Receiving NAT punchthrough attempt from target %s failed\n",
                             m_Packet->guid.ToString().c_str()));
        break;
    }
    default:
        if (m_Packet->length > 1 && m_Packet->data[1] != 0)
        {
            NetworkLogInfo(0, "Successfully performed NAT punchthrough to %s\n", AddressText(sender).c_str());
            m_ServerAddress = sender;
            if (!m_Peer->Connect(sender.ToString(false), sender.port,
                                 reinterpret_cast<const uint8_t*>(m_ServerPassword.data()),
                                 m_ServerPassword.size(), kConnectionAttempts, kConnectionAttemptInterval))
                NetworkLogUnfilteredError(
                    "Failed to connect. This is caused by an incorrect parameters, internal "
                    "error or too many existing connections.");
        }
        else
            NetworkLogInfo(0, "Successfully accepted NAT punchthrough connection from %s\n",
                           AddressText(sender).c_str());
        break;
    }
}

void NetworkManager::HandleProxyServerInit()
{
    NetKit::BitStream stream(m_Packet->data, m_Packet->length);
    (void)stream.IgnoreBits(8);
    int32_t version = 0;
    uint16_t port = 0;
    if (m_Packet->systemAddress != m_ProxyAddress || !stream.Read(version) || !stream.Read(port))
    {
        NetworkLogError(0, "Unhandled message %d from %s", static_cast<int>(kIDProxyServerInit),
                        AddressText(m_Packet->systemAddress).c_str());
        return;
    }
    NetworkLogFull(0, "Proxy version %d", version);
    if (port == 0)
    {
        NetworkLogFull(0,
                       "Failed to initialize relay service from proxy server. No available ports reported.");
        SendEventToEveryone(kOnServerInitialized, -1);
        return;
    }
    m_RelayPort = port;
    NetworkLogFull(0, "Successfully initialized relay service from proxy server. Using port %u.",
                   static_cast<unsigned>(port));
    SendEventToEveryone(kOnServerInitialized, -2);
}

void NetworkManager::SetFacilitatorAddress(const NetKit::SystemAddress& address)
{
    m_Peer->CloseConnection(m_FacilitatorAddress, true, 0, NetKit::kLowPriority);
    m_PreviousFacilitatorAddress = m_FacilitatorAddress;
    m_FacilitatorAddress = address;
    if (m_Peer->IsConnected(m_PreviousFacilitatorAddress) &&
        !m_Peer->Connect(address.ToString(false), address.port, nullptr, 0, kConnectionAttempts,
                         kConnectionAttemptInterval))
        NetworkLogUnfilteredError("Internal problem connecting to new facilitator address");
}

bool NetworkManager::StartConnectionTest(int32_t testMode)
{
    ResolveServiceHost(
        m_ConnectionTesterAddress, kConnectionTesterHostKey,
        "Cannot resolve connection tester address, you must be connected to the internet before "
        "performing this or set the address to something accessible to you.");
    if (m_ConnectionTester == nullptr)
        m_ConnectionTester = std::make_unique<ConnectionTester>(*this, m_ConnectionTesterAddress);
    if (!m_ConnectionTester->Begin(testMode))
        return false;
    m_ConnectionTesterStatus = m_ConnectionTester->GetStatus();
    return true;
}

void NetworkManager::HandleConnectionAccepted()
{
    const NetKit::SystemAddress sender = m_Packet->systemAddress;
    if (sender == m_FacilitatorAddress && m_NatPunchthroughEnabled && m_PeerType != kServer)
    {
        NetworkLogInfo(0, "Connected to facilitator at %s\n", AddressText(sender).c_str());
        NetworkLogInfo(0, "Doing NAT punch through to %s using %s\n", m_NatTargetGUID.ToString().c_str(),
                       AddressText(m_FacilitatorAddress).c_str());
        if (!m_NatPunchthroughClient.OpenNAT(m_NatTargetGUID, m_FacilitatorAddress))
            NetworkLogUnfilteredError(FormatString(
                "Failed to send NAT punchthrough request to facilitator at %s", AddressText(sender).c_str()));
    }
    else if (sender == m_FacilitatorAddress && m_PeerType == kServer)
        NetworkLogInfo(0, "Connected to facilitator at %s\n", AddressText(sender).c_str());
    else if (sender == m_ProxyAddress && m_PeerType == kServer)
    {
        if (!m_UseProxy)
            NetworkLogUnfilteredError("Connected to proxy server but proxy support not enabled.");
        else
        {
            m_BitStream.Reset();
            m_BitStream.Write(static_cast<uint8_t>(kIDProxyServerInit));
            m_BitStream.Write(kNetworkProtocolVersion);
            NetworkLogInfo(0, "Sending init req. to proxy server at %s", AddressText(sender).c_str());
            if (!m_Peer->Send(m_BitStream, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, sender, false))
                NetworkLogUnfilteredError("Failed to send server init to proxy server.");
        }
        return;
    }
    else if (m_UseProxy && sender == m_ProxyAddress)
    {
        m_BitStream.Reset();
        m_BitStream.Write(static_cast<uint8_t>(kIDProxyInit));
        ProxyInitMessage init;
        init.serverAddress = m_ServerAddress;
        init.hasPassword = !m_ServerPassword.empty();
        init.password = m_ServerPassword;
        init.natPunchthrough = m_NatPunchthroughEnabled;
        init.Write(m_BitStream);
        NetworkLogInfo(0, "Sending init req. to %s, relayed through proxy",
                       AddressText(m_ServerAddress).c_str());
        if (!m_Peer->Send(m_BitStream, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, m_ProxyAddress,
                          false))
            NetworkLogUnfilteredError("Failed to send client init to server.");
    }
    else
    {
        m_BitStream.Reset();
        m_BitStream.Write(static_cast<uint8_t>(kIDRequestClientInit));
        m_BitStream.Write(kNetworkProtocolVersion);
        m_ServerAddress = sender;
        if (!m_Peer->Send(m_BitStream, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, sender, false))
            NetworkLogUnfilteredError("Failed to send client init to server.");
    }
    NetworkLogInfo(0, "Connected to %s\n", AddressText(sender).c_str());
}

void NetworkManager::HandleDisconnection(uint8_t messageID)
{
    const NetKit::SystemAddress sender = m_Packet->systemAddress;
    if (m_PeerType == kServer &&
        ((!m_MasterServerAddress.IsUnassigned() && sender == m_MasterServerAddress) ||
         (!m_PreviousFacilitatorAddress.IsUnassigned() && sender == m_PreviousFacilitatorAddress)))
        return;
    if (sender == m_ConnectionTesterAddress)
        return;
    if (sender == m_FacilitatorAddress && m_PeerType == kServer)
    {
        if (!m_Peer->Connect(m_FacilitatorAddress.ToString(false), m_FacilitatorAddress.port, nullptr, 0,
                             kConnectionAttempts, kConnectionAttemptInterval))
            NetworkLogUnfilteredError(
                FormatString("Failed to reconnect to NAT facilitator at %s\n", AddressText(sender).c_str()));
        else
            NetworkLogUnfiltered("Connection lost to NAT facilitator, reconnecting.\n");
        return;
    }
    if (sender == m_ProxyAddress)
    {
        NetworkLogFull(0, "Lost connection to proxy server at %s", AddressText(sender).c_str());
        if (m_PeerType == kClient)
            SendEventToEveryone(kOnDisconnectedFromServer, messageID);
        return;
    }
    if (m_PeerType != kServer)
    {
        NetworkLogUnfiltered(
            "The server has disconnected from the client. Most likely the server has shut down.");
        SendEventToEveryone(kOnDisconnectedFromServer, messageID);
        m_PeerType = kDisconnected;
        m_Players.clear();
        return;
    }
    NetworkLogInfo(0, "A client has disconnected from this server. Player ID %d, IP %s", GetPlayerID(sender),
                   AddressText(sender).c_str());
    RemovePlayer(sender);
}

void NetworkManager::HandleRelayedMessage()
{
    // Only the proxy relays: anybody else could speak in any address's name.
    if (m_Packet->systemAddress != m_ProxyAddress)
    {
        NetworkLogError(0, "Relayed message from %s, which is not the proxy server, was ignored",
                        AddressText(m_Packet->systemAddress).c_str());
        return;
    }
    const int32_t innerID = GetRelayedMessageID(m_Packet->data, m_Packet->length);
    m_BitStream.Reset();
    m_BitStream.WriteBytes(m_Packet->data, m_Packet->length);
    Expected<NetKit::SystemAddress> relayed = innerID >= 0 && m_BitStream.IgnoreBits(8)
                                                  ? ReadWireAddress(m_BitStream)
                                                  : Expected<NetKit::SystemAddress>(Failure("too short"));
    if (!relayed)
    {
        NetworkLogError(0, "Unhandled relayed message %d from %s", innerID,
                        AddressText(m_ProxyAddress).c_str());
        return;
    }
    const NetKit::SystemAddress client = *relayed;
    switch (innerID)
    {
    case kIDRemoteProcedureCall:
    {
        const std::string error = m_Peer->HandleRPCPacket(m_Packet->data + kRelayHeaderSize,
                                                          m_Packet->length - kRelayHeaderSize, client);
        if (!error.empty())
            NetworkLogError(0, "Error receiving proxy RPC: %s", error.c_str());
        break;
    }
    case kIDDisconnectionNotification:
        NetworkLogInfo(0, "A proxied client has disconnected from this server. Player ID %d, IP %s",
                       GetPlayerID(client), AddressText(client).c_str());
        RemovePlayer(client);
        break;
    case kIDStateUpdate:
    case kIDStateInitial:
    {
        NetworkLogFull(0, "State update from client %s, through proxy", AddressText(client).c_str());
        ReceiveStateUpdate(client);
        break;
    }
    case kIDRequestClientInit:
    {
        int32_t proxyVersion = 0;
        (void)m_BitStream.IgnoreBits(8);
        // An old proxy sends no version: it counts as 0.
        (void)m_BitStream.Read(proxyVersion);
        NetworkLogFull(0, "Proxy version %d", proxyVersion);
        RegisterNewClient(client);
        break;
    }
    default:
        NetworkLogError(0, "Unhandled relayed message %d from %s", innerID,
                        AddressText(m_ProxyAddress).c_str());
        break;
    }
}

int32_t NetworkManager::AcquireInitIndex()
{
    for (size_t i = 0; i < m_InitIndexSize; ++i)
    {
        uint64_t& word = m_InitIndexBits[i / 64];
        const uint64_t bit = 1ull << (i % 64);
        if ((word & bit) == 0)
        {
            word |= bit;
            for (NetworkView* view : m_AllViews)
            {
                view->SetInitialStateSent(static_cast<int32_t>(i), false);
                view->SetScope(static_cast<int32_t>(i), true);
            }
            return static_cast<int32_t>(i);
        }
    }
    const size_t index = m_InitIndexSize++;
    if (m_InitIndexBits.size() * 64 < m_InitIndexSize)
        m_InitIndexBits.push_back(0);
    m_InitIndexBits[index / 64] |= 1ull << (index % 64);
    for (NetworkView* view : m_AllViews)
        view->SetScope(static_cast<int32_t>(index), true);
    return static_cast<int32_t>(index);
}

void NetworkManager::RegisterNewClient(const NetKit::SystemAddress& proxiedAddress)
{
    const int32_t playerID = ++m_HighestPlayerID;
    // A direct client's message is the ID byte and the version; a proxied one's version sits
    // after the relay header, the inner ID and the proxy version, where the stream now is.
    int32_t version = 0;
    if (proxiedAddress.IsUnassigned())
    {
        m_BitStream.Reset();
        m_BitStream.WriteBytes(m_Packet->data, m_Packet->length);
        (void)m_BitStream.IgnoreBits(8);
    }
    // A peer that sends no version counts as version 0, as before it had one.
    (void)m_BitStream.Read(version);
    NetworkLogFull(0, "Network protocol version %d connected", version);

    NetworkPlayerInfo player;
    player.playerID = playerID;
    player.initIndex = AcquireInitIndex();
    player.guid = m_Packet->guid.ToString();
    NetKit::BitStream reply;
    if (proxiedAddress.IsUnassigned())
    {
        player.address = m_Packet->systemAddress;
        player.relayed = false;
    }
    else
    {
        player.address = proxiedAddress;
        player.relayed = true;
        NetworkLogInfo(0, "Registering new proxied client %s", AddressText(proxiedAddress).c_str());
        reply.Write(static_cast<uint8_t>(kIDProxyServerMessage));
        WriteWireAddress(reply, proxiedAddress);
    }
    m_Players.push_back(player);

    PlayerSetupMessage setup;
    setup.serverPlayerID = m_PlayerID;
    setup.playerID = playerID;
    setup.batchSize = m_ViewIDAllocator.GetBatchSize();
    const uint32_t batchCount =
        m_ViewIDAllocator.GetBatchCountForNewClient(static_cast<uint32_t>(m_MinimumAllocatableViewIDs));
    for (uint32_t i = 0; i < batchCount; ++i)
        setup.batches.push_back(m_ViewIDAllocator.AllocateBatch(playerID));
    NetworkLogFull(0, "Allocated %d batches of size %d for player %d", static_cast<int>(batchCount),
                   static_cast<int>(setup.batchSize), playerID);
    reply.Write(static_cast<uint8_t>(kIDClientInit));
    setup.Write(reply);
    if (!m_Peer->Send(reply, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, m_Packet->systemAddress,
                      false))
        NetworkLogUnfilteredError("Failed to send initialization message to new client");
    else
        NetworkLogInfo(0, "Sent initalization to player %d", playerID);
    SendBufferedRPCs(player);
    SendEventToEveryone(kOnPlayerConnected, playerID);
}

void NetworkManager::ReceivePlayerSetup()
{
    m_BitStream.Reset();
    m_BitStream.WriteBytes(m_Packet->data, m_Packet->length);
    (void)m_BitStream.IgnoreBits(8);
    PlayerSetupMessage setup;
    if (Status read = setup.Read(m_BitStream); !read)
    {
        NetworkLogError(0, "Malformed player set-up from %s: %s",
                        AddressText(m_Packet->systemAddress).c_str(), read.Error().c_str());
        return;
    }
    m_PlayerID = setup.playerID;
    m_ViewIDAllocator.Initialize(setup.batchSize, static_cast<uint32_t>(m_MinimumAllocatableViewIDs),
                                 setup.serverPlayerID, setup.playerID);
    for (uint32_t batch : setup.batches)
        m_ViewIDAllocator.FeedAvailableBatch(batch);
    NetworkPlayerInfo server;
    server.playerID = setup.serverPlayerID;
    server.initIndex = 0;
    server.address = m_Packet->systemAddress;
    m_Players.push_back(server);
    m_PeerType = kClient;
    m_SendGroupsMask = 0xFFFFFFFF;
    if (m_UseProxy)
        m_ServerAddress = m_ProxyAddress;
    SendEventToEveryone(kOnConnectedToServer);
    NetworkLogInfo(0, "Set player ID to %d\n", m_PlayerID);
}

int32_t NetworkManager::GetPlayerID(const NetKit::SystemAddress& address) const
{
    for (const NetworkPlayerInfo& player : m_Players)
        if (player.address == address)
            return player.playerID;
    return -1;
}

NetworkPlayerInfo* NetworkManager::FindPlayer(const NetKit::SystemAddress& address)
{
    for (NetworkPlayerInfo& player : m_Players)
        if (player.address == address)
            return &player;
    return nullptr;
}

NetKit::SystemAddress NetworkManager::GetPlayerAddress(int32_t playerID) const
{
    for (const NetworkPlayerInfo& player : m_Players)
        if (player.playerID == playerID)
            return player.address;
    return NetKit::UnassignedSystemAddress();
}

bool NetworkManager::MayReceiveFromPlayer(const NetKit::SystemAddress& address, int32_t group) const
{
    for (const NetworkPlayerInfo& player : m_Players)
        if (player.address == address)
            return (player.receiveGroupMask & (1u << (static_cast<uint32_t>(group) % 32))) != 0;
    return false;
}

bool NetworkManager::MaySendToPlayer(const NetKit::SystemAddress& address, int32_t group) const
{
    for (const NetworkPlayerInfo& player : m_Players)
        if (player.address == address)
            return (player.sendGroupMask & (1u << (static_cast<uint32_t>(group) % 32))) != 0;
    NetworkLogInfo(0, "NetworkPlayer instance not found for address %s, probably not connected",
                   AddressText(address).c_str());
    return false;
}

void NetworkManager::RemovePlayer(const NetKit::SystemAddress& address)
{
    const int32_t playerID = GetPlayerID(address);
    if (playerID == -1)
    {
        NetworkLogUnfilteredError("A client which was not in the connected player list disconnected. ???");
        return;
    }
    FindPlayer(address)->disconnecting = true;
    SendEventToEveryone(kOnPlayerDisconnected, playerID);
    // The event's handlers may have changed the list: look the record up again.
    for (auto it = m_Players.begin(); it != m_Players.end(); ++it)
        if (it->address == address)
        {
            const size_t index = static_cast<size_t>(it->initIndex);
            if (it->initIndex >= 0 && index < m_InitIndexSize)
                m_InitIndexBits[index / 64] &= ~(1ull << (index % 64));
            m_Players.erase(it);
            break;
        }
}

bool NetworkManager::WasViewIDAllocatedByMe(const NetworkViewID& viewID) const
{
    return m_ViewIDAllocator.FindOwner(viewID) == m_PlayerID;
}

void NetworkManager::RPCRequestViewIDBatch(NetKit::RPCParameters& call)
{
    const int32_t playerID = GetPlayerID(call.sender);
    if (playerID == -1)
    {
        NetworkLogError(0, "Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    const uint32_t batch = m_ViewIDAllocator.AllocateBatch(playerID);
    NetKit::BitStream arguments;
    arguments.Write(batch);
    if (!m_Peer->RPC(kRPCReceiveViewIDBatch, &arguments, NetKit::kHighPriority, NetKit::kReliableOrdered, 0,
                     call.sender, false, nullptr))
        NetworkLogError(0, "Failed to send RPC batch to client!");
    else
        NetworkLogFull(0, "Sent batch %d of size %d to %d\n", static_cast<int>(batch),
                       static_cast<int>(m_ViewIDAllocator.GetBatchSize()), playerID);
}

void NetworkManager::RPCReceiveViewIDBatch(NetKit::RPCParameters& call)
{
    NetKit::BitStream arguments(call.input, (call.numberOfBitsOfData + 7) / 8);
    uint32_t batch = 0;
    if (call.numberOfBitsOfData < 32 || !arguments.Read(batch) || call.sender != m_ServerAddress)
    {
        NetworkLogError(0, "Failed receiving RPC batch index");
        return;
    }
    m_ViewIDAllocator.FeedAvailableBatch(batch);
    m_ViewIDAllocator.RemoveOutstandingBatchRequest();
}

void NetworkManager::RPCNetworkDestroy(NetKit::RPCParameters& call)
{
    NetKit::BitStream arguments = NetKit::BitStream::FromBits(call.input, call.numberOfBitsOfData);
    NetworkViewID viewID;
    if (!viewID.Read(arguments))
    {
        NetworkLogUnfilteredError("Network.Destroy was ignored: its call holds no view ID");
        return;
    }
    NetworkLogFull(0, "Network destroying view ID '%s'", viewID.ToString().c_str());
    int32_t group = 0;
    if (NetworkView* view = FindView(viewID))
    {
        group = view->GetGroup();
        if (view->GetGameObjectPtr() != nullptr)
            DestroyObjectFromScript(view->GetGameObjectPtr()->GetInstanceID(), -1.0f);
    }
    else
        NetworkLogError(
            0, "Couldn't perform remote Network.Destroy because the network view '%s' could not be located.",
            viewID.ToString().c_str());
    if (m_PeerType != kServer)
        return;
    // The call's own bits, passed on as they came.
    arguments.ResetReadPointer();
    BroadcastRPC(kRPCNetworkDestroy, &arguments, NetKit::kHighPriority, call.sender, nullptr, group);
}

void NetworkManager::RegisterRPC(const std::string& name, NetKit::RPCHandler handler)
{
    m_Peer->RegisterRPC(name, std::move(handler));
}

bool NetworkManager::SendToPlayer(const std::string& name, const NetKit::BitStream* arguments,
                                  const NetworkPlayerInfo& player, NetKit::PacketPriority priority,
                                  const uint64_t* timestamp)
{
    if (!player.relayed)
        return m_Peer->RPC(name, arguments, priority, NetKit::kReliableOrdered, 0, player.address, false,
                           timestamp);
    NetKit::BitStream relay;
    relay.Write(static_cast<uint8_t>(kIDProxyServerMessage));
    WriteWireAddress(relay, player.address);
    NetKit::WriteRPCMessage(relay, name, arguments, timestamp);
    return m_Peer->Send(relay, priority, NetKit::kReliableOrdered, 0, m_ProxyAddress, false);
}

void NetworkManager::BroadcastRPC(const std::string& name, const NetKit::BitStream* arguments,
                                  NetKit::PacketPriority priority, const NetKit::SystemAddress& except,
                                  const uint64_t* timestamp, int32_t group)
{
    for (const NetworkPlayerInfo& player : std::vector<NetworkPlayerInfo>(m_Players))
    {
        if (player.address == except || !MaySendToPlayer(player.address, group) || player.disconnecting)
            continue;
        if (!SendToPlayer(name, arguments, player, priority, timestamp))
        {
            if (player.relayed)
                NetworkLogError(0, "Couldn't send RPC function '%s' through proxy\n", name.c_str());
            else
                NetworkLogError(0, "Couldn't send RPC function '%s'\n", name.c_str());
        }
    }
}

void NetworkManager::RelayRPC(const std::string& name, int32_t mode, const NetworkViewID& viewID,
                              int32_t group, const uint64_t* timestamp, const NetKit::SystemAddress& sender,
                              const NetKit::BitStream* arguments)
{
    NetworkLogFull(0, "Relay RPC - name: %s - mode %d - sender %s", name.c_str(), mode & 3,
                   AddressText(sender).c_str());
    if (m_PeerType != kServer)
        return;
    if ((mode & 3) == 1 || (mode & 3) == 2)
        BroadcastRPC(name, arguments, NetKit::kHighPriority, sender, timestamp, group);
    if ((mode & 4) != 0)
        AddRPCToBuffer(name, GetPlayerID(sender), viewID, group, arguments);
}

void NetworkManager::RelayRPCToPlayer(const std::string& name, const NetKit::BitStream* arguments,
                                      int32_t playerID)
{
    const NetworkPlayerInfo* target = nullptr;
    for (const NetworkPlayerInfo& player : m_Players)
        if (player.playerID == playerID)
        {
            target = &player;
            break;
        }
    if (target == nullptr)
    {
        NetworkLogError(0, "Couldn't relay RPC call '%s' because the player %d is not connected",
                        name.c_str(), playerID);
        return;
    }
    const uint64_t now = GetTimestamp();
    if (target->relayed)
        NetworkLogFull(0, "Server sending proxied relay specific target RPC '%s' to %s", name.c_str(),
                       AddressText(target->address).c_str());
    if (!SendToPlayer(name, arguments, *target, NetKit::kHighPriority, &now))
        NetworkLogError(0, "Couldn't relay RPC call '%s'", name.c_str());
}

void NetworkManager::AddRPCToBuffer(const std::string& name, int32_t senderPlayerID,
                                    const NetworkViewID& viewID, int32_t group,
                                    const NetKit::BitStream* arguments)
{
    BufferedRPC entry;
    entry.name = name;
    entry.viewID = viewID;
    entry.senderPlayerID = senderPlayerID;
    entry.group = group;
    entry.arguments = std::make_unique<NetKit::BitStream>();
    // The whole argument bits from the start, whatever was read of them already.
    if (arguments != nullptr)
        entry.arguments->WriteBitsOf(*arguments, 0, arguments->GetNumberOfBitsUsed());
    m_RPCBuffer.push_back(std::move(entry));
    NetworkLogInfo(0, "Added RPC '%s' to buffer.", name.c_str());
}

void NetworkManager::SendBufferedRPCs(const NetworkPlayerInfo& player)
{
    const uint64_t now = GetTimestamp();
    for (const BufferedRPC& entry : m_RPCBuffer)
        if (!SendToPlayer(entry.name, entry.arguments.get(), player, NetKit::kHighPriority, &now))
            NetworkLogUnfilteredError(player.relayed ? "Couldn't send buffered RPCs to proxied client"
                                                     : "Couldn't send buffered RPCs to client");
}

void NetworkManager::RemoveRPCs(int32_t playerID, const NetworkViewID& viewID, uint32_t groupMask)
{
    if (m_PeerType == kClient)
    {
        NetKit::BitStream message;
        message.Write(static_cast<uint8_t>(kIDRemoveRPCs));
        RemoveRPCsMessage remove;
        remove.playerID = playerID;
        remove.viewID = viewID;
        remove.groupMask = groupMask;
        remove.Write(message);
        if (!m_Peer->Send(message, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, m_ServerAddress,
                          false))
            NetworkLogError(0, "Failed to send remove RPCs command to network");
        else
            NetworkLogInfo(0, "Sent remove RPCs player command to server");
        return;
    }
    int removed = 0;
    for (auto it = m_RPCBuffer.begin(); it != m_RPCBuffer.end();)
    {
        const bool groupMatches = (groupMask & (1u << (static_cast<uint32_t>(it->group) % 32))) != 0;
        const bool viewMatches =
            it->viewID == viewID || (viewID.m_LevelPrefix == 0 && viewID.m_ID == 0 && viewID.m_Type == 0);
        const bool playerMatches = it->senderPlayerID == playerID || playerID == -1;
        if (groupMatches && viewMatches && playerMatches)
        {
            NetworkLogInfo(0, "RPC %s with %s, player ID %d and group %d, removed from RPC buffer.",
                           it->name.c_str(), it->viewID.ToString().c_str(), it->senderPlayerID, it->group);
            it = m_RPCBuffer.erase(it);
            ++removed;
        }
        else
            ++it;
    }
    NetworkLogInfo(0, "%d RPC function were removed with RemoveRPC", removed);
}

void NetworkManager::ReceiveRemoveRPCs()
{
    m_BitStream.Reset();
    m_BitStream.WriteBytes(m_Packet->data, m_Packet->length);
    (void)m_BitStream.IgnoreBits(8);
    RemoveRPCsMessage remove;
    if (Status read = remove.Read(m_BitStream); !read)
    {
        NetworkLogError(0, "Malformed remove-RPCs request from %s: %s",
                        AddressText(m_Packet->systemAddress).c_str(), read.Error().c_str());
        return;
    }
    RemoveRPCs(remove.playerID, remove.viewID, remove.groupMask);
}
