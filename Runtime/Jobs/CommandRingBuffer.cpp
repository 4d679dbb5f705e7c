#include "Runtime/Jobs/CommandRingBuffer.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "base/Threads/Thread.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/PlatformClock.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
// The least a growable buffer grows by, in bytes.
constexpr uint32_t kGrowStep = 8192;
// How often a side waiting over a shared block looks at the other side's position, in seconds.
constexpr double kSharedBlockPollSeconds = 0.0002;

uint32_t AlignUp(uint32_t value, uint32_t alignment)
{
    const uint32_t mask = (alignment != 0 ? alignment : 1) - 1;
    return (value + mask) & ~mask;
}

uint32_t LoadShared(const uint32_t& field)
{
    return std::atomic_ref<uint32_t>(const_cast<uint32_t&>(field)).load(std::memory_order_seq_cst);
}

void StoreShared(uint32_t& field, uint32_t value)
{
    std::atomic_ref<uint32_t>(field).store(value, std::memory_order_seq_cst);
}

template <class T> T* NewLabelled()
{
    return new (ZEMRA_MALLOC(kMemUtility, sizeof(T))) T();
}

template <class T> void DeleteLabelled(T*& object)
{
    if (object == nullptr)
        return;
    object->~T();
    ZEMRA_FREE(kMemUtility, object);
    object = nullptr;
}
} // namespace

CommandRingBuffer::CommandRingBuffer()
    : m_Mode(kModeReadMemory), m_Buffer(nullptr), m_Size(0), m_GrowStep(kGrowStep), m_OwnsBuffer(false),
      m_ReadHeader(&m_Headers[0]), m_WriteHeader(&m_Headers[1]), m_Headers(), m_Mutex(nullptr),
      m_WriterSemaphore(nullptr), m_ReaderSemaphore(nullptr), m_WriterWaiting(0), m_ReaderWaiting(0),
      m_ReaderWaitTime(0.0), m_WriterWaitTime(0.0), m_SharedBlock(false)
{
}

CommandRingBuffer::~CommandRingBuffer()
{
    Destroy();
}

namespace
{
// A request the ring buffer refuses: a programming error, logged where it is found.
Status Refused(const std::string& why)
{
    ErrorString(why);
    return Failure(why);
}
} // namespace

Status CommandRingBuffer::Create(int32_t mode, uint32_t size)
{
    Destroy();
    if (mode != kModeThreaded && mode != kModeGrowable)
        return Refused(FormatString("CommandRingBuffer: mode %d cannot own a buffer", mode));
    m_Mode = mode;
    if (size > 0)
    {
        m_Buffer = static_cast<uint8_t*>(ZEMRA_MALLOC(kMemUtility, size));
        m_OwnsBuffer = true;
    }
    m_Size = size;
    StartEmpty(mode);
    return Done{};
}

Status CommandRingBuffer::CreateWithSharedHeader(int32_t mode, uint32_t blockSize, void* block)
{
    Destroy();
    if (mode != kModeThreaded && mode != kModeSharedHeader)
        return Refused(FormatString("CommandRingBuffer: mode %d cannot use a shared block", mode));
    if (block == nullptr || blockSize < kSharedHeaderSize)
        return Refused(
            FormatString("CommandRingBuffer: a shared block needs at least %u bytes", kSharedHeaderSize));
    m_Mode = mode;
    m_SharedBlock = true;
    uint8_t* bytes = static_cast<uint8_t*>(block);
    m_ReadHeader = reinterpret_cast<Header*>(bytes);
    m_WriteHeader = reinterpret_cast<Header*>(bytes + sizeof(Header));
    m_Buffer = bytes + kSharedHeaderSize;
    m_Size = blockSize - kSharedHeaderSize;
    StartEmpty(mode);
    return Done{};
}

