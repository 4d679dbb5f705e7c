#include "Runtime/Downloads/WWW.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Downloads/WebStream.h"
#include "Runtime/Downloads/iPhoneWWW.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "base/Utilities/PlatformClock.h"

#include <algorithm>

namespace
{
constexpr const char* kVersionHeader = "X-Zemra-Version";

struct CoroutineWait
{
    WWW* download;
    WWW::ResumeFunction resume;
    void* coroutine;
    WWW::CleanupFunction cleanup;
    bool resumed;
};

bool IsWaitRecord(void* userData, void* wait)
{
    return userData == wait;
}

void CoroutineWaitCleanup(void* userData)
{
    auto* wait = static_cast<CoroutineWait*>(userData);
    if (wait->download != nullptr)
        wait->download->Release();
    if (wait->cleanup != nullptr && wait->coroutine != nullptr)
        wait->cleanup(wait->coroutine);
    delete wait;
}
} // namespace

WWW::RequestHeaders WWW::MakeRequestHeaders(const std::string& url, const RequestHeaders& headers)
{
    RequestHeaders requestHeaders = headers;
    if (url.size() > 3 && url.compare(0, 4, "http") == 0)
        requestHeaders[kVersionHeader] = kSerializedFileEngineVersion;
    return requestHeaders;
}

WWW* WWW::Create(const std::string& url, const uint8_t* postData, int32_t postLength,
                 const RequestHeaders& headers, bool cached, int32_t cacheVersion, uint32_t crc)
{
    return iPhoneWWW::Create(url, postData, postLength, MakeRequestHeaders(url, headers), cached,
                             cacheVersion, crc);
}

WWW::WWW(bool cached, int32_t cacheVersion, uint32_t crc)
    : m_Cached(cached), m_CacheVersion(cacheVersion), m_Crc(crc)
{
}

WWW::~WWW()
{
    if (WebStream* stream = m_WebStream.exchange(nullptr))
        stream->Release();
}

void WWW::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

bool WWW::IsCached()
{
    if (WebStream* stream = GetWebStream())
        return !stream->GetCacheKey().empty();
    return m_Cached;
}

void WWW::SetThreadPriority(int32_t priority)
{
    m_ThreadPriority.store(priority);
    if (WebStream* stream = GetWebStream())
        stream->GetThread().SetPriority(priority);
}

bool WWW::IsDone()
{
    if (WebStream* stream = GetWebStream())
        return stream->IsDone();
    return IsDownloadingDone();
}

void WWW::FeedWebStream(bool downloadFinished)
{
    if (!m_HeaderExamined)
    {
        LockPartialData();
        WebStreamHeader header;
        const uint8_t* data = GetPartialData();
        const size_t size = GetPartialSize();
        const WebHeaderParseResult result =
            data != nullptr ? ParseWebHeader(header, data, data + size) : kWebHeaderNeedMoreData;
        UnlockPartialData();
        if (result == kWebHeaderNotWebFile)
            m_HeaderExamined = true;
        else if (result == kWebHeaderComplete)
        {
            WebStream* stream = m_Cached ? new WebStream(GetUrl(), m_CacheVersion, m_Crc)
                                         : new WebStream(std::string(), 0, m_Crc);
            stream->GetThread().SetPriority(m_ThreadPriority.load());
            stream->Retain();
            m_WebStream.store(stream, std::memory_order_release);
            m_HeaderExamined = true;
        }
    }
    WebStream* stream = GetWebStream();
    if (stream == nullptr)
        return;
    LockPartialData();
    const size_t size = GetPartialSize();
    const uint8_t* data = GetPartialData();
    if (size >= m_BytesFed)
        stream->FeedData(data + m_BytesFed, size - m_BytesFed, downloadFinished);
    m_BytesFed = size;
    UnlockPartialData();
}

uint32_t WWW::GetWebStreamFileSize()
{
    WebStream* stream = GetWebStream();
    return stream != nullptr ? stream->GetCompleteFileSize() : 0;
}

WWW::RemainingTime WWW::EstimateRemainingTime(uint64_t received, uint64_t expected, double startTime)
{
    RemainingTime estimate;
    const double elapsed = std::max(GetTimeSinceStartup() - startTime, 0.1);
    estimate.remainingBytes = expected > received ? expected - received : 0;
    estimate.difference = static_cast<int64_t>(expected) - static_cast<int64_t>(received);
    if (received > 0)
        estimate.seconds =
            static_cast<double>(estimate.remainingBytes) / (static_cast<double>(received) / elapsed);
    return estimate;
}

void WWW::SetCoroutineCallback(WWW* download, ResumeFunction resume, Object* behaviour, void* coroutine,
                               CleanupFunction cleanup)
{
    Zemra::DelayedCallManager* delayedCalls = Zemra::GetDelayedCallManagerPtr();
    auto* wait = new CoroutineWait{download, resume, coroutine, cleanup, false};
    if (download != nullptr)
        download->Retain();
    if (delayedCalls == nullptr)
    {
        CoroutineWaitCleanup(wait);
        return;
    }
    delayedCalls->CallDelayed(&CoroutineWaitCall, behaviour, 0.0f, wait, -1.0f, &CoroutineWaitCleanup,
                              Zemra::kDelayedCallFrame | Zemra::kDelayedCallNextFrame);
}

void WWW::CoroutineWaitCall(Object* behaviour, void* userData)
{
    auto* wait = static_cast<CoroutineWait*>(userData);
    if (wait->resumed || (wait->download != nullptr && !wait->download->IsDone()))
        return;
    wait->resumed = true;
    const int32_t instanceId = behaviour->GetInstanceID();
    wait->resume(behaviour, wait->coroutine);
    // The step may have destroyed the behaviour: its calls then go with it.
    Object* still = FindObjectNoLock(instanceId);
    Zemra::DelayedCallManager* delayedCalls = Zemra::GetDelayedCallManagerPtr();
    if (still != nullptr && delayedCalls != nullptr)
        delayedCalls->CancelCallDelayed(still, &CoroutineWaitCall, &IsWaitRecord, wait);
}
