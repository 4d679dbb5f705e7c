#include "platform/net-kit/StringCompressor.h"

#include <algorithm>
#include <array>
#include <queue>
#include <string>
#include <vector>

namespace NetKit
{
namespace
{
// Bound of the code lengths: with weights of at least 1 summing to about 1,700, no Huffman
// code over the fixed table is longer than 16 bits. The decoder reads at most this many bits
// for one character.
constexpr uint32_t kMaxCodeLength = 24;

// Relative frequencies of bytes in the texts peers exchange (names, comments, addresses):
// English letter frequencies, digits and the common separators; every other byte counts 1.
std::array<uint32_t, 256> CharacterFrequencies()
{
    std::array<uint32_t, 256> frequencies;
    frequencies.fill(1);
    const struct
    {
        char character;
        uint32_t frequency;
    } common[] = {
        {' ', 180}, {'e', 120}, {'t', 90}, {'a', 80}, {'o', 76}, {'i', 70}, {'n', 70}, {'s', 63}, {'h', 61},
        {'r', 60},  {'d', 43},  {'l', 40}, {'c', 28}, {'u', 28}, {'m', 24}, {'w', 24}, {'f', 22}, {'g', 20},
        {'y', 20},  {'p', 19},  {'b', 15}, {'v', 10}, {'k', 8},  {'j', 2},  {'x', 2},  {'q', 2},  {'z', 2},
        {'.', 15},  {',', 12},  {':', 6},  {'_', 6},  {'-', 6},  {'/', 6},  {'(', 3},  {')', 3},  {'\'', 3},
    };
    for (const auto& entry : common)
        frequencies[static_cast<uint8_t>(entry.character)] = entry.frequency;
    for (char c = 'A'; c <= 'Z'; ++c)
        frequencies[static_cast<uint8_t>(c)] =
            std::max<uint32_t>(2, frequencies[static_cast<uint8_t>(c - 'A' + 'a')] / 4);
    for (char c = '0'; c <= '9'; ++c)
        frequencies[static_cast<uint8_t>(c)] = 10;
    return frequencies;
}

// A canonical Huffman code over the fixed frequencies: code lengths from the Huffman tree
// (ties broken by node number, so every peer builds the same tree), codes assigned in order
// of length, then byte value.
class HuffmanCode
{
public:
    HuffmanCode()
    {
        const std::array<uint32_t, 256> frequencies = CharacterFrequencies();
        std::vector<int> parent(511, -1);
        using Node = std::pair<uint64_t, int>; // weight, node number
        std::priority_queue<Node, std::vector<Node>, std::greater<Node>> open;
        std::vector<uint64_t> weight(511, 0);
        for (int symbol = 0; symbol < 256; ++symbol)
        {
            weight[static_cast<size_t>(symbol)] = frequencies[static_cast<size_t>(symbol)];
            open.push({weight[static_cast<size_t>(symbol)], symbol});
        }
        int next = 256;
        while (open.size() > 1)
        {
            const Node first = open.top();
            open.pop();
            const Node second = open.top();
            open.pop();
            weight[static_cast<size_t>(next)] = first.first + second.first;
            parent[static_cast<size_t>(first.second)] = next;
            parent[static_cast<size_t>(second.second)] = next;
            open.push({weight[static_cast<size_t>(next)], next});
            ++next;
        }
        for (int symbol = 0; symbol < 256; ++symbol)
        {
            uint32_t length = 0;
            for (int node = symbol; parent[static_cast<size_t>(node)] != -1;
                 node = parent[static_cast<size_t>(node)])
                ++length;
            m_Length[static_cast<size_t>(symbol)] = length;
        }
        for (int symbol = 0; symbol < 256; ++symbol)
            m_Sorted[static_cast<size_t>(symbol)] = static_cast<uint8_t>(symbol);
        std::stable_sort(m_Sorted.begin(), m_Sorted.end(),
                         [this](uint8_t a, uint8_t b) { return m_Length[a] < m_Length[b]; });
        uint32_t code = 0;
        uint32_t previousLength = m_Length[m_Sorted[0]];
        for (size_t index = 0; index < m_Sorted.size(); ++index)
        {
            const uint8_t symbol = m_Sorted[index];
            const uint32_t length = m_Length[symbol];
            code <<= (length - previousLength);
            previousLength = length;
            if (m_Count[length]++ == 0)
            {
                m_FirstCode[length] = code;
                m_FirstIndex[length] = static_cast<uint32_t>(index);
            }
            m_Code[symbol] = code++;
        }
    }

    void Write(BitStream& stream, uint8_t symbol) const
    {
        for (uint32_t bit = m_Length[symbol]; bit > 0; --bit)
            stream.WriteBit(((m_Code[symbol] >> (bit - 1)) & 1u) != 0);
    }

