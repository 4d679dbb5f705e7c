#include "platform/net-kit/UdpTransport.h"

#include "base/Threads/Mutex.h"
#include "base/Threads/Thread.h"
#include "platform/net-kit/Peer.h"

#include <enet/enet.h>

#include <arpa/inet.h>
#include <poll.h>

#include <algorithm>
#include <chrono>

namespace NetKit
{
namespace
{
// Data goes on channels 0 to kDataChannels - 1, the handshake and introductions on the last.
constexpr size_t kDataChannels = 32;
constexpr uint8_t kControlChannel = kDataChannels;
constexpr size_t kChannelCount = kDataChannels + 1;
// Spare ENet slots, so that a full listener can still answer "no free incoming connections".
constexpr size_t kSpareSlots = 2;
// The disconnection data of a notified close; a time-out carries 0.
constexpr enet_uint32 kNotifiedClose = 1;
// How long the network thread waits on the socket between two services.
constexpr int kServiceIntervalMilliseconds = 5;
// A connected system that answers nothing for this long is lost (message 20).
constexpr enet_uint32 kLinkTimeoutMinimum = 5000;
constexpr enet_uint32 kLinkTimeoutMaximum = 10000;
// An incoming connection whose kit request does not come within this time is dropped.
constexpr uint64_t kRequestTimeout = 10000;
constexpr uint64_t kPunchInterval = 100;
constexpr uint64_t kPunchDuration = 5000;

bool StartEnet()
{
    static const bool s_Started = enet_initialize() == 0;
    return s_Started;
}

// The transport whose host this thread services: the datagram hook finds it here.
UdpTransport*& ServicedTransport()
{
    thread_local UdpTransport* transport = nullptr;
    return transport;
}

struct ServiceScope
{
    explicit ServiceScope(UdpTransport* transport) { ServicedTransport() = transport; }
    ~ServiceScope() { ServicedTransport() = nullptr; }
};

// Whether the datagram just received is what the other side still sends for the last connection
// of a slot that now connects to the same address again. ENet checks the session a datagram names
// only once the slot's connection is verified; until then it takes whatever that address sends
// to the slot for the new attempt. The other side repeats its close until it hears our
// acknowledgement, which a busy machine can hold up, and a repeat that comes while we connect
// anew would end the attempt at once (15). The listener never gives a slot's new connection the
// session of the one before, and a connecting slot still holds that session, so a datagram that
// names it is a leftover; nothing of the new connection is ever taken for one.
bool IsLeftoverOfTheSlotsLastConnection(const ENetHost& host)
{
    static_assert(kDatagramSlotMask == static_cast<uint16_t>(~(ENET_PROTOCOL_HEADER_FLAG_MASK |
                                                               ENET_PROTOCOL_HEADER_SESSION_MASK)) &&
                  kDatagramSessionMask == ENET_PROTOCOL_HEADER_SESSION_MASK &&
                  kDatagramSessionShift == ENET_PROTOCOL_HEADER_SESSION_SHIFT);
    DatagramHeader header;
    if (!header.Read(host.receivedData, host.receivedDataLength))
        return false;
    // A connection request names no slot (all ones), more than there are.
    if (header.slot >= host.peerCount)
        return false;
    const ENetPeer& peer = host.peers[header.slot];
    return peer.state == ENET_PEER_STATE_CONNECTING && peer.address.host == host.receivedAddress.host &&
           peer.address.port == host.receivedAddress.port && header.session == peer.incomingSessionID;
}

// Runs inside enet_host_service, which Service calls with the transport's lock held; the analysis
// does not see through the library's callback.
int ENET_CALLBACK InterceptDatagram(ENetHost* host, ENetEvent* /*event*/) NO_THREAD_SAFETY_ANALYSIS
{
    UdpTransport* transport = ServicedTransport();
    if (transport == nullptr)
        return 0;
    const SystemAddress from(ntohl(host->receivedAddress.host), host->receivedAddress.port);
    if (transport->TakeDatagram(from, host->receivedData, host->receivedDataLength))
        return 1;
    return IsLeftoverOfTheSlotsLastConnection(*host) ? 1 : 0;
}

ENetAddress ToEnet(const SystemAddress& address)
{
    ENetAddress enet;
    enet.host = htonl(address.binaryAddress);
    enet.port = address.port;
    return enet;
}

SystemAddress FromEnet(const ENetAddress& address)
{
    return SystemAddress(ntohl(address.host), address.port);
}

uint64_t ReadBigEndian64(const uint8_t* bytes)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = value << 8 | bytes[i];
    return value;
}

void WriteBigEndian64(uint8_t* bytes, uint64_t value)
{
    for (int i = 7; i >= 0; --i)
    {
        bytes[i] = static_cast<uint8_t>(value);
        value >>= 8;
    }
}
} // namespace

