#include "platform/net-kit/LoopbackNetwork.h"
#include "base/Threads/Mutex.h"

#include <algorithm>
#include <string>

namespace NetKit
{
bool LoopbackNetwork::Attach(LoopbackTransport& transport, uint16_t& port)
{
    Mutex::AutoLock lock(m_Mutex);
    if (port == 0)
    {
        while (m_Transports.count(m_NextPort) != 0)
            ++m_NextPort;
        port = m_NextPort++;
    }
    if (m_Transports.count(port) != 0)
        return false;
    m_Transports[port] = &transport;
    return true;
}

void LoopbackNetwork::Detach(LoopbackTransport& transport)
{
    Mutex::AutoLock lock(m_Mutex);
    for (auto it = m_Transports.begin(); it != m_Transports.end(); ++it)
        if (it->second == &transport)
        {
            m_Transports.erase(it);
            return;
        }
}

LoopbackTransport* LoopbackNetwork::Find(const SystemAddress& address)
{
    if (address.binaryAddress != kLoopbackAddress)
        return nullptr;
    Mutex::AutoLock lock(m_Mutex);
    auto it = m_Transports.find(address.port);
    return it != m_Transports.end() ? it->second : nullptr;
}

LoopbackTransport::LoopbackTransport(LoopbackNetwork& network, const PeerGUID& guid)
    : PeerTransport(guid), m_Network(network)
{
}

LoopbackTransport::~LoopbackTransport()
{
    Shutdown(0);
}

bool LoopbackTransport::Startup(uint16_t maxIncoming, uint16_t port, uint16_t maxConnections)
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

void LoopbackTransport::Shutdown(uint32_t /*blockMilliseconds*/)
{
    if (!m_Active)
        return;
    const SystemAddress self = GetInternalID();
    std::vector<Connection> connections;
    {
        Mutex::AutoLock lock(m_Mutex);
        connections.swap(m_Connections);
    }
    DropQueuedPackets();
    for (const Connection& connection : connections)
        if (LoopbackTransport* other = m_Network.Find(connection.address))
        {
            other->DropConnection(self);
            other->Notify(self, m_Guid, kPeerDisconnectionNotification);
        }
    m_Network.Detach(*this);
    m_Active = false;
    m_Port = 0;
    m_MaxConnections = 0;
}

void LoopbackTransport::SetIncomingPassword(const uint8_t* data, size_t length)
{
    m_Password.assign(data, data + length);
}

Status LoopbackTransport::Connect(const SystemAddress& target, const uint8_t* password, size_t passwordLength,
                                  int /*attempts*/, int /*intervalMilliseconds*/)
{
    if (!m_Active)
        return Failure("the peer is not started");
    LoopbackTransport* other = m_Network.Find(target);
    if (other != nullptr && IsConnected(target))
    {
        Notify(target, other->m_Guid, kPeerAlreadyConnected);
        return Done{};
    }
    if (GetConnectionCount() >= m_MaxConnections)
        return Failure("every one of the peer's " + std::to_string(m_MaxConnections) +
                       " connections is taken");
    if (other == nullptr || other == this || !other->IsActive())
    {
        Notify(target, PeerGUID(), kPeerConnectionAttemptFailed);
        return Done{};
    }
    const std::vector<uint8_t> offered(password, password + passwordLength);
    const uint8_t answer = other->AcceptConnection(*this, offered);
    if (answer == kPeerConnectionRequestAccepted)
    {
        Mutex::AutoLock lock(m_Mutex);
        m_Connections.push_back({target, other->m_Guid, false});
    }
    Notify(target, other->m_Guid, answer);
    return Done{};
}

uint8_t LoopbackTransport::AcceptConnection(LoopbackTransport& from, const std::vector<uint8_t>& password)
{
    if (password != m_Password)
        return kPeerInvalidPassword;
    const SystemAddress address = from.GetInternalID();
    {
        Mutex::AutoLock lock(m_Mutex);
        const size_t incoming = static_cast<size_t>(std::count_if(
            m_Connections.begin(), m_Connections.end(), [](const Connection& c) { return c.incoming; }));
        if (incoming >= m_MaxIncoming || m_Connections.size() >= m_MaxConnections)
            return kPeerNoFreeIncomingConnections;
        m_Connections.push_back({address, from.m_Guid, true});
    }
    Notify(address, from.m_Guid, kPeerNewIncomingConnection);
    return kPeerConnectionRequestAccepted;
}

void LoopbackTransport::DropConnection(const SystemAddress& address)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Connections.erase(std::remove_if(m_Connections.begin(), m_Connections.end(),
                                       [&](const Connection& c) { return c.address == address; }),
                        m_Connections.end());
}

