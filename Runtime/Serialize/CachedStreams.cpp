#include "Runtime/Serialize/CachedStreams.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>

namespace
{
void LogCorruption(const CacheReaderBase* source, size_t end, const char* relation, size_t limit)
{
    ErrorString(FormatString("The file '%s' is corrupted! Remove it and launch zemra again!\n"
                             "[Position out of bounds! %zu %s %zu]",
                             source->GetPathName().c_str(), end, relation, limit));
}
} // namespace

// ---------------------------------------------------------------------------------
// CachedReader

void CachedReader::LockBlock(size_t block)
{
    m_Source->LockCacheBlock(block, &m_BlockBegin, &m_BlockEnd);
    m_Block = static_cast<int64_t>(block);
    if (m_BlockBegin == nullptr)
        m_BlockEnd = nullptr;
}

void CachedReader::UnlockBlock()
{
    if (m_Block >= 0)
        m_Source->UnlockCacheBlock(static_cast<size_t>(m_Block));
    m_Block = -1;
    m_Cursor = m_BlockBegin = m_BlockEnd = nullptr;
}

void CachedReader::Init(CacheReaderBase* source, size_t position, size_t size)
{
    m_Source = source;
    m_BlockSize = source->GetCacheSize();
    m_MinPosition = position;
    m_MaxPosition = position + size;
    // A source's length does not change while it is read.
    m_Limit = std::min(m_MaxPosition, source->GetFileLength());
    m_Failed = false;
    m_Block = -1;
    m_AlignOrigin = 0;
    if (!CheckRange(position, 0))
        return;
    LockBlock(position / m_BlockSize);
    // Only the first block's end is clamped to the range's end.
    const size_t blockStart = static_cast<size_t>(m_Block) * m_BlockSize;
    if (m_BlockEnd != nullptr && blockStart + static_cast<size_t>(m_BlockEnd - m_BlockBegin) > m_MaxPosition)
        m_BlockEnd = m_BlockBegin + (m_MaxPosition - blockStart);
    m_Cursor = m_BlockBegin != nullptr ? m_BlockBegin + (position - blockStart) : nullptr;
}

size_t CachedReader::GetPosition() const
{
    if (m_Block < 0)
        return m_MinPosition;
    return static_cast<size_t>(m_Cursor - m_BlockBegin) + static_cast<size_t>(m_Block) * m_BlockSize;
}

size_t CachedReader::BytesLeft() const
{
    if (m_Failed)
        return 0;
    const size_t position = GetPosition();
    const size_t limit = m_Source != nullptr ? m_Limit : 0;
    return position < limit ? limit - position : 0;
}

bool CachedReader::CheckRange(size_t position, size_t n)
{
    if (m_Failed)
        return false;
    const size_t end = position + n;
    if (end > m_Source->GetFileLength())
    {
        LogCorruption(m_Source, end, ">", m_Source->GetFileLength());
        m_Failed = true;
    }
    if (end > m_MaxPosition)
    {
        LogCorruption(m_Source, end, ">", m_MaxPosition);
        m_Failed = true;
    }
    if (position < m_MinPosition)
    {
        LogCorruption(m_Source, end, "<", m_MinPosition);
        m_Failed = true;
    }
    if (m_Failed)
        StopFastPath();
    return !m_Failed;
}

void CachedReader::FailRead(size_t end)
{
    if (m_Failed)
        return;
    LogCorruption(m_Source, end, ">", std::min(m_MaxPosition, m_Source->GetFileLength()));
    m_Failed = true;
    StopFastPath();
}

void CachedReader::Fail()
{
    m_Failed = true;
    StopFastPath();
}

void CachedReader::StopFastPath()
{
    // Every later read takes the slow path, which yields zeros once failed is set.
    if (m_Cursor != nullptr)
        m_BlockEnd = m_Cursor;
}

void CachedReader::MoveTo(size_t position)
{
    const size_t block = position / m_BlockSize;
    if (static_cast<int64_t>(block) != m_Block)
    {
        UnlockBlock();
        LockBlock(block);
    }
    m_Cursor = m_BlockBegin != nullptr ? m_BlockBegin + (position - block * m_BlockSize) : nullptr;
}

void CachedReader::ReadSlow(void* destination, size_t n)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    const size_t position = GetPosition();
    if (m_Source == nullptr || !CheckRange(position, n))
    {
        std::memset(out, 0, n);
        return;
    }
    MoveTo(position);
    size_t copied = 0;
    while (copied < n)
    {
        if (m_Cursor == nullptr || m_Cursor >= m_BlockEnd)
        {
            MoveTo(position + copied);
            if (m_Cursor == nullptr || m_Cursor >= m_BlockEnd)
            {
                // The source holds fewer bytes than its length promised.
                std::memset(out + copied, 0, n - copied);
                m_Failed = true;
                StopFastPath();
                return;
            }
        }
        const size_t chunk = std::min(n - copied, static_cast<size_t>(m_BlockEnd - m_Cursor));
        std::memcpy(out + copied, m_Cursor, chunk);
        m_Cursor += chunk;
        copied += chunk;
    }
}

