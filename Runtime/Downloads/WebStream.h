#pragma once
// A web bundle consumed while it downloads. The download side hands every new range of the
// file to FeedData; the stream's own decompression thread parses the header and passes the
// payload, one 128 KiB buffer at a time, to its storage object (WebFileStream.h), which
// keeps it in memory or writes it into the bundle cache; once per frame the main thread
// (WebStreamManager::Update) checks which levels of the payload are complete, so that the
// contained files can be opened before the whole download has arrived.
//
// Reference counted: the download that made the stream holds it; the last Release destroys
// it (stopping its thread). A failed stream counts as done and keeps its error text.
//
// Streams exist only in a run of the downloads area (DownloadsStartup.h): each holds a share of
// what the streams of its run have in common (WebStreamRun in DownloadsState.h: the stream-list
// lock, the list, the buffer pool), so a stream released after the area's clean-up (which
// stopped its thread) gives its buffers back to its own run, never to a later one.
//
// Lock order: the stream-list lock, then the persistent manager's lock, then a storage
// object's mutex.

#include "Runtime/Downloads/WebStreamHeader.h"
#include "base/Threads/Mutex.h"
#include "base/Threads/Thread.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class FileStream;
class WebStream;
struct WebStreamRun;

// Download buffers of a stream.
constexpr size_t kWebStreamBufferSize = 131072;
// Buffers a stream may have taken and not yet processed before its feeder waits.
constexpr int32_t kMaxWebBuffersInFlight = 9;

struct WebStreamListNode
{
    WebStreamListNode* prev = nullptr;
    WebStreamListNode* next = nullptr;
    WebStream* stream = nullptr;
};

class WebStream
{
public:
    // Starts the decompression thread and lists the stream with the manager. An empty cache
    // key keeps the bundle in memory; crc 0 checks nothing. Holds no reference yet. Outside a
    // run of the downloads area there is no list to join: a programming error (the process
    // aborts).
    WebStream(const std::string& cacheKey, int32_t cacheVersion, uint32_t crc);
    WebStream(const WebStream&) = delete;
    WebStream& operator=(const WebStream&) = delete;

    // The next range of the download, in order from the first byte (any thread).
    void FeedData(const uint8_t* bytes, size_t length, bool downloadFinished);

    void Retain();
    // The release that reaches 0 destroys the stream (main thread).
    void Release();

    // Failed; else, without a CRC or once decompressed and checked, ready.
    [[nodiscard]] bool IsDone();
    // Main thread: announces the levels completed since the last call.
    void LoadCompletedFiles();
    // Waits for the decompression thread to end, then announces what is complete.
    void CompleteLoading();

    [[nodiscard]] bool IsHeaderParsed() const { return m_HeaderParsed.load(std::memory_order_acquire); }
    // The header's complete file size once parsed, else 0.
    uint32_t GetCompleteFileSize() const;
    // Empty when the stream is not cached (or fell back to memory).
    std::string GetCacheKey();
    Thread& GetThread() { return m_Thread; }

    [[nodiscard]] bool IsFailed() const { return m_Failed.load(std::memory_order_acquire); }
    [[nodiscard]] bool IsReady() const { return m_Ready.load(std::memory_order_acquire); }
    [[nodiscard]] bool IsDecompressionDone() const
    {
        return m_DecompressionDone.load(std::memory_order_acquire);
    }
    int32_t GetLevelsReady() const { return m_LevelsReady; }
    std::string GetError();
    uint64_t GetProcessedSize();
    // 0 to 3 (FileStream::Kind); -1 before the storage exists.
    int32_t GetStorageKind();
    // Registers each completed file with the persistent manager as a file read from memory
    // (off at creation). Files that a data file of the application already names are skipped.
    void SetLoadIntoPersistentManager(bool load) { m_LoadIntoPersistentManager.store(load); }
    // The paths registered with the persistent manager (main thread).
    const std::vector<std::string>& GetRegisteredPaths() const { return m_RegisteredPaths; }

private:
    friend struct WebStreamLinks;
    struct Buffer
    {
        size_t used;
        uint8_t* data;
    };

    ~WebStream();
    static void* DecompressionThread(void* self);
    void RunDecompression();
    [[nodiscard]] bool ProcessBuffer(const uint8_t* data, size_t used);
    [[nodiscard]] bool FeedFileStream(const uint8_t* bytes, size_t length);
    void CheckCompletion();
    void Fail(const std::string& error);
    [[nodiscard]] bool RegisterCompletedFiles();
    void GiveBack(uint8_t* buffer);

    std::shared_ptr<WebStreamRun> m_Run;
    WebStreamListNode m_Node;
    std::atomic<int32_t> m_BuffersInFlight{0};
    std::string m_CacheKey;
    int32_t m_CacheVersion;
    int32_t m_LevelsReady = 0;
    int32_t m_RefCount = 0;
    uint32_t m_Crc;
    std::atomic<bool> m_LoadIntoPersistentManager{false};
    std::atomic<bool> m_Ready{false};
    std::atomic<bool> m_HeaderParsed{false};
    std::atomic<bool> m_Quit{false};
    std::atomic<bool> m_DownloadComplete{false};
    std::atomic<bool> m_DecompressionDone{false};
    std::atomic<bool> m_Failed{false};
    std::string m_ErrorText;
    WebStreamHeader m_Header;
    Thread m_Thread;
    std::unique_ptr<FileStream> m_FileStream;
    Mutex m_QueueMutex;
    ConditionVariable m_QueueChanged;
    std::deque<Buffer> m_Queue GUARDED_BY(m_QueueMutex);
    std::vector<std::string> m_RegisteredPaths;
};

// The streams of the running area; outside a run there are none (nothing to update, a count of 0).
namespace WebStreamManager
{
// Once per frame (the player's Initialization stage): each listed stream announces its
// completed levels; a stream whose levels are all complete leaves the list.
void Update();
int32_t GetStreamCount();
// The area's clean-up (DownloadsStartup.cpp), once the run's transfers have ended: every
// stream's thread is stopped, listed or not, the list emptied and the pooled buffers freed.
void Cleanup();
} // namespace WebStreamManager
