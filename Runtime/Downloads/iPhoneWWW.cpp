#include "Runtime/Downloads/iPhoneWWW.h"

#include "Runtime/Downloads/DownloadsState.h"
#include "Runtime/Downloads/WebStream.h"
#include "base/Curl/CurlGlobal.h"
#include "base/Threads/Mutex.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/PlatformClock.h"
#include "base/Utilities/Settings.h"
#include "base/Utilities/StringUtilities.h"

#include <curl/curl.h>

#include <cstring>
#include <type_traits>

static_assert(std::is_same_v<curl_off_t, int64_t>, "the progress callback takes curl_off_t as int64_t");

namespace
{
constexpr int64_t kDefaultConnectTimeoutMs = 30000;
constexpr int64_t kDefaultIdleTimeoutSeconds = 60;
constexpr int64_t kDefaultMaximumResponseBytes = 268435456;

bool HasLineBreak(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

// The reason phrase of a status whose response carried none (HTTP/2 has no phrases).
const char* StandardReasonPhrase(long status)
{
    switch (status)
    {
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 410:
        return "Gone";
    case 413:
        return "Payload Too Large";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return "";
    }
}

std::string TrimLineEnd(std::string text)
{
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// Whether a Transfer-Encoding value lists the chunked coding (names are case-insensitive).
bool NamesChunked(std::string value)
{
    for (char& c : value)
        c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    return value.find("chunked") != std::string::npos;
}

} // namespace

bool MakeRequestHeadersDictionary(const std::map<std::string, std::string>& headers,
                                  std::vector<std::pair<std::string, std::string>>& out)
{
    out.clear();
    for (const auto& [name, value] : headers)
    {
        if (HasLineBreak(name) || HasLineBreak(value))
        {
            // The header itself is not logged: it may carry a credential.
            ErrorString("Request headers refused: a header name or value contains a line break");
            out.clear();
            return false;
        }
    }
    out.reserve(headers.size());
    for (const auto& header : headers)
        out.push_back(header);
    return true;
}

iPhoneWWW* iPhoneWWW::Create(const std::string& url, const uint8_t* postData, int32_t postLength,
                             const RequestHeaders& headers, bool cached, int32_t cacheVersion, uint32_t crc)
{
    EnsureCurlGlobal();
    auto* download = new iPhoneWWW(url, postData, postLength, cached, cacheVersion, crc);
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!MakeRequestHeadersDictionary(headers, pairs))
        download->m_RefusedHeaders = "Request headers refused: a header name or value contains a line break";
    for (const auto& [name, value] : pairs)
        download->m_HeaderLines.push_back(name + ": " + value);
    if (DownloadsState* state = GetDownloadsState())
    {
        Mutex::AutoLock lock(state->transfersMutex);
        state->transfers.push_back(download);
        download->m_InRun.store(true, std::memory_order_release);
    }
    download->m_Thread.SetName("ZemraWWW");
    download->m_Thread.Run(&iPhoneWWW::TransferThread, download);
    // A system at its thread cap refuses the transfer's thread: the download ends at once with
    // that error instead of never ending.
    if (!download->m_Thread.HasThread())
        download->Finish("Could not start the transfer: the system refused a new thread");
    return download;
}

void iPhoneWWW::StopTransfers()
{
    DownloadsState* state = GetDownloadsState();
    if (state == nullptr)
        return;
    // Held throughout: a transfer's thread never takes it. Its thread may still make and feed
    // a stream until it has ended: the streams stop after this.
    Mutex::AutoLock lock(state->transfersMutex);
    for (iPhoneWWW* download : state->transfers)
        download->m_Cancelled.store(true, std::memory_order_release);
    for (iPhoneWWW* download : state->transfers)
    {
        download->m_Thread.WaitForExit();
        download->m_InRun.store(false, std::memory_order_release);
    }
    state->transfers.clear();
}

iPhoneWWW::iPhoneWWW(const std::string& url, const uint8_t* postData, int32_t postLength, bool cached,
                     int32_t cacheVersion, uint32_t crc)
    : WWW(cached, cacheVersion, crc), m_Url(url), m_Post(postData != nullptr && postLength > 0),
      m_MaximumBytes(
          Settings::GetIntInRange("www.max_response_bytes", kDefaultMaximumResponseBytes, 1, INT64_MAX)),
      m_StartTime(GetTimeSinceStartup())
{
    if (m_Post)
        m_PostData.assign(postData, postData + postLength);
}

iPhoneWWW::~iPhoneWWW()
{
    // Off the run's list first, so the clean-up never reaches a download being destroyed; the
    // thread may still feed the stream until it has ended, the run being there meanwhile.
    DownloadsState* state = GetDownloadsState();
    if (state != nullptr && m_InRun.load(std::memory_order_acquire))
    {
        Mutex::AutoLock lock(state->transfersMutex);
        std::erase(state->transfers, this);
    }
    m_Cancelled.store(true, std::memory_order_release);
    m_Thread.WaitForExit();
}

void* iPhoneWWW::TransferThread(void* self)
{
    static_cast<iPhoneWWW*>(self)->RunTransfer();
    return nullptr;
}

void iPhoneWWW::RunTransfer()
{
    if (!m_RefusedHeaders.empty())
    {
        Finish(m_RefusedHeaders);
        return;
    }
    CURL* curl = curl_easy_init();
    if (curl == nullptr)
    {
        Finish("Could not start the transfer");
        return;
    }
    curl_slist* headers = nullptr;
    for (const std::string& line : m_HeaderLines)
        headers = curl_slist_append(headers, line.c_str());
    // No "Expect: 100-continue" round trip before a body.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_URL, m_Url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (m_Post)
    {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, m_PostData.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_PostData.size()));
    }
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &iPhoneWWW::OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &iPhoneWWW::OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &iPhoneWWW::OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Both limits are positive: libcurl takes a 0 for no idle limit at all (a stalled transfer then
    // waits forever) and a negative one for no setting.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(Settings::GetIntInRange("www.connect_timeout_ms",
                                                               kDefaultConnectTimeoutMs, 1, INT32_MAX)));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME,
                     static_cast<long>(Settings::GetIntInRange("www.idle_timeout_s",
                                                               kDefaultIdleTimeoutSeconds, 1, INT32_MAX)));
    const CURLcode result = curl_easy_perform(curl);
    std::string error = m_TransferError;
    if (error.empty() && result != CURLE_OK)
        error = curl_easy_strerror(result);
    if (error.empty())
    {
        // A response without a body (a 404 with nothing in it) is judged here.
        if (!AcceptResponse())
            error = m_TransferError;
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    Finish(error);
}

