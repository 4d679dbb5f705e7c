#include "Runtime/Downloads/DownloadsState.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Downloads/CachingManager.h"
#include "base/Threads/Mutex.h"

uint8_t* WebBufferPool::Take()
{
    {
        Mutex::AutoLock lock(mutex);
        if (!free.empty())
        {
            uint8_t* buffer = free.back();
            free.pop_back();
            return buffer;
        }
    }
    return static_cast<uint8_t*>(ZEMRA_MALLOC(kMemFile, kWebStreamBufferSize));
}

void WebBufferPool::Give(uint8_t* buffer)
{
    {
        Mutex::AutoLock lock(mutex);
        if (free.size() < kMaxPooledWebBuffers)
        {
            free.push_back(buffer);
            return;
        }
    }
    ZEMRA_FREE(kMemFile, buffer);
}

void WebBufferPool::FreeAll()
{
    Mutex::AutoLock lock(mutex);
    for (uint8_t* buffer : free)
        ZEMRA_FREE(kMemFile, buffer);
    free.clear();
}

size_t WebBufferPool::GetFreeCount()
{
    Mutex::AutoLock lock(mutex);
    return free.size();
}

WebBufferPool::~WebBufferPool()
{
    FreeAll();
}

WebStreamRun::WebStreamRun()
{
    head.prev = &head;
    head.next = &head;
}

SharedLzmaDictionary::~SharedLzmaDictionary()
{
    ZEMRA_FREE(kMemFile, buffer);
}

DownloadsState::DownloadsState()
    : streams(std::make_shared<WebStreamRun>()), lzmaDictionary(std::make_shared<SharedLzmaDictionary>())
{
}

DownloadsState::~DownloadsState() = default;
