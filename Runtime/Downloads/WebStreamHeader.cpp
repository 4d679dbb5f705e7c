#include "Runtime/Downloads/WebStreamHeader.h"

#include <cstring>

namespace
{
constexpr char kCompressedSignature[] = "ZemraWeb";
constexpr char kRawSignature[] = "ZemraRaw";

// Reads forward through the bytes available; every read fails once the end is reached.
class WebHeaderReader
{
public:
    WebHeaderReader(const uint8_t* begin, const uint8_t* end) : m_Position(begin), m_End(end) {}

    bool ReadText(std::string& text)
    {
        const void* nul = std::memchr(m_Position, 0, static_cast<size_t>(m_End - m_Position));
        if (nul == nullptr)
            return false;
        const uint8_t* stop = static_cast<const uint8_t*>(nul);
        text.assign(reinterpret_cast<const char*>(m_Position), static_cast<size_t>(stop - m_Position));
        m_Position = stop + 1;
        return true;
    }

    bool ReadU32(uint32_t& value)
    {
        if (m_End - m_Position < 4)
            return false;
        value = (uint32_t(m_Position[0]) << 24) | (uint32_t(m_Position[1]) << 16) |
                (uint32_t(m_Position[2]) << 8) | uint32_t(m_Position[3]);
        m_Position += 4;
        return true;
    }

private:
    const uint8_t* m_Position;
    const uint8_t* m_End;
};
} // namespace

WebHeaderParseResult ParseWebHeader(WebStreamHeader& header, const uint8_t* begin, const uint8_t* end)
{
    if (begin == nullptr || end < begin)
        return kWebHeaderNeedMoreData;
    WebHeaderReader reader(begin, end);
    std::string signature;
    if (!reader.ReadText(signature))
        return kWebHeaderNeedMoreData;
    if (signature != kCompressedSignature && signature != kRawSignature)
        return kWebHeaderNotWebFile;
    header.compressed = signature == kCompressedSignature;

    if (!reader.ReadU32(header.version) || !reader.ReadText(header.firstText) ||
        !reader.ReadText(header.secondText) || !reader.ReadU32(header.unused) ||
        !reader.ReadU32(header.headerSize))
        return kWebHeaderNeedMoreData;
    if (static_cast<uint64_t>(end - begin) < header.headerSize)
        return kWebHeaderNeedMoreData;

    uint32_t levelCount = 0;
    if (!reader.ReadU32(header.readyLevelCount) || !reader.ReadU32(levelCount))
        return kWebHeaderNeedMoreData;
    if (levelCount < header.readyLevelCount)
        return kWebHeaderNotWebFile;
    // Each level takes 8 bytes: a count the bytes at hand cannot hold needs more of them
    // (and never sizes the vector beyond what was received).
    if (static_cast<uint64_t>(levelCount) * 8 > static_cast<uint64_t>(end - begin))
        return kWebHeaderNeedMoreData;
    header.levelEnds.resize(levelCount);
    for (uint64_t& level : header.levelEnds)
    {
        uint32_t unused = 0;
        uint32_t levelEnd = 0;
        if (!reader.ReadU32(unused) || !reader.ReadU32(levelEnd))
            return kWebHeaderNeedMoreData;
        level = (uint64_t(levelEnd) << 32) | unused;
    }
    header.completeFileSize = 0;
    if (header.version >= 2 && !reader.ReadU32(header.completeFileSize))
        return kWebHeaderNeedMoreData;
    uint32_t skipped = 0;
    if (header.version > 2 && !reader.ReadU32(skipped))
        return kWebHeaderNeedMoreData;
    header.complete = true;
    return kWebHeaderComplete;
}
