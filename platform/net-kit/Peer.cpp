#include "platform/net-kit/Peer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>

namespace NetKit
{
namespace
{
constexpr uint32_t kLoopbackAddress = 0x7F000001;
// A call name longer than this is refused when read (the frame's length field is 16 bits).
constexpr size_t kMaxRPCNameLength = 255;

uint64_t NewGuidValue()
{
    static std::atomic<uint64_t> s_Counter{0};
    static const uint64_t s_Base =
        std::random_device{}() | (static_cast<uint64_t>(std::random_device{}()) << 32);
    return (s_Base ^ (++s_Counter * 0x9E3779B97F4A7C15ull)) & ~(1ull << 63);
}
} // namespace

std::string PeerGUID::ToString() const
{
    return std::to_string(g);
}

void WriteRPCMessage(BitStream& out, const std::string& name, const BitStream* arguments,
                     const uint64_t* timestamp)
{
    if (timestamp != nullptr)
    {
        out.Write(static_cast<uint8_t>(kPeerTimestamp));
        out.Write(*timestamp);
    }
    out.Write(static_cast<uint8_t>(kPeerRemoteProcedureCall));
    out.Write(static_cast<uint16_t>(name.size()));
    out.WriteBytes(reinterpret_cast<const uint8_t*>(name.data()), name.size());
    const uint32_t bitCount =
        arguments != nullptr ? static_cast<uint32_t>(arguments->GetNumberOfBitsUsed()) : 0;
    out.Write(bitCount);
    if (bitCount != 0)
        out.WriteBytes(arguments->GetData(), arguments->GetNumberOfBytesUsed());
}

LoopbackNetwork& LoopbackNetwork::Default()
{
    static LoopbackNetwork s_Network;
    return s_Network;
}

bool LoopbackNetwork::Attach(Peer& peer, uint16_t& port)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (port == 0)
    {
        while (m_Peers.count(m_NextPort) != 0)
            ++m_NextPort;
        port = m_NextPort++;
    }
    if (m_Peers.count(port) != 0)
        return false;
    m_Peers[port] = &peer;
    return true;
}

void LoopbackNetwork::Detach(Peer& peer)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (auto it = m_Peers.begin(); it != m_Peers.end(); ++it)
        if (it->second == &peer)
        {
            m_Peers.erase(it);
            return;
        }
}

Peer* LoopbackNetwork::Find(const SystemAddress& address)
{
    if (address.binaryAddress != kLoopbackAddress)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto it = m_Peers.find(address.port);
    return it != m_Peers.end() ? it->second : nullptr;
}

Peer::Peer(LoopbackNetwork& network) : m_Network(network)
{
    m_Guid.g = NewGuidValue();
    m_Guid.systemIndex = 0;
}

Peer::~Peer()
{
    Shutdown(0);
}

bool Peer::Startup(uint16_t maxIncoming, uint16_t port, uint16_t maxConnections)
{
    if (m_Active)
        return false;
    if (!m_Network.Attach(*this, port))
        return false;
    m_Port = port;
    m_MaxIncoming = maxIncoming;
    m_MaxConnections = maxConnections;
    m_Active = true;
    return true;
}

void Peer::Shutdown(uint32_t /*blockMilliseconds*/, uint8_t /*orderingChannel*/, PacketPriority /*priority*/)
{
    if (!m_Active)
        return;
    const SystemAddress self = GetInternalID();
    std::vector<Connection> connections;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        connections.swap(m_Connections);
        m_Inbox.clear();
    }
    for (const Connection& connection : connections)
        if (Peer* other = m_Network.Find(connection.address))
        {
            other->DropConnection(self);
            other->Notify(self, m_Guid, kPeerDisconnectionNotification);
        }
    m_Network.Detach(*this);
    m_Active = false;
    m_Port = 0;
    m_MaxConnections = 0;
}