void iPhoneWWW::Finish(const std::string& error)
{
    m_TransferError = error;
    m_ETA.store(0.0f);
    // The stream first: a web bundle first recognised in the last bytes must be the
    // download's done state before the transfer reads as done.
    FeedRunStream(true);
    m_Done.store(true, std::memory_order_release);
}

void iPhoneWWW::FeedRunStream(bool downloadFinished)
{
    if (m_InRun.load(std::memory_order_acquire))
        FeedWebStream(downloadFinished);
}

void ReadHttpReplyLine(const std::string& text, HttpReplyHead& head)
{
    const std::string line = TrimLineEnd(text);
    if (line.compare(0, 5, "HTTP/") == 0)
    {
        // A new response (after a redirect or an interim status): its own headers only.
        head = HttpReplyHead();
        const size_t codeStart = line.find(' ');
        head.status =
            codeStart == std::string::npos ? 0 : std::strtol(line.c_str() + codeStart + 1, nullptr, 10);
        const size_t reasonStart =
            codeStart == std::string::npos ? std::string::npos : line.find(' ', codeStart + 1);
        head.reason = reasonStart == std::string::npos ? std::string() : line.substr(reasonStart + 1);
        return;
    }
    const size_t colon = line.find(':');
    if (line.empty() || colon == std::string::npos)
        return;
    const std::string name = line.substr(0, colon);
    size_t valueStart = colon + 1;
    while (valueStart < line.size() && line[valueStart] == ' ')
        ++valueStart;
    const std::string value = line.substr(valueStart);
    head.headerText += name + ": " + value + "\n";
    if (StrICmp(name.c_str(), "Transfer-Encoding") == 0 && NamesChunked(value))
    {
        // The transfer reads the chunks and sets the length beside them aside; so does the progress.
        head.chunked = true;
        head.expectedLength = -1;
    }
    else if (StrICmp(name.c_str(), "Content-Length") == 0 && !head.chunked)
        head.expectedLength = StringToInt(value.c_str());
}

