#pragma once
// The device's download class: the transfer of a WWW through libcurl on a thread of its own.
// Only http, https and file URLs are fetched, and redirects only to http and https. Results
// reach the main thread through the done flag: the bytes, headers and error are complete
// once IsDownloadingDone answers true.
//
// A download created in a run of the downloads area belongs to the run: a web bundle in its
// bytes goes to a web stream, and the area's clean-up aborts the transfer and joins its thread
// (the download then reads as done, with the abort's error). One created outside a run keeps
// its bytes only, bundle or not. Downloads are created and destroyed on the main thread or
// at least never while the area starts or stops.
//
// Error texts: for a response whose status is outside 200-299, "<status>: <reason phrase>"
// (the body is not read); for a failed transfer, libcurl's description of the failure;
// for a response above the size limit, "Response larger than the allowed <n> bytes.".
//
// Settings (positive whole numbers; another is named in the log and its default used):
//   www.connect_timeout_ms   30000       time allowed to connect
//   www.idle_timeout_s       60          a transfer that receives nothing for this long fails
//   www.max_response_bytes   268435456   the largest response kept (256 MiB)

#include "Runtime/Downloads/WWW.h"
#include "base/Threads/Mutex.h"
#include "base/Threads/Thread.h"

#include <atomic>
#include <string>
#include <utility>
#include <vector>

// The head of an HTTP reply: its status line and header lines.
struct HttpReplyHead
{
    long status = 0; // 0: none (a file)
    std::string reason;
    std::string headerText;      // "Name: value\n" per header line
    int64_t expectedLength = -1; // Content-Length; -1 when not announced
    bool chunked = false;        // the body comes in chunks: a Content-Length announces nothing
};
// One line of a reply's head as the transfer hands it over (line end included or not): a
// status line ("HTTP/1.1 404 Not Found") starts a new response with its own headers only; a
// "Name: value" line is kept, Content-Length also as the announced length unless the body is
// chunked (a Transfer-Encoding naming "chunked", before or after it); others are ignored.
void ReadHttpReplyLine(const std::string& line, HttpReplyHead& head);
// Why a reply is refused before its body is read: "<status>: <reason>" for a status outside
// 200-299, the size message when it announces more than maximumBytes (0: no limit); empty
// when it is accepted.
std::string JudgeHttpReply(const HttpReplyHead& head, int64_t maximumBytes);

// The headers as the request takes them, in the map's key order. A name or value holding CR
// or LF could start a header or a request of its own: such a map is refused whole (false,
// an error logged, `out` empty).
[[nodiscard]] bool MakeRequestHeadersDictionary(const std::map<std::string, std::string>& headers,
                                                std::vector<std::pair<std::string, std::string>>& out);

class iPhoneWWW : public WWW
{
public:
    static iPhoneWWW* Create(const std::string& url, const uint8_t* postData, int32_t postLength,
                             const RequestHeaders& headers, bool cached, int32_t cacheVersion, uint32_t crc);

    const uint8_t* GetData() override;
    const uint8_t* GetPartialData() override;
    size_t GetSize() override;
    size_t GetPartialSize() override;
    float GetETA() override;
    void LockPartialData() ACQUIRE(m_DataMutex) override { m_DataMutex.Lock(); }
    void UnlockPartialData() RELEASE(m_DataMutex) override { m_DataMutex.Unlock(); }
    void Cancel() override;
    float GetProgress() override;
    float GetUploadProgress() override;
    std::string GetError() override;
    std::string GetUrl() override { return m_Url; }
    std::string GetResponseHeaders() override;
    [[nodiscard]] bool IsDownloadingDone() override { return m_Done.load(std::memory_order_acquire); }
    void BlockUntilDone() override;
    int32_t GetType() override { return 1; }

    // The area's clean-up (DownloadsStartup.cpp): aborts every transfer of the running area and
    // waits for its thread; the downloads stay with their owners.
    static void StopTransfers();

private:
    iPhoneWWW(const std::string& url, const uint8_t* postData, int32_t postLength, bool cached,
              int32_t cacheVersion, uint32_t crc);
    // Stops the transfer (it ends at its next progress call) and waits for its thread.
    ~iPhoneWWW() override;

    static void* TransferThread(void* self);
    void RunTransfer();
    static size_t OnHeader(char* text, size_t size, size_t count, void* self);
    static size_t OnData(char* bytes, size_t size, size_t count, void* self);
    static int OnProgress(void* self, int64_t downloadTotal, int64_t downloaded, int64_t uploadTotal,
                          int64_t uploaded);
    [[nodiscard]] bool AcceptResponse();
    void Finish(const std::string& error);
    // Hands the bytes to the web stream when the download belongs to a run.
    void FeedRunStream(bool downloadFinished);

    std::string m_Url;
    std::vector<uint8_t> m_PostData;
    bool m_Post;
    std::vector<std::string> m_HeaderLines;
    std::string m_RefusedHeaders;
    int64_t m_MaximumBytes;

    Mutex m_DataMutex;
    std::vector<uint8_t> m_Data GUARDED_BY(m_DataMutex);
    // Written by the transfer thread; read once done.
    HttpReplyHead m_Head;
    std::string m_TransferError;
    bool m_ResponseJudged = false;

    // Listed in the running area's transfers: set before the thread starts, cleared by the
    // clean-up once the thread has ended.
    std::atomic<bool> m_InRun{false};
    std::atomic<bool> m_Done{false};
    std::atomic<bool> m_Cancelled{false};
    std::atomic<bool> m_ResponseStarted{false};
    std::atomic<int64_t> m_ExpectedLength{-1};
    std::atomic<float> m_ETA{0.0f};
    std::atomic<float> m_UploadProgress{0.0f};
    double m_StartTime;
    Thread m_Thread;
};
