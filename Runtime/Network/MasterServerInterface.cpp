#include "Runtime/Network/MasterServerInterface.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/NetworkPing.h"
#include "Runtime/Network/NetworkState.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <limits>
#include <numeric>

namespace
{
// What the directory servers of this system expect after the ID of a query or update.
constexpr NetKit::DatabaseVersion kMasterServerProtocolVersion = {2, 0, 0};
// Master-server message IDs beside the database's.
constexpr uint8_t kIDMasterServerHostIdentifier = 200;
constexpr uint8_t kIDMasterServerRedirect = 201;
constexpr uint8_t kIDMasterServerText = 202;
constexpr int64_t kRegistrationInterval = 2; // seconds between registrations
constexpr int64_t kIdleQueryPeerTime = 20;   // seconds before an unused query peer is shut down
// Positions of the host record's cells in a row of a host list; 12 is the master server's own.
constexpr size_t kRowNat = 4;
constexpr size_t kRowGameName = 5;
constexpr size_t kRowConnectedPlayers = 6;
constexpr size_t kRowPlayerLimit = 7;
constexpr size_t kRowPasswordProtected = 8;
constexpr size_t kRowAddresses = 9;
constexpr size_t kRowPort = 10;
constexpr size_t kRowComment = 11;
constexpr size_t kRowExtraText = 12;
constexpr size_t kAddressSlotSize = 16;
// Cells of the host record.
enum HostCell
{
    kCellNat,
    kCellGameName,
    kCellConnectedPlayers,
    kCellPlayerLimit,
    kCellPasswordProtected,
    kCellAddresses,
    kCellPort,
    kCellComment,
};

int64_t Now()
{
    return static_cast<int64_t>(std::time(nullptr));
}

// The master server's lines follow the network manager's debug level (0 without a manager):
// network errors from 0, information from 1, full detail from 2.
void MasterServerLog(int32_t level, int mode, const char* format, ...) __attribute__((format(printf, 3, 4)));
void MasterServerLog(int32_t level, int mode, const char* format, ...)
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    if ((manager != nullptr ? manager->GetDebugLevel() : 0) < level)
        return;
    va_list arguments;
    va_start(arguments, format);
    const std::string message = VFormatString(format, arguments);
    va_end(arguments);
    LogMessage(message.c_str(), 0, __FILE__, __LINE__, mode, 0, 0);
}
#define MasterServerInfo(...) MasterServerLog(1, LogModeLog, __VA_ARGS__)
#define MasterServerFull(...) MasterServerLog(2, LogModeLog, __VA_ARGS__)
#define MasterServerNetworkError(...) MasterServerLog(0, LogModeError, __VA_ARGS__)

void MasterServerError(const std::string& message)
{
    LogMessage(message.c_str(), 0, __FILE__, __LINE__, LogModeError, 0, 0);
}

// A number from a peer as an int32: out-of-range values are clamped, NaN is 0.
int32_t ToInt32(double value)
{
    if (!(value == value))
        return 0;
    return static_cast<int32_t>(std::clamp(value, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                           static_cast<double>(std::numeric_limits<int32_t>::max())));
}

// The cell at a position of the row when it holds a value of the expected type.
const NetKit::DatabaseCell* CellAt(const NetKit::DatabaseTable& table, const NetKit::DatabaseTable::Row& row,
                                   size_t position, NetKit::DatabaseColumnType type)
{
    if (position >= row.cells.size())
        return nullptr;
    const auto& [column, cell] = row.cells[position];
    return !cell.isEmpty && table.columns[column].type == type ? &cell : nullptr;
}

int32_t NumberAt(const NetKit::DatabaseTable& table, const NetKit::DatabaseTable::Row& row, size_t position)
{
    const NetKit::DatabaseCell* cell = CellAt(table, row, position, NetKit::kColumnNumeric);
    return cell != nullptr ? ToInt32(cell->number) : 0;
}

// Each 16-byte slot's text up to its first zero byte, up to the first slot that starts with one.
std::vector<std::string> AddressesOf(const std::vector<uint8_t>& block)
{
    std::vector<std::string> addresses;
    for (size_t offset = 0; offset + kAddressSlotSize <= block.size() && block[offset] != 0;
         offset += kAddressSlotSize)
    {
        const auto* slot = reinterpret_cast<const char*>(block.data() + offset);
        addresses.emplace_back(slot, strnlen(slot, kAddressSlotSize));
    }
    return addresses;
}
} // namespace