void Peer::SetIncomingPassword(const uint8_t* data, size_t length)
{
    m_Password.assign(data, data + length);
}

bool Peer::Connect(const std::string& host, uint16_t port, const uint8_t* password, size_t passwordLength,
                   int /*attempts*/, int /*intervalMilliseconds*/)
{
    if (!m_Active)
        return false;
    SystemAddress target(0, port);
    if (host == "localhost")
        target.binaryAddress = kLoopbackAddress;
    else if (!target.SetAddress(host))
        return false;
    Peer* other = m_Network.Find(target);
    if (other != nullptr && IsConnected(target))
    {
        Notify(target, other->GetGuid(), kPeerAlreadyConnected);
        return true;
    }
    if (GetConnectionCount() >= m_MaxConnections)
        return false;
    if (other == nullptr || other == this || !other->IsActive())
    {
        Notify(target, PeerGUID(), kPeerConnectionAttemptFailed);
        return true;
    }
    const std::vector<uint8_t> offered(password, password + passwordLength);
    const uint8_t answer = other->AcceptConnection(*this, offered);
    if (answer == kPeerConnectionRequestAccepted)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Connections.push_back({target, other->GetGuid(), false});
    }
    Notify(target, other->GetGuid(), answer);
    return true;
}

uint8_t Peer::AcceptConnection(Peer& from, const std::vector<uint8_t>& password)
{
    if (password != m_Password)
        return kPeerInvalidPassword;
    const SystemAddress address = from.GetInternalID();
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const size_t incoming = static_cast<size_t>(std::count_if(
            m_Connections.begin(), m_Connections.end(), [](const Connection& c) { return c.incoming; }));
        if (incoming >= m_MaxIncoming || m_Connections.size() >= m_MaxConnections)
            return kPeerNoFreeIncomingConnections;
        m_Connections.push_back({address, from.GetGuid(), true});
    }
    Notify(address, from.GetGuid(), kPeerNewIncomingConnection);
    return kPeerConnectionRequestAccepted;
}

void Peer::DropConnection(const SystemAddress& address)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Connections.erase(std::remove_if(m_Connections.begin(), m_Connections.end(),
                                       [&](const Connection& c) { return c.address == address; }),
                        m_Connections.end());
}

void Peer::CloseConnection(const SystemAddress& target, bool sendNotification, uint8_t /*orderingChannel*/,
                           PacketPriority /*priority*/)
{
    if (!IsConnected(target))
        return;
    DropConnection(target);
    if (Peer* other = m_Network.Find(target))
    {
        other->DropConnection(GetInternalID());
        other->Notify(GetInternalID(), m_Guid,
                      sendNotification ? kPeerDisconnectionNotification : kPeerConnectionLost);
    }
}

bool Peer::IsConnected(const SystemAddress& address) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return std::any_of(m_Connections.begin(), m_Connections.end(),
                       [&](const Connection& c) { return c.address == address; });
}

size_t Peer::GetConnectionCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Connections.size();
}

SystemAddress Peer::GetSystemAddressFromGuid(const PeerGUID& guid) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (const Connection& connection : m_Connections)
        if (connection.guid == guid)
            return connection.address;
    return SystemAddress();
}

void Peer::DeliverBetween(const SystemAddress& from, const PeerGUID& fromGuid, const SystemAddress& to,
                          const uint8_t* data, size_t length)
{
    if (Peer* other = m_Network.Find(to))
        other->Deliver(from, fromGuid, data, length);
}

bool Peer::Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability,
                uint8_t orderingChannel, const SystemAddress& target, bool broadcast)
{
    return Send(stream.GetData(), stream.GetNumberOfBytesUsed(), priority, reliability, orderingChannel,
                target, broadcast);
}

