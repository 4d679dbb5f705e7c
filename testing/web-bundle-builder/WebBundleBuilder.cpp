#include "testing/web-bundle-builder/WebBundleBuilder.h"

extern "C"
{
#include <lzma/LzmaEnc.h>
}

#include <zlib.h>

#include <cstdlib>

namespace Testing
{
namespace
{
void* EncoderAllocate(void*, size_t size)
{
    return size == 0 ? nullptr : std::malloc(size);
}

void EncoderFree(void*, void* address)
{
    std::free(address);
}

ISzAlloc g_EncoderAllocator = {&EncoderAllocate, &EncoderFree};

void AppendText(std::vector<uint8_t>& bytes, const std::string& text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
}
} // namespace

void AppendBigEndian(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

namespace
{
size_t AlignFileOffset(size_t offset, size_t alignment)
{
    return alignment <= 1 ? offset : (offset + alignment - 1) / alignment * alignment;
}
} // namespace

std::vector<uint32_t> WebPayloadFileEnds(const std::vector<WebBundleFile>& files, size_t alignment)
{
    size_t offset = 4;
    for (const WebBundleFile& file : files)
        offset += file.name.size() + 1 + 8;
    std::vector<uint32_t> ends;
    for (const WebBundleFile& file : files)
    {
        offset = AlignFileOffset(offset, alignment) + file.bytes.size();
        ends.push_back(static_cast<uint32_t>(offset));
    }
    return ends;
}

std::vector<uint8_t> BuildWebPayload(const std::vector<WebBundleFile>& files, size_t alignment)
{
    std::vector<uint8_t> payload;
    AppendBigEndian(payload, static_cast<uint32_t>(files.size()));
    const std::vector<uint32_t> ends = WebPayloadFileEnds(files, alignment);
    for (size_t i = 0; i < files.size(); ++i)
    {
        AppendText(payload, files[i].name);
        const uint32_t size = static_cast<uint32_t>(files[i].bytes.size());
        AppendBigEndian(payload, ends[i] - size);
        AppendBigEndian(payload, size);
    }
    for (size_t i = 0; i < files.size(); ++i)
    {
        payload.resize(ends[i] - files[i].bytes.size(), 0);
        payload.insert(payload.end(), files[i].bytes.begin(), files[i].bytes.end());
    }
    return payload;
}

std::vector<uint8_t> EncodeLzma(const std::vector<uint8_t>& data, uint32_t dictionarySize)
{
    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    props.level = 5;
    props.dictSize = dictionarySize;
    props.numThreads = 1;
    std::vector<uint8_t> encoded(data.size() + data.size() / 2 + 1024 + 13);
    SizeT encodedSize = encoded.size() - 13;
    SizeT propsSize = LZMA_PROPS_SIZE;
    const SRes result =
        LzmaEncode(encoded.data() + 13, &encodedSize, data.data(), data.size(), &props, encoded.data(),
                   &propsSize, 0, nullptr, &g_EncoderAllocator, &g_EncoderAllocator);
    if (result != SZ_OK)
        std::abort();
    const uint64_t size = data.size();
    for (int i = 0; i < 8; ++i)
        encoded[5 + i] = static_cast<uint8_t>(size >> (8 * i));
    encoded.resize(13 + encodedSize);
    return encoded;
}

std::vector<uint8_t> BuildWebHeader(const WebBundleSpec& spec, size_t storedPayloadSize)
{
    const std::vector<uint32_t> levels =
        spec.levelEnds.empty() ? WebPayloadFileEnds(spec.files, spec.fileAlignment) : spec.levelEnds;
    const uint32_t ready = spec.readyLevelCount < 0 ? static_cast<uint32_t>(levels.size())
                                                    : static_cast<uint32_t>(spec.readyLevelCount);
    const auto build = [&](uint32_t headerSize)
    {
        std::vector<uint8_t> header;
        AppendText(header, spec.compressed ? "ZemraWeb" : "ZemraRaw");
        AppendBigEndian(header, spec.version);
        AppendText(header, "3.x.x");
        AppendText(header, "4.6.6f2");
        AppendBigEndian(header, 0);
        AppendBigEndian(header, headerSize);
        AppendBigEndian(header, ready);
        AppendBigEndian(header, static_cast<uint32_t>(levels.size()));
        for (uint32_t end : levels)
        {
            AppendBigEndian(header, 0);
            AppendBigEndian(header, end);
        }
        if (spec.version >= 2)
            AppendBigEndian(header, static_cast<uint32_t>(headerSize + storedPayloadSize));
        if (spec.version >= 3)
            AppendBigEndian(header, 0);
        header.insert(header.end(), spec.extraHeaderBytes, 0xA5);
        return header;
    };
    return build(static_cast<uint32_t>(build(0).size()));
}

std::vector<uint8_t> BuildWebBundle(const WebBundleSpec& spec)
{
    std::vector<uint8_t> payload = BuildWebPayload(spec.files, spec.fileAlignment);
    if (spec.compressed)
        payload = EncodeLzma(payload, spec.dictionarySize);
    std::vector<uint8_t> bundle = BuildWebHeader(spec, payload.size());
    bundle.insert(bundle.end(), payload.begin(), payload.end());
    return bundle;
}

uint32_t WebBundleCrc(const std::vector<WebBundleFile>& files)
{
    uLong crc = crc32(0, nullptr, 0);
    for (const WebBundleFile& file : files)
        crc = crc32(crc, file.bytes.data(), static_cast<uInt>(file.bytes.size()));
    return static_cast<uint32_t>(crc);
}
} // namespace Testing
