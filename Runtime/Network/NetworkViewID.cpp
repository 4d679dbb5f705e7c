#include "Runtime/Network/NetworkViewID.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"
#include "platform/net-kit/BitStream.h"

#include <cstdio>

namespace
{
void WriteViewIDBits(NetKit::BitStream& stream, uint32_t value, uint32_t bitCount)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    stream.WriteBits(bytes, bitCount);
}

uint32_t ReadViewIDBits(NetKit::BitStream& stream, uint32_t bitCount)
{
    uint8_t bytes[4] = {0, 0, 0, 0};
    (void)stream.ReadBits(bytes, bitCount); // its callers count the bits first
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}
} // namespace

std::string NetworkViewID::ToString() const
{
    char text[64];
    if (m_Type == kSceneID)
        std::snprintf(text, sizeof(text), "SceneID: %u Level Prefix: %u", m_ID, m_LevelPrefix);
    else
        std::snprintf(text, sizeof(text), "AllocatedID: %u", m_ID);
    return text;
}

void NetworkViewID::Write(NetKit::BitStream& stream) const
{
    if (m_Type == kSceneID && m_ID < 1024 && m_LevelPrefix <= 15)
    {
        stream.WriteBit(false);
        stream.WriteBit(false);
        WriteViewIDBits(stream, m_LevelPrefix, 4);
        WriteViewIDBits(stream, m_ID, 10);
    }
    else if (m_Type == kSceneID && m_ID <= kMaxSceneID && m_LevelPrefix <= kMaxLevelPrefix)
    {
        stream.WriteBit(true);
        stream.WriteBit(false);
        stream.WriteBit(false);
        WriteViewIDBits(stream, m_LevelPrefix, 15);
        WriteViewIDBits(stream, m_ID, 14);
    }
    else if (m_Type == kAllocatedID && m_ID <= kMaxSceneID)
    {
        stream.WriteBit(false);
        stream.WriteBit(true);
        WriteViewIDBits(stream, m_ID, 14);
    }
    else if (m_Type == kAllocatedID && m_ID <= kMaxAllocatedID)
    {
        stream.WriteBit(true);
        stream.WriteBit(false);
        stream.WriteBit(true);
        WriteViewIDBits(stream, m_ID, 29);
    }
    else
    {
        // Cutting the number would name another object on the receiving side.
        ErrorString(FormatString("View ID out of the sendable range: %s", ToString().c_str()));
        NetworkViewID().Write(stream);
    }
}

Status NetworkViewID::Read(NetKit::BitStream& stream)
{
    *this = NetworkViewID();
    if (stream.GetNumberOfUnreadBits() < 16)
        return Failure("the view ID at bit " + std::to_string(stream.GetReadOffset()) + " needs 16 bits, " +
                       std::to_string(stream.GetNumberOfUnreadBits()) + " are left");
    bool longForm = false;
    (void)stream.ReadBit(longForm); // the bits are counted above
    bool widest = false;
    if (longForm)
    {
        (void)stream.ReadBit(widest);
        if (stream.GetNumberOfUnreadBits() < (widest ? 62u : 30u))
            return Failure("the long view ID at bit " + std::to_string(stream.GetReadOffset() - 2) +
                           " ends early");
    }
    bool allocated = false;
    (void)stream.ReadBit(allocated);
    m_Type = allocated ? kAllocatedID : kSceneID;
    if (widest)
        return Done{};
    if (allocated)
        m_ID = ReadViewIDBits(stream, longForm ? 29 : 14);
    else
    {
        m_LevelPrefix = ReadViewIDBits(stream, longForm ? 15 : 4);
        m_ID = ReadViewIDBits(stream, longForm ? 14 : 10);
    }
    return Done{};
}
