#include "platform/net-kit/Peer.h"

#include "platform/net-kit/LoopbackNetwork.h"
#include "platform/net-kit/UdpTransport.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <random>

namespace NetKit
{
namespace
{
// A call name longer than this is refused when read (the frame's length field is 16 bits).
constexpr size_t kMaxRPCNameLength = 255;

// 63 bits of the system's randomness: two peers of one process or of two share one with a
// chance of about 2^-63.
uint64_t NewGuidValue()
{
    std::random_device source;
    const uint64_t value = source() | (static_cast<uint64_t>(source()) << 32);
    return value & ~(1ull << 63);
}

PeerGUID NewGuid()
{
    PeerGUID guid;
    guid.g = NewGuidValue();
    guid.systemIndex = 0;
    return guid;
}

// "localhost", dotted IPv4 text or a host name's first IPv4 address.
bool ResolveHost(const std::string& host, SystemAddress& address)
{
    if (host == "localhost")
    {
        address.binaryAddress = kLoopbackAddress;
        return true;
    }
    if (address.SetAddress(host))
        return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    address.binaryAddress = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(found);
    return true;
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

Peer::Peer() : m_Guid(NewGuid()), m_Transport(std::make_unique<UdpTransport>(m_Guid)) {}

Peer::Peer(LoopbackNetwork& network)
    : m_Guid(NewGuid()), m_Transport(std::make_unique<LoopbackTransport>(network, m_Guid))
{
}

Peer::~Peer()
{
    m_Transport->Shutdown(0);
}

bool Peer::Startup(uint16_t maxIncoming, uint16_t port, uint16_t maxConnections)
{
    return m_Transport->Startup(maxIncoming, port, maxConnections);
}

void Peer::Shutdown(uint32_t blockMilliseconds, uint8_t /*orderingChannel*/, PacketPriority /*priority*/)
{
    m_Transport->Shutdown(blockMilliseconds);
}

bool Peer::IsActive() const
{
    return m_Transport->IsActive();
}

void Peer::SetMaximumIncomingConnections(uint16_t count)
{
    m_Transport->SetMaximumIncomingConnections(count);
}

uint16_t Peer::GetMaximumNumberOfPeers() const
{
    return m_Transport->GetMaximumNumberOfPeers();
}

void Peer::SetIncomingPassword(const uint8_t* data, size_t length)
{
    m_Transport->SetIncomingPassword(data, length);
}

size_t Peer::GetIncomingPasswordLength() const
{
    return m_Transport->GetIncomingPasswordLength();
}

Status Peer::Connect(const std::string& host, uint16_t port, const uint8_t* password, size_t passwordLength,
                     int attempts, int intervalMilliseconds)
{
    SystemAddress target(0, port);
    if (!IsActive())
        return Failure("the peer is not started");
    if (!ResolveHost(host, target))
        return Failure("the host name \"" + host + "\" does not resolve");
    return m_Transport->Connect(target, password, passwordLength, attempts, intervalMilliseconds);
}

void Peer::CloseConnection(const SystemAddress& target, bool sendNotification, uint8_t /*orderingChannel*/,
                           PacketPriority /*priority*/)
{
    m_Transport->CloseConnection(target, sendNotification);
}

bool Peer::IsConnected(const SystemAddress& address) const
{
    return m_Transport->IsConnected(address);
}

size_t Peer::GetConnectionCount() const
{
    return m_Transport->GetConnectionCount();
}

SystemAddress Peer::GetSystemAddressFromGuid(const PeerGUID& guid) const
{
    return m_Transport->GetSystemAddressFromGuid(guid);
}

bool Peer::Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability,
                uint8_t orderingChannel, const SystemAddress& target, bool broadcast)
{
    return Send(stream.GetData(), stream.GetNumberOfBytesUsed(), priority, reliability, orderingChannel,
                target, broadcast);
}

bool Peer::Send(const uint8_t* data, size_t length, PacketPriority /*priority*/,
                PacketReliability reliability, uint8_t orderingChannel, const SystemAddress& target,
                bool broadcast)
{
    return m_Transport->Send(data, length, reliability, orderingChannel, target, broadcast);
}

Packet* Peer::Receive()
{
    return m_Transport->Receive().release();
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
    if (!stream.ReadBytes(arguments.data(), arguments.size()))
        return "Remote call message ends inside the arguments of '" + name + "'";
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

bool Peer::IntroduceForPunchthrough(const SystemAddress& requester, const SystemAddress& target)
{
    return m_Transport->IntroduceForPunchthrough(requester, target);
}

SystemAddress Peer::GetInternalID() const
{
    return m_Transport->GetInternalID();
}

uint64_t Peer::GetTime()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}
} // namespace NetKit