UdpTransport::UdpTransport(const PeerGUID& guid) : PeerTransport(guid) {}

UdpTransport::~UdpTransport()
{
    Shutdown(0);
}

bool UdpTransport::Startup(uint16_t maxIncoming, uint16_t port, uint16_t maxConnections)
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_Host != nullptr || !StartEnet())
        return false;
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = port;
    const size_t slots = std::clamp<size_t>(maxConnections, 1, kMaxConnections) + kSpareSlots;
    m_Host = enet_host_create(&address, slots, kChannelCount, 0, 0);
    if (m_Host == nullptr)
        return false;
    ENetAddress bound;
    if (enet_socket_get_address(m_Host->socket, &bound) != 0)
    {
        enet_host_destroy(m_Host);
        m_Host = nullptr;
        return false;
    }
    m_Host->intercept = &InterceptDatagram;
    m_Socket = m_Host->socket;
    m_Port = bound.port;
    m_MaxIncoming = maxIncoming;
    m_MaxConnections = maxConnections;
    m_Stop = false;
    m_Active = true;
    // A system at its thread cap refuses the network thread: the peer does not start, as with a
    // port it cannot take.
    if (!StartThread(m_Thread, [this] { RunNetworkThread(); }))
    {
        m_Active = false;
        enet_host_destroy(m_Host);
        m_Host = nullptr;
        m_Socket = -1;
        return false;
    }
    return true;
}

void UdpTransport::StopNetworkThread()
{
    m_Stop = true;
    if (m_Thread.joinable())
        m_Thread.join();
}

void UdpTransport::Shutdown(uint32_t blockMilliseconds)
{
    if (!m_Active)
        return;
    StopNetworkThread();
    Mutex::AutoLock lock(m_Mutex);
    size_t closing = 0;
    for (Link& link : m_Links)
    {
        link.peer->data = nullptr;
        if (link.state == LinkState::Connected)
        {
            enet_peer_disconnect(link.peer, kNotifiedClose);
            ++closing;
        }
        else
            enet_peer_reset(link.peer);
    }
    m_Links.clear();
    m_Punches.clear();
    enet_host_flush(m_Host);
    // Waits for the other sides to acknowledge the notices, up to the block time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(blockMilliseconds);
    ENetEvent event;
    while (closing > 0 && std::chrono::steady_clock::now() < end)
    {
        ServiceScope scope(this);
        const int serviced = enet_host_service(m_Host, &event, 1);
        if (serviced < 0)
            break;
        if (serviced > 0 && event.type == ENET_EVENT_TYPE_DISCONNECT)
            --closing;
        else if (serviced > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
    }
    enet_host_destroy(m_Host);
    m_Host = nullptr;
    m_Socket = -1;
    m_Port = 0;
    m_MaxConnections = 0;
    m_Active = false;
    DropQueuedPackets();
}

void UdpTransport::SetMaximumIncomingConnections(uint16_t count)
{
    Mutex::AutoLock lock(m_Mutex);
    m_MaxIncoming = count;
}

uint16_t UdpTransport::GetMaximumNumberOfPeers() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_MaxConnections;
}

void UdpTransport::SetIncomingPassword(const uint8_t* data, size_t length)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Password.assign(data, data + std::min(length, kMaxPasswordLength));
}

size_t UdpTransport::GetIncomingPasswordLength() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Password.size();
}

Status UdpTransport::Connect(const SystemAddress& target, const uint8_t* password, size_t passwordLength,
                             int attempts, int intervalMilliseconds)
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_Host == nullptr)
        return Failure("the peer is not started");
    if (passwordLength > kMaxPasswordLength)
        return Failure("the password of " + std::to_string(passwordLength) + " bytes is longer than " +
                       std::to_string(kMaxPasswordLength));
    if (Link* link = FindLink(target))
    {
        if (link->state != LinkState::Connected)
            return Failure("an attempt to connect to " + target.ToString() + " is on its way");
        Notify(target, link->guid, kPeerAlreadyConnected);
        return Done{};
    }
    if (target == SystemAddress(kLoopbackAddress, m_Port))
    {
        Notify(target, PeerGUID(), kPeerConnectionAttemptFailed);
        return Done{};
    }
    if (CountConnected(false) >= m_MaxConnections)
        return Failure("every one of the peer's " + std::to_string(m_MaxConnections) +
                       " connections is taken");
    const ENetAddress address = ToEnet(target);
    ENetPeer* peer = enet_host_connect(m_Host, &address, kChannelCount, 0);
    if (peer == nullptr)
        return Failure("no free link for a connection to " + target.ToString());
    // The attempts' whole time: ENet repeats the request until then.
    const auto wait = static_cast<enet_uint32>(std::max(1, attempts) * std::max(1, intervalMilliseconds));
    enet_peer_timeout(peer, 0, wait, wait);
    Link& link = m_Links.emplace_back();
    link.peer = peer;
    link.address = target;
    link.state = LinkState::Connecting;
    link.since = Peer::GetTime();
    link.password.assign(password, password + passwordLength);
    peer->data = &link;
    enet_host_flush(m_Host);
    return Done{};
}