void CommandRingBuffer::StartEmpty(int32_t mode)
{
    *m_ReadHeader = Header();
    *m_WriteHeader = Header();
    m_WriteHeader->m_Limit = m_Size;
    if (mode == kModeThreaded)
    {
        m_Mutex = NewLabelled<Mutex>();
        m_WriterSemaphore = NewLabelled<Semaphore>();
        m_ReaderSemaphore = NewLabelled<Semaphore>();
    }
}

void CommandRingBuffer::CreateFromMemory(const void* data, uint32_t size)
{
    Destroy();
    m_Mode = kModeReadMemory;
    // Read in place; the reader never writes through the pointer.
    m_Buffer = static_cast<uint8_t*>(const_cast<void*>(data));
    m_Size = size;
    m_ReadHeader->m_Limit = size;
}

void CommandRingBuffer::ResetGrowable()
{
    *m_ReadHeader = Header();
    *m_WriteHeader = Header();
    m_WriteHeader->m_Limit = m_Size;
}

void CommandRingBuffer::Destroy()
{
    if (m_Buffer != nullptr)
    {
        // A shared block is the caller's, also in the threaded mode.
        if (m_OwnsBuffer)
            ZEMRA_FREE(kMemUtility, m_Buffer);
        *m_ReadHeader = Header();
        *m_WriteHeader = Header();
    }
    DeleteLabelled(m_Mutex);
    DeleteLabelled(m_WriterSemaphore);
    DeleteLabelled(m_ReaderSemaphore);

    m_Mode = kModeReadMemory;
    m_Buffer = nullptr;
    m_Size = 0;
    m_GrowStep = kGrowStep;
    m_OwnsBuffer = false;
    m_ReadHeader = &m_Headers[0];
    m_WriteHeader = &m_Headers[1];
    m_Headers[0] = Header();
    m_Headers[1] = Header();
    m_WriterWaiting.store(0);
    m_ReaderWaiting.store(0);
    m_ReaderWaitTime = 0.0;
    m_WriterWaitTime = 0.0;
    m_SharedBlock = false;
}

uint32_t CommandRingBuffer::GetAllocatedSize() const
{
    return m_Mode == kModeGrowable ? m_WriteHeader->m_Cursor : m_Size;
}

void* CommandRingBuffer::GetWriteDataPointer(uint32_t size, uint32_t alignment)
{
    Header& writer = *m_WriteHeader;
    uint32_t start = AlignUp(writer.m_Cursor, alignment);
    uint32_t end = AlignUp(start + size, alignment);
    if (end > writer.m_Limit && !HandleWriteOverflow(start, end))
        return nullptr;
    writer.m_Cursor = end;
    return m_Buffer + start;
}

const void* CommandRingBuffer::GetReadDataPointer(uint32_t size, uint32_t alignment)
{
    Header& reader = *m_ReadHeader;
    uint32_t start = AlignUp(reader.m_Cursor, alignment);
    uint32_t end = AlignUp(start + size, alignment);
    if (end > reader.m_Limit && !HandleReadOverflow(start, end))
        return nullptr;
    reader.m_Cursor = end;
    return m_Buffer + start;
}

void CommandRingBuffer::Publish(Header& header)
{
    PublishPosition(header, header.m_Cursor, header.m_Lap);
}

void CommandRingBuffer::PublishPosition(Header& header, uint32_t cursor, uint32_t lap)
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (header.m_PublishedLap == lap)
    {
        StoreShared(header.m_PublishedCursor, cursor);
    }
    else
    {
        // Right after a wrap the cursor and the lap change together, so the other side,
        // which reads them under the lock, never sees a new lap with an old cursor.
        if (m_Mutex != nullptr)
            m_Mutex->Lock();
        StoreShared(header.m_PublishedCursor, cursor);
        StoreShared(header.m_PublishedLap, lap);
        if (m_Mutex != nullptr)
            m_Mutex->Unlock();
    }
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

void CommandRingBuffer::SubmitWrittenData()
{
    Publish(*m_WriteHeader);
    SignalReader();
}

