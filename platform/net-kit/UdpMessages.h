#pragma once
// The UDP transport's own messages (UdpTransport.h), fields back to back in the bit stream's
// network order.
//
// Control messages travel reliably on the transport's control channel and never reach the
// packet queue:
//   1 connection request (requester to listener): uint64 GUID, uint64 kit time, uint16
//     password length (at most kMaxPasswordLength), the password bytes;
//   2 connection answer: uint8 result (14 accepted, 18 no free incoming connections, 23
//     invalid password), uint64 GUID, uint64 the request's kit time, uint64 kit time;
//   3 punch-through introduction (facilitator to both sides): uint8 initiator (1 at the
//     requester, 0 at the target), the other side's address as the facilitator sees it
//     (uint32 IPv4, uint16 port), uint64 the other side's GUID.
// Punch datagrams go outside the connection protocol, from the peer's own socket to the
// other side's address, until one comes back: the four bytes "ZkPt", uint8 kind (1 punch,
// 2 answer), uint64 the sender's GUID, uint64 the addressee's GUID; 21 bytes.
// Readers take bytes from the network: lengths are checked against what the message holds.

#include "base/Utilities/Expected.h"
#include "platform/net-kit/BitStream.h"
#include "platform/net-kit/SystemAddress.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace NetKit
{
constexpr size_t kMaxPasswordLength = 256;

enum UdpControlType : uint8_t
{
    kControlConnectionRequest = 1,
    kControlConnectionAnswer = 2,
    kControlPunchthroughIntroduction = 3,
};

struct UdpControlMessage
{
    UdpControlType type = kControlConnectionRequest;
    uint64_t guid = 0;             // the sender's (request, answer) or the other side's (introduction)
    uint64_t time = 0;             // the sender's kit time (request, answer)
    uint64_t requestTime = 0;      // answer: the time the request carried
    uint8_t result = 0;            // answer
    std::vector<uint8_t> password; // request
    bool initiator = false;        // introduction
    SystemAddress other;           // introduction

    void Write(BitStream& stream) const;
    // A failure (the message unchanged) for an unknown type, a result other than 14, 18 or 23,
    // a password over the limit or a message that ends early.
    Status Read(BitStream& stream);
};

enum PunchKind : uint8_t
{
    kPunch = 1,
    kPunchAnswer = 2,
};

constexpr size_t kPunchDatagramSize = 21;

struct PunchDatagram
{
    PunchKind kind = kPunch;
    uint64_t sender = 0;
    uint64_t addressee = 0;

    std::vector<uint8_t> Bytes() const;
    // A failure for anything but a whole punch datagram of a known kind.
    Status Read(const uint8_t* data, size_t length);
};

// The first 16 bits of a datagram of the UDP library's own protocol, in network order: two flag
// bits, the sender's session (2 bits) and the slot the datagram is for (12 bits; all ones in a
// connection request, which names none yet).
constexpr uint16_t kDatagramSlotMask = 0x0FFF;
constexpr uint16_t kDatagramSessionMask = 0x3000;
constexpr int kDatagramSessionShift = 12;
struct DatagramHeader
{
    uint16_t slot = 0;
    uint8_t session = 0;

    // A failure when the datagram is too short to have the header.
    Status Read(const uint8_t* data, size_t length);
};
} // namespace NetKit