Expected<std::vector<HostData>> ReadHostList(NetKit::BitStream& stream, const std::string& gameType)
{
    NetKit::DatabaseTable table;
    if (Status read = table.Read(stream); !read)
        return Failure(read.Error());
    std::vector<HostData> hosts;
    std::vector<size_t> order(table.rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return table.rows[a].rowID < table.rows[b].rowID; });
    for (size_t index : order)
    {
        const NetKit::DatabaseTable::Row& row = table.rows[index];
        const NetKit::DatabaseCell* name = CellAt(table, row, kRowGameName, NetKit::kColumnString);
        const NetKit::DatabaseCell* addresses = CellAt(table, row, kRowAddresses, NetKit::kColumnBinary);
        const NetKit::DatabaseCell* extra = CellAt(table, row, kRowExtraText, NetKit::kColumnString);
        const int32_t port = NumberAt(table, row, kRowPort);
        if (name == nullptr || addresses == nullptr || addresses->bytes.empty() || port == 0 ||
            extra == nullptr)
        {
            MasterServerError("Received malformed data in the host list from the master server\n");
            continue;
        }
        HostData host;
        host.useNat = NumberAt(table, row, kRowNat);
        host.gameType = gameType;
        host.gameName = name->text;
        host.connectedPlayers = NumberAt(table, row, kRowConnectedPlayers);
        host.playerLimit = NumberAt(table, row, kRowPlayerLimit);
        host.passwordProtected = NumberAt(table, row, kRowPasswordProtected) != 0;
        host.extraText = extra->text;
        host.port = port;
        if (const NetKit::DatabaseCell* comment = CellAt(table, row, kRowComment, NetKit::kColumnString))
            host.comment = comment->text;
        if (addresses->bytes.size() % kAddressSlotSize == 0)
            host.ipAddresses = AddressesOf(addresses->bytes);
        else
            MasterServerError(FormatString("Malformed data inside IP information packet. Size was %f",
                                           static_cast<double>(addresses->bytes.size())));
        hosts.push_back(std::move(host));
    }
    return hosts;
}