void UdpTransport::CloseConnection(const SystemAddress& target, bool sendNotification)
{
    Mutex::AutoLock lock(m_Mutex);
    Link* link = FindLink(target);
    if (link == nullptr || link->state != LinkState::Connected)
        return;
    ENetPeer* peer = link->peer;
    RemoveLink(*link);
    if (sendNotification)
    {
        enet_peer_disconnect(peer, kNotifiedClose);
        enet_host_flush(m_Host);
    }
    else
        enet_peer_reset(peer);
}

bool UdpTransport::IsConnected(const SystemAddress& address) const
{
    Mutex::AutoLock lock(m_Mutex);
    return FindConnected(address) != nullptr;
}

size_t UdpTransport::GetConnectionCount() const
{
    Mutex::AutoLock lock(m_Mutex);
    return CountConnected(false);
}

SystemAddress UdpTransport::GetSystemAddressFromGuid(const PeerGUID& guid) const
{
    Mutex::AutoLock lock(m_Mutex);
    for (const Link& link : m_Links)
        if (link.state == LinkState::Connected && link.guid == guid)
            return link.address;
    return SystemAddress();
}

bool UdpTransport::Send(const uint8_t* data, size_t length, PacketReliability reliability,
                        uint8_t orderingChannel, const SystemAddress& target, bool broadcast)
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_Host == nullptr || length == 0 || orderingChannel >= kDataChannels)
        return false;
    const enet_uint32 flags = reliability == kUnreliableSequenced ? 0 : ENET_PACKET_FLAG_RELIABLE;
    bool reached = false;
    for (Link& link : m_Links)
    {
        if (link.state != LinkState::Connected ||
            (broadcast ? link.address == target : link.address != target))
            continue;
        ENetPacket* packet = enet_packet_create(data, length, flags);
        if (packet == nullptr)
            continue;
        if (enet_peer_send(link.peer, orderingChannel, packet) == 0)
            reached = true;
        else
            enet_packet_destroy(packet);
    }
    enet_host_flush(m_Host);
    return reached;
}

SystemAddress UdpTransport::GetInternalID() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Host != nullptr ? SystemAddress(kLoopbackAddress, m_Port) : SystemAddress();
}

bool UdpTransport::IntroduceForPunchthrough(const SystemAddress& requester, const SystemAddress& target)
{
    Mutex::AutoLock lock(m_Mutex);
    Link* requesterLink = FindLink(requester);
    Link* targetLink = FindLink(target);
    if (m_Host == nullptr || requesterLink == nullptr || targetLink == nullptr ||
        requesterLink->state != LinkState::Connected || targetLink->state != LinkState::Connected)
        return false;
    UdpControlMessage introduction;
    introduction.type = kControlPunchthroughIntroduction;
    introduction.initiator = true;
    introduction.other = target;
    introduction.guid = targetLink->guid.g;
    SendControl(*requesterLink, introduction);
    introduction.initiator = false;
    introduction.other = requester;
    introduction.guid = requesterLink->guid.g;
    SendControl(*targetLink, introduction);
    enet_host_flush(m_Host);
    return true;
}

void UdpTransport::RunNetworkThread()
{
    while (!m_Stop)
    {
        int fd = -1;
        {
            Mutex::AutoLock lock(m_Mutex);
            Service();
            fd = m_Socket;
        }
        pollfd socket{fd, POLLIN, 0};
        poll(&socket, 1, kServiceIntervalMilliseconds);
    }
}

void UdpTransport::Service()
{
    ServiceScope scope(this);
    ENetEvent event;
    while (enet_host_service(m_Host, &event, 0) > 0)
        HandleEvent(event);
    UpdateTimers(Peer::GetTime());
    enet_host_flush(m_Host);
}

