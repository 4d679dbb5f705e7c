#include "Runtime/Network/NetworkMessages.h"

#include "platform/net-kit/BitStream.h"

#include <utility>

void WriteWireAddress(NetKit::BitStream& stream, const NetKit::SystemAddress& address)
{
    stream.Write(static_cast<uint32_t>(~address.binaryAddress));
    stream.Write(address.port);
}

bool ReadWireAddress(NetKit::BitStream& stream, NetKit::SystemAddress& address)
{
    if (stream.GetNumberOfUnreadBits() < 48)
        return false;
    uint32_t inverted = 0;
    uint16_t port = 0;
    if (!stream.Read(inverted) || !stream.Read(port))
        return false;
    address.binaryAddress = ~inverted;
    address.port = port;
    return true;
}

bool ReadMessageHeader(NetKit::BitStream& stream, uint8_t& id, double& time)
{
    const size_t start = stream.GetReadOffset();
    uint8_t first = 0;
    if (!stream.Read(first))
        return false;
    if (first != kIDTimestamp)
    {
        id = first;
        time = -1.0;
        return true;
    }
    uint64_t milliseconds = 0;
    uint8_t inner = 0;
    if (!stream.Read(milliseconds) || !stream.Read(inner))
    {
        (void)stream.SetReadOffset(start);
        return false;
    }
    id = inner;
    time = static_cast<double>(milliseconds) / 1000.0;
    return true;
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

bool PlayerSetupMessage::Read(NetKit::BitStream& stream)
{
    PlayerSetupMessage read;
    uint32_t count = 0;
    if (!stream.Read(read.protocolVersion) || !stream.Read(read.serverPlayerID) ||
        !stream.Read(read.playerID) || !stream.Read(read.batchSize) || !stream.Read(count))
        return false;
    // The count comes from the peer: no more batches than the message holds.
    if (count > stream.GetNumberOfUnreadBits() / 32)
        return false;
    read.batches.resize(count);
    for (uint32_t& batch : read.batches)
        if (!stream.Read(batch))
            return false;
    *this = std::move(read);
    return true;
}

void RemoveRPCsMessage::Write(NetKit::BitStream& stream) const
{
    stream.Write(playerID);
    viewID.Write(stream);
    stream.Write(groupMask);
}

bool RemoveRPCsMessage::Read(NetKit::BitStream& stream)
{
    RemoveRPCsMessage read;
    if (!stream.Read(read.playerID) || !read.viewID.Read(stream) || !stream.Read(read.groupMask))
        return false;
    *this = read;
    return true;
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

bool ProxyInitMessage::Read(NetKit::BitStream& stream)
{
    ProxyInitMessage read;
    if (!stream.Read(read.protocolVersion) || !ReadWireAddress(stream, read.serverAddress) ||
        !stream.ReadBit(read.hasPassword))
        return false;
    if (read.hasPassword)
    {
        uint64_t length = 0;
        if (!stream.Read(length) || length > stream.GetNumberOfUnreadBits() / 8)
            return false;
        read.password.resize(static_cast<size_t>(length));
        if (!stream.ReadBytes(reinterpret_cast<uint8_t*>(read.password.data()), read.password.size()))
            return false;
    }
    int32_t trailer = 0;
    if (!stream.ReadBit(read.natPunchthrough) || !stream.Read(trailer))
        return false;
    *this = std::move(read);
    return true;
}