void CommandRingBuffer::ReleaseReadData()
{
    Publish(*m_ReadHeader);
    SignalWriter();
}

void CommandRingBuffer::SignalReader()
{
    int32_t expected = 1;
    if (m_ReaderSemaphore != nullptr && m_ReaderWaiting.compare_exchange_strong(expected, 0))
        m_ReaderSemaphore->Signal();
}

void CommandRingBuffer::SignalWriter()
{
    int32_t expected = 1;
    if (m_WriterSemaphore != nullptr && m_WriterWaiting.compare_exchange_strong(expected, 0))
        m_WriterSemaphore->Signal();
}

uint32_t CommandRingBuffer::ComputeLimit(const Header& own, const Header& other, bool isWriter) const
{
    const uint32_t cursor = LoadShared(other.m_PublishedCursor);
    const uint32_t lap = LoadShared(other.m_PublishedLap);
    if (isWriter)
    {
        // The writer may fill its own lap to the end, and the next lap up to the reader.
        if (own.m_Lap == lap)
            return m_Size;
        return own.m_Lap == lap + 1 ? cursor : 0;
    }
    // The reader may read its lap up to the writer, or to the end when the writer is ahead.
    if (lap == own.m_Lap)
        return cursor;
    return lap == own.m_Lap + 1 ? m_Size : 0;
}

bool CommandRingBuffer::HandleWriteOverflow(uint32_t& start, uint32_t& end)
{
    if (m_Mode == kModeGrowable)
    {
        // The larger of the piece and the step, and never less than the piece's end: a
        // piece that starts past the old end (alignment padding) still fits.
        uint32_t size = m_Size + std::max(end - start, m_GrowStep);
        size = std::max(size, end);
        m_Buffer = static_cast<uint8_t*>(ZEMRA_REALLOC(kMemUtility, m_Buffer, size));
        m_OwnsBuffer = true;
        m_Size = size;
        m_WriteHeader->m_Limit = size;
        return true;
    }
    return HandleOverflow(*m_WriteHeader, *m_ReadHeader, true, start, end);
}

bool CommandRingBuffer::HandleReadOverflow(uint32_t& start, uint32_t& end)
{
    return HandleOverflow(*m_ReadHeader, *m_WriteHeader, false, start, end);
}