void UdpTransport::HandleEvent(const ENetEvent& event)
{
    auto* link = static_cast<Link*>(event.peer->data);
    switch (event.type)
    {
    case ENET_EVENT_TYPE_CONNECT:
        enet_peer_timeout(event.peer, 0, kLinkTimeoutMinimum, kLinkTimeoutMaximum);
        if (link != nullptr && link->state == LinkState::Connecting)
        {
            UdpControlMessage request;
            request.type = kControlConnectionRequest;
            request.guid = m_Guid.g;
            request.time = Peer::GetTime();
            request.password = link->password;
            link->state = LinkState::AwaitingAnswer;
            link->since = request.time;
            SendControl(*link, request);
        }
        else if (link == nullptr)
        {
            Link& incoming = m_Links.emplace_back();
            incoming.peer = event.peer;
            incoming.address = FromEnet(event.peer->address);
            incoming.incoming = true;
            incoming.state = LinkState::AwaitingRequest;
            incoming.since = Peer::GetTime();
            event.peer->data = &incoming;
        }
        break;
    case ENET_EVENT_TYPE_RECEIVE:
        if (link != nullptr && event.channelID == kControlChannel)
            HandleControl(*link, event.packet->data, event.packet->dataLength);
        else if (link != nullptr && link->state == LinkState::Connected)
            HandleData(*link, event.packet->data, event.packet->dataLength);
        else if (link != nullptr && link->state == LinkState::AwaitingAnswer)
            link->early.emplace_back(event.packet->data, event.packet->data + event.packet->dataLength);
        enet_packet_destroy(event.packet);
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        if (link == nullptr)
            break;
        if (link->state == LinkState::Connected)
            Notify(link->address, link->guid,
                   event.data == kNotifiedClose ? kPeerDisconnectionNotification : kPeerConnectionLost);
        else if (!link->incoming)
            Notify(link->address, PeerGUID(), kPeerConnectionAttemptFailed);
        RemoveLink(*link);
        break;
    case ENET_EVENT_TYPE_NONE:
        break;
    }
}

void UdpTransport::HandleControl(Link& link, const uint8_t* data, size_t length)
{
    BitStream stream(data, length);
    UdpControlMessage message;
    if (!message.Read(stream))
        return;
    const uint64_t now = Peer::GetTime();
    if (message.type == kControlConnectionRequest && link.state == LinkState::AwaitingRequest)
    {
        UdpControlMessage answer;
        answer.type = kControlConnectionAnswer;
        answer.guid = m_Guid.g;
        answer.requestTime = message.time;
        answer.time = now;
        if (message.password != m_Password)
            answer.result = kPeerInvalidPassword;
        else if (CountConnected(true) >= m_MaxIncoming || CountConnected(false) >= m_MaxConnections)
            answer.result = kPeerNoFreeIncomingConnections;
        else
            answer.result = kPeerConnectionRequestAccepted;
        SendControl(link, answer);
        if (answer.result != kPeerConnectionRequestAccepted)
        {
            // Stays a silent link until its close is acknowledged.
            enet_peer_disconnect_later(link.peer, 0);
            return;
        }
        link.state = LinkState::Connected;
        link.guid.g = message.guid;
        link.guid.systemIndex = 0;
        link.clockOffset = static_cast<int64_t>(message.time - now);
        Notify(link.address, link.guid, kPeerNewIncomingConnection);
    }
    else if (message.type == kControlConnectionAnswer && link.state == LinkState::AwaitingAnswer)
    {
        PeerGUID guid;
        guid.g = message.guid;
        guid.systemIndex = 0;
        Notify(link.address, guid, message.result);
        if (message.result != kPeerConnectionRequestAccepted)
        {
            ENetPeer* peer = link.peer;
            RemoveLink(link);
            enet_peer_reset(peer);
            return;
        }
        link.state = LinkState::Connected;
        link.guid = guid;
        // Their clock read message.time half a round trip after ours read requestTime.
        const int64_t roundTrip = static_cast<int64_t>(now - message.requestTime);
        link.clockOffset = static_cast<int64_t>(message.time - message.requestTime) - roundTrip / 2;
        for (std::vector<uint8_t>& bytes : link.early)
            HandleData(link, bytes.data(), bytes.size());
        link.early.clear();
    }
    else if (message.type == kControlPunchthroughIntroduction && link.state == LinkState::Connected)
    {
        Punch punch;
        punch.other = message.other;
        punch.otherGuid.g = message.guid;
        punch.otherGuid.systemIndex = 0;
        punch.initiator = message.initiator;
        punch.until = now + kPunchDuration;
        punch.nextSend = now;
        m_Punches.push_back(punch);
    }
}

