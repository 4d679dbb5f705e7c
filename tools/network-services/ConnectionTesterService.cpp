#include "tools/network-services/ConnectionTesterService.h"

#include "platform/net-kit/BitStream.h"
#include "tools/network-services/ServiceLoop.h"

#include <algorithm>

namespace NetworkServices
{
namespace
{
constexpr uint8_t kReachabilityRequest = 253;
constexpr uint8_t kNotReachable = 254;
constexpr uint8_t kNatTypeRequest = 107;
constexpr uint8_t kNatTypeAnswer = 108;
constexpr uint8_t kMaxDeclaredAddresses = 16;
// The connect-back tries for 2 seconds: the asker's peer is running when it asks.
constexpr int kConnectBackAttempts = 4;
constexpr int kConnectBackInterval = 500;

void Answer(NetKit::Peer& peer, const NetKit::SystemAddress& to, std::vector<uint8_t> bytes)
{
    (void)peer.Send(bytes.data(), bytes.size(), NetKit::kHighPriority, NetKit::kReliable, 0, to, false);
}
} // namespace

void ConnectionTesterService::Update()
{
    while (NetKit::Packet* packet = m_Peer.Receive())
    {
        Handle(*packet);
        m_Peer.DeallocatePacket(packet);
    }
}

void ConnectionTesterService::Handle(const NetKit::Packet& packet)
{
    switch (packet.length > 0 ? packet.data[0] : 0)
    {
    case kReachabilityRequest:
        HandleReachability(packet);
        break;
    case kNatTypeRequest:
        HandleNatType(packet);
        break;
    case NetKit::kPeerConnectionRequestAccepted:
    case NetKit::kPeerConnectionAttemptFailed:
    case NetKit::kPeerNoFreeIncomingConnections:
    case NetKit::kPeerInvalidPassword:
    case NetKit::kPeerAlreadyConnected:
        HandleConnectBackAnswer(packet);
        break;
    default:
        break;
    }
}

void ConnectionTesterService::HandleReachability(const NetKit::Packet& packet)
{
    NetKit::BitStream stream(packet.data, packet.length);
    (void)stream.IgnoreBits(8);
    int32_t port = 0;
    const NetKit::SystemAddress asker = packet.systemAddress;
    if (!stream.Read(port) || port <= 0 || port > 65535)
    {
        Say(m_Report, "reachability of %s: no listen port, not reachable", asker.ToString().c_str());
        Answer(m_Peer, asker, {kNotReachable});
        return;
    }
    const NetKit::SystemAddress target(asker.binaryAddress, static_cast<uint16_t>(port));
    if (!m_Peer.Connect(target.ToString(false), target.port, nullptr, 0, kConnectBackAttempts,
                        kConnectBackInterval))
    {
        Say(m_Report, "reachability of %s: cannot connect back", target.ToString().c_str());
        Answer(m_Peer, asker, {kNotReachable});
        return;
    }
    m_ConnectBacks.push_back({asker, target});
}

void ConnectionTesterService::HandleConnectBackAnswer(const NetKit::Packet& packet)
{
    auto it = std::find_if(m_ConnectBacks.begin(), m_ConnectBacks.end(),
                           [&](const ConnectBack& c) { return c.target == packet.systemAddress; });
    if (it == m_ConnectBacks.end())
        return;
    const ConnectBack connectBack = *it;
    m_ConnectBacks.erase(it);
    if (packet.data[0] == NetKit::kPeerConnectionRequestAccepted)
    {
        Say(m_Report, "reachability of %s: reachable", connectBack.target.ToString().c_str());
        m_Peer.CloseConnection(connectBack.target, true);
        return;
    }
    Say(m_Report, "reachability of %s: not reachable (%d)", connectBack.target.ToString().c_str(),
        packet.data[0]);
    Answer(m_Peer, connectBack.asker, {kNotReachable});
}

void ConnectionTesterService::HandleNatType(const NetKit::Packet& packet)
{
    NetKit::BitStream stream(packet.data, packet.length);
    (void)stream.IgnoreBits(8);
    uint16_t port = 0;
    uint8_t count = 0;
    if (!stream.Read(port) || !stream.Read(count) || count > kMaxDeclaredAddresses)
        return;
    const NetKit::SystemAddress seen = packet.systemAddress;
    bool declaredAddress = false;
    for (uint8_t index = 0; index < count; ++index)
    {
        uint32_t address = 0;
        if (!stream.Read(address))
            return;
        declaredAddress = declaredAddress || address == seen.binaryAddress;
    }
    const uint8_t type = seen.port != port ? 4 : declaredAddress ? 0 : 3;
    Say(m_Report, "NAT type of %s: %u", seen.ToString().c_str(), type);
    Answer(m_Peer, seen, {kNatTypeAnswer, type});
}
} // namespace NetworkServices
