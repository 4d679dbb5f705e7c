#include "Runtime/Downloads/WebStreamHeader.h"

#include "Runtime/Downloads/BigEndianReader.h"

namespace
{
constexpr char kCompressedSignature[] = "ZemraWeb";
constexpr char kRawSignature[] = "ZemraRaw";
} // namespace

WebHeaderParseResult ParseWebHeader(WebStreamHeader& header, const uint8_t* begin, const uint8_t* end)
{
    if (begin == nullptr || end < begin)
        return kWebHeaderNeedMoreData;
    BigEndianReader reader(begin, end);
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