bool CommandRingBuffer::HandleOverflow(Header& own, const Header& other, bool isWriter, uint32_t& start,
                                       uint32_t& end)
{
    const bool threaded = m_Mode == kModeThreaded;
    if (m_Mode == kModeReadMemory && end > m_Size)
    {
        // Memory read in place is a sequence, not a ring: its end is the end of the data, and
        // a failed read leaves the cursor there (wrapping would start the data over).
        ErrorString("CommandRingBuffer: reading past what the writer has published");
        return false;
    }
    if (threaded)
        m_Mutex->Lock();
    // Where this side's whole pieces end: before the piece being placed, which may wrap.
    const uint32_t doneCursor = own.m_Cursor;
    const uint32_t doneLap = own.m_Lap;
    if (end > m_Size)
    {
        end -= start;
        start = 0;
        own.m_Cursor = 0;
        ++own.m_Lap;
    }
    if (end > m_Size)
    {
        // Waiting could never make room for it.
        if (threaded)
            m_Mutex->Unlock();
        ErrorString(FormatString("CommandRingBuffer: %u bytes do not fit a buffer of %u bytes", end, m_Size));
        return false;
    }

    std::atomic<int32_t>& waiting = isWriter ? m_WriterWaiting : m_ReaderWaiting;
    Semaphore* semaphore = isWriter ? m_WriterSemaphore : m_ReaderSemaphore;
    double& waitTime = isWriter ? m_WriterWaitTime : m_ReaderWaitTime;
    for (;;)
    {
        std::atomic_thread_fence(std::memory_order_seq_cst);
        const uint32_t seenCursor = LoadShared(other.m_PublishedCursor);
        const uint32_t seenLap = LoadShared(other.m_PublishedLap);
        own.m_Limit = ComputeLimit(own, other, isWriter);
        if (end <= own.m_Limit)
        {
            if (threaded)
                m_Mutex->Unlock();
            return true;
        }
        if (!threaded)
        {
            ErrorString(isWriter ? "CommandRingBuffer: writing past what the reader has released"
                                 : "CommandRingBuffer: reading past what the writer has published");
            return false;
        }

        // Read before the flag is raised, so whoever sees the flag sees a wait already timed.
        const double waitStart = GetTimeSinceStartup();
        waiting.store(1, std::memory_order_seq_cst);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        m_Mutex->Unlock();
        // A writer that waits for room publishes what it has written whole: a reader waiting
        // for that data could otherwise never release the room. The piece being placed is not
        // part of it, nor is the lap it wrapped into: the reader learns of that lap only with
        // the piece, so the two sides are never more than one lap apart.
        if (isWriter)
            PublishPosition(own, doneCursor, doneLap);
        if (m_SharedBlock)
        {
            // The other side is another ring over the same block, perhaps in another process,
            // with semaphores of its own that nothing here can post: watch its position.
            while (LoadShared(other.m_PublishedCursor) == seenCursor &&
                   LoadShared(other.m_PublishedLap) == seenLap)
                Thread::Sleep(kSharedBlockPollSeconds);
            waiting.store(0, std::memory_order_seq_cst);
            waitTime += GetTimeSinceStartup() - waitStart;
            m_Mutex->Lock();
            continue;
        }
        // The other side may have published between the check and the flag: then it may
        // not have seen the flag, so cancel the wait instead of sleeping through it.
        if (LoadShared(other.m_PublishedCursor) != seenCursor || LoadShared(other.m_PublishedLap) != seenLap)
        {
            int32_t expected = 1;
            if (waiting.compare_exchange_strong(expected, 0))
                semaphore->Signal();
        }
        // The other side may itself wait for data this side already published.
        if (isWriter)
            SignalReader();
        else
            SignalWriter();
        semaphore->WaitForSignal();
        waitTime += GetTimeSinceStartup() - waitStart;
        m_Mutex->Lock();
    }
}

bool CommandRingBuffer::WriteStreamingData(const void* data, uint32_t size, uint32_t alignment,
                                           uint32_t chunkSize)
{
    if (chunkSize == 0)
    {
        ErrorString("CommandRingBuffer: streaming needs a chunk size above 0");
        return false;
    }
    if (!WriteValueType<int32_t>(static_cast<int32_t>(size)))
        return false;
    const uint8_t* source = static_cast<const uint8_t*>(data);
    for (uint32_t done = 0; done < size;)
    {
        const uint32_t chunk = std::min(chunkSize, size - done);
        void* target = GetWriteDataPointer(chunk, alignment);
        if (target == nullptr)
            return false;
        memcpy(target, source + done, chunk);
        if (!WriteValueType<int32_t>(kStreamingChunkMarker))
            return false;
        SubmitWrittenData();
        done += chunk;
    }
    SubmitWrittenData();
    return true;
}

bool CommandRingBuffer::ReadStreamingData(void* buffer, uint32_t size, uint32_t alignment, uint32_t chunkSize)
{
    if (chunkSize == 0)
    {
        ErrorString("CommandRingBuffer: streaming needs a chunk size above 0");
        return false;
    }
    int32_t sizeWord = 0;
    if (!ReadValueType(sizeWord))
        return false;
    uint8_t* target = static_cast<uint8_t*>(buffer);
    for (uint32_t done = 0; done < size;)
    {
        const uint32_t chunk = std::min(chunkSize, size - done);
        const void* source = GetReadDataPointer(chunk, alignment);
        if (source == nullptr)
            return false;
        if (target != nullptr)
            memcpy(target + done, source, chunk);
        int32_t marker = 0;
        if (!ReadValueType(marker))
            return false;
        ReleaseReadData();
        done += chunk;
    }
    return true;
}
