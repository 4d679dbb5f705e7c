#pragma once
// Test fixtures of web bundles: the processed payload (a directory of files, then their
// bytes), LZMA-compressed with the LZMA SDK's encoder for "ZemraWeb" or stored as is for
// "ZemraRaw", behind the big-endian header:
//
//   signature, version, two texts, u32, headerSize, readyLevelCount, levelCount,
//   levelCount x {u32, levelEnd}, completeFileSize (version >= 2), u32 (version >= 3),
//   then any bytes a newer header carries (counted in headerSize, skipped by readers)
//
//   Testing::WebBundleSpec spec;
//   spec.files = {{"CAB-level", bytes}, {"CAB-shared", more}};
//   std::vector<uint8_t> bundle = Testing::BuildWebBundle(spec);

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Testing
{
struct WebBundleFile
{
    std::string name;
    std::vector<uint8_t> bytes;
};

struct WebBundleSpec
{
    std::vector<WebBundleFile> files;
    bool compressed = true;
    uint32_t version = 3;
    // Level ends in the processed payload; empty: one level per file, ending with it.
    std::vector<uint32_t> levelEnds;
    // -1: every level.
    int32_t readyLevelCount = -1;
    // The encoder's dictionary (the properties announce it).
    uint32_t dictionarySize = 1u << 16;
    // Bytes of fields newer than those above, between the last known field and the payload.
    uint32_t extraHeaderBytes = 0;
    // Each file starts at a multiple of this offset in the payload (1: packed without gaps).
    size_t fileAlignment = 16;
};

// The directory and the files' bytes, in order, each file starting at a multiple of `alignment`.
std::vector<uint8_t> BuildWebPayload(const std::vector<WebBundleFile>& files, size_t alignment = 16);
// The payload's end offset of each file.
std::vector<uint32_t> WebPayloadFileEnds(const std::vector<WebBundleFile>& files, size_t alignment = 16);
// 5 property bytes, the size as 8 bytes little-endian, the compressed data.
std::vector<uint8_t> EncodeLzma(const std::vector<uint8_t>& data, uint32_t dictionarySize);
// The header alone (completeFileSize from the payload size given).
std::vector<uint8_t> BuildWebHeader(const WebBundleSpec& spec, size_t storedPayloadSize);
std::vector<uint8_t> BuildWebBundle(const WebBundleSpec& spec);
// The CRC-32 a requester gives for the bundle: over every file's bytes, in order.
uint32_t WebBundleCrc(const std::vector<WebBundleFile>& files);

void AppendBigEndian(std::vector<uint8_t>& bytes, uint32_t value);
} // namespace Testing
