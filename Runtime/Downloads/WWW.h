#pragma once
// The engine's download object: one HTTP(S) GET or POST whose bytes, headers, progress and
// error the scripting API's WWW class and engine services read. The transfer itself is the
// device class's (iPhoneWWW.h); this base holds what every download shares: creation with
// the engine's version header, the reference count that keeps a download alive while script
// objects and waiting coroutines use it, the detection of a web bundle in the first bytes and
// its hand-over to a WebStream, the done test, a coroutine's wait and the remaining-time
// estimate.
//
// Reference counted (atomically; any thread may release). The device class feeds the web
// stream from its transfer thread; everything else runs on the main thread.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class Object;
class WebStream;

class WWW
{
public:
    // Request headers by name; a later value of a name replaces an earlier one.
    using RequestHeaders = std::map<std::string, std::string>;

    // A started download holding one reference. For an http or https URL the header
    // "X-Zemra-Version" is set to the engine's version (replacing the caller's). A POST is
    // sent when post bytes are given with a length above 0, else a GET. `cached` asks for a
    // web bundle to be kept in the bundle cache under the version; crc 0 checks nothing.
    static WWW* Create(const std::string& url, const uint8_t* postData, int32_t postLength,
                       const RequestHeaders& headers, bool cached = false, int32_t cacheVersion = 0,
                       uint32_t crc = 0);
    // The headers a request to the URL sends: the caller's, with the version header for an
    // http or https URL.
    static RequestHeaders MakeRequestHeaders(const std::string& url, const RequestHeaders& headers);

    // The device's operations.
    virtual const uint8_t* GetData() = 0;
    // Valid between LockPartialData and UnlockPartialData.
    virtual const uint8_t* GetPartialData() = 0;
    virtual size_t GetSize() = 0;
    virtual size_t GetPartialSize() = 0;
    // Estimated seconds left; 0 once done (and while nothing has arrived).
    virtual float GetETA() = 0;
    virtual void LockPartialData() = 0;
    virtual void UnlockPartialData() = 0;
    // Aborts the transfer unless it is done.
    virtual void Cancel() = 0;
    // 1 when done; 0 while the expected length is unknown; else received / expected.
    virtual float GetProgress() = 0;
    virtual float GetUploadProgress() = 0;
    // The transfer's error text; empty when there is none.
    virtual std::string GetError() = 0;
    virtual void SetError(const std::string& error) { m_Error = error; }
    virtual std::string GetUrl() = 0;
    virtual std::string GetResponseHeaders() { return m_ResponseHeaders; }
    [[nodiscard]] virtual bool IsDownloadingDone() = 0;
    virtual void BlockUntilDone() = 0;
    // No cross-domain policy is checked on this platform.
    [[nodiscard]] virtual bool IsAccessAllowed() { return true; }
    virtual int32_t GetType() = 0;
    WebStream* GetWebStream() const { return m_WebStream.load(std::memory_order_acquire); }
    // With a web stream, whether it still has its cache key (it loses it when it falls back
    // to memory); else whether caching was asked.
    [[nodiscard]] bool IsCached();
    // The web stream's decompression thread's priority (Thread priorities).
    void SetThreadPriority(int32_t priority);

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The release that reaches 0 destroys the download.
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    // With a web stream, the stream's done state (which waits for its CRC check); else the
    // transfer's.
    [[nodiscard]] bool IsDone();
    // The device class after each arrival of data (false) and once when the transfer has
    // ended (true): judges the first bytes, then hands the new bytes to the web stream.
    void FeedWebStream(bool downloadFinished);
    // The web stream's complete file size once its header is parsed, else 0.
    uint32_t GetWebStreamFileSize();

    // The audio clip made from this download, which sets and clears it (main thread); null for
    // none.
    Object* GetAudioClip() const { return m_AudioClip; }
    void SetAudioClip(Object* clip) { m_AudioClip = clip; }

    struct RemainingTime
    {
        // 0 while nothing has arrived (no rate to estimate from).
        double seconds = 0.0;
        uint64_t remainingBytes = 0;
        int64_t difference = 0;
    };
    // From the bytes received and expected and the start time (GetTimeSinceStartup seconds);
    // at least 0.1 s is taken as elapsed.
    static RemainingTime EstimateRemainingTime(uint64_t received, uint64_t expected, double startTime);

    // Makes a coroutine wait for the download: from the next frame, the passes after Update
    // and after LateUpdate test it, and once it is done (or gone) `resume` runs with the
    // behaviour and the coroutine; `cleanup` runs with the coroutine when the wait ends,
    // resumed or cancelled. Holds a reference on the download meanwhile.
    using ResumeFunction = void (*)(Object* behaviour, void* coroutine);
    using CleanupFunction = void (*)(void* coroutine);
    static void SetCoroutineCallback(WWW* download, ResumeFunction resume, Object* behaviour, void* coroutine,
                                     CleanupFunction cleanup);
    // The wait's delayed call, for cancelling every wait of a behaviour.
    static void CoroutineWaitCall(Object* behaviour, void* wait);

protected:
    WWW(bool cached, int32_t cacheVersion, uint32_t crc);
    virtual ~WWW();
    void SetResponseHeaders(const std::string& headers) { m_ResponseHeaders = headers; }
    const std::string& GetBaseError() const { return m_Error; }

private:
    std::atomic<WebStream*> m_WebStream{nullptr};
    bool m_HeaderExamined = false;
    size_t m_BytesFed = 0;
    bool m_Cached;
    int32_t m_CacheVersion;
    uint32_t m_Crc;
    std::atomic<int32_t> m_ThreadPriority{2};
    std::string m_ResponseHeaders;
    std::string m_Error;
    Object* m_AudioClip = nullptr;
    std::atomic<int32_t> m_RefCount{1};
};
