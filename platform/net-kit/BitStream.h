#pragma once
// A growable string of bits for building and reading network messages. Fields follow one
// another without alignment; within a byte the first bit written is the most significant
// one (0x80). Typed numbers go most significant byte first (network order); a float is its
// IEEE pattern in that order. Every read checks the unread bits first: a read past the end
// fails, leaves its target unchanged and does not move the read position.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace NetKit
{
class BitStream
{
public:
    BitStream() = default;
    // A stream holding a copy of byteCount bytes, read from the start.
    BitStream(const uint8_t* data, size_t byteCount);
    // A stream holding exactly the first bitCount bits of data, read from the start.
    static BitStream FromBits(const uint8_t* data, size_t bitCount);

    // Empties the stream and rewinds reading.
    void Reset();
    void ResetReadPointer() { m_ReadOffset = 0; }

    void WriteBit(bool value);
    // The low bitCount bits of a number held in little-endian memory at data: whole bytes
    // first, lowest byte first, each from its top bit down; then the bitCount % 8 low bits
    // of the next byte, the highest of them first.
    void WriteBits(const uint8_t* data, uint32_t bitCount);
    // byteCount whole bytes, each from its top bit down, at the current bit position.
    void WriteBytes(const uint8_t* data, size_t byteCount);
    // bitCount bits of source from its bit fromBit on (as many as it holds), at the current bit
    // position; the source's read position does not move.
    void WriteBitsOf(const BitStream& source, size_t fromBit, size_t bitCount);
    void Write(uint8_t value);
    void Write(uint16_t value);
    void Write(int32_t value);
    void Write(uint32_t value);
    void Write(uint64_t value);
    void Write(float value);

    [[nodiscard]] bool ReadBit(bool& value);
    // The inverse of WriteBits: the bitCount % 8 trailing bits land in the low bits of the
    // last byte, whose other bits are cleared.
    [[nodiscard]] bool ReadBits(uint8_t* data, uint32_t bitCount);
    [[nodiscard]] bool ReadBytes(uint8_t* data, size_t byteCount);
    [[nodiscard]] bool Read(uint8_t& value);
    [[nodiscard]] bool Read(uint16_t& value);
    [[nodiscard]] bool Read(int32_t& value);
    [[nodiscard]] bool Read(uint32_t& value);
    [[nodiscard]] bool Read(uint64_t& value);
    [[nodiscard]] bool Read(float& value);
    // Moves the read position on by bitCount bits; false (and no move) past the end.
    [[nodiscard]] bool IgnoreBits(size_t bitCount);
    [[nodiscard]] bool SetReadOffset(size_t bitOffset);

    size_t GetNumberOfBitsUsed() const { return m_BitCount; }
    size_t GetNumberOfBytesUsed() const { return (m_BitCount + 7) / 8; }
    size_t GetReadOffset() const { return m_ReadOffset; }
    size_t GetNumberOfUnreadBits() const { return m_BitCount - m_ReadOffset; }
    const uint8_t* GetData() const { return m_Bytes.data(); }

private:
    // Unsigned numbers of up to 64 bits, most significant bit first.
    void WriteNumber(uint64_t value, uint32_t bitCount);
    uint64_t ReadNumber(uint32_t bitCount);

    std::vector<uint8_t> m_Bytes;
    size_t m_BitCount = 0;
    size_t m_ReadOffset = 0;
};
} // namespace NetKit
