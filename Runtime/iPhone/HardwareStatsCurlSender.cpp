#include "Runtime/iPhone/HardwareStatistics.h"

#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace
{
// One POST on a thread of its own. The answer is read and dropped: nothing uses it.
class CurlRequest : public HardwareStatsRequest
{
public:
    CurlRequest(std::string url, std::string body, std::vector<std::string> headers)
        : m_Url(std::move(url)), m_Body(std::move(body)), m_Headers(std::move(headers))
    {
        m_Thread = std::thread([this] { Run(); });
    }

    ~CurlRequest() override
    {
        m_Abandon.store(true);
        m_Thread.join();
    }

    bool IsDone() override { return m_Done.load(); }

private:
    static size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

    static int Progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        return static_cast<CurlRequest*>(self)->m_Abandon.load() ? 1 : 0;
    }

    void Run()
    {
        CURL* curl = curl_easy_init();
        if (curl != nullptr)
        {
            curl_slist* headers = nullptr;
            for (const std::string& header : m_Headers)
                headers = curl_slist_append(headers, header.c_str());
            curl_easy_setopt(curl, CURLOPT_URL, m_Url.c_str());
            curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, m_Body.c_str());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_Body.size()));
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlRequest::Discard);
            curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CurlRequest::Progress);
            curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
            curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
            curl_easy_perform(curl);
            curl_slist_free_all(headers);
            curl_easy_cleanup(curl);
        }
        m_Done.store(true);
    }

    std::string m_Url;
    std::string m_Body;
    std::vector<std::string> m_Headers;
    std::atomic<bool> m_Abandon{false};
    std::atomic<bool> m_Done{false};
    std::thread m_Thread;
};

class CurlSender : public HardwareStatsSender
{
public:
    HardwareStatsRequestRef Post(const std::string& url, const std::string& body,
                                 const std::vector<std::string>& headers) override
    {
        static std::once_flag initialised;
        std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        return std::make_shared<CurlRequest>(url, body, headers);
    }
};
} // namespace

HardwareStatsSender& GetCurlHardwareStatsSender()
{
    static CurlSender sender;
    return sender;
}
