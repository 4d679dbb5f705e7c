#pragma once
// The wire forms of the network manager's messages: the message numbers (the kit's own and
// the engine's 127 to 136), the address on the wire, the time-stamp prefix and the payloads
// of the set-up messages. Every reader takes bytes from a peer: reads check what is left
// and fail without changing their target.

#include "Runtime/Network/NetworkViewID.h"
#include "base/Utilities/Expected.h"
#include "platform/net-kit/SystemAddress.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace NetKit
{
class BitStream;
}

enum NetworkMessageID : uint8_t
{
    kIDKitMessage = 1,
    kIDRemoteProcedureCall = 11,
    kIDConnectionRequestAccepted = 14,
    kIDConnectionAttemptFailed = 15,
    kIDAlreadyConnected = 16,
    kIDNewIncomingConnection = 17,
    kIDNoFreeIncomingConnections = 18,
    kIDDisconnectionNotification = 19,
    kIDConnectionLost = 20,
    kIDPublicKeyMismatch = 21,
    kIDConnectionBanned = 22,
    kIDInvalidPassword = 23,
    kIDModifiedPacket = 26,
    kIDTimestamp = 27,
    kIDPong = 28,
    ID_NAT_TARGET_NOT_CONNECTED = 69,
    ID_NAT_TARGET_UNRESPONSIVE = 70,
    ID_NAT_CONNECTION_TO_TARGET_LOST = 71,
    ID_NAT_ALREADY_IN_PROGRESS = 72,
    kIDNatPunchthroughFailed = 73,
    kIDNatPunchthroughSucceeded = 74,
    kIDStateUpdate = 127,
    kIDStateInitial = 128,
    kIDClientInit = 129,
    kIDRemoveRPCs = 130,
    kIDRequestClientInit = 131,
    kIDProxyInit = 132,
    kIDProxyClientMessage = 133,
    kIDProxyServerMessage = 134,
    kIDProxyMessage = 135,
    kIDProxyServerInit = 136,
};

// Every connection request the networking issues: 12 attempts, 500 milliseconds apart.
constexpr int kConnectionAttempts = 12;
constexpr int kConnectionAttemptInterval = 500;

// The version the engine sends in its set-up messages; receivers log it and go on.
constexpr int32_t kNetworkProtocolVersion = 1;

// 48 bits: the IPv4 address with every bit inverted (32 bits, network order), then the port.
void WriteWireAddress(NetKit::BitStream& stream, const NetKit::SystemAddress& address);
// A failure, the read position unmoved, when fewer than 48 bits are left.
Expected<NetKit::SystemAddress> ReadWireAddress(NetKit::BitStream& stream);

// A message's ID and its time in seconds (-1.0 without a time stamp).
struct MessageHeader
{
    uint8_t id = 0;
    double time = -1.0;
};
// The message ID, behind the optional time-stamp prefix (ID 27 and a 64-bit time in
// milliseconds). A failure when the stream ends first; then the read position is unmoved.
Expected<MessageHeader> ReadMessageHeader(NetKit::BitStream& stream);
void WriteTimestamp(NetKit::BitStream& stream, uint64_t milliseconds);

// The ID of the inner message of a relayed packet (message 135: ID byte, then the 6-byte
// address): byte 7, or byte 16 behind a time-stamp prefix. -1 when the packet is too short.
int32_t GetRelayedMessageID(const uint8_t* data, size_t length);
// Where the inner message of a relayed packet starts.
constexpr size_t kRelayHeaderSize = 7;

// Message 129, server to a new client.
struct PlayerSetupMessage
{
    int32_t protocolVersion = kNetworkProtocolVersion;
    int32_t serverPlayerID = 0;
    int32_t playerID = 0;
    uint32_t batchSize = 0;
    std::vector<uint32_t> batches;

    // After the ID byte.
    void Write(NetKit::BitStream& stream) const;
    Status Read(NetKit::BitStream& stream);
};

// Message 130, client to server: player -1 means every player.
struct RemoveRPCsMessage
{
    int32_t playerID = -1;
    NetworkViewID viewID;
    uint32_t groupMask = 0;

    void Write(NetKit::BitStream& stream) const;
    Status Read(NetKit::BitStream& stream);
};

// Message 132, client to proxy. The password is a secret: it is never logged.
struct ProxyInitMessage
{
    int32_t protocolVersion = kNetworkProtocolVersion;
    NetKit::SystemAddress serverAddress;
    bool hasPassword = false;
    std::string password;
    bool natPunchthrough = false;

    void Write(NetKit::BitStream& stream) const;
    Status Read(NetKit::BitStream& stream);
};