std::string JudgeHttpReply(const HttpReplyHead& head, int64_t maximumBytes)
{
    // Statuses belong to http and https; a file has none.
    if (head.status != 0 && (head.status < 200 || head.status > 299))
        return FormatString("%ld: ", head.status) +
               (head.reason.empty() ? StandardReasonPhrase(head.status) : head.reason);
    if (maximumBytes > 0 && head.expectedLength > maximumBytes)
        return FormatString("Response larger than the allowed %lld bytes.",
                            static_cast<long long>(maximumBytes));
    return std::string();
}

bool iPhoneWWW::AcceptResponse()
{
    if (m_ResponseJudged)
        return m_TransferError.empty();
    m_ResponseJudged = true;
    m_TransferError = JudgeHttpReply(m_Head, m_MaximumBytes);
    return m_TransferError.empty();
}

size_t iPhoneWWW::OnHeader(char* text, size_t size, size_t count, void* self)
{
    auto* download = static_cast<iPhoneWWW*>(self);
    ReadHttpReplyLine(std::string(text, size * count), download->m_Head);
    download->m_ExpectedLength.store(download->m_Head.expectedLength);
    return size * count;
}

size_t iPhoneWWW::OnData(char* bytes, size_t size, size_t count, void* self)
{
    auto* download = static_cast<iPhoneWWW*>(self);
    const size_t length = size * count;
    download->m_ResponseStarted.store(true);
    // The status and announced size are judged at the first bytes: an error's body is not read.
    if (!download->AcceptResponse())
        return 0;
    {
        Mutex::AutoLock lock(download->m_DataMutex);
        if (download->m_MaximumBytes > 0 &&
            static_cast<int64_t>(download->m_Data.size() + length) > download->m_MaximumBytes)
        {
            download->m_TransferError = FormatString("Response larger than the allowed %lld bytes.",
                                                     static_cast<long long>(download->m_MaximumBytes));
            return 0;
        }
        download->m_Data.insert(download->m_Data.end(), bytes, bytes + length);
    }
    download->FeedRunStream(false);
    return length;
}

int iPhoneWWW::OnProgress(void* self, int64_t, int64_t downloaded, int64_t uploadTotal, int64_t uploaded)
{
    auto* download = static_cast<iPhoneWWW*>(self);
    if (uploadTotal > 0)
        download->m_UploadProgress.store(static_cast<float>(uploaded) / static_cast<float>(uploadTotal));
    const int64_t expected = download->m_ExpectedLength.load();
    const uint64_t total = expected >= 0 ? static_cast<uint64_t>(expected) : download->GetWebStreamFileSize();
    if (total > 0 && downloaded > 0)
        download->m_ETA.store(static_cast<float>(
            EstimateRemainingTime(static_cast<uint64_t>(downloaded), total, download->m_StartTime).seconds));
    return download->m_Cancelled.load(std::memory_order_acquire) ? 1 : 0;
}

const uint8_t* iPhoneWWW::GetData()
{
    Mutex::AutoLock lock(m_DataMutex);
    return m_Data.empty() ? nullptr : m_Data.data();
}

const uint8_t* iPhoneWWW::GetPartialData()
{
    return GetData();
}

size_t iPhoneWWW::GetSize()
{
    Mutex::AutoLock lock(m_DataMutex);
    return m_Data.size();
}

size_t iPhoneWWW::GetPartialSize()
{
    return GetSize();
}

float iPhoneWWW::GetETA()
{
    return IsDownloadingDone() ? 0.0f : m_ETA.load();
}

void iPhoneWWW::Cancel()
{
    if (!IsDownloadingDone())
        m_Cancelled.store(true, std::memory_order_release);
}

float iPhoneWWW::GetProgress()
{
    if (IsDownloadingDone())
        return 1.0f;
    const int64_t announced = m_ExpectedLength.load();
    const uint64_t expected = announced >= 0 ? static_cast<uint64_t>(announced) : GetWebStreamFileSize();
    if (expected == 0)
        return 0.0f;
    return static_cast<float>(static_cast<double>(GetSize()) / static_cast<double>(expected));
}

float iPhoneWWW::GetUploadProgress()
{
    return m_ResponseStarted.load() || IsDownloadingDone() ? 1.0f : m_UploadProgress.load();
}

std::string iPhoneWWW::GetError()
{
    return IsDownloadingDone() ? m_TransferError : std::string();
}

std::string iPhoneWWW::GetResponseHeaders()
{
    return IsDownloadingDone() ? m_Head.headerText : std::string();
}

void iPhoneWWW::BlockUntilDone()
{
    m_Thread.WaitForExit();
    if (WebStream* stream = GetWebStream())
        stream->CompleteLoading();
}