bool Peer::Send(const uint8_t* data, size_t length, PacketPriority /*priority*/,
                PacketReliability /*reliability*/, uint8_t /*orderingChannel*/, const SystemAddress& target,
                bool broadcast)
{
    if (!m_Active || length == 0)
        return false;
    std::vector<SystemAddress> targets;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (const Connection& connection : m_Connections)
            if (broadcast ? connection.address != target : connection.address == target)
                targets.push_back(connection.address);
    }
    bool reached = false;
    const SystemAddress self = GetInternalID();
    for (const SystemAddress& address : targets)
        if (Peer* other = m_Network.Find(address))
        {
            other->Deliver(self, m_Guid, data, length);
            reached = true;
        }
    return reached;
}

void Peer::Deliver(const SystemAddress& from, const PeerGUID& guid, const uint8_t* data, size_t length)
{
    auto packet = std::make_unique<Packet>();
    packet->systemAddress = from;
    packet->guid = guid;
    packet->bytes.assign(data, data + length);
    packet->length = static_cast<uint32_t>(length);
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Inbox.push_back(std::move(packet));
}

void Peer::Notify(const SystemAddress& from, const PeerGUID& guid, uint8_t id)
{
    Deliver(from, guid, &id, 1);
}

Packet* Peer::Receive()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Inbox.empty())
        return nullptr;
    Packet* packet = m_Inbox.front().release();
    m_Inbox.pop_front();
    packet->data = packet->bytes.data();
    return packet;
}

void Peer::DeallocatePacket(Packet* packet)
{
    delete packet;
}

void Peer::RegisterRPC(const std::string& name, RPCHandler handler)
{
    m_RPCs[name] = std::move(handler);
}

bool Peer::RPC(const std::string& name, const BitStream* arguments, PacketPriority priority,
               PacketReliability reliability, uint8_t orderingChannel, const SystemAddress& target,
               bool broadcast, const uint64_t* timestamp)
{
    BitStream message;
    WriteRPCMessage(message, name, arguments, timestamp);
    return Send(message, priority, reliability, orderingChannel, target, broadcast);
}

std::string Peer::HandleRPCPacket(const uint8_t* data, size_t length, const SystemAddress& sender)
{
    BitStream stream(data, length);
    uint8_t id = 0;
    uint64_t timestamp = 0;
    if (!stream.Read(id))
        return "Remote call message is empty";
    if (id == kPeerTimestamp && (!stream.Read(timestamp) || !stream.Read(id)))
        return "Remote call message ends inside its time stamp";
    uint16_t nameLength = 0;
    if (id != kPeerRemoteProcedureCall || !stream.Read(nameLength) || nameLength > kMaxRPCNameLength)
        return "Remote call message is malformed";
    std::string name(nameLength, '\0');
    uint32_t bitCount = 0;
    if (!stream.ReadBytes(reinterpret_cast<uint8_t*>(name.data()), nameLength) || !stream.Read(bitCount))
        return "Remote call message is malformed";
    // The count comes from the sender: nothing is allocated for bytes the message does not hold.
    const size_t argumentBytes = (static_cast<size_t>(bitCount) + 7) / 8;
    if (argumentBytes * 8 > stream.GetNumberOfUnreadBits())
        return "Remote call message ends inside the arguments of '" + name + "'";
    std::vector<uint8_t> arguments(argumentBytes);
    stream.ReadBytes(arguments.data(), arguments.size());
    auto it = m_RPCs.find(name);
    if (it == m_RPCs.end())
        return "Remote call '" + name + "' is not registered";
    RPCParameters parameters;
    parameters.input = arguments.data();
    parameters.numberOfBitsOfData = bitCount;
    parameters.sender = sender;
    parameters.remoteTimestamp = timestamp;
    parameters.functionName = it->first.c_str();
    it->second(parameters);
    return std::string();
}

SystemAddress Peer::GetInternalID() const
{
    return m_Active ? SystemAddress(kLoopbackAddress, m_Port) : SystemAddress();
}

uint64_t Peer::GetTime()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}
} // namespace NetKit
