#pragma once
// The storage of a web stream's payload. A web stream (WebStream.h) hands the payload, piece
// by piece on its decompression thread, to one of four storage objects: LZMA-compressed or
// stored as is, kept in memory blocks or written straight into a folder of the bundle cache
// (CachingManager.h). The processed payload starts with a directory of the files it carries:
//
//   u32 fileCount, then per file: name (NUL-terminated), u32 offset, u32 size (big-endian)
//
// offsets counting from the start of the processed payload. Names are normalised as
// relative paths; a name that is empty, holds a separator or a colon, is reserved ("__info",
// "__lock") or repeats an earlier one makes the directory unreadable, so a file name
// never leaves the folder it is written into.
//
// Settings (never logged):
//   webbundle.max_payload_bytes   the largest processed payload accepted (default 1 GiB;
//                                 at most 2 GiB - 1); also bounds the decoder's allocations
//
// Feed, Finish and Abort run on the stream's decompression thread; the main thread reads
// the entry vector and the processed size. The mutex guards the entries and the error text.

#include "base/Threads/Mutex.h"
#include "base/Utilities/Expected.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Memory storage keeps the payload in blocks of this size; the directory must fit in the first.
constexpr size_t kWebStreamBlockSize = 102400;
// Decompression produces this many bytes at a time.
constexpr size_t kLzmaChunkSize = 262144;
// The 5 property bytes and the 8-byte little-endian size that start an LZMA payload.
constexpr size_t kLzmaHeaderSize = 13;

// The largest processed payload a web stream accepts (the setting, bounded).
uint64_t GetMaximumWebPayloadSize();
// The error text of a payload above that size.
std::string FormatWebPayloadTooLarge(uint64_t size);

struct WebDirectoryEntry
{
    std::string name;
    uint64_t start = 0;
    uint64_t end = 0;
};

// Reads the directory from the bytes available. A failure names the entry and its byte offset
// when an item lies beyond them or a name is refused.
Expected<std::vector<WebDirectoryEntry>> ParseWebDirectory(const uint8_t* bytes, size_t length);
// A directory name after normalisation; empty when the name is refused.
std::string NormaliseWebFileName(const std::string& name);

struct WebFileEntry
{
    std::string name;
    uint64_t end = 0;
    // The memory blocks of the payload; null for files in the cache.
    uint8_t** blocks = nullptr;
    uint64_t start = 0;
};

// The payload in memory, in blocks of kWebStreamBlockSize allocated as the data reaches them.
class WebMemoryBlocks
{
public:
    ~WebMemoryBlocks();
    // The block list for a payload of this size (on the first write).
    void Reserve(uint64_t expectedSize);
    // Copies the bytes at the position; a failure (a console message printed) when a block
    // cannot be allocated or the bytes lie beyond the reserved size.
    Status Write(uint64_t position, const uint8_t* bytes, size_t length);
    uint8_t** GetBlocks() { return m_Blocks.get(); }
    size_t GetBlockCount() const { return m_BlockCount; }
    // The CRC-32 (IEEE) of [start, end), continued from `crc`.
    uint32_t Crc32(uint32_t crc, uint64_t start, uint64_t end) const;

private:
    std::unique_ptr<uint8_t*[]> m_Blocks;
    size_t m_BlockCount = 0;
};

class FileStream
{
public:
    enum Kind : int32_t
    {
        kCompressedMemory = 0,
        kCompressedDiskCache = 1,
        kUncompressedMemory = 2,
        kUncompressedDiskCache = 3,
    };

    FileStream() = default;
    virtual ~FileStream() = default;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // Records one directory entry; each kind decides whether to keep it.
    virtual void AddFile(const std::string& name, uint64_t start, uint64_t end) = 0;
    // The whole payload has been processed.
    virtual void Finish() = 0;
    // Stops and drops what is pending.
    virtual void Abort() = 0;
    // Processes the next range of the payload.
    virtual void Feed(const uint8_t* bytes, size_t length) = 0;
    virtual int32_t GetKind() const = 0;
    // The expected processed size (0 until known).
    virtual uint64_t GetTotalSize() const = 0;
    uint64_t GetProcessedSize() const { return m_Processed.load(std::memory_order_acquire); }

    // Memory kinds: the directory read again from the first block (the processed part of it);
    // kept entries get the block list. An error of this reading is kept only when the
    // object held one already. Disk-cache kinds: nothing to do.
    [[nodiscard]] virtual bool RereadDirectory() { return true; }
    virtual uint8_t** GetMemoryBlocks() { return nullptr; }

    // Reads the directory and adds its entries under the mutex; a failure (saying where the
    // directory is wrong) with the stream's error set.
    Status ReadWebDirectory(const uint8_t* bytes, size_t length);

    [[nodiscard]] bool HasError();
    std::string GetError();
    void SetError(const std::string& error);
    void SetExpectedCRC(uint32_t crc) { m_ExpectedCRC = crc; }
    uint32_t GetExpectedCRC() const { return m_ExpectedCRC; }

    Mutex& GetMutex() RETURN_CAPABILITY(m_Mutex) { return m_Mutex; }
    // Guarded by the mutex.
    std::vector<WebFileEntry>& GetEntries() REQUIRES(m_Mutex) { return m_Entries; }

protected:
    void AddProcessed(uint64_t bytes) { m_Processed.fetch_add(bytes, std::memory_order_acq_rel); }
    // Reads the directory from the first block and checks the CRC of every kept entry.
    void FinishMemory(WebMemoryBlocks& blocks);
    [[nodiscard]] bool RereadMemoryDirectory(WebMemoryBlocks& blocks);
    // Memory kinds keep an entry once its data is complete.
    void AddCompleteFile(uint8_t** blocks, const std::string& name, uint64_t start, uint64_t end)
        REQUIRES(m_Mutex);

    Mutex m_Mutex;
    std::vector<WebFileEntry> m_Entries GUARDED_BY(m_Mutex);

private:
    std::string m_Error GUARDED_BY(m_Mutex);
    std::atomic<uint64_t> m_Processed{0};
    uint32_t m_ExpectedCRC = 0;
};

// Makes the storage object for a stream: compressed or not, into the cache under the key
// and version when the key is not empty. An uncompressed object expects `rawSize` bytes.
std::unique_ptr<FileStream> CreateFileStream(bool compressed, const std::string& cacheKey,
                                             int32_t cacheVersion, uint64_t rawSize);

// Whether a decoder holds the running area's 8 MiB dictionary buffer (DownloadsState.h), which
// the LZMA decoders take for their dictionary while it is free; false outside a run.
[[nodiscard]] bool IsSharedLzmaDictionaryInUse();