void LoopbackTransport::CloseConnection(const SystemAddress& target, bool sendNotification)
{
    if (!IsConnected(target))
        return;
    DropConnection(target);
    if (LoopbackTransport* other = m_Network.Find(target))
    {
        other->DropConnection(GetInternalID());
        other->Notify(GetInternalID(), m_Guid,
                      sendNotification ? kPeerDisconnectionNotification : kPeerConnectionLost);
    }
}

bool LoopbackTransport::IsConnected(const SystemAddress& address) const
{
    Mutex::AutoLock lock(m_Mutex);
    return std::any_of(m_Connections.begin(), m_Connections.end(),
                       [&](const Connection& c) { return c.address == address; });
}

size_t LoopbackTransport::GetConnectionCount() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Connections.size();
}

SystemAddress LoopbackTransport::GetSystemAddressFromGuid(const PeerGUID& guid) const
{
    Mutex::AutoLock lock(m_Mutex);
    for (const Connection& connection : m_Connections)
        if (connection.guid == guid)
            return connection.address;
    return SystemAddress();
}

PeerGUID LoopbackTransport::GuidOf(const SystemAddress& address) const
{
    Mutex::AutoLock lock(m_Mutex);
    for (const Connection& connection : m_Connections)
        if (connection.address == address)
            return connection.guid;
    return PeerGUID();
}

bool LoopbackTransport::Send(const uint8_t* data, size_t length, PacketReliability /*reliability*/,
                             uint8_t /*orderingChannel*/, const SystemAddress& target, bool broadcast)
{
    if (!m_Active || length == 0)
        return false;
    std::vector<SystemAddress> targets;
    {
        Mutex::AutoLock lock(m_Mutex);
        for (const Connection& connection : m_Connections)
            if (broadcast ? connection.address != target : connection.address == target)
                targets.push_back(connection.address);
    }
    bool reached = false;
    const SystemAddress self = GetInternalID();
    for (const SystemAddress& address : targets)
        if (LoopbackTransport* other = m_Network.Find(address))
        {
            other->Deliver(self, m_Guid, data, length);
            reached = true;
        }
    return reached;
}

SystemAddress LoopbackTransport::GetInternalID() const
{
    return m_Active ? SystemAddress(kLoopbackAddress, m_Port) : SystemAddress();
}

bool LoopbackTransport::IntroduceForPunchthrough(const SystemAddress& requester, const SystemAddress& target)
{
    // Every peer of the network reaches every other: the path is open as soon as both know.
    LoopbackTransport* requesterSide = m_Network.Find(requester);
    LoopbackTransport* targetSide = m_Network.Find(target);
    if (requesterSide == nullptr || targetSide == nullptr || !IsConnected(requester) || !IsConnected(target))
        return false;
    const uint8_t toRequester[] = {kPeerNatPunchthroughSucceeded, 1};
    const uint8_t toTarget[] = {kPeerNatPunchthroughSucceeded, 0};
    requesterSide->Deliver(target, GuidOf(target), toRequester, sizeof(toRequester));
    targetSide->Deliver(requester, GuidOf(requester), toTarget, sizeof(toTarget));
    return true;
}
} // namespace NetKit
