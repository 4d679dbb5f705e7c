#pragma once
// The header of a web bundle: one downloaded file carrying several serialized files, its
// payload either LZMA-compressed ("ZemraWeb") or stored as is ("ZemraRaw"). All integers
// are big-endian u32, texts NUL-terminated:
//
//   signature, version, text, text, u32 (unused), headerSize, readyLevelCount, levelCount,
//   levelCount x {u32 (unused), levelEnd}, completeFileSize (version >= 2), u32 (version >= 3)
//
// The payload starts headerSize bytes from the start of the file. levelEnd is the end
// offset of a level's data in the processed (decompressed) payload.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct WebStreamHeader
{
    uint32_t version = 0;
    std::string firstText;
    std::string secondText;
    uint32_t unused = 0;
    uint32_t headerSize = 0;
    // 0 for versions 0 and 1, which do not carry it.
    uint32_t completeFileSize = 0;
    uint32_t readyLevelCount = 0;
    // Per level: the unused u32 in the low half, levelEnd in the high half.
    std::vector<uint64_t> levelEnds;
    bool complete = false;
    bool compressed = false;

    uint32_t GetLevelEnd(size_t level) const { return static_cast<uint32_t>(levelEnds[level] >> 32); }
    size_t GetLevelCount() const { return levelEnds.size(); }
};

enum WebHeaderParseResult
{
    kWebHeaderComplete = 0,
    kWebHeaderNeedMoreData = 1,
    kWebHeaderNotWebFile = 2,
};

// Parses the header from the bytes available so far. A signature without its NUL yet needs
// more bytes; any other complete signature is not a web file. The header record is filled
// as far as it was read.
WebHeaderParseResult ParseWebHeader(WebStreamHeader& header, const uint8_t* begin, const uint8_t* end);
