#pragma once
// The four storage classes of a web stream's payload (WebFileStream.h), for the sources of
// this area. Others make them through CreateFileStream.

#include "Runtime/Downloads/WebFileStream.h"
#include "Runtime/Files/File.h"
#include "base/Utilities/Expected.h"

#include <memory>
#include <string>
#include <vector>

// LZMA payloads: 5 property bytes, the uncompressed size (8 bytes little-endian, the low 32
// bits used), then the compressed data, decoded in chunks of kLzmaChunkSize.
class CompressedFileStream : public FileStream
{
public:
    CompressedFileStream();
    ~CompressedFileStream() override;
    // Ignored once the object holds an error.
    void Feed(const uint8_t* bytes, size_t length) override;
    void Abort() override { ReleaseDecoder(); }
    uint64_t GetTotalSize() const override { return m_ExpectedSize.load(std::memory_order_acquire); }

protected:
    // Stores the bytes just decompressed (at GetProcessedSize()).
    virtual void WriteChunk(const uint8_t* bytes, size_t length) = 0;
    void ReleaseDecoder();

private:
    struct Decoder;
    // A failure holds the stream's error text.
    Status ReadLzmaHeader(const uint8_t* bytes, size_t length);

    bool m_HeaderRead = false;
    std::unique_ptr<Decoder> m_Decoder;
    std::atomic<uint64_t> m_ExpectedSize{0};
    uint8_t* m_Chunk = nullptr;
};

class CompressedFileStreamMemory : public CompressedFileStream
{
public:
    void AddFile(const std::string& name, uint64_t start, uint64_t end) override;
    void Finish() override;
    int32_t GetKind() const override { return kCompressedMemory; }
    [[nodiscard]] bool RereadDirectory() override { return RereadMemoryDirectory(m_Blocks); }
    uint8_t** GetMemoryBlocks() override { return m_Blocks.GetBlocks(); }

protected:
    void WriteChunk(const uint8_t* bytes, size_t length) override;

private:
    WebMemoryBlocks m_Blocks;
};

// Writes a payload into the files of a new cache entry: a temporary folder holding the lock
// file "__lock" while it is written, moved into the cache as the entry's folder when done.
class CacheEntryWriter
{
public:
    CacheEntryWriter(const std::string& cacheKey, int32_t cacheVersion);
    // Closes the files and deletes the temporary folder when it is still there.
    ~CacheEntryWriter();
    // Empty when the writer is usable, else why not.
    const std::string& GetCreationError() const { return m_CreationError; }
    // Asks the cache for the room the payload needs when it has less free.
    [[nodiscard]] bool ReserveRoom(uint64_t expectedSize);
    // Checks that the entries lie within the payload and do not overlap, and orders them by
    // offset for writing.
    [[nodiscard]] bool SetLayout(const std::vector<WebFileEntry>& entries, uint64_t expectedSize);
    // Writes payload bytes [position, position + length) into the files they belong to.
    // A file that cannot be written fails the write (the other files still take their bytes).
    Status Write(uint64_t position, const uint8_t* bytes, size_t length);
    // Writes the entry's "__info" and moves the folder into the cache; the reason when it cannot.
    Status Commit();
    // Deletes the cache's folder of this entry when there is one.
    Status RemoveEntry();

private:
    void CloseFile();

    std::string m_CacheKey;
    // The entry's folder name in the cache; empty when no digest could name it.
    std::string m_EntryName;
    std::string m_TempFolder;
    std::string m_CreationError;
    int m_LockDescriptor = -1;
    File m_File;
    // The entry being written (an index into m_Layout), -1 when none.
    int64_t m_Writing = -1;
    // The entries by offset, and their names in directory order.
    std::vector<WebDirectoryEntry> m_Layout;
    std::vector<std::string> m_Names;
    uint64_t m_Written = 0;
};

class CompressedFileStreamDiskCache : public CompressedFileStream
{
public:
    CompressedFileStreamDiskCache(const std::string& cacheKey, int32_t cacheVersion);
    void AddFile(const std::string& name, uint64_t start, uint64_t end) override;
    void Finish() override;
    void Abort() override;
    int32_t GetKind() const override { return kCompressedDiskCache; }

protected:
    void WriteChunk(const uint8_t* bytes, size_t length) override;

private:
    CacheEntryWriter m_Writer;
    bool m_DirectoryRead = false;
};

class UncompressedFileStream : public FileStream
{
public:
    void SetExpectedSize(uint64_t size) { m_ExpectedSize = size; }
    // Bytes beyond the expected size are dropped whole, with an error logged.
    void Feed(const uint8_t* bytes, size_t length) override;
    void AddFile(const std::string& name, uint64_t start, uint64_t end) override;
    void Finish() override;
    void Abort() override {}
    int32_t GetKind() const override { return kUncompressedMemory; }
    uint64_t GetTotalSize() const override { return m_ExpectedSize; }
    [[nodiscard]] bool RereadDirectory() override { return RereadMemoryDirectory(m_Blocks); }
    uint8_t** GetMemoryBlocks() override { return m_Blocks.GetBlocks(); }

protected:
    virtual void Store(const uint8_t* bytes, size_t length);

    uint64_t m_ExpectedSize = 0;

private:
    uint64_t m_Received = 0;
    WebMemoryBlocks m_Blocks;
};

class UncompressedFileStreamDiskCache : public UncompressedFileStream
{
public:
    UncompressedFileStreamDiskCache(const std::string& cacheKey, int32_t cacheVersion);
    void AddFile(const std::string& name, uint64_t start, uint64_t end) override;
    void Finish() override;
    void Abort() override;
    int32_t GetKind() const override { return kUncompressedDiskCache; }
    [[nodiscard]] bool RereadDirectory() override { return true; }
    uint8_t** GetMemoryBlocks() override { return nullptr; }

protected:
    void Store(const uint8_t* bytes, size_t length) override;

private:
    CacheEntryWriter m_Writer;
    bool m_DirectoryRead = false;
};

// The disk-cache kinds' steps shared by both: the directory from the first data, then
// the room and the layout; a failure (saying why) with the error set on the stream.
Status ReadCacheDirectory(FileStream& stream, CacheEntryWriter& writer, const uint8_t* bytes, size_t length,
                          uint64_t expectedSize);
void CommitCacheEntry(FileStream& stream, CacheEntryWriter& writer);
void AbortCacheEntry(FileStream& stream, CacheEntryWriter& writer);
