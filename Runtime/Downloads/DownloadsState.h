#pragma once
// What the downloads area keeps while it runs: the caching manager (made on first use), what the
// web streams of the run share (their list and its lock, and the pooled download buffers), the
// LZMA dictionary buffer the decoders share, and the transfers started in the run. One object
// that the area's step ("downloads") makes and its clean-up ends, so a second start finds nothing
// of the first: no cache opened, no pooled buffer, no listed stream.
//
// Threads: the transfer threads, the streams' decompression threads and the cache's scan thread
// read the pointer; the clean-up aborts and joins every transfer of the run, stops every stream's
// thread and ends the cache (its scan) before the object goes. What outlives it is held in
// shares: a stream released after the clean-up still has its run's list and pool (its buffers go
// back there and die with the last stream), a decoder the dictionary it took.

#include "Runtime/Downloads/WebStream.h"
#include "base/Threads/Mutex.h"

#include <cstdint>
#include <memory>
#include <vector>

class CachingManager;
class iPhoneWWW;

// Free download buffers kept for the next stream that needs one.
constexpr size_t kMaxPooledWebBuffers = 4;

// Free download buffers of kWebStreamBufferSize bytes, at most kMaxPooledWebBuffers kept.
struct WebBufferPool
{
    WebBufferPool() = default;
    ~WebBufferPool();
    WebBufferPool(const WebBufferPool&) = delete;
    WebBufferPool& operator=(const WebBufferPool&) = delete;

    // A free buffer, or a new one.
    uint8_t* Take();
    // Kept while fewer than the maximum are free, else freed.
    void Give(uint8_t* buffer);
    void FreeAll();
    size_t GetFreeCount();

    Mutex mutex;
    std::vector<uint8_t*> free GUARDED_BY(mutex);
};

// What the streams of one run share: the state and every stream made in the run hold it.
struct WebStreamRun
{
    WebStreamRun();
    WebStreamRun(const WebStreamRun&) = delete;
    WebStreamRun& operator=(const WebStreamRun&) = delete;

    // Guards the list, the live streams, every stream's reference count and the making of its
    // storage object.
    Mutex lock;
    // The sentinel of the streams still announcing levels (WebStreamManager::Update).
    WebStreamListNode head;
    // Every stream of the run not yet destroyed, listed or not: the clean-up stops their threads.
    std::vector<WebStream*> live GUARDED_BY(lock);
    WebBufferPool pool;
};

// The 8 MiB buffer the LZMA decoders take for their dictionary while it is free: allocated on
// first use, freed when the last share goes.
struct SharedLzmaDictionary
{
    SharedLzmaDictionary() = default;
    ~SharedLzmaDictionary();
    SharedLzmaDictionary(const SharedLzmaDictionary&) = delete;
    SharedLzmaDictionary& operator=(const SharedLzmaDictionary&) = delete;

    Mutex mutex;
    uint8_t* buffer GUARDED_BY(mutex) = nullptr;
    bool taken GUARDED_BY(mutex) = false;
};

struct DownloadsState
{
    DownloadsState();
    ~DownloadsState();
    DownloadsState(const DownloadsState&) = delete;
    DownloadsState& operator=(const DownloadsState&) = delete;

    Mutex cachingManagerMutex;
    std::unique_ptr<CachingManager>
        cachingManager GUARDED_BY(cachingManagerMutex); // null until GetCachingManager
    std::shared_ptr<WebStreamRun> streams;
    std::shared_ptr<SharedLzmaDictionary> lzmaDictionary;
    // The transfers created in the run and not yet destroyed (iPhoneWWW.cpp).
    Mutex transfersMutex;
    std::vector<iPhoneWWW*> transfers GUARDED_BY(transfersMutex);
};

// Null while the area is not started (any thread).
DownloadsState* GetDownloadsState();
