#include "Runtime/Network/NetworkMessages.h"

#include "platform/net-kit/BitStream.h"

#include <string>
#include <utility>

void WriteWireAddress(NetKit::BitStream& stream, const NetKit::SystemAddress& address)
{
    stream.Write(static_cast<uint32_t>(~address.binaryAddress));
    stream.Write(address.port);
}

Expected<NetKit::SystemAddress> ReadWireAddress(NetKit::BitStream& stream)
{
    if (stream.GetNumberOfUnreadBits() < 48)
        return Failure("the address at bit " + std::to_string(stream.GetReadOffset()) + " needs 48 bits, " +
                       std::to_string(stream.GetNumberOfUnreadBits()) + " are left");
    uint32_t inverted = 0;
    uint16_t port = 0;
    (void)stream.Read(inverted); // the bits are counted above
    (void)stream.Read(port);
    return NetKit::SystemAddress(~inverted, port);
}

Expected<MessageHeader> ReadMessageHeader(NetKit::BitStream& stream)
{
    const size_t start = stream.GetReadOffset();
    uint8_t first = 0;
    if (!stream.Read(first))
        return Failure("the message is empty");
    if (first != kIDTimestamp)
        return MessageHeader{first, -1.0};
    uint64_t milliseconds = 0;
    uint8_t inner = 0;
    if (!stream.Read(milliseconds) || !stream.Read(inner))
    {
        (void)stream.SetReadOffset(start);
        return Failure("the message ends inside its time stamp");
    }
    return MessageHeader{inner, static_cast<double>(milliseconds) / 1000.0};
}

void WriteTimestamp(NetKit::BitStream& stream, uint64_t milliseconds)
{
    stream.Write(uint8_t{kIDTimestamp});
    stream.Write(milliseconds);
}

int32_t GetRelayedMessageID(const uint8_t* data, size_t length)
{
    if (length <= kRelayHeaderSize)
        return -1;
    if (data[kRelayHeaderSize] != kIDTimestamp)
        return data[kRelayHeaderSize];
    return length > kRelayHeaderSize + 9 ? data[kRelayHeaderSize + 9] : -1;
}

void PlayerSetupMessage::Write(NetKit::BitStream& stream) const
{
    stream.Write(protocolVersion);
    stream.Write(serverPlayerID);
    stream.Write(playerID);
    stream.Write(batchSize);
    stream.Write(static_cast<uint32_t>(batches.size()));
    for (uint32_t batch : batches)
        stream.Write(batch);
}

Status PlayerSetupMessage::Read(NetKit::BitStream& stream)
{
    PlayerSetupMessage read;
    uint32_t count = 0;
    if (!stream.Read(read.protocolVersion) || !stream.Read(read.serverPlayerID) ||
        !stream.Read(read.playerID) || !stream.Read(read.batchSize) || !stream.Read(count))
        return Failure("the player set-up ends inside its header");
    // The count comes from the peer: no more batches than the message holds.
    if (count > stream.GetNumberOfUnreadBits() / 32)
        return Failure("the player set-up announces " + std::to_string(count) + " view ID batches, " +
                       std::to_string(stream.GetNumberOfUnreadBits() / 32) + " fit in what is left");
    read.batches.resize(count);
    for (uint32_t& batch : read.batches)
        (void)stream.Read(batch); // counted above
    *this = std::move(read);
    return Done{};
}

void RemoveRPCsMessage::Write(NetKit::BitStream& stream) const
{
    stream.Write(playerID);
    viewID.Write(stream);
    stream.Write(groupMask);
}

Status RemoveRPCsMessage::Read(NetKit::BitStream& stream)
{
    RemoveRPCsMessage read;
    if (!stream.Read(read.playerID))
        return Failure("the remove-calls message ends inside its player");
    if (Status viewID = read.viewID.Read(stream); !viewID)
        return viewID;
    if (!stream.Read(read.groupMask))
        return Failure("the remove-calls message ends inside its group mask");
    *this = read;
    return Done{};
}

void ProxyInitMessage::Write(NetKit::BitStream& stream) const
{
    stream.Write(protocolVersion);
    WriteWireAddress(stream, serverAddress);
    stream.WriteBit(hasPassword);
    if (hasPassword)
    {
        stream.Write(static_cast<uint64_t>(password.size()));
        stream.WriteBytes(reinterpret_cast<const uint8_t*>(password.data()), password.size());
    }
    stream.WriteBit(natPunchthrough);
    stream.Write(int32_t{1});
}

Status ProxyInitMessage::Read(NetKit::BitStream& stream)
{
    ProxyInitMessage read;
    if (!stream.Read(read.protocolVersion))
        return Failure("the proxy set-up is empty");
    Expected<NetKit::SystemAddress> server = ReadWireAddress(stream);
    if (!server)
        return Failure("the proxy set-up's server address: " + server.Error());
    read.serverAddress = *server;
    if (!stream.ReadBit(read.hasPassword))
        return Failure("the proxy set-up ends before its password flag");
    if (read.hasPassword)
    {
        uint64_t length = 0;
        if (!stream.Read(length))
            return Failure("the proxy set-up ends inside its password length");
        if (length > stream.GetNumberOfUnreadBits() / 8)
            return Failure("the proxy set-up's password of " + std::to_string(length) +
                           " bytes is longer than what is left");
        read.password.resize(static_cast<size_t>(length));
        (void)stream.ReadBytes(reinterpret_cast<uint8_t*>(read.password.data()), read.password.size());
    }
    int32_t trailer = 0;
    if (!stream.ReadBit(read.natPunchthrough) || !stream.Read(trailer))
        return Failure("the proxy set-up ends before its trailer");
    *this = std::move(read);
    return Done{};
}
