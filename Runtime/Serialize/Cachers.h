#pragma once
// The byte sources and sinks: a file with a small least-recently-used block cache, a
// list of memory blocks, growable memory streams in 256-byte blocks, and the block
// writer that object copies use.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Serialize/CacheReaderBase.h"

#include <cstdio>
#include <map>
#include <vector>

// A file on disk. Serialized files use 7168-byte blocks and keep at most two cached.
// Blocks and direct reads are read at their position (pread), with no stream buffer
// in between: a direct read goes from the system straight into the caller's memory.
// A miss on the block after the previously missed one (or on block 0, where the header
// and the objects start) reads ahead: one call fills a
// window of kReadAheadBlocks blocks, and the following blocks of the window are cached
// from it without a system call or a copy (a file of small objects is read block after
// block). The cache's entries, their eviction and their contents stay as without it.
class FileCacherRead : public CacheReaderBase
{
public:
    FileCacherRead(const std::string& path, size_t blockSize, size_t maxCachedBlocks);
    ~FileCacherRead() override;

    void DirectRead(void* destination, size_t position, size_t size) override;
    void LockCacheBlock(size_t block, uint8_t** begin, uint8_t** end) override;
    void UnlockCacheBlock(size_t block) override;
    size_t GetCacheSize() const override { return m_BlockSize; }
    std::string GetPathName() const override { return m_Path; }
    size_t GetFileLength() const override { return m_FileLength; }
    size_t GetCachedBlockCount() const { return m_Cache.size(); }
    [[nodiscard]] bool IsBlockCached(size_t block) const { return m_Cache.count(block) != 0; }

    // Blocks per read-ahead window (114,688 bytes at the serialized files' block size).
    static constexpr size_t kReadAheadBlocks = 16;

private:
    // Consecutive blocks read in one call; freed when no cached block points into it and
    // a newer window has replaced it.
    struct ReadAheadWindow
    {
        uint8_t* data;
        size_t firstBlock;
        size_t blockCount;
        int32_t users;
    };
    struct CachedBlock
    {
        uint8_t* buffer;
        int32_t lockCount;
        uint64_t lastUse;
        ReadAheadWindow* window; // null when the block owns its buffer
    };
    size_t ValidBytesInBlock(size_t block) const;
    void EvictOne();
    void ReleaseBlock(const CachedBlock& cached);
    ReadAheadWindow* WindowHolding(size_t block);
    ReadAheadWindow* ReadWindow(size_t block);
    void FreeWindowIfUnused(ReadAheadWindow* window);

    std::string m_Path;
    int m_File; // descriptor, -1 when the file could not be opened
    size_t m_FileLength;
    size_t m_BlockSize;
    size_t m_MaxCachedBlocks;
    std::map<size_t, CachedBlock> m_Cache;
    std::map<size_t, CachedBlock>::iterator m_Recent = m_Cache.end(); // the block locked last
    uint64_t m_UseCounter;
    size_t m_LastMissedBlock;
    ReadAheadWindow* m_Window;                  // the newest window, or null
    std::vector<ReadAheadWindow*> m_OldWindows; // replaced, still used by cached blocks
};

// Equal memory blocks owned by the caller (serialized files received in memory).
class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    MemoryCacherReadBlocks(uint8_t** blocks, size_t length, size_t blockSize);

    void DirectRead(void* destination, size_t position, size_t size) override;
    void LockCacheBlock(size_t block, uint8_t** begin, uint8_t** end) override;
    void UnlockCacheBlock(size_t) override {}
    size_t GetCacheSize() const override { return m_BlockSize; }
    std::string GetPathName() const override { return "none"; }
    size_t GetFileLength() const override { return m_Length; }
    const uint8_t* GetAddressOfMemory() override { return m_Blocks != nullptr ? m_Blocks[0] : nullptr; }

private:
    uint8_t** m_Blocks;
    size_t m_Length;
    size_t m_BlockSize;
};

// Reads a byte array in 256-byte blocks.
class MemoryCacheReader : public CacheReaderBase
{
public:
    explicit MemoryCacheReader(const std::vector<uint8_t>& data) : m_Data(data), m_LockCount(0) {}

    void DirectRead(void* destination, size_t position, size_t size) override;
    void LockCacheBlock(size_t block, uint8_t** begin, uint8_t** end) override;
    void UnlockCacheBlock(size_t) override { --m_LockCount; }
    size_t GetCacheSize() const override { return 256; }
    std::string GetPathName() const override { return "MemoryStream"; }
    size_t GetFileLength() const override { return m_Data.size(); }
    const uint8_t* GetAddressOfMemory() override { return m_Data.data(); }

private:
    const std::vector<uint8_t>& m_Data;
    int32_t m_LockCount;
};

// Writes into a byte array that grows in whole 256-byte blocks and is trimmed to the
// final size when writing completes.
class MemoryCacheWriter : public CacheWriterBase
{
public:
    explicit MemoryCacheWriter(std::vector<uint8_t>& data) : m_Data(data), m_LockCount(0) {}

    [[nodiscard]] bool CompleteWriting(size_t size) override;
    void LockCacheBlock(size_t block, uint8_t** begin, uint8_t** end) override;
    void UnlockCacheBlock(size_t) override { --m_LockCount; }
    size_t GetCacheSize() const override { return 256; }
    std::string GetPathName() const override { return "MemoryStream"; }
    size_t GetFileLength() const override { return m_Data.size(); }

private:
    std::vector<uint8_t>& m_Data;
    int32_t m_LockCount;
};

// Object copies: a growing list of 256-byte blocks under a memory label.
class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr size_t kBlockSize = 256;

    explicit BlockMemoryCacheWriter(MemoryLabel label);
    ~BlockMemoryCacheWriter() override;

    [[nodiscard]] bool CompleteWriting(size_t size) override;
    void LockCacheBlock(size_t block, uint8_t** begin, uint8_t** end) override;
    void UnlockCacheBlock(size_t) override { --m_LockCount; }
    size_t GetCacheSize() const override { return kBlockSize; }
    std::string GetPathName() const override { return "MemoryStream"; }
    size_t GetFileLength() const override { return m_Size; }

    uint8_t** GetBlocks() { return m_Blocks.data(); }
    size_t GetBlockCount() const { return m_Blocks.size(); }

private:
    void ResizeBlocks(size_t count);

    size_t m_Size;
    int32_t m_LockCount;
    MemoryLabel m_Label;
    std::vector<uint8_t*> m_Blocks;
};