MasterServerInterface::MasterServerInterface(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_QueryPeer(NewNetworkPeer()),
      m_RegistrationClient(std::make_unique<NetKit::LightweightDatabaseClient>()),
      m_MasterServerAddress(ServiceAddress(kMasterServerPortKey, kDefaultMasterServerPort)),
      m_LastQueryTime(Now())
{
    const char* names[] = {
        "NAT",  "Game name", "Connected players", "Player limit", "Password protected", "IP address",
        "Port", "Comment"};
    const NetKit::DatabaseColumnType types[] = {
        NetKit::kColumnNumeric, NetKit::kColumnString, NetKit::kColumnNumeric, NetKit::kColumnNumeric,
        NetKit::kColumnNumeric, NetKit::kColumnBinary, NetKit::kColumnNumeric, NetKit::kColumnString};
    for (size_t cell = 0; cell < m_HostRecord.size(); ++cell)
    {
        m_HostRecord[cell].columnName = names[cell];
        m_HostRecord[cell].columnType = types[cell];
        if (cell != kCellAddresses)
            m_HostRecord[cell].value = NetKit::DatabaseCell::Number(0.0);
    }
}

MasterServerInterface::~MasterServerInterface() = default;

MasterServerInterface* GetMasterServerInterfacePtr()
{
    return GetGameManagerOfClass<MasterServerInterface>(ManagerContext_MasterServerInterface);
}

template <class TransferFunction> void MasterServerInterface::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

ZEMRA_IMPLEMENT_SERIALIZE(MasterServerInterface)

void MasterServerInterface::ResolveMasterServerAddress()
{
    ResolveServiceHost(
        m_MasterServerAddress, kMasterServerHostKey,
        "Cannot resolve master server address, you must be connected to the internet before using "
        "it or set the address to something accessible to you.");
}

Status MasterServerInterface::ConnectForQuery()
{
    ResolveMasterServerAddress();
    if (!m_QueryPeer->Startup(0, 0, 1))
        NetworkManager::SendEventToEveryone(kOnFailedToConnectToMasterServer, -2);
    m_QueryClient.Attach(*m_QueryPeer);
    Status connecting =
        m_QueryPeer->Connect(m_MasterServerAddress.ToString(false), m_MasterServerAddress.port, nullptr, 0,
                             kConnectionAttempts, kConnectionAttemptInterval);
    if (connecting)
        return connecting;
    // The scripts hear of it right after the log line, so both are told here.
    if (m_QueryPeer->GetConnectionCount() >= m_QueryPeer->GetMaximumNumberOfPeers())
        MasterServerError("Internal error while connecting to master server. Too many connected peers.");
    else
    {
        MasterServerError("Internal error while attempting to connect to master server.");
        NetworkManager::SendEventToEveryone(kOnFailedToConnectToMasterServer, -3);
    }
    return Failure("the query peer cannot connect to the master server: " + connecting.Error());
}

Status MasterServerInterface::ConnectForRegistration()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return Failure("there is no network manager to register with");
    ResolveMasterServerAddress();
    NetKit::Peer& peer = manager->GetPeer();
    if (peer.IsActive() && peer.IsConnected(m_MasterServerAddress))
        return Done{};
    if (Status connecting = peer.Connect(m_MasterServerAddress.ToString(false), m_MasterServerAddress.port,
                                         nullptr, 0, kConnectionAttempts, kConnectionAttemptInterval);
        !connecting)
    {
        MasterServerError("Internal error while attempting to connect to master server\n");
        NetworkManager::SendEventToEveryone(kOnFailedToConnectToMasterServer, -5);
    }
    MasterServerInfo("Attempting to connect to master server at %s:%d",
                     m_MasterServerAddress.ToString(false).c_str(),
                     static_cast<int>(m_MasterServerAddress.port));
    m_PendingRegistration = true;
    return Failure("the registration waits for the connection to the master server");
}

bool MasterServerInterface::RefreshHostRecord()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    const int32_t self = m_DedicatedServer ? 0 : 1;
    char addressText[kMaxLocalIPAddresses * kLocalIPAddressLength];
    const int addressCount = GetLocalIPAddresses(addressText);
    if (addressCount == 0)
        MasterServerError("Could not retrieve internal IP address. Host registration failed.");
    const auto* addressBytes = reinterpret_cast<const uint8_t*>(addressText);
    std::array<NetKit::DatabaseCell, 8> current = {
        NetKit::DatabaseCell::Number(manager != nullptr && manager->IsNatPunchthroughEnabled() ? 1.0 : 0.0),
        NetKit::DatabaseCell::Text(m_GameName),
        NetKit::DatabaseCell::Number(manager != nullptr ? manager->GetPlayerCount() + self : self),
        NetKit::DatabaseCell::Number(manager != nullptr ? manager->GetMaxConnections() + self : self),
        NetKit::DatabaseCell::Number(manager != nullptr && manager->IsPasswordProtected() ? 1.0 : 0.0),
        NetKit::DatabaseCell::Bytes(std::vector<uint8_t>(
            addressBytes, addressBytes + static_cast<size_t>(addressCount) * kLocalIPAddressLength)),
        NetKit::DatabaseCell::Number(manager != nullptr ? manager->GetPort() : 0),
        NetKit::DatabaseCell::Text(m_Comment),
    };
    bool changed = !m_HostRecordBuilt;
    for (size_t cell = 0; cell < current.size() && !changed; ++cell)
        changed = !m_HostRecord[cell].value.Equals(current[cell], m_HostRecord[cell].columnType);
    if (!changed)
        return false;
    for (size_t cell = 0; cell < current.size(); ++cell)
        m_HostRecord[cell].value = std::move(current[cell]);
    m_HostRecordBuilt = true;
    return true;
}

void MasterServerInterface::SendHostRow(bool withRowID)
{
    NetKit::UpdateRowMessage row;
    row.version = kMasterServerProtocolVersion;
    row.tableName = m_GameType;
    row.hasRowID = withRowID;
    row.rowID = static_cast<uint32_t>(m_HostIdentifier);
    row.cells.assign(m_HostRecord.begin(), m_HostRecord.end());
    (void)m_RegistrationClient->UpdateRow(row, m_MasterServerAddress);
}

