#include "Runtime/Downloads/WebStream.h"

#include "Runtime/Downloads/DownloadsState.h"
#include "Runtime/Downloads/WebFileStream.h"
#include "Runtime/Files/File.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "base/Threads/Mutex.h"
#include "base/Utilities/StateField.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cstring>

namespace
{
// The decompression thread and a waiting feeder look again at least this often.
constexpr double kWebStreamPollInterval = 0.05; // seconds
constexpr const char* kHeaderError = "Invalid Zemra Web File (Can't parse header).";

// The running area's stream record, which a new stream shares.
std::shared_ptr<WebStreamRun> RunningStreams()
{
    DownloadsState* state = GetDownloadsState();
    if (state == nullptr)
        AbortOutsideRun("WebStream", "the downloads area (RegisterDownloadsStartup)");
    return state->streams;
}

// A bundle file never takes the place of a file of the application's data.
bool NamesDataFile(const std::string& name)
{
    return IsFileCreated(PathToAbsolutePath(name));
}
} // namespace

// The list links of a stream, for the manager's functions.
struct WebStreamLinks
{
    static void Unlink(WebStream& stream)
    {
        WebStreamListNode& node = stream.m_Node;
        if (node.prev == nullptr)
            return;
        node.prev->next = node.next;
        node.next->prev = node.prev;
        node.prev = nullptr;
        node.next = nullptr;
    }
    static void Stop(WebStream& stream)
    {
        stream.m_Quit.store(true, std::memory_order_release);
        stream.m_QueueChanged.NotifyAll();
        stream.m_Thread.WaitForExit();
    }
};

WebStream::WebStream(const std::string& cacheKey, int32_t cacheVersion, uint32_t crc)
    : m_Run(RunningStreams()), m_CacheKey(cacheKey), m_CacheVersion(cacheVersion), m_Crc(crc)
{
    {
        Mutex::AutoLock lock(m_Run->lock);
        m_Run->live.push_back(this);
        WebStreamListNode& head = m_Run->head;
        m_Node.stream = this;
        m_Node.prev = head.prev;
        m_Node.next = &head;
        head.prev->next = &m_Node;
        head.prev = &m_Node;
    }
    m_Thread.SetName("ZemraWebStream");
    m_Thread.Run(&WebStream::DecompressionThread, this);
    // Refused by a system at its thread cap: nothing would ever read what is fed.
    if (!m_Thread.HasThread())
        Fail("The bundle could not be read: the system refused a new thread");
}

WebStream::~WebStream()
{
    WebStreamLinks::Stop(*this);
    if (!m_RegisteredPaths.empty())
    {
        // The files read from this stream's memory go with it.
        PersistentManager& manager = GetPersistentManager();
        for (const std::string& path : m_RegisteredPaths)
            manager.UnloadStream(path);
    }
    {
        Mutex::AutoLock lock(m_Run->lock);
        m_FileStream.reset();
        WebStreamLinks::Unlink(*this);
        std::erase(m_Run->live, this);
    }
    for (const Buffer& buffer : m_Queue)
        GiveBack(buffer.data);
}

void WebStream::Retain()
{
    Mutex::AutoLock lock(m_Run->lock);
    ++m_RefCount;
}

void WebStream::Release()
{
    bool last = false;
    {
        Mutex::AutoLock lock(m_Run->lock);
        last = --m_RefCount <= 0;
    }
    // Destroyed outside the lock: the thread it waits for may need the lock.
    if (last)
        delete this;
}

uint32_t WebStream::GetCompleteFileSize() const
{
    return IsHeaderParsed() ? m_Header.completeFileSize : 0;
}

std::string WebStream::GetCacheKey()
{
    Mutex::AutoLock lock(m_Run->lock);
    return m_CacheKey;
}

std::string WebStream::GetError()
{
    return IsFailed() ? m_ErrorText : std::string();
}

uint64_t WebStream::GetProcessedSize()
{
    Mutex::AutoLock lock(m_Run->lock);
    return m_FileStream ? m_FileStream->GetProcessedSize() : 0;
}

int32_t WebStream::GetStorageKind()
{
    Mutex::AutoLock lock(m_Run->lock);
    return m_FileStream ? m_FileStream->GetKind() : -1;
}

bool WebStream::IsDone()
{
    if (IsFailed())
        return true;
    if (m_Crc == 0 || IsDecompressionDone())
        return IsReady();
    return false;
}

void WebStream::GiveBack(uint8_t* buffer)
{
    m_BuffersInFlight.fetch_sub(1, std::memory_order_acq_rel);
    m_Run->pool.Give(buffer);
    m_QueueChanged.NotifyAll();
}

