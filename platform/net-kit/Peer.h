#pragma once
// A peer of the networking kit: it listens or connects, sends messages to connected systems,
// hands received messages out one packet at a time and carries named remote calls.
//
// What carries the messages is the peer's transport: UDP sockets between processes
// (UdpTransport.h), or the in-process network (LoopbackNetwork.h), where a message sent is at
// once in the receiver's queue. Connection set-up and tear-down produce the kit's notices
// (numbers in PeerMessageID) on both. A peer may be used from several threads.

#include "base/Utilities/Expected.h"
#include "platform/net-kit/BitStream.h"
#include "platform/net-kit/PeerTypes.h"
#include "platform/net-kit/SystemAddress.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace NetKit
{
class LoopbackNetwork;
class PeerTransport;

// What a remote-call handler gets: the argument bits, who called and when (kit milliseconds,
// 0 without a time stamp).
struct RPCParameters
{
    const uint8_t* input = nullptr;
    size_t numberOfBitsOfData = 0;
    SystemAddress sender;
    uint64_t remoteTimestamp = 0;
    const char* functionName = "";
};
using RPCHandler = std::function<void(RPCParameters&)>;

// The frame of a remote call: byte 11, the name (uint16 length and bytes), the argument bit
// count (uint32) and the argument bytes; behind the time-stamp prefix when a time is given.
void WriteRPCMessage(BitStream& out, const std::string& name, const BitStream* arguments,
                     const uint64_t* timestamp);

class Peer
{
public:
    // A peer over UDP between processes; one on the in-process network.
    Peer();
    explicit Peer(LoopbackNetwork& network);
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // Listens at port (0 picks one) and accepts up to maxIncoming connections; it holds at most
    // maxConnections connections of both directions. False when running already or the port
    // is taken.
    [[nodiscard]] bool Startup(uint16_t maxIncoming, uint16_t port, uint16_t maxConnections = 0xFFFF);
    // Tells every connected system (disconnection notice) and stops, waiting up to the block
    // time for the notices to be acknowledged; queued packets are dropped.
    void Shutdown(uint32_t blockMilliseconds, uint8_t orderingChannel = 0,
                  PacketPriority priority = kLowPriority);
    [[nodiscard]] bool IsActive() const;
    void SetMaximumIncomingConnections(uint16_t count);
    uint16_t GetMaximumNumberOfPeers() const;

    void SetIncomingPassword(const uint8_t* data, size_t length);
    size_t GetIncomingPasswordLength() const;
    void DisableSecurity() {}
    // The kit pings connected systems every 5 seconds while set; the transports keep their
    // connections alive and their clocks compared by themselves.
    void SetOccasionalPing(bool on) { m_OccasionalPing = on; }
    [[nodiscard]] bool GetOccasionalPing() const { return m_OccasionalPing; }

    // Issues a connection request to host ("localhost", a dotted IPv4 address or a host name
    // resolved to its first IPv4 address) and port. A failure saying why when it cannot be
    // issued (not started, host not resolved, every connection taken, an attempt to it on its
    // way); the answer arrives as a packet (14 accepted, 15 nobody answered, 16 already
    // connected, 18 full, 23 wrong password).
    Status Connect(const std::string& host, uint16_t port, const uint8_t* password, size_t passwordLength,
                   int attempts = 12, int intervalMilliseconds = 500);
    // Drops the connection; with notification the other side gets message 19, without it the
    // other side finds the connection lost (20).
    void CloseConnection(const SystemAddress& target, bool sendNotification, uint8_t orderingChannel = 0,
                         PacketPriority priority = kLowPriority);
    // Connections being set up or closed do not count.
    [[nodiscard]] bool IsConnected(const SystemAddress& address) const;
    size_t GetConnectionCount() const;
    // The address of the connected system with that GUID; unassigned when none is connected.
    SystemAddress GetSystemAddressFromGuid(const PeerGUID& guid) const;

    // The stream's bytes to the target, or to every connected system but the target when
    // broadcast is set, on ordering channel 0 to 31. False when nobody was reached.
    [[nodiscard]] bool Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability,
                            uint8_t orderingChannel, const SystemAddress& target, bool broadcast);
    [[nodiscard]] bool Send(const uint8_t* data, size_t length, PacketPriority priority,
                            PacketReliability reliability, uint8_t orderingChannel,
                            const SystemAddress& target, bool broadcast);

    // The next packet, or null. Remote calls (message 11) come out as packets too: the caller
    // hands them to HandleRPCPacket.
    Packet* Receive();
    void DeallocatePacket(Packet* packet);

    void RegisterRPC(const std::string& name, RPCHandler handler);
    // Sends a call framed by WriteRPCMessage.
    [[nodiscard]] bool RPC(const std::string& name, const BitStream* arguments, PacketPriority priority,
                           PacketReliability reliability, uint8_t orderingChannel,
                           const SystemAddress& target, bool broadcast, const uint64_t* timestamp);
    // Runs the handler a call message names (data may start with the time-stamp prefix).
    // "" when it ran, else the reason.
    std::string HandleRPCPacket(const uint8_t* data, size_t length, const SystemAddress& sender);

    // The facilitator's part of NAT punch-through: the two connected systems are told to open
    // a path to each other; each then receives 74 from the other (second byte 1 at the
    // requester, 0 at the target), or 73 when no path opened. False when either is not connected.
    [[nodiscard]] bool IntroduceForPunchthrough(const SystemAddress& requester, const SystemAddress& target);

    // This peer's own address (127.0.0.1 and its port), unassigned while not started.
    SystemAddress GetInternalID() const;
    PeerGUID GetGuid() const { return m_Guid; }
    // Kit time in milliseconds (a steady clock).
    static uint64_t GetTime();

private:
    PeerGUID m_Guid;
    std::unique_ptr<PeerTransport> m_Transport;
    bool m_OccasionalPing = false;
    std::map<std::string, RPCHandler> m_RPCs;
};
} // namespace NetKit
