#include "platform/crash-report/CrashReportKit.h"

#include <mutex>

namespace
{
struct CrashReportState
{
    std::mutex lock;
    std::string userInfo;
    bool initialized = false;
};

// Made on first use (no static constructor).
CrashReportState& State()
{
    static CrashReportState state;
    return state;
}
} // namespace

namespace CrashReportKit
{
void SetUserInfo(const std::string& userInfo)
{
    CrashReportState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.userInfo = userInfo;
}

std::string GetUserInfo()
{
    CrashReportState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.userInfo;
}

void Init()
{
    CrashReportState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.initialized = true;
}

bool IsInitialized()
{
    CrashReportState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.initialized;
}

void Reset()
{
    CrashReportState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.userInfo.clear();
    state.initialized = false;
}
} // namespace CrashReportKit
