#pragma once
// Runs of numbers quantised into one little-endian bit stream with a fixed width per value
// (bit n of the stream is bit n % 8 of byte n / 8; each value least significant bit first,
// no gaps). Three forms share the stored type name "PackedBitVector": floats quantised
// linearly between their minimum and maximum, unsigned integers in the fewest bits that hold
// the largest, and unit quaternions in 32 bits each. Compressed meshes and compressed
// rotation curves are stored in them.
//
// Reading never leaves m_Data: bits past its end read as 0. Stored vectors come from files,
// so callers that size arrays from m_NumItems check DecodableItemCount first.

#include <cstdint>
#include <vector>

struct Quaternionf;

class PackedFloatBitVector
{
public:
    uint32_t m_NumItems = 0;
    float m_Range = 0.0f;
    float m_Start = 0.0f;
    std::vector<uint8_t> m_Data;
    uint8_t m_BitSize = 0;

    // Packs chunkCount chunks of itemsPerChunk floats, each chunk chunkStride bytes after the
    // previous one (interleaved vertex channels pack in place). With adjustBitSize the bit
    // size counts bits per unit of range: it grows by ceil(log2(range)) (never below 1).
    void Pack(const float* values, int itemsPerChunk, int chunkStride, int chunkCount, int bitSize,
              bool adjustBitSize);
    // Writes chunkCount chunks (-1: m_NumItems / itemsPerChunk) starting at value startIndex.
    void Unpack(float* output, int itemsPerChunk, int chunkStride, int startIndex = 0,
                int chunkCount = -1) const;
    uint32_t DecodableItemCount() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

class PackedBitVector
{
public:
    uint32_t m_NumItems = 0;
    std::vector<uint8_t> m_Data;
    uint8_t m_BitSize = 0;

    void Pack(const uint16_t* values, uint32_t count);
    void Pack(const uint32_t* values, uint32_t count);
    // Writes the first count values (all m_NumItems without a count).
    void Unpack(uint16_t* output) const { Unpack(output, m_NumItems); }
    void Unpack(uint32_t* output) const { Unpack(output, m_NumItems); }
    void Unpack(uint16_t* output, uint32_t count) const;
    void Unpack(uint32_t* output, uint32_t count) const;
    uint32_t DecodableItemCount() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

class PackedQuatBitVector
{
public:
    uint32_t m_NumItems = 0;
    std::vector<uint8_t> m_Data;

    // 32 bits each: a 3-bit code (largest component's index, plus 4 when it is negative),
    // then the three others, the one after the largest in 9 bits and the two others in 10.
    void Pack(const Quaternionf* values, uint32_t count);
    void Unpack(Quaternionf* output) const { Unpack(output, m_NumItems); }
    void Unpack(Quaternionf* output, uint32_t count) const;
    uint32_t DecodableItemCount() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Items a zero-bit vector may claim when read from a file: its items take no bytes, so
// nothing else bounds them.
constexpr uint32_t kMaxZeroBitPackedItems = 1u << 20;
