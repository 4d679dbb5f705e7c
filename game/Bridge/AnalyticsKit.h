#pragma once
// The analytics kit that fills PluginsSDK's analytics slot on this platform: it sends nothing
// and keeps the latest reports in memory, each under the name of its analytics event
// ("UM_START_LEVEL", "UM_PAY", ...) with its values as texts (numbers in their shortest exact
// decimal form). The service's start keeps only the channel: the application key is not
// recorded. At most kMaxReports are kept; the oldest goes first. Main thread only.

#include "game/Bridge/PluginsSDK.h"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

struct AnalyticsReport
{
    std::string event;
    std::vector<std::string> values;

    bool operator==(const AnalyticsReport&) const = default;
};

class AnalyticsKit final : public IAnalytics
{
public:
    static constexpr size_t kMaxReports = 256;

    void Start(const std::string& appKey, const std::string& channelId) override;
    void StartLevel(const std::string& level) override;
    void FinishLevel(const std::string& level) override;
    void FailLevel(const std::string& level) override;
    void Use(const std::string& item, int32_t amount, double price) override;
    void Buy(const std::string& item, int32_t amount, double price) override;
    void Pay(double cash, PaySource source, double coin) override;

    const std::deque<AnalyticsReport>& Reports() const { return m_Reports; }
    void Clear() { m_Reports.clear(); }

private:
    void Record(PluginsEvent event, std::vector<std::string> values);

    std::deque<AnalyticsReport> m_Reports;
};