void MasterServerInterface::RegisterHost(const std::string& gameType, const std::string& gameName,
                                         const std::string& comment)
{
    if (m_PendingRegistration || Now() - m_LastHostUpdateTime < kRegistrationInterval)
        return;
    NetworkManager* manager = GetNetworkManagerPtr();
    if (gameType.empty())
    {
        MasterServerError("Empty game type given during host registration, aborting");
        NetworkManager::SendEventToEveryone(kOnMasterServerEvent, 0);
        return;
    }
    if (gameName.empty())
    {
        MasterServerError("Empty game name given during host registration, aborting");
        NetworkManager::SendEventToEveryone(kOnMasterServerEvent, 1);
        return;
    }
    if (manager == nullptr || manager->GetPort() == 0)
    {
        MasterServerError("It's not possible to register a host until it is running.");
        NetworkManager::SendEventToEveryone(kOnMasterServerEvent, 2);
        return;
    }
    m_GameType = gameType;
    m_GameName = gameName;
    m_Comment = comment;
    m_RegistrationClient->Attach(manager->GetPeer());
    if (!ConnectForRegistration())
        return;
    (void)RefreshHostRecord(); // a registration sends the row whether or not it changed
    m_LastHostUpdateTime = Now();
    SendHostRow(false);
    MasterServerFull(
        "Sent host registration to master server, registering a %sNAT assisted game as\n \"%s\", %d, "
        "%d, %s, \"%s\"",
        manager->IsNatPunchthroughEnabled() ? "" : "non-", m_GameName.c_str(),
        ToInt32(m_HostRecord[kCellConnectedPlayers].value.number),
        ToInt32(m_HostRecord[kCellPlayerLimit].value.number),
        manager->IsPasswordProtected() ? "password protected" : "not password protected", m_Comment.c_str());
    m_Registered = true;
}

void MasterServerInterface::SendHostUpdate()
{
    if (!ConnectForRegistration() || !RefreshHostRecord())
        return;
    m_LastHostUpdateTime = Now();
    SendHostRow(m_HostIdentifier != -1);
    if (m_HostIdentifier != -1)
        MasterServerInfo("Sent host update to master server with identifier %d", m_HostIdentifier);
    else
        MasterServerInfo("Sent new host update to master server");
    m_Registered = true;
}

void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    m_LastQueryTime = Now();
    if (m_PendingQuery)
        return;
    if (gameType.empty())
    {
        MasterServerError("Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    m_GameType = gameType;
    ResolveMasterServerAddress();
    if (m_QueryPeer->IsActive() && m_QueryPeer->IsConnected(m_MasterServerAddress))
    {
        NetKit::QueryTableMessage query;
        query.version = kMasterServerProtocolVersion;
        query.tableName = m_GameType;
        (void)m_QueryClient.QueryTable(query, m_MasterServerAddress);
        return;
    }
    // A failed connect is logged and has told the scripts (OnFailedToConnectToMasterServer);
    // nothing is pending.
    m_PendingQuery = ConnectForQuery().HasValue();
}

void MasterServerInterface::UnregisterHost()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
    {
        if (manager->GetPeer().IsConnected(m_MasterServerAddress))
        {
            NetKit::RemoveRowMessage remove;
            remove.tableName = m_GameType;
            remove.rowID = static_cast<uint32_t>(m_HostIdentifier);
            (void)m_RegistrationClient->RemoveRow(remove, m_MasterServerAddress);
        }
        if (manager->IsServer())
            m_RegistrationClient->Detach();
    }
    m_HostIdentifier = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
}

void MasterServerInterface::DisconnectQueryPeer()
{
    m_QueryPeer->Shutdown(200, 0, NetKit::kLowPriority);
    m_QueryClient.Detach();
}