void WebStream::FeedData(const uint8_t* bytes, size_t length, bool downloadFinished)
{
    while (length > 0)
    {
        Buffer buffer{0, nullptr};
        {
            Mutex::AutoLock lock(m_QueueMutex);
            if (!m_Queue.empty() && m_Queue.back().used < kWebStreamBufferSize)
            {
                buffer = m_Queue.back();
                m_Queue.pop_back();
            }
            else
            {
                // At most this many buffers wait for the decompression thread.
                while (m_BuffersInFlight.fetch_add(1, std::memory_order_acq_rel) + 1 > kMaxWebBuffersInFlight)
                {
                    m_BuffersInFlight.fetch_sub(1, std::memory_order_acq_rel);
                    if (IsFailed() || m_Quit.load(std::memory_order_acquire))
                        return;
                    (void)m_QueueChanged.WaitFor(m_QueueMutex, kWebStreamPollInterval);
                }
            }
        }
        if (buffer.data == nullptr)
            buffer.data = m_Run->pool.Take();
        const size_t copied = std::min(kWebStreamBufferSize - buffer.used, length);
        std::memcpy(buffer.data + buffer.used, bytes, copied);
        buffer.used += copied;
        bytes += copied;
        length -= copied;
        {
            Mutex::AutoLock lock(m_QueueMutex);
            m_Queue.push_back(buffer);
        }
        // The thread takes only full buffers while the download goes on.
        if (buffer.used == kWebStreamBufferSize)
            m_QueueChanged.NotifyAll();
    }
    if (downloadFinished)
    {
        {
            Mutex::AutoLock lock(m_QueueMutex);
            m_DownloadComplete.store(true, std::memory_order_release);
        }
        m_QueueChanged.NotifyAll();
    }
}

void* WebStream::DecompressionThread(void* self)
{
    static_cast<WebStream*>(self)->RunDecompression();
    return nullptr;
}

void WebStream::RunDecompression()
{
    while (!m_Quit.load(std::memory_order_acquire))
    {
        const bool complete = m_DownloadComplete.load(std::memory_order_acquire);
        bool ended = false;
        while (!m_Quit.load(std::memory_order_acquire))
        {
            Mutex::AutoLock lock(m_QueueMutex);
            if (m_Queue.empty())
            {
                if (complete)
                {
                    lock.Unlock();
                    CheckCompletion();
                    ended = true;
                }
                else
                    (void)m_QueueChanged.WaitFor(m_QueueMutex, kWebStreamPollInterval);
                break;
            }
            // Only full buffers are processed while the download goes on.
            if (m_Queue.front().used < kWebStreamBufferSize && !complete)
            {
                (void)m_QueueChanged.WaitFor(m_QueueMutex, kWebStreamPollInterval);
                break;
            }
            const Buffer buffer = m_Queue.front();
            m_Queue.pop_front();
            lock.Unlock();
            const bool processed = ProcessBuffer(buffer.data, buffer.used);
            GiveBack(buffer.data);
            if (!processed)
            {
                ended = true;
                break;
            }
        }
        if (ended)
            return;
    }
    if (m_FileStream)
        m_FileStream->Abort();
}

void WebStream::Fail(const std::string& error)
{
    m_ErrorText = error;
    m_Failed.store(true, std::memory_order_release);
}

bool WebStream::ProcessBuffer(const uint8_t* data, size_t used)
{
    const uint8_t* bytes = data;
    size_t length = used;
    if (!IsHeaderParsed())
    {
        WebStreamHeader header;
        if (ParseWebHeader(header, data, data + used) != kWebHeaderComplete)
        {
            Fail(kHeaderError);
            m_Quit.store(true, std::memory_order_release);
            return false;
        }
        // A stored payload's size comes from the complete file size, which versions 0 and 1
        // do not carry; one smaller than the header would wrap.
        if (!header.compressed && (header.version < 2 || header.completeFileSize < header.headerSize))
        {
            Fail(kHeaderError);
            m_Quit.store(true, std::memory_order_release);
            return false;
        }
        if (!header.compressed && header.completeFileSize - header.headerSize > GetMaximumWebPayloadSize())
        {
            Fail(FormatWebPayloadTooLarge(header.completeFileSize - header.headerSize));
            m_Quit.store(true, std::memory_order_release);
            return false;
        }
        m_Header = std::move(header);
        bytes += m_Header.headerSize;
        length -= m_Header.headerSize;
        m_HeaderParsed.store(true, std::memory_order_release);
    }
    if (length == 0)
        return true;
    return FeedFileStream(bytes, length);
}

bool WebStream::FeedFileStream(const uint8_t* bytes, size_t length)
{
    const uint64_t rawSize = m_Header.compressed ? 0 : m_Header.completeFileSize - m_Header.headerSize;
    bool created = false;
    std::string cacheKey;
    {
        Mutex::AutoLock lock(m_Run->lock);
        if (!m_FileStream)
        {
            m_FileStream = CreateFileStream(m_Header.compressed, m_CacheKey, m_CacheVersion, rawSize);
            m_FileStream->SetExpectedCRC(m_Crc);
            created = true;
        }
        cacheKey = m_CacheKey;
    }
    m_FileStream->Feed(bytes, length);
    if (!m_FileStream->HasError())
        return true;
    if (created && !cacheKey.empty())
    {
        // The cache could not take the bundle (no room, no folder, a file not writable): it
        // goes on in memory with the same data.
        m_FileStream->Abort();
        {
            Mutex::AutoLock lock(m_Run->lock);
            m_CacheKey.clear();
            m_FileStream = CreateFileStream(m_Header.compressed, std::string(), 0, rawSize);
            m_FileStream->SetExpectedCRC(m_Crc);
        }
        m_FileStream->Feed(bytes, length);
        if (!m_FileStream->HasError())
            return true;
    }
    Fail(m_FileStream->GetError());
    m_FileStream->Abort();
    return false;
}

