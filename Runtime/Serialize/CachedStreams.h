#pragma once
// The read and write cursors of the transfer passes. Each locks one block of its
// source or sink at a time; scalars are copied inline inside the locked block and only
// block changes call out.

#include "Runtime/Serialize/CacheReaderBase.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class CachedReader
{
public:
    CachedReader() = default;
    CachedReader(const CachedReader&) = delete;
    CachedReader& operator=(const CachedReader&) = delete;

    // Attaches to a source with the readable range [position, position + size).
    void Init(CacheReaderBase* source, size_t position, size_t size);
    // Fields are aligned to 4 bytes counted from this source position (0 after Init): the start
    // of the file the range belongs to, which may lie anywhere among a source's blocks.
    void SetAlignmentOrigin(size_t origin) { m_AlignOrigin = origin; }
    // Checks the final position, unlocks the block and answers the final position.
    size_t End();

    // The room left is compared, never cursor + n: before the first block the cursor is null.
    void Read(void* destination, size_t n)
    {
        if (n <= static_cast<size_t>(m_BlockEnd - m_Cursor))
        {
            std::memcpy(destination, m_Cursor, n);
            m_Cursor += n;
            return;
        }
        ReadSlow(destination, n);
    }
    void ReadByte(uint8_t* destination) { Read(destination, 1); }
    // The next n bytes where they lie in the locked block, the position moved past them;
    // null (and nothing moved) when they do not all lie in it.
    const uint8_t* TakeInBlock(size_t n)
    {
        if (n > static_cast<size_t>(m_BlockEnd - m_Cursor))
            return nullptr;
        const uint8_t* bytes = m_Cursor;
        m_Cursor += n;
        return bytes;
    }
    // Long runs: whole blocks go straight from the source into the destination.
    void ReadBlock(void* destination, size_t n);
    void Skip(size_t n);
    void AlignTo4();

    size_t GetPosition() const;
    // Bytes between the position and the end of the readable range.
    size_t BytesLeft() const;
    [[nodiscard]] bool HasFailed() const { return m_Failed; }
    // Logs the corruption message for a count that cannot fit, and fails the pass.
    void FailRead(size_t end);
    // Fails the reading without a message of its own (the caller has said why).
    void Fail();
    CacheReaderBase* GetSource() const { return m_Source; }

private:
    void ReadSlow(void* destination, size_t n);
    [[nodiscard]] bool CheckRange(size_t position, size_t n);
    void MoveTo(size_t position);
    void LockBlock(size_t block);
    void UnlockBlock();
    void StopFastPath();

    uint8_t* m_Cursor = nullptr;
    uint8_t* m_BlockBegin = nullptr;
    uint8_t* m_BlockEnd = nullptr;
    CacheReaderBase* m_Source = nullptr;
    int64_t m_Block = -1;
    size_t m_BlockSize = 0;
    size_t m_MinPosition = 0;
    size_t m_MaxPosition = 0;
    size_t m_Limit = 0; // the smaller of m_MaxPosition and the source's length
    size_t m_AlignOrigin = 0;
    bool m_Failed = false;
};

class CachedWriter
{
public:
    CachedWriter() = default;
    CachedWriter(const CachedWriter&) = delete;
    CachedWriter& operator=(const CachedWriter&) = delete;

    void Init(CacheWriterBase* sink);
    void Write(const void* source, size_t n)
    {
        if (n < static_cast<size_t>(m_BlockEnd - m_Cursor))
        {
            std::memcpy(m_Cursor, source, n);
            m_Cursor += n;
            return;
        }
        WriteSlow(source, n);
    }
    void WriteByte(const uint8_t* source) { Write(source, 1); }
    void WriteChar(const char* source) { Write(source, 1); }
    // Long runs in chunks of at most one block.
    void WriteBlock(const void* source, size_t n);
    void AlignTo4();
    size_t GetPosition() const;
    // Unlocks the current block and tells the sink the final size.
    [[nodiscard]] bool CompleteWriting();

private:
    void WriteSlow(const void* source, size_t n);
    void MoveTo(size_t position);

    uint8_t* m_Cursor = nullptr;
    uint8_t* m_BlockBegin = nullptr;
    uint8_t* m_BlockEnd = nullptr;
    int64_t m_Block = -1;
    size_t m_BlockSize = 0;
    CacheWriterBase* m_Sink = nullptr;
};