void MasterServerInterface::HandleHostListReply(NetKit::BitStream& stream)
{
    MasterServerInfo("Incoming host list query response from master server.");
    // The list is replaced as a whole, also by a reply that does not decode.
    m_HostList.clear();
    Expected<std::vector<HostData>> hosts = ReadHostList(stream, m_GameType);
    if (hosts)
        m_HostList = std::move(*hosts);
    else
        MasterServerError("The host list from the master server could not be read: " + hosts.Error());
    NetworkManager::SendEventToEveryone(kOnMasterServerEvent, 4);
}

void MasterServerInterface::HandleRedirect(NetKit::BitStream& stream)
{
    // A first address that does not read leaves the stream too short for the second.
    Expected<NetKit::SystemAddress> masterServerRead = ReadWireAddress(stream);
    Expected<NetKit::SystemAddress> facilitatorRead = ReadWireAddress(stream);
    const bool masterServerWhole = masterServerRead.HasValue();
    if (!facilitatorRead || !masterServerWhole)
    {
        MasterServerNetworkError("Malformed redirect from master server (%s)",
                                 m_MasterServerAddress.ToString().c_str());
        return;
    }
    const NetKit::SystemAddress masterServer = *masterServerRead;
    const NetKit::SystemAddress facilitator = *facilitatorRead;
    NetworkManager* manager = GetNetworkManagerPtr();
    const NetKit::SystemAddress previous = m_MasterServerAddress;
    if (manager != nullptr)
    {
        manager->SetFacilitatorAddress(facilitator);
        manager->SetMasterServerAddress(previous);
    }
    m_MasterServerAddress = masterServer;
    m_PendingRegistration = false;
    m_Registered = false;
    if (manager == nullptr || !manager->IsServer())
    {
        MasterServerInfo("Redirecting master server host list queries to %s",
                         masterServer.ToString().c_str());
        MasterServerInfo("Changing facilitator location to %s", facilitator.ToString().c_str());
        DisconnectQueryPeer();
        QueryHostList(m_GameType);
        return;
    }
    manager->GetPeer().CloseConnection(previous, true, 0, NetKit::kLowPriority);
    MasterServerInfo("Redirecting master server host updates to %s", masterServer.ToString().c_str());
    MasterServerInfo("Changing facilitator location to %s", facilitator.ToString().c_str());
    SendHostUpdate();
}

namespace
{
// Logs a text message from the master server. The length is the master server's: the text is
// what the packet holds of it.
void LogMasterServerText(NetKit::BitStream& stream)
{
    uint32_t length = 0;
    if (!stream.Read(length))
        length = 0; // a packet too short for its length logs an empty text
    const size_t available = std::min<size_t>(length, stream.GetNumberOfUnreadBits() / 8);
    std::string text(available, '\0');
    if (!stream.ReadBytes(reinterpret_cast<uint8_t*>(text.data()), available))
        text.clear();
    LogString(FormatString("Message from master server: %s", text.c_str()));
}
} // namespace