    // Reads one character from at most `available` bits; false when they end first.
    bool Read(BitStream& stream, size_t& available, uint8_t& symbol) const
    {
        uint32_t code = 0;
        for (uint32_t length = 1; length <= kMaxCodeLength && available > 0; ++length)
        {
            bool bit = false;
            (void)stream.ReadBit(bit); // within the bits counted available
            --available;
            code = (code << 1) | (bit ? 1u : 0u);
            if (m_Count[length] != 0 && code >= m_FirstCode[length] &&
                code - m_FirstCode[length] < m_Count[length])
            {
                symbol = m_Sorted[m_FirstIndex[length] + (code - m_FirstCode[length])];
                return true;
            }
        }
        return false;
    }

private:
    std::array<uint32_t, 256> m_Length{};
    std::array<uint32_t, 256> m_Code{};
    std::array<uint8_t, 256> m_Sorted{};
    std::array<uint32_t, kMaxCodeLength + 1> m_Count{};
    std::array<uint32_t, kMaxCodeLength + 1> m_FirstCode{};
    std::array<uint32_t, kMaxCodeLength + 1> m_FirstIndex{};
};

const HuffmanCode& GetHuffmanCode()
{
    static const HuffmanCode s_Code;
    return s_Code;
}
} // namespace

void WriteCompressed(BitStream& stream, uint32_t value)
{
    uint32_t byteCount = 1;
    while (byteCount < 4 && (value >> (8 * byteCount)) != 0)
        ++byteCount;
    stream.WriteBit(((byteCount - 1) & 2u) != 0);
    stream.WriteBit(((byteCount - 1) & 1u) != 0);
    for (uint32_t index = byteCount; index > 0; --index)
        stream.Write(static_cast<uint8_t>(value >> (8 * (index - 1))));
}

bool ReadCompressed(BitStream& stream, uint32_t& value)
{
    const size_t start = stream.GetReadOffset();
    bool high = false;
    bool low = false;
    if (!stream.ReadBit(high) || !stream.ReadBit(low))
    {
        (void)stream.SetReadOffset(start);
        return false;
    }
    const uint32_t byteCount = (high ? 2u : 0u) + (low ? 1u : 0u) + 1u;
    if (stream.GetNumberOfUnreadBits() < 8 * byteCount)
    {
        (void)stream.SetReadOffset(start);
        return false;
    }
    uint32_t read = 0;
    for (uint32_t index = 0; index < byteCount; ++index)
    {
        uint8_t byte = 0;
        (void)stream.Read(byte); // the bytes are counted above
        read = (read << 8) | byte;
    }
    value = read;
    return true;
}

void WriteCompressedString(BitStream& stream, const std::string& text, size_t maxLength)
{
    const size_t length = maxLength == 0 ? 0 : std::min(text.size(), maxLength - 1);
    const HuffmanCode& code = GetHuffmanCode();
    BitStream coded;
    for (size_t index = 0; index < length; ++index)
        code.Write(coded, static_cast<uint8_t>(text[index]));
    WriteCompressed(stream, static_cast<uint32_t>(coded.GetNumberOfBitsUsed()));
    stream.WriteBitsOf(coded, 0, coded.GetNumberOfBitsUsed());
}

Expected<std::string> ReadCompressedString(BitStream& stream, size_t maxLength)
{
    const size_t start = stream.GetReadOffset();
    uint32_t bitCount = 0;
    if (!ReadCompressed(stream, bitCount))
        return Failure("the string at bit " + std::to_string(start) + " ends before its length");
    if (bitCount > stream.GetNumberOfUnreadBits())
    {
        const size_t left = stream.GetNumberOfUnreadBits();
        (void)stream.SetReadOffset(start);
        return Failure("the string at bit " + std::to_string(start) + " is " + std::to_string(bitCount) +
                       " bits long, past the message's end (" + std::to_string(left) + " bits left)");
    }
    // Every character takes at least one bit: the bits present bound what is kept.
    const size_t keep = maxLength == 0 ? 0 : std::min<size_t>(maxLength - 1, bitCount);
    std::string decoded;
    decoded.reserve(keep);
    const HuffmanCode& code = GetHuffmanCode();
    size_t available = bitCount;
    while (available > 0)
    {
        uint8_t symbol = 0;
        if (!code.Read(stream, available, symbol))
        {
            (void)stream.SetReadOffset(start);
            return Failure("the string at bit " + std::to_string(start) + " ends inside a character");
        }
        if (decoded.size() < keep)
            decoded.push_back(static_cast<char>(symbol));
    }
    return decoded;
}
} // namespace NetKit
