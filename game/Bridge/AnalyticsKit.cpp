#include "game/Bridge/AnalyticsKit.h"

#include <charconv>

namespace
{
// The shortest text that reads back as the same double.
std::string NumberText(double value)
{
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof(text), value);
    return std::string(text, written.ptr);
}
} // namespace

void AnalyticsKit::Start(const std::string&, const std::string& channelId)
{
    Record(PluginsEvent::UM_INITUMMSG, {channelId});
}

void AnalyticsKit::StartLevel(const std::string& level)
{
    Record(PluginsEvent::UM_START_LEVEL, {level});
}

void AnalyticsKit::FinishLevel(const std::string& level)
{
    Record(PluginsEvent::UM_FINISH_LEVEL, {level});
}

void AnalyticsKit::FailLevel(const std::string& level)
{
    Record(PluginsEvent::UM_FAIL_LEVEL, {level});
}

void AnalyticsKit::Use(const std::string& item, int32_t amount, double price)
{
    Record(PluginsEvent::UM_USE, {item, std::to_string(amount), NumberText(price)});
}

void AnalyticsKit::Buy(const std::string& item, int32_t amount, double price)
{
    Record(PluginsEvent::UM_BUY, {item, std::to_string(amount), NumberText(price)});
}

void AnalyticsKit::Pay(double cash, PaySource source, double coin)
{
    Record(PluginsEvent::UM_PAY,
           {NumberText(cash), std::to_string(static_cast<int32_t>(source)), NumberText(coin)});
}

void AnalyticsKit::Record(PluginsEvent event, std::vector<std::string> values)
{
    if (m_Reports.size() == kMaxReports)
        m_Reports.pop_front();
    m_Reports.push_back({PluginsEventName(event), std::move(values)});
}
