#include "Runtime/Serialize/Cachers.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Reads up to size bytes at position; answers the bytes read (fewer at the end of the
// file or on an error).
size_t ReadAt(int file, void* destination, size_t position, size_t size)
{
    size_t done = 0;
    while (done < size)
    {
        const ssize_t got = pread(file, static_cast<uint8_t*>(destination) + done, size - done,
                                  static_cast<off_t>(position + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done;
}
} // namespace

// ---------------------------------------------------------------------------------
// FileCacherRead

FileCacherRead::FileCacherRead(const std::string& path, size_t blockSize, size_t maxCachedBlocks)
    : m_Path(path), m_File(-1), m_FileLength(0), m_BlockSize(blockSize), m_MaxCachedBlocks(maxCachedBlocks),
      m_UseCounter(0), m_LastMissedBlock(std::numeric_limits<size_t>::max()), m_Window(nullptr)
{
    m_File = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_File < 0)
    {
        ErrorString(FormatString("Could not open file %s for read", path.c_str()));
        return;
    }
    struct stat status;
    if (fstat(m_File, &status) == 0 && status.st_size > 0)
        m_FileLength = static_cast<size_t>(status.st_size);
}

FileCacherRead::~FileCacherRead()
{
    for (auto& [index, block] : m_Cache)
        ReleaseBlock(block);
    m_Cache.clear();
    if (m_Window != nullptr)
    {
        ReadAheadWindow* last = m_Window;
        m_Window = nullptr;
        FreeWindowIfUnused(last);
    }
    if (m_File >= 0)
        close(m_File);
}

size_t FileCacherRead::ValidBytesInBlock(size_t block) const
{
    const size_t start = block * m_BlockSize;
    if (start >= m_FileLength)
        return 0;
    return std::min(m_BlockSize, m_FileLength - start);
}

void FileCacherRead::FreeWindowIfUnused(ReadAheadWindow* window)
{
    if (window == m_Window || window->users > 0)
        return;
    m_OldWindows.erase(std::remove(m_OldWindows.begin(), m_OldWindows.end(), window), m_OldWindows.end());
    MemoryFree(window->data, kMemFile);
    MemoryFree(window, kMemFile);
}

void FileCacherRead::ReleaseBlock(const CachedBlock& cached)
{
    if (cached.window == nullptr)
    {
        MemoryFree(cached.buffer, kMemFile);
        return;
    }
    --cached.window->users;
    FreeWindowIfUnused(cached.window);
}

FileCacherRead::ReadAheadWindow* FileCacherRead::WindowHolding(size_t block)
{
    if (m_Window != nullptr && block >= m_Window->firstBlock &&
        block - m_Window->firstBlock < m_Window->blockCount)
        return m_Window;
    return nullptr;
}

FileCacherRead::ReadAheadWindow* FileCacherRead::ReadWindow(size_t block)
{
    const size_t start = block * m_BlockSize;
    const size_t blocksLeft = (m_FileLength - start + m_BlockSize - 1) / m_BlockSize;
    const size_t count = std::min(kReadAheadBlocks, blocksLeft);
    if (count < 2)
        return nullptr; // nothing to read ahead
    ReadAheadWindow* window = m_Window;
    if (window != nullptr && window->users > 0)
    {
        m_OldWindows.push_back(window);
        window = nullptr;
    }
    if (window == nullptr)
    {
        window = static_cast<ReadAheadWindow*>(MemoryAllocate(
            sizeof(ReadAheadWindow), alignof(ReadAheadWindow), kMemFile, 0, __FILE__, __LINE__));
        uint8_t* data = static_cast<uint8_t*>(
            MemoryAllocate(kReadAheadBlocks * m_BlockSize, 16, kMemFile, 0, __FILE__, __LINE__));
        if (window == nullptr || data == nullptr)
        {
            MemoryFree(data, kMemFile);
            MemoryFree(window, kMemFile);
            m_Window = nullptr;
            return nullptr;
        }
        *window = ReadAheadWindow{data, 0, 0, 0};
    }
    m_Window = window;
    const size_t bytes = std::min(count * m_BlockSize, m_FileLength - start);
    const size_t got = ReadAt(m_File, window->data, start, bytes);
    if (got < bytes)
        std::memset(window->data + got, 0, bytes - got);
    window->firstBlock = block;
    window->blockCount = count;
    return window;
}

void FileCacherRead::EvictOne()
{
    auto victim = m_Cache.end();
    for (auto it = m_Cache.begin(); it != m_Cache.end(); ++it)
    {
        if (it->second.lockCount == 0 &&
            (victim == m_Cache.end() || it->second.lastUse < victim->second.lastUse))
            victim = it;
    }
    if (victim == m_Cache.end())
        return; // every block is locked: hold more than the maximum for now
    ReleaseBlock(victim->second);
    if (victim == m_Recent)
        m_Recent = m_Cache.end();
    m_Cache.erase(victim);
}

void FileCacherRead::LockCacheBlock(size_t block, uint8_t** begin, uint8_t** end)
{
    // Objects follow each other inside a block: most locks are of the block locked last.
    auto it = m_Recent != m_Cache.end() && m_Recent->first == block ? m_Recent : m_Cache.find(block);
    if (it == m_Cache.end())
    {
        if (m_Cache.size() >= m_MaxCachedBlocks)
            EvictOne();
        const size_t valid = ValidBytesInBlock(block);
        ReadAheadWindow* window = WindowHolding(block);
        if (window == nullptr && valid > 0 && m_File >= 0 && block == m_LastMissedBlock + 1)
            window = ReadWindow(block);
        m_LastMissedBlock = block;
        CachedBlock cached{nullptr, 0, 0, window};
        if (window != nullptr)
        {
            cached.buffer = window->data + (block - window->firstBlock) * m_BlockSize;
            ++window->users;
        }
        else
        {
            cached.buffer =
                static_cast<uint8_t*>(MemoryAllocate(m_BlockSize, 16, kMemFile, 0, __FILE__, __LINE__));
            if (valid > 0 && m_File >= 0 && cached.buffer != nullptr)
            {
                const size_t got = ReadAt(m_File, cached.buffer, block * m_BlockSize, valid);
                if (got < valid)
                    std::memset(cached.buffer + got, 0, valid - got);
            }
        }
        it = m_Cache.emplace(block, cached).first;
    }
    m_Recent = it;
    it->second.lastUse = ++m_UseCounter;
    ++it->second.lockCount;
    *begin = it->second.buffer;
    *end = it->second.buffer + ValidBytesInBlock(block);
}

void FileCacherRead::UnlockCacheBlock(size_t block)
{
    auto it = m_Recent != m_Cache.end() && m_Recent->first == block ? m_Recent : m_Cache.find(block);
    if (it == m_Cache.end())
        return;
    --it->second.lockCount;
    if (it->second.lockCount == 0 && m_Cache.size() > m_MaxCachedBlocks)
        EvictOne();
}

void FileCacherRead::DirectRead(void* destination, size_t position, size_t size)
{
    if (position > m_FileLength || m_FileLength - position < size)
        ErrorString("m_FileSize - position < size");
    if (m_File < 0)
    {
        std::memset(destination, 0, size);
        return;
    }
    const size_t got = ReadAt(m_File, destination, position, size);
    if (got < size)
    {
        ErrorString(FormatString("Short read from '%s': %zu of %zu bytes", m_Path.c_str(), got, size));
        std::memset(static_cast<uint8_t*>(destination) + got, 0, size - got);
    }
}

// ---------------------------------------------------------------------------------
// MemoryCacherReadBlocks

MemoryCacherReadBlocks::MemoryCacherReadBlocks(uint8_t** blocks, size_t length, size_t blockSize)
    : m_Blocks(blocks), m_Length(length), m_BlockSize(blockSize)
{
}

void MemoryCacherReadBlocks::LockCacheBlock(size_t block, uint8_t** begin, uint8_t** end)
{
    const size_t start = block * m_BlockSize;
    if (m_Blocks == nullptr || start >= m_Length)
    {
        *begin = *end = nullptr;
        return;
    }
    *begin = m_Blocks[block];
    *end = *begin + std::min(m_BlockSize, m_Length - start);
}

void MemoryCacherReadBlocks::DirectRead(void* destination, size_t position, size_t size)
{
    if (size == 0)
        return;
    uint8_t* out = static_cast<uint8_t*>(destination);
    const size_t first = position / m_BlockSize;
    const size_t last = (position + size - 1) / m_BlockSize;
    for (size_t block = first; block <= last; ++block)
    {
        uint8_t* begin = nullptr;
        uint8_t* end = nullptr;
        LockCacheBlock(block, &begin, &end);
        const size_t blockStart = block * m_BlockSize;
        const size_t from = std::max(position, blockStart);
        const size_t to = std::min(position + size, blockStart + static_cast<size_t>(end - begin));
        if (begin != nullptr && to > from)
            std::memcpy(out + (from - position), begin + (from - blockStart), to - from);
        UnlockCacheBlock(block);
    }
}

// ---------------------------------------------------------------------------------
// Memory streams

void MemoryCacheReader::LockCacheBlock(size_t block, uint8_t** begin, uint8_t** end)
{
    const size_t start = block * 256;
    ++m_LockCount;
    if (start >= m_Data.size())
    {
        *begin = *end = nullptr;
        return;
    }
    *begin = const_cast<uint8_t*>(m_Data.data()) + start;
    *end = *begin + std::min<size_t>(256, m_Data.size() - start);
}

void MemoryCacheReader::DirectRead(void* destination, size_t position, size_t size)
{
    if (position > m_Data.size() || m_Data.size() - position < size)
    {
        ErrorString("MemoryCacheReader: direct read past the end of the stream");
        std::memset(destination, 0, size);
        return;
    }
    std::memcpy(destination, m_Data.data() + position, size);
}

void MemoryCacheWriter::LockCacheBlock(size_t block, uint8_t** begin, uint8_t** end)
{
    const size_t needed = std::max(m_Data.size(), block * 256 + 256);
    if (m_Data.capacity() < needed)
        m_Data.reserve(std::max(needed, m_Data.capacity() * 2));
    m_Data.resize(needed);
    *begin = m_Data.data() + block * 256;
    *end = *begin + 256;
    ++m_LockCount;
}

bool MemoryCacheWriter::CompleteWriting(size_t size)
{
    m_Data.resize(size);
    m_Data.shrink_to_fit();
    return true;
}

// ---------------------------------------------------------------------------------
// BlockMemoryCacheWriter

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemoryLabel label) : m_Size(0), m_LockCount(0), m_Label(label)
{
    m_Blocks.reserve(256);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    ResizeBlocks(0);
}

void BlockMemoryCacheWriter::ResizeBlocks(size_t count)
{
    while (m_Blocks.size() > count)
    {
        MemoryFree(m_Blocks.back(), m_Label);
        m_Blocks.pop_back();
    }
    while (m_Blocks.size() < count)
        m_Blocks.push_back(
            static_cast<uint8_t*>(MemoryAllocate(kBlockSize, 16, m_Label, 0, __FILE__, __LINE__)));
}

bool BlockMemoryCacheWriter::CompleteWriting(size_t size)
{
    m_Size = size;
    ResizeBlocks(size / kBlockSize + 1);
    return true;
}

void BlockMemoryCacheWriter::LockCacheBlock(size_t block, uint8_t** begin, uint8_t** end)
{
    if (m_Blocks.size() < block + 1)
        ResizeBlocks(block + 1);
    *begin = m_Blocks[block];
    *end = *begin + kBlockSize;
    ++m_LockCount;
}
