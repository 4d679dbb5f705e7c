#include "platform/net-kit/UdpMessages.h"

#include <cstring>

namespace NetKit
{
namespace
{
constexpr uint8_t kPunchMagic[4] = {'Z', 'k', 'P', 't'};

bool IsAnswerResult(uint8_t result)
{
    return result == 14 || result == 18 || result == 23;
}
} // namespace

void UdpControlMessage::Write(BitStream& stream) const
{
    stream.Write(static_cast<uint8_t>(type));
    switch (type)
    {
    case kControlConnectionRequest:
        stream.Write(guid);
        stream.Write(time);
        stream.Write(static_cast<uint16_t>(password.size()));
        stream.WriteBytes(password.data(), password.size());
        break;
    case kControlConnectionAnswer:
        stream.Write(result);
        stream.Write(guid);
        stream.Write(requestTime);
        stream.Write(time);
        break;
    case kControlPunchthroughIntroduction:
        stream.Write(static_cast<uint8_t>(initiator ? 1 : 0));
        stream.Write(other.binaryAddress);
        stream.Write(other.port);
        stream.Write(guid);
        break;
    }
}

bool UdpControlMessage::Read(BitStream& stream)
{
    UdpControlMessage read;
    uint8_t typeByte = 0;
    if (!stream.Read(typeByte))
        return false;
    read.type = static_cast<UdpControlType>(typeByte);
    switch (typeByte)
    {
    case kControlConnectionRequest:
    {
        uint16_t length = 0;
        if (!stream.Read(read.guid) || !stream.Read(read.time) || !stream.Read(length) ||
            length > kMaxPasswordLength || size_t(length) * 8 > stream.GetNumberOfUnreadBits())
            return false;
        read.password.resize(length);
        if (!stream.ReadBytes(read.password.data(), length))
            return false;
        break;
    }
    case kControlConnectionAnswer:
        if (!stream.Read(read.result) || !IsAnswerResult(read.result) || !stream.Read(read.guid) ||
            !stream.Read(read.requestTime) || !stream.Read(read.time))
            return false;
        break;
    case kControlPunchthroughIntroduction:
    {
        uint8_t initiator = 0;
        if (!stream.Read(initiator) || initiator > 1 || !stream.Read(read.other.binaryAddress) ||
            !stream.Read(read.other.port) || !stream.Read(read.guid))
            return false;
        read.initiator = initiator == 1;
        break;
    }
    default:
        return false;
    }
    *this = std::move(read);
    return true;
}

std::vector<uint8_t> PunchDatagram::Bytes() const
{
    BitStream stream;
    stream.WriteBytes(kPunchMagic, sizeof(kPunchMagic));
    stream.Write(static_cast<uint8_t>(kind));
    stream.Write(sender);
    stream.Write(addressee);
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

bool PunchDatagram::Read(const uint8_t* data, size_t length)
{
    if (data == nullptr || length != kPunchDatagramSize ||
        std::memcmp(data, kPunchMagic, sizeof(kPunchMagic)) != 0)
        return false;
    BitStream stream(data + sizeof(kPunchMagic), length - sizeof(kPunchMagic));
    uint8_t kindByte = 0;
    PunchDatagram read;
    if (!stream.Read(kindByte) || (kindByte != kPunch && kindByte != kPunchAnswer) ||
        !stream.Read(read.sender) || !stream.Read(read.addressee))
        return false;
    read.kind = static_cast<PunchKind>(kindByte);
    *this = read;
    return true;
}
} // namespace NetKit
