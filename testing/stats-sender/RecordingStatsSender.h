#pragma once
// A hardware-report sender for tests: records every post and answers a finished request.

#include "Runtime/iPhone/HardwareStatistics.h"

#include <memory>
#include <string>
#include <vector>

namespace HardwareStatsTesting
{
struct Posted
{
    std::string url;
    std::string body;
    std::vector<std::string> headers;
};

class DoneRequest : public HardwareStatsRequest
{
public:
    bool IsDone() override { return true; }
};

class RecordingSender : public HardwareStatsSender
{
public:
    HardwareStatsRequestRef Post(const std::string& url, const std::string& body,
                                 const std::vector<std::string>& headers) override
    {
        posts.push_back({url, body, headers});
        return std::make_shared<DoneRequest>();
    }
    std::vector<Posted> posts;
};
} // namespace HardwareStatsTesting