void CachedReader::ReadBlock(void* destination, size_t n)
{
    if (n <= static_cast<size_t>(m_BlockEnd - m_Cursor))
    {
        std::memcpy(destination, m_Cursor, n);
        m_Cursor += n;
        return;
    }
    uint8_t* out = static_cast<uint8_t*>(destination);
    const size_t position = GetPosition();
    if (m_Source == nullptr || !CheckRange(position, n))
    {
        std::memset(out, 0, n);
        return;
    }
    if (n >= m_BlockSize)
    {
        // A long run skips the block cache: one read from the source straight into the
        // destination (a block's worth or more would only be copied through it).
        m_Source->DirectRead(out, position, n);
        MoveTo(position + n);
        return;
    }
    // A short run across a block boundary goes through the cache.
    ReadSlow(out, n);
}

void CachedReader::Skip(size_t n)
{
    if (n <= static_cast<size_t>(m_BlockEnd - m_Cursor))
    {
        m_Cursor += n;
        return;
    }
    const size_t target = GetPosition() + n;
    if (!CheckRange(target, 0))
        return;
    MoveTo(target);
}

void CachedReader::AlignTo4()
{
    // Block sizes are multiples of 4, so the offset in the block stands for the position.
    const size_t offset = static_cast<size_t>(m_Cursor - m_BlockBegin);
    const size_t aligned = offset + ((m_AlignOrigin - offset) & size_t(3));
    if (m_BlockBegin + aligned <= m_BlockEnd)
        m_Cursor = m_BlockBegin + aligned;
    else
        Skip(aligned - offset);
}

size_t CachedReader::End()
{
    const size_t position = GetPosition();
    if (m_Source != nullptr)
        (void)CheckRange(position, 0);
    if (m_Source != nullptr)
        UnlockBlock();
    m_Block = -1;
    return position;
}

// ---------------------------------------------------------------------------------
// CachedWriter

void CachedWriter::Init(CacheWriterBase* sink)
{
    m_Sink = sink;
    m_BlockSize = sink->GetCacheSize();
    m_Block = 0;
    m_Sink->LockCacheBlock(0, &m_BlockBegin, &m_BlockEnd);
    m_Cursor = m_BlockBegin;
}

size_t CachedWriter::GetPosition() const
{
    return static_cast<size_t>(m_Cursor - m_BlockBegin) + static_cast<size_t>(m_Block) * m_BlockSize;
}

void CachedWriter::MoveTo(size_t position)
{
    const size_t block = position / m_BlockSize;
    if (static_cast<int64_t>(block) != m_Block)
    {
        m_Sink->UnlockCacheBlock(static_cast<size_t>(m_Block));
        m_Sink->LockCacheBlock(block, &m_BlockBegin, &m_BlockEnd);
        m_Block = static_cast<int64_t>(block);
    }
    m_Cursor = m_BlockBegin + (position - block * m_BlockSize);
}

void CachedWriter::WriteSlow(const void* source, size_t n)
{
    const uint8_t* in = static_cast<const uint8_t*>(source);
    size_t position = GetPosition();
    size_t done = 0;
    while (done < n)
    {
        const size_t room = static_cast<size_t>(m_BlockEnd - m_Cursor);
        const size_t chunk = std::min(room, n - done);
        std::memcpy(m_Cursor, in + done, chunk);
        m_Cursor += chunk;
        done += chunk;
        position += chunk;
        if (m_Cursor == m_BlockEnd)
            MoveTo(position);
    }
}

void CachedWriter::WriteBlock(const void* source, size_t n)
{
    const uint8_t* in = static_cast<const uint8_t*>(source);
    while (n > 0)
    {
        const size_t chunk = std::min(n, m_BlockSize);
        Write(in, chunk);
        in += chunk;
        n -= chunk;
    }
}

void CachedWriter::AlignTo4()
{
    static const uint8_t zero = 0;
    while ((m_Cursor - m_BlockBegin) % 4 != 0)
        Write(&zero, 1);
}

bool CachedWriter::CompleteWriting()
{
    const size_t size = GetPosition();
    m_Sink->UnlockCacheBlock(static_cast<size_t>(m_Block));
    m_Block = -1;
    return m_Sink->CompleteWriting(size);
}
