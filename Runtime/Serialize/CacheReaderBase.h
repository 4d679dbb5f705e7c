#pragma once
// The byte sources under the transfer framework's read cursor. A source hands out
// fixed-size blocks, one locked at a time by each cursor, and can copy a range directly
// for long runs.

#include <cstddef>
#include <cstdint>
#include <string>

class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() = default;
    virtual void DirectRead(void* destination, size_t position, size_t size) = 0;
    // begin..end: the block's valid bytes (fewer than the block size only for the last block).
    virtual void LockCacheBlock(size_t block, uint8_t** begin, uint8_t** end) = 0;
    virtual void UnlockCacheBlock(size_t block) = 0;
    virtual size_t GetCacheSize() const = 0;
    virtual std::string GetPathName() const = 0;
    virtual size_t GetFileLength() const = 0;
    virtual const uint8_t* GetAddressOfMemory();
};

class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() = default;
    [[nodiscard]] virtual bool CompleteWriting(size_t size) = 0;
    // A flag query that every writer here answers false.
    [[nodiscard]] virtual bool IsFileCacher() const { return false; }
    virtual void LockCacheBlock(size_t block, uint8_t** begin, uint8_t** end) = 0;
    virtual void UnlockCacheBlock(size_t block) = 0;
    virtual size_t GetCacheSize() const = 0;
    virtual std::string GetPathName() const = 0;
    virtual size_t GetFileLength() const = 0;
    virtual uint8_t* GetAddressOfMemory();
};
