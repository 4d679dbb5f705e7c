#pragma once
// The kit's message numbers, send settings, peer identifiers and packets, shared by the peer
// (Peer.h) and its transports.

#include "platform/net-kit/SystemAddress.h"

#include <cstdint>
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
    kPeerNatPunchthroughFailed = 73,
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

// 127.0.0.1.
constexpr uint32_t kLoopbackAddress = 0x7F000001;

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
} // namespace NetKit
