#pragma once
// A byte ring buffer that carries a stream of commands from one writer to one reader.
//
// Each side keeps its own cursor and a limit up to which it may go without looking at
// the other side; only at the limit does it take the lock, compute a new limit from what
// the other side has published and, if that is not enough, wait until the other side
// publishes more. So the common path of both sides is a few additions and a comparison.
// The reader must take the data in the same pieces (sizes and alignments) as the writer
// put it, so both sides wrap to offset 0 at the same places.
//
// Modes:
//   kModeThreaded       owned buffer; writer and reader on two threads, each waits for the other
//   kModeReadMemory     the caller's data, read in place; nothing waits
//   kModeGrowable       owned buffer that the writer grows instead of waiting
//   kModeSharedHeader   the caller's block: bytes 0-19 the reader's header, 20-39 the
//                       writer's, then the data; one thread, nothing waits
// Only kModeThreaded waits. kModeThreaded over a caller's block serves two ring buffers, one
// per side, over the same block (another thread, or another process mapping it): a side that
// must wait watches the other side's published position every 0.2 ms instead of sleeping on
// a semaphore, which the other side's ring could not post. In the other modes, going past what the other side
// has published (or past the end of a buffer that cannot grow) is an error: the operation logs it and answers
// null.

#include "base/Threads/Mutex.h"
#include "base/Threads/Semaphore.h"
#include "base/Utilities/Expected.h"

#include <atomic>
#include <cstdint>

class CommandRingBuffer
{
public:
    enum Mode : int32_t
    {
        kModeThreaded = 0,
        kModeReadMemory = 1,
        kModeGrowable = 2,
        kModeSharedHeader = 3,
    };

    // One side's position. Offsets in bytes into the data.
    struct Header
    {
        uint32_t m_Cursor;          // where this side continues
        uint32_t m_Limit;           // how far it may go without looking at the other side
        uint32_t m_Lap;             // times it wrapped to offset 0
        uint32_t m_PublishedCursor; // as last published to the other side
        uint32_t m_PublishedLap;
    };
    static_assert(sizeof(Header) == 20, "the shared block holds two 20-byte headers");
    static constexpr uint32_t kSharedHeaderSize = 2 * sizeof(Header);
    static constexpr uint32_t kStreamingChunkMarker = 1234;

    CommandRingBuffer();
    ~CommandRingBuffer();
    CommandRingBuffer(const CommandRingBuffer&) = delete;
    CommandRingBuffer& operator=(const CommandRingBuffer&) = delete;

    // mode kModeThreaded or kModeGrowable; size in bytes (may be 0 for a growable buffer). A
    // refused request is logged, and its failure says why.
    Status Create(int32_t mode, uint32_t size);
    // mode kModeThreaded or kModeSharedHeader over the caller's block (16-byte aligned),
    // which must outlive the ring buffer.
    Status CreateWithSharedHeader(int32_t mode, uint32_t blockSize, void* block);
    // Reads size bytes of the caller's data in place.
    void CreateFromMemory(const void* data, uint32_t size);
    // Restarts a growable buffer at offset 0, keeping its storage.
    void ResetGrowable();
    void Destroy();

    uint8_t* GetBuffer() const { return m_Buffer; }
    uint32_t GetBufferSize() const { return m_Size; }
    // In kModeGrowable the bytes written so far; otherwise the buffer size.
    uint32_t GetAllocatedSize() const;

    // Writer side. Answers where size bytes at the given alignment (a power of two) go;
    // null on failure.
    void* GetWriteDataPointer(uint32_t size, uint32_t alignment);
    template <class T> [[nodiscard]] bool WriteValueType(const T& value, uint32_t alignment = 4)
    {
        void* target = GetWriteDataPointer(sizeof(T), alignment);
        if (target == nullptr)
            return false;
        *static_cast<T*>(target) = value;
        return true;
    }
    // Makes what was written visible to the reader.
    void SubmitWrittenData();
    [[nodiscard]] bool HandleWriteOverflow(uint32_t& start, uint32_t& end);
    // An int32 size word, then the data in chunks of at most chunkSize bytes, each
    // followed by the marker 1234 and published at once, so a block larger than the
    // buffer passes while the reader takes the first chunks.
    [[nodiscard]] bool WriteStreamingData(const void* data, uint32_t size, uint32_t alignment,
                                          uint32_t chunkSize);

    // Reader side, the mirror of the writer's.
    const void* GetReadDataPointer(uint32_t size, uint32_t alignment);
    template <class T> [[nodiscard]] bool ReadValueType(T& value, uint32_t alignment = 4)
    {
        const void* source = GetReadDataPointer(sizeof(T), alignment);
        if (source == nullptr)
            return false;
        value = *static_cast<const T*>(source);
        return true;
    }
    // Hands the space read so far back to the writer.
    void ReleaseReadData();
    [[nodiscard]] bool HandleReadOverflow(uint32_t& start, uint32_t& end);
    // buffer may be null to skip the data.
    [[nodiscard]] bool ReadStreamingData(void* buffer, uint32_t size, uint32_t alignment, uint32_t chunkSize);

    void SignalReader();
    void SignalWriter();

    // Seconds each side has spent waiting for the other; each side's own user resets its total.
    double GetReaderWaitTime() const { return m_ReaderWaitTime; }
    double GetWriterWaitTime() const { return m_WriterWaitTime; }
    void ResetReaderWaitTime() { m_ReaderWaitTime = 0.0; }
    void ResetWriterWaitTime() { m_WriterWaitTime = 0.0; }
    // Whether a side has gone to wait for the other and not been woken yet (threaded mode), so
    // a test can act once the other thread really waits.
    [[nodiscard]] bool IsReaderWaiting() const { return m_ReaderWaiting.load() != 0; }
    [[nodiscard]] bool IsWriterWaiting() const { return m_WriterWaiting.load() != 0; }

private:
    // Clears both headers over a buffer of m_Size bytes and, in threaded mode, makes the lock and the
    // two semaphores.
    void StartEmpty(int32_t mode);
    // These take m_Mutex only in the threaded mode, which the lock analysis cannot follow.
    void Publish(Header& header);
    void PublishPosition(Header& header, uint32_t cursor, uint32_t lap) NO_THREAD_SAFETY_ANALYSIS;
    // How far a side may go, from the other side's published cursor and lap.
    uint32_t ComputeLimit(const Header& own, const Header& other, bool isWriter) const;
    [[nodiscard]] bool HandleOverflow(Header& own, const Header& other, bool isWriter, uint32_t& start,
                                      uint32_t& end) NO_THREAD_SAFETY_ANALYSIS;

    int32_t m_Mode;
    uint8_t* m_Buffer;
    uint32_t m_Size;
    uint32_t m_GrowStep;
    bool m_OwnsBuffer;
    Header* m_ReadHeader;
    Header* m_WriteHeader;
    Header m_Headers[2];
    Mutex* m_Mutex;
    Semaphore* m_WriterSemaphore;
    Semaphore* m_ReaderSemaphore;
    std::atomic<int32_t> m_WriterWaiting;
    std::atomic<int32_t> m_ReaderWaiting;
    double m_ReaderWaitTime;
    double m_WriterWaitTime;
    // The headers lie in a caller's block that another ring may share.
    bool m_SharedBlock;
};
