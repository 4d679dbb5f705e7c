#include "Runtime/Downloads/WebFileStream.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Downloads/BigEndianReader.h"
#include "Runtime/Downloads/WebFileStreamClasses.h"
#include "Runtime/Files/PathNameUtility.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"
#include "base/Utilities/StringUtilities.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace
{
constexpr const char* kDirectoryError = "Invalid Zemra Web File (Can't read Directory).";
// File positions of the cache are int32.
constexpr uint64_t kLargestPayload = 0x7FFFFFFFull;
constexpr int64_t kDefaultMaximumPayload = 1024ll * 1024 * 1024;
} // namespace

uint64_t GetMaximumWebPayloadSize()
{
    const int64_t configured =
        Settings::GetIntInRange("webbundle.max_payload_bytes", kDefaultMaximumPayload, 1, INT64_MAX);
    return std::min<uint64_t>(static_cast<uint64_t>(configured), kLargestPayload);
}

std::string FormatWebPayloadTooLarge(uint64_t size)
{
    return FormatString("Invalid Zemra Web File (Payload of %llu bytes is above the limit of %llu bytes).",
                        static_cast<unsigned long long>(size),
                        static_cast<unsigned long long>(GetMaximumWebPayloadSize()));
}

std::string NormaliseWebFileName(const std::string& name)
{
    const std::string normalised = ResolveDotsInPath(name, true);
    // A colon would read as a drive prefix when the name is normalised again. The cache's own
    // files are refused in any letter case: a case-folding file system holds them under one name.
    if (normalised.empty() || normalised.find_first_of("/:") != std::string::npos ||
        StrICmp(normalised.c_str(), "__info") == 0 || StrICmp(normalised.c_str(), "__lock") == 0)
        return std::string();
    return normalised;
}

Expected<std::vector<WebDirectoryEntry>> ParseWebDirectory(const uint8_t* bytes, size_t length)
{
    if (bytes == nullptr)
        return Failure("the directory has no bytes yet");
    BigEndianReader reader(bytes, bytes + length);
    uint32_t count = 0;
    if (!reader.ReadU32(count))
        return Failure(FormatString("the directory's %zu bytes end before its entry count", length));
    // Each entry takes at least 9 bytes: a count the bytes cannot hold is refused before
    // anything is sized by it.
    if (static_cast<uint64_t>(count) * 9 > reader.Remaining())
        return Failure(FormatString("%u directory entries cannot fit in the %zu bytes after the count", count,
                                    reader.Remaining()));
    // Names that differ only in ASCII letter case are one file: the persistent manager indexes
    // paths in lower case, and a case-folding file system keeps one of them in the cache.
    std::set<std::string> names;
    std::vector<WebDirectoryEntry> entries;
    entries.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        WebDirectoryEntry entry;
        uint32_t offset = 0;
        uint32_t size = 0;
        const size_t at = length - reader.Remaining();
        if (!reader.ReadText(entry.name) || !reader.ReadU32(offset) || !reader.ReadU32(size))
            return Failure(FormatString("directory entry %u at byte %zu is cut short", i, at));
        const std::string named = entry.name;
        entry.name = NormaliseWebFileName(named);
        if (entry.name.empty())
            return Failure(FormatString("directory entry %u at byte %zu has the refused name \"%s\"", i, at,
                                        named.c_str()));
        std::string folded = entry.name;
        for (char& c : folded)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c | 0x20);
        if (!names.insert(folded).second)
            return Failure(FormatString("directory entry %u at byte %zu repeats the name \"%s\"", i, at,
                                        entry.name.c_str()));
        entry.start = offset;
        entry.end = static_cast<uint64_t>(offset) + size;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// ---- WebMemoryBlocks ----

WebMemoryBlocks::~WebMemoryBlocks()
{
    for (size_t i = 0; i < m_BlockCount; ++i)
        ZEMRA_FREE(kMemFile, m_Blocks[i]);
}

void WebMemoryBlocks::Reserve(uint64_t expectedSize)
{
    if (m_Blocks)
        return;
    m_BlockCount = static_cast<size_t>(expectedSize / kWebStreamBlockSize + 1);
    m_Blocks = std::make_unique<uint8_t*[]>(m_BlockCount);
    std::fill_n(m_Blocks.get(), m_BlockCount, nullptr);
}

Status WebMemoryBlocks::Write(uint64_t position, const uint8_t* bytes, size_t length)
{
    while (length > 0)
    {
        const size_t index = static_cast<size_t>(position / kWebStreamBlockSize);
        if (index >= m_BlockCount)
            return Failure(FormatString("byte %llu lies beyond the %zu blocks reserved",
                                        static_cast<unsigned long long>(position), m_BlockCount));
        uint8_t*& block = m_Blocks[index];
        if (block == nullptr)
        {
            block = static_cast<uint8_t*>(ZEMRA_MALLOC_NULL(kMemFile, kWebStreamBlockSize));
            if (block == nullptr)
            {
                PrintConsole("Could not allocate small decompress buffer block (size %d)\n",
                             static_cast<int>(kWebStreamBlockSize));
                return Failure(FormatString("a block of %d bytes cannot be allocated",
                                            static_cast<int>(kWebStreamBlockSize)));
            }
        }
        const size_t offset = static_cast<size_t>(position % kWebStreamBlockSize);
        const size_t count = std::min(length, kWebStreamBlockSize - offset);
        std::memcpy(block + offset, bytes, count);
        position += count;
        bytes += count;
        length -= count;
    }
    return Done{};
}

