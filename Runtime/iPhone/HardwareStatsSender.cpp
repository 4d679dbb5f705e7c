#include "Runtime/Downloads/WWW.h"
#include "Runtime/iPhone/HardwareStatistics.h"

namespace
{
// The report's POST as an engine download. The answer is not read: nothing uses it.
class DownloadRequest : public HardwareStatsRequest
{
public:
    explicit DownloadRequest(WWW* download) : m_Download(download) {}
    // The last reference of the download: a transfer still running is abandoned.
    ~DownloadRequest() override { m_Download->Release(); }
    bool IsDone() override { return m_Download->IsDone(); }

private:
    WWW* m_Download;
};

class DownloadSender : public HardwareStatsSender
{
public:
    HardwareStatsRequestRef Post(const std::string& url, const std::string& body,
                                 const std::vector<std::string>& headers) override
    {
        WWW::RequestHeaders requestHeaders;
        for (const std::string& header : headers)
        {
            const size_t colon = header.find(':');
            if (colon == std::string::npos)
                continue;
            const size_t value = header.find_first_not_of(' ', colon + 1);
            requestHeaders[header.substr(0, colon)] =
                value == std::string::npos ? std::string() : header.substr(value);
        }
        WWW* download = WWW::Create(url, reinterpret_cast<const uint8_t*>(body.data()),
                                    static_cast<int32_t>(body.size()), requestHeaders);
        return std::make_shared<DownloadRequest>(download);
    }
};
} // namespace

std::unique_ptr<HardwareStatsSender> MakeDefaultHardwareStatsSender()
{
    return std::make_unique<DownloadSender>();
}