void WebStream::CheckCompletion()
{
    if (!m_FileStream)
    {
        Fail(IsHeaderParsed() ? std::string("Bad file length.") : std::string(kHeaderError));
        m_DecompressionDone.store(true, std::memory_order_release);
        return;
    }
    if (m_FileStream->GetProcessedSize() != m_FileStream->GetTotalSize())
    {
        Fail("Bad file length.");
        m_DecompressionDone.store(true, std::memory_order_release);
        m_FileStream->Abort();
        return;
    }
    m_FileStream->Finish();
    if (m_FileStream->HasError())
        Fail(m_FileStream->GetError());
    m_DecompressionDone.store(true, std::memory_order_release);
}

bool WebStream::RegisterCompletedFiles()
{
    if (!m_FileStream->RereadDirectory())
        return false;
    if (!m_LoadIntoPersistentManager.load())
        return true;
    PersistentManager& manager = GetPersistentManager();
    manager.Lock();
    {
        Mutex::AutoLock lock(m_FileStream->GetMutex());
        for (const WebFileEntry& entry : m_FileStream->GetEntries())
        {
            if (manager.IsStreamOpen(entry.name) || NamesDataFile(entry.name))
                continue;
            if (manager.LoadStreamFromMemory(entry.name, entry.blocks, static_cast<uint32_t>(entry.start),
                                             static_cast<size_t>(entry.end)))
                m_RegisteredPaths.push_back(entry.name);
        }
    }
    manager.Unlock();
    return true;
}

void WebStream::LoadCompletedFiles()
{
    if (IsFailed() || !m_FileStream)
        return;
    const size_t levelCount = m_Header.GetLevelCount();
    size_t levels = static_cast<size_t>(m_LevelsReady);
    const bool finished = IsDecompressionDone();
    if (finished)
        // Nothing more arrives: every level is as complete as it will be (a header of no
        // levels, or levels that end beyond the payload, would otherwise wait for ever).
        levels = levelCount;
    else
    {
        const uint64_t processed = m_FileStream->GetProcessedSize();
        while (levels < levelCount && m_Header.GetLevelEnd(levels) <= processed)
            ++levels;
    }
    if (levels == static_cast<size_t>(m_LevelsReady) && !(finished && !IsReady()))
        return;
    const int32_t kind = m_FileStream->GetKind();
    if (kind == FileStream::kCompressedMemory || kind == FileStream::kUncompressedMemory)
    {
        if (!RegisterCompletedFiles())
            return;
    }
    else if (!finished)
        return;
    m_LevelsReady = static_cast<int32_t>(levels);
    m_Ready.store(levels >= m_Header.readyLevelCount, std::memory_order_release);
    if (levels == levelCount)
    {
        Mutex::AutoLock lock(m_Run->lock);
        WebStreamLinks::Unlink(*this);
    }
}

void WebStream::CompleteLoading()
{
    m_Thread.WaitForExit();
    Mutex::AutoLock lock(m_Run->lock);
    LoadCompletedFiles();
}

namespace WebStreamManager
{
void Update()
{
    DownloadsState* state = GetDownloadsState();
    if (state == nullptr)
        return;
    WebStreamRun& run = *state->streams;
    Mutex::AutoLock lock(run.lock);
    for (WebStreamListNode* node = run.head.next; node != &run.head;)
    {
        // Taken first: a stream whose levels are all complete leaves the list.
        WebStreamListNode* next = node->next;
        node->stream->LoadCompletedFiles();
        node = next;
    }
}

int32_t GetStreamCount()
{
    DownloadsState* state = GetDownloadsState();
    if (state == nullptr)
        return 0;
    WebStreamRun& run = *state->streams;
    Mutex::AutoLock lock(run.lock);
    int32_t count = 0;
    for (WebStreamListNode* node = run.head.next; node != &run.head; node = node->next)
        ++count;
    return count;
}

void Cleanup()
{
    DownloadsState* state = GetDownloadsState();
    if (state == nullptr)
        return;
    WebStreamRun& run = *state->streams;
    std::vector<WebStream*> streams;
    {
        Mutex::AutoLock lock(run.lock);
        streams = run.live;
    }
    // Not under the lock: a stream's thread may need it before it sees the quit. The streams
    // themselves stay with their owners, who release them on the main thread, as this runs.
    for (WebStream* stream : streams)
        WebStreamLinks::Stop(*stream);
    {
        Mutex::AutoLock lock(run.lock);
        for (WebStream* stream : streams)
            WebStreamLinks::Unlink(*stream);
    }
    run.pool.FreeAll();
}
} // namespace WebStreamManager