void MasterServerInterface::HandleMasterServerPacket(const NetKit::Packet& packet)
{
    const uint8_t id = packet.length > 0 ? packet.data[0] : 0;
    const std::string sender = packet.systemAddress.ToString();
    NetKit::BitStream stream(packet.data, packet.length);
    (void)stream.IgnoreBits(8);
    NetworkManager* manager = GetNetworkManagerPtr();
    switch (id)
    {
    case NetKit::kPeerConnectionRequestAccepted:
        MasterServerInfo("Connected to master server at %s", sender.c_str());
        if (m_PendingRegistration)
        {
            m_PendingRegistration = false;
            const std::string type = m_GameType, name = m_GameName, comment = m_Comment;
            RegisterHost(type, name, comment);
        }
        if (m_PendingQuery)
        {
            m_PendingQuery = false;
            QueryHostList(m_GameType);
        }
        break;
    case NetKit::kPeerConnectionAttemptFailed:
        MasterServerError(FormatString("Failed to connect to master server at %s", sender.c_str()));
        NetworkManager::SendEventToEveryone(kOnFailedToConnectToMasterServer, id);
        m_PendingRegistration = false;
        m_Registered = false;
        break;
    case NetKit::kPeerAlreadyConnected:
        MasterServerNetworkError(
            "Already connected to the master server, the server probably hasn't cleaned up "
            "because of an abrupt disconnection.");
        NetworkManager::SendEventToEveryone(kOnFailedToConnectToMasterServer, id);
        m_PendingQuery = false;
        break;
    case NetKit::kPeerDisconnectionNotification:
        MasterServerInfo("Disconnected from master server");
        NetworkManager::SendEventToEveryone(kOnDisconnectedFromMasterServer, id);
        m_PendingQuery = false;
        break;
    case NetKit::kPeerConnectionLost:
        if (manager != nullptr && manager->IsServer())
        {
            MasterServerInfo("Lost connection to master server, reconnecting and resending host info");
            m_PendingRegistration = false;
            m_Registered = false;
            SendHostUpdate();
        }
        else
        {
            MasterServerError("Connection with master server lost");
            NetworkManager::SendEventToEveryone(kOnDisconnectedFromMasterServer, id);
            m_PendingQuery = false;
        }
        break;
    case kIDConnectionBanned:
        MasterServerError("Temporarily banned from the master server");
        NetworkManager::SendEventToEveryone(kOnFailedToConnectToMasterServer, id);
        break;
    case NetKit::kIDDatabaseQueryResult:
        HandleHostListReply(stream);
        break;
    case NetKit::kIDDatabaseUnknownTable:
        MasterServerError("Unkown game type");
        break;
    case NetKit::kIDDatabaseIncorrectPassword:
        MasterServerError("Incorrect master server password");
        break;
    case kIDMasterServerHostIdentifier:
    {
        uint32_t identifier = 0;
        if (!stream.Read(identifier))
        {
            MasterServerNetworkError("Malformed host identifier from master server (%s)", sender.c_str());
            break;
        }
        MasterServerInfo("Received identifier %u from master server", identifier);
        NetworkManager::SendEventToEveryone(kOnMasterServerEvent, 3);
        m_HostIdentifier = static_cast<int32_t>(identifier);
        break;
    }
    case kIDMasterServerRedirect:
        HandleRedirect(stream);
        break;
    case kIDMasterServerText:
        LogMasterServerText(stream);
        break;
    default:
        MasterServerNetworkError("Unknown message from master server (%s) %d", sender.c_str(), id);
        break;
    }
}

void MasterServerInterface::PerFrameUpdate()
{
    if (m_UpdateRate >= 1 && m_Registered && Now() - m_LastHostUpdateTime > m_UpdateRate &&
        m_GameName.size() >= 2 && !m_PendingRegistration)
        SendHostUpdate();
    if (!m_QueryPeer->IsActive())
        return;
    if (!m_Registered && !m_PendingRegistration && Now() - m_LastQueryTime > kIdleQueryPeerTime)
        m_QueryPeer->Shutdown(50, 0, NetKit::kLowPriority);
    while (NetKit::Packet* packet = m_QueryPeer->Receive())
    {
        // The query peer talks to the master server only.
        if (packet->systemAddress == m_MasterServerAddress)
        {
            // Its connect failed: the query is no longer pending, so that the next one connects
            // again (a query left pending would make every later one do nothing, and the host
            // list could never be asked for again once the master server was unreachable).
            if (packet->length > 0 && packet->data[0] == NetKit::kPeerConnectionAttemptFailed)
                m_PendingQuery = false;
            HandleMasterServerPacket(*packet);
        }
        else
            MasterServerNetworkError("Message %d from %s, which is not the master server, was ignored",
                                     packet->length > 0 ? packet->data[0] : 0,
                                     packet->systemAddress.ToString().c_str());
        m_QueryPeer->DeallocatePacket(packet);
    }
}

void MasterServerInterface::ResetState()
{
    m_HostList.clear();
    m_MasterServerAddress = ServiceAddress(kMasterServerPortKey, kDefaultMasterServerPort);
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_PendingRegistration = false;
    m_PendingQuery = false;
    m_HostIdentifier = -1;
    m_Registered = false;
    m_UpdateRate = kDefaultUpdateRate;
    m_DedicatedServer = false;
}

void MasterServerInterface::ShutdownOnQuit()
{
    Zemra::InputManager* input = Zemra::GetInputManagerPtr();
    if (input == nullptr || !input->GetQuitRequested())
        return;
    m_QueryPeer->Shutdown(100, 0, NetKit::kLowPriority);
    ResetState();
}