uint32_t WebMemoryBlocks::Crc32(uint32_t crc, uint64_t start, uint64_t end) const
{
    while (start < end)
    {
        const size_t index = static_cast<size_t>(start / kWebStreamBlockSize);
        const size_t offset = static_cast<size_t>(start % kWebStreamBlockSize);
        const size_t count =
            static_cast<size_t>(std::min<uint64_t>(end - start, kWebStreamBlockSize - offset));
        if (index >= m_BlockCount || m_Blocks[index] == nullptr)
            break;
        crc = static_cast<uint32_t>(crc32(crc, m_Blocks[index] + offset, static_cast<uInt>(count)));
        start += count;
    }
    return crc;
}

// ---- FileStream ----

bool FileStream::HasError()
{
    Mutex::AutoLock lock(m_Mutex);
    return !m_Error.empty();
}

std::string FileStream::GetError()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Error;
}

void FileStream::SetError(const std::string& error)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Error = error;
}

Status FileStream::ReadWebDirectory(const uint8_t* bytes, size_t length)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Entries.clear();
    Expected<std::vector<WebDirectoryEntry>> entries = ParseWebDirectory(bytes, length);
    if (!entries)
    {
        m_Error = kDirectoryError;
        return Failure(entries.Error());
    }
    for (const WebDirectoryEntry& entry : *entries)
        AddFile(entry.name, entry.start, entry.end);
    return Done{};
}

void FileStream::AddCompleteFile(uint8_t** blocks, const std::string& name, uint64_t start, uint64_t end)
{
    if (GetProcessedSize() >= end)
        m_Entries.push_back(WebFileEntry{name, end, blocks, start});
}

bool FileStream::RereadMemoryDirectory(WebMemoryBlocks& blocks)
{
    Mutex::AutoLock lock(m_Mutex);
    const bool hadError = !m_Error.empty();
    uint8_t** list = blocks.GetBlocks();
    const size_t available = static_cast<size_t>(std::min<uint64_t>(GetProcessedSize(), kWebStreamBlockSize));
    if (ReadWebDirectory(list != nullptr ? list[0] : nullptr, available))
        return true;
    // Still arriving: the next reading may succeed.
    if (!hadError)
        m_Error.clear();
    return false;
}

void FileStream::FinishMemory(WebMemoryBlocks& blocks)
{
    if (!RereadMemoryDirectory(blocks))
    {
        if (!HasError())
            SetError(kDirectoryError);
        return;
    }
    if (m_ExpectedCRC == 0)
        return;
    uint32_t crc = static_cast<uint32_t>(crc32(0, nullptr, 0));
    {
        Mutex::AutoLock lock(m_Mutex);
        for (const WebFileEntry& entry : m_Entries)
            crc = blocks.Crc32(crc, entry.start, entry.end);
    }
    if (crc != m_ExpectedCRC)
        SetError(FormatString(
            "CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load AssetBundle",
            m_ExpectedCRC, crc));
}

// ---- UncompressedFileStream ----

void UncompressedFileStream::Feed(const uint8_t* bytes, size_t length)
{
    m_Received += length;
    if (m_Received > m_ExpectedSize)
    {
        ErrorString(FormatString("Processing more than expected, %d < %d", static_cast<int>(m_Received),
                                 static_cast<int>(m_ExpectedSize)));
        return;
    }
    Store(bytes, length);
}

void UncompressedFileStream::Store(const uint8_t* bytes, size_t length)
{
    m_Blocks.Reserve(m_ExpectedSize);
    if (!m_Blocks.Write(GetProcessedSize(), bytes, length))
    {
        SetError(FormatString("Could not allocate small decompress buffer block (size %d)",
                              static_cast<int>(kWebStreamBlockSize)));
        return;
    }
    AddProcessed(length);
}

void UncompressedFileStream::AddFile(const std::string& name, uint64_t start, uint64_t end)
{
    Mutex::AutoLock lock(m_Mutex);
    AddCompleteFile(m_Blocks.GetBlocks(), name, start, end);
}

void UncompressedFileStream::Finish()
{
    FinishMemory(m_Blocks);
}

std::unique_ptr<FileStream> CreateFileStream(bool compressed, const std::string& cacheKey,
                                             int32_t cacheVersion, uint64_t rawSize)
{
    if (compressed)
    {
        if (cacheKey.empty())
            return std::make_unique<CompressedFileStreamMemory>();
        return std::make_unique<CompressedFileStreamDiskCache>(cacheKey, cacheVersion);
    }
    std::unique_ptr<UncompressedFileStream> stream;
    if (cacheKey.empty())
        stream = std::make_unique<UncompressedFileStream>();
    else
        stream = std::make_unique<UncompressedFileStreamDiskCache>(cacheKey, cacheVersion);
    stream->SetExpectedSize(rawSize);
    return stream;
}
