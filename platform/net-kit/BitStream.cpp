#include "platform/net-kit/BitStream.h"

#include <algorithm>
#include <cstring>

namespace NetKit
{
BitStream::BitStream(const uint8_t* data, size_t byteCount)
    : m_Bytes(data, data + byteCount), m_BitCount(byteCount * 8)
{
}

BitStream BitStream::FromBits(const uint8_t* data, size_t bitCount)
{
    BitStream stream(data, (bitCount + 7) / 8);
    stream.m_BitCount = bitCount;
    if (bitCount % 8 != 0)
        stream.m_Bytes.back() &= static_cast<uint8_t>(0xFF00u >> (bitCount % 8));
    return stream;
}

void BitStream::Reset()
{
    m_Bytes.clear();
    m_BitCount = 0;
    m_ReadOffset = 0;
}

void BitStream::WriteBit(bool value)
{
    if (m_BitCount % 8 == 0)
        m_Bytes.push_back(0);
    if (value)
        m_Bytes.back() |= static_cast<uint8_t>(0x80u >> (m_BitCount % 8));
    ++m_BitCount;
}

void BitStream::WriteNumber(uint64_t value, uint32_t bitCount)
{
    for (uint32_t i = bitCount; i > 0; --i)
        WriteBit(((value >> (i - 1)) & 1u) != 0);
}

uint64_t BitStream::ReadNumber(uint32_t bitCount)
{
    uint64_t value = 0;
    for (uint32_t i = 0; i < bitCount; ++i, ++m_ReadOffset)
        value = (value << 1) | ((m_Bytes[m_ReadOffset / 8] >> (7 - m_ReadOffset % 8)) & 1u);
    return value;
}

void BitStream::WriteBits(const uint8_t* data, uint32_t bitCount)
{
    const uint32_t wholeBytes = bitCount / 8;
    for (uint32_t i = 0; i < wholeBytes; ++i)
        WriteNumber(data[i], 8);
    if (bitCount % 8 != 0)
        WriteNumber(data[wholeBytes], bitCount % 8);
}

void BitStream::WriteBytes(const uint8_t* data, size_t byteCount)
{
    for (size_t i = 0; i < byteCount; ++i)
        WriteNumber(data[i], 8);
}

void BitStream::WriteBitsOf(const BitStream& source, size_t fromBit, size_t bitCount)
{
    const size_t end =
        fromBit + std::min(bitCount, source.m_BitCount > fromBit ? source.m_BitCount - fromBit : 0);
    for (size_t bit = fromBit; bit < end; ++bit)
        WriteBit(((source.m_Bytes[bit / 8] >> (7 - bit % 8)) & 1u) != 0);
}

void BitStream::Write(uint8_t value)
{
    WriteNumber(value, 8);
}

void BitStream::Write(uint16_t value)
{
    WriteNumber(value, 16);
}

void BitStream::Write(int32_t value)
{
    WriteNumber(static_cast<uint32_t>(value), 32);
}

void BitStream::Write(uint32_t value)
{
    WriteNumber(value, 32);
}

void BitStream::Write(uint64_t value)
{
    WriteNumber(value, 64);
}

void BitStream::Write(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    WriteNumber(bits, 32);
}

bool BitStream::ReadBit(bool& value)
{
    if (GetNumberOfUnreadBits() < 1)
        return false;
    value = ReadNumber(1) != 0;
    return true;
}

bool BitStream::ReadBits(uint8_t* data, uint32_t bitCount)
{
    if (GetNumberOfUnreadBits() < bitCount)
        return false;
    const uint32_t wholeBytes = bitCount / 8;
    for (uint32_t i = 0; i < wholeBytes; ++i)
        data[i] = static_cast<uint8_t>(ReadNumber(8));
    if (bitCount % 8 != 0)
        data[wholeBytes] = static_cast<uint8_t>(ReadNumber(bitCount % 8));
    return true;
}

bool BitStream::ReadBytes(uint8_t* data, size_t byteCount)
{
    if (GetNumberOfUnreadBits() / 8 < byteCount)
        return false;
    for (size_t i = 0; i < byteCount; ++i)
        data[i] = static_cast<uint8_t>(ReadNumber(8));
    return true;
}

bool BitStream::Read(uint8_t& value)
{
    if (GetNumberOfUnreadBits() < 8)
        return false;
    value = static_cast<uint8_t>(ReadNumber(8));
    return true;
}

bool BitStream::Read(uint16_t& value)
{
    if (GetNumberOfUnreadBits() < 16)
        return false;
    value = static_cast<uint16_t>(ReadNumber(16));
    return true;
}

bool BitStream::Read(int32_t& value)
{
    if (GetNumberOfUnreadBits() < 32)
        return false;
    value = static_cast<int32_t>(static_cast<uint32_t>(ReadNumber(32)));
    return true;
}

bool BitStream::Read(uint32_t& value)
{
    if (GetNumberOfUnreadBits() < 32)
        return false;
    value = static_cast<uint32_t>(ReadNumber(32));
    return true;
}

bool BitStream::Read(uint64_t& value)
{
    if (GetNumberOfUnreadBits() < 64)
        return false;
    value = ReadNumber(64);
    return true;
}

bool BitStream::Read(float& value)
{
    if (GetNumberOfUnreadBits() < 32)
        return false;
    const uint32_t bits = static_cast<uint32_t>(ReadNumber(32));
    std::memcpy(&value, &bits, sizeof(value));
    return true;
}

bool BitStream::IgnoreBits(size_t bitCount)
{
    if (GetNumberOfUnreadBits() < bitCount)
        return false;
    m_ReadOffset += bitCount;
    return true;
}

bool BitStream::SetReadOffset(size_t bitOffset)
{
    if (bitOffset > m_BitCount)
        return false;
    m_ReadOffset = bitOffset;
    return true;
}
} // namespace NetKit
