#include "platform/net-kit/UdpMessages.h"

#include <cstring>
#include <string>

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

Status UdpControlMessage::Read(BitStream& stream)
{
    UdpControlMessage read;
    uint8_t typeByte = 0;
    if (!stream.Read(typeByte))
        return Failure("the control message is empty");
    read.type = static_cast<UdpControlType>(typeByte);
    switch (typeByte)
    {
    case kControlConnectionRequest:
    {
        uint16_t length = 0;
        if (!stream.Read(read.guid) || !stream.Read(read.time) || !stream.Read(length))
            return Failure("the connection request ends inside its header");
        if (length > kMaxPasswordLength)
            return Failure("the connection request's password of " + std::to_string(length) +
                           " bytes is over the limit");
        if (size_t(length) * 8 > stream.GetNumberOfUnreadBits())
            return Failure("the connection request ends inside its password");
        read.password.resize(length);
        (void)stream.ReadBytes(read.password.data(), length); // counted above
        break;
    }
    case kControlConnectionAnswer:
        if (!stream.Read(read.result))
            return Failure("the connection answer is empty");
        if (!IsAnswerResult(read.result))
            return Failure("the connection answer's result " + std::to_string(read.result) + " is unknown");
        if (!stream.Read(read.guid) || !stream.Read(read.requestTime) || !stream.Read(read.time))
            return Failure("the connection answer ends early");
        break;
    case kControlPunchthroughIntroduction:
    {
        uint8_t initiator = 0;
        if (!stream.Read(initiator))
            return Failure("the introduction is empty");
        if (initiator > 1)
            return Failure("the introduction's initiator flag " + std::to_string(initiator) +
                           " is not 0 or 1");
        if (!stream.Read(read.other.binaryAddress) || !stream.Read(read.other.port) ||
            !stream.Read(read.guid))
            return Failure("the introduction ends early");
        read.initiator = initiator == 1;
        break;
    }
    default:
        return Failure("the control message type " + std::to_string(typeByte) + " is unknown");
    }
    *this = std::move(read);
    return Done{};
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

Status PunchDatagram::Read(const uint8_t* data, size_t length)
{
    if (data == nullptr || length != kPunchDatagramSize)
        return Failure("a punch datagram has " + std::to_string(kPunchDatagramSize) + " bytes, not " +
                       std::to_string(data == nullptr ? 0 : length));
    if (std::memcmp(data, kPunchMagic, sizeof(kPunchMagic)) != 0)
        return Failure("the datagram does not start with the punch mark");
    BitStream stream(data + sizeof(kPunchMagic), length - sizeof(kPunchMagic));
    uint8_t kindByte = 0;
    PunchDatagram read;
    (void)stream.Read(kindByte); // the length is checked above
    if (kindByte != kPunch && kindByte != kPunchAnswer)
        return Failure("the punch kind " + std::to_string(kindByte) + " is unknown");
    (void)stream.Read(read.sender);
    (void)stream.Read(read.addressee);
    read.kind = static_cast<PunchKind>(kindByte);
    *this = read;
    return Done{};
}

Status DatagramHeader::Read(const uint8_t* data, size_t length)
{
    if (data == nullptr || length < 2)
        return Failure("a datagram's header has 2 bytes, not " +
                       std::to_string(data == nullptr ? 0 : length));
    const auto header = static_cast<uint16_t>(data[0] << 8 | data[1]);
    slot = header & kDatagramSlotMask;
    session = static_cast<uint8_t>((header & kDatagramSessionMask) >> kDatagramSessionShift);
    return Done{};
}
} // namespace NetKit
