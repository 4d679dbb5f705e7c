#pragma once
// A peer of the networking kit: it listens or connects, sends messages to connected systems,
// hands received messages out one packet at a time and carries named remote calls.
//
// The transport is in-process: every peer of a LoopbackNetwork is reachable at 127.0.0.1 and
// its own port, and a message sent is at once in the receiver's queue, in order. Connection
// set-up and tear-down produce the kit's notices (numbers in PeerMessageID) as a remote
// system would. Peers of one network may be used from several threads: the network and each
// queue are guarded by a mutex.

#include "platform/net-kit/BitStream.h"
#include "platform/net-kit/SystemAddress.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace NetKit
{
// The kit's own message numbers (the first byte of a packet).
enum PeerMessageID : uint8_t
{
    kPeerRemoteProcedureCall = 11,
    kPeerConnectionRequestAccepted = 14,
    kPeerConnectionAttemptFailed = 15,
    kPeerAlreadyConnected = 16,
    kPeerNewIncomingConnection = 17,
    kPeerNoFreeIncomingConnections = 18,
    kPeerDisconnectionNotification = 19,
    kPeerConnectionLost = 20,
    kPeerInvalidPassword = 23,
    kPeerTimestamp = 27,
    kPeerPong = 28,
    kPeerNatTargetNotConnected = 69,
    kPeerNatPunchthroughSucceeded = 74,
};

enum PacketPriority : int32_t
{
    kHighPriority = 1,
    kLowPriority = 3,
};

enum PacketReliability : int32_t
{
    kUnreliableSequenced = 1,
    kReliable = 2,
    kReliableOrdered = 3,
};

// A peer's 64-bit identifier.
struct PeerGUID
{
    uint64_t g = ~0ull;
    uint16_t systemIndex = 0xFFFF;

    bool operator==(const PeerGUID& other) const { return g == other.g; }
    // Decimal digits of g.
    std::string ToString() const;
};

struct Packet
{
    SystemAddress systemAddress;
    PeerGUID guid;
    uint32_t length = 0; // bytes
    uint8_t* data = nullptr;
    std::vector<uint8_t> bytes;
};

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

class Peer;
class NatPunchthroughServer;

// The systems that can reach one another.
class LoopbackNetwork
{
public:
    // The network of peers made with no network named.
    static LoopbackNetwork& Default();

    // Registers the peer at port (0: the next free one from 40000); false when taken.
    bool Attach(Peer& peer, uint16_t& port);
    void Detach(Peer& peer);
    // The peer listening at the address, or null. Only 127.0.0.1 is served.
    Peer* Find(const SystemAddress& address);

private:
    std::mutex m_Mutex;
    std::map<uint16_t, Peer*> m_Peers;
    uint16_t m_NextPort = 40000;
};

class Peer
{
public:
    explicit Peer(LoopbackNetwork& network = LoopbackNetwork::Default());
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // Listens at port (0 picks one) and accepts up to maxIncoming connections; it holds at most
    // maxConnections connections of both directions. False when running already or the port
    // is taken.
    bool Startup(uint16_t maxIncoming, uint16_t port, uint16_t maxConnections = 0xFFFF);
    // Tells every connected system (disconnection notice) and stops; queued packets are
    // dropped. The block time is how long a real transport would wait for the notices.
    void Shutdown(uint32_t blockMilliseconds, uint8_t orderingChannel = 0,
                  PacketPriority priority = kLowPriority);
    bool IsActive() const { return m_Active; }
    void SetMaximumIncomingConnections(uint16_t count) { m_MaxIncoming = count; }
    uint16_t GetMaximumNumberOfPeers() const { return m_MaxConnections; }

    void SetIncomingPassword(const uint8_t* data, size_t length);
    size_t GetIncomingPasswordLength() const { return m_Password.size(); }
    void DisableSecurity() {}
    // The kit pings connected systems every 5 seconds while set; nothing here needs it.
    void SetOccasionalPing(bool on) { m_OccasionalPing = on; }
    bool GetOccasionalPing() const { return m_OccasionalPing; }

    // Issues a connection request to host ("localhost" or dotted IPv4) and port. False when
    // it cannot be issued (not started, host not understood, every connection taken); the answer
    // arrives as a packet
    // (14 accepted, 15 nobody there, 16 already connected, 18 full, 23 wrong password).
    bool Connect(const std::string& host, uint16_t port, const uint8_t* password, size_t passwordLength,
                 int attempts = 12, int intervalMilliseconds = 500);
    // Drops the connection; with notification the other side gets message 19.
    void CloseConnection(const SystemAddress& target, bool sendNotification, uint8_t orderingChannel = 0,
                         PacketPriority priority = kLowPriority);
    bool IsConnected(const SystemAddress& address) const;
    size_t GetConnectionCount() const;
    // The address of the connected system with that GUID; unassigned when none is connected.
    SystemAddress GetSystemAddressFromGuid(const PeerGUID& guid) const;

    // The stream's bytes to the target, or to every connected system but the target when
    // broadcast is set. False when nobody was reached.
    bool Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability,
              uint8_t orderingChannel, const SystemAddress& target, bool broadcast);
    bool Send(const uint8_t* data, size_t length, PacketPriority priority, PacketReliability reliability,
              uint8_t orderingChannel, const SystemAddress& target, bool broadcast);

    // The next packet, or null. Remote calls (message 11) come out as packets too: the caller
    // hands them to HandleRPCPacket.
    Packet* Receive();
    void DeallocatePacket(Packet* packet);

    void RegisterRPC(const std::string& name, RPCHandler handler);
    // Sends a call framed by WriteRPCMessage.
    bool RPC(const std::string& name, const BitStream* arguments, PacketPriority priority,
             PacketReliability reliability, uint8_t orderingChannel, const SystemAddress& target,
             bool broadcast, const uint64_t* timestamp);
    // Runs the handler a call message names (data may start with the time-stamp prefix).
    // "" when it ran, else the reason.
    std::string HandleRPCPacket(const uint8_t* data, size_t length, const SystemAddress& sender);

    // This peer's own address (127.0.0.1 and its port), unassigned while not started.
    SystemAddress GetInternalID() const;
    PeerGUID GetGuid() const { return m_Guid; }
    // Kit time in milliseconds (a steady clock).
    static uint64_t GetTime();

private:
    friend class LoopbackNetwork;
    // The in-process facilitator opens a path by telling both sides: it hands the peer at `to`
    // a packet that comes from `from`.
    friend class NatPunchthroughServer;
    void DeliverBetween(const SystemAddress& from, const PeerGUID& fromGuid, const SystemAddress& to,
                        const uint8_t* data, size_t length);
    void Deliver(const SystemAddress& from, const PeerGUID& guid, const uint8_t* data, size_t length);
    void Notify(const SystemAddress& from, const PeerGUID& guid, uint8_t id);
    // Answers a connection request from another peer: the message its requester gets.
    uint8_t AcceptConnection(Peer& from, const std::vector<uint8_t>& password);
    void DropConnection(const SystemAddress& address);

    LoopbackNetwork& m_Network;
    PeerGUID m_Guid;
    bool m_Active = false;
    bool m_OccasionalPing = false;
    uint16_t m_Port = 0;
    uint16_t m_MaxIncoming = 0;
    uint16_t m_MaxConnections = 0;
    std::vector<uint8_t> m_Password;
    mutable std::mutex m_Mutex;
    struct Connection
    {
        SystemAddress address;
        PeerGUID guid;
        bool incoming;
    };
    std::vector<Connection> m_Connections;
    std::deque<std::unique_ptr<Packet>> m_Inbox;
    std::map<std::string, RPCHandler> m_RPCs;
};
} // namespace NetKit