void UdpTransport::HandleData(Link& link, uint8_t* data, size_t length)
{
    if (length >= 9 && data[0] == kPeerTimestamp)
        WriteBigEndian64(data + 1, ReadBigEndian64(data + 1) - static_cast<uint64_t>(link.clockOffset));
    Deliver(link.address, link.guid, data, length);
}

void UdpTransport::SendControl(Link& link, const UdpControlMessage& message)
{
    BitStream stream;
    message.Write(stream);
    ENetPacket* packet =
        enet_packet_create(stream.GetData(), stream.GetNumberOfBytesUsed(), ENET_PACKET_FLAG_RELIABLE);
    if (packet != nullptr && enet_peer_send(link.peer, kControlChannel, packet) != 0)
        enet_packet_destroy(packet);
}

void UdpTransport::SendPunch(const SystemAddress& to, PunchKind kind, uint64_t addressee)
{
    PunchDatagram punch;
    punch.kind = kind;
    punch.sender = m_Guid.g;
    punch.addressee = addressee;
    const std::vector<uint8_t> bytes = punch.Bytes();
    ENetBuffer buffer;
    buffer.data = const_cast<uint8_t*>(bytes.data());
    buffer.dataLength = bytes.size();
    const ENetAddress address = ToEnet(to);
    enet_socket_send(m_Host->socket, &address, &buffer, 1);
}

bool UdpTransport::TakeDatagram(const SystemAddress& from, const uint8_t* data, size_t length)
{
    PunchDatagram punch;
    if (!punch.Read(data, length))
        return false;
    if (punch.addressee != m_Guid.g)
        return true;
    if (punch.kind == kPunch)
        SendPunch(from, kPunchAnswer, punch.sender);
    for (size_t index = 0; index < m_Punches.size(); ++index)
        if (m_Punches[index].other == from && m_Punches[index].otherGuid.g == punch.sender)
        {
            FinishPunch(index, true);
            break;
        }
    return true;
}

void UdpTransport::FinishPunch(size_t index, bool opened)
{
    const Punch punch = m_Punches[index];
    m_Punches.erase(m_Punches.begin() + static_cast<std::ptrdiff_t>(index));
    if (opened)
    {
        const uint8_t message[] = {kPeerNatPunchthroughSucceeded, uint8_t(punch.initiator ? 1 : 0)};
        Deliver(punch.other, punch.otherGuid, message, sizeof(message));
    }
    else
    {
        // The bit after the ID tells the side: set at the requester.
        const uint8_t message[] = {kPeerNatPunchthroughFailed, uint8_t(punch.initiator ? 0x80 : 0)};
        Deliver(punch.other, punch.otherGuid, message, sizeof(message));
    }
}

void UdpTransport::UpdateTimers(uint64_t now)
{
    for (size_t index = 0; index < m_Punches.size();)
    {
        Punch& punch = m_Punches[index];
        if (now >= punch.until)
        {
            FinishPunch(index, false);
            continue;
        }
        if (now >= punch.nextSend)
        {
            SendPunch(punch.other, kPunch, punch.otherGuid.g);
            punch.nextSend = now + kPunchInterval;
        }
        ++index;
    }
    for (auto it = m_Links.begin(); it != m_Links.end();)
    {
        Link& link = *it++;
        if (link.state == LinkState::AwaitingRequest && now - link.since >= kRequestTimeout)
        {
            ENetPeer* peer = link.peer;
            RemoveLink(link);
            enet_peer_reset(peer);
        }
    }
}

void UdpTransport::RemoveLink(Link& link)
{
    link.peer->data = nullptr;
    m_Links.remove_if([&](const Link& other) { return &other == &link; });
}

UdpTransport::Link* UdpTransport::FindLink(const SystemAddress& address)
{
    for (Link& link : m_Links)
        if (link.address == address)
            return &link;
    return nullptr;
}

const UdpTransport::Link* UdpTransport::FindConnected(const SystemAddress& address) const
{
    for (const Link& link : m_Links)
        if (link.state == LinkState::Connected && link.address == address)
            return &link;
    return nullptr;
}

size_t UdpTransport::CountConnected(bool incomingOnly) const
{
    return static_cast<size_t>(std::count_if(m_Links.begin(), m_Links.end(),
                                             [&](const Link& link) {
                                                 return link.state == LinkState::Connected &&
                                                        (!incomingOnly || link.incoming);
                                             }));
}
} // namespace NetKit
