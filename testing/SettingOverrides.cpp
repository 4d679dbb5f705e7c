#include "testing/SettingOverrides.h"

#include "base/Utilities/Settings.h"

#include <map>
#include <mutex>
#include <string_view>

namespace
{
std::mutex gLock;

std::map<std::string, std::string, std::less<>>& Values()
{
    static std::map<std::string, std::string, std::less<>> values;
    return values;
}

bool FindValue(const char* key, std::string& value)
{
    std::lock_guard<std::mutex> guard(gLock);
    const auto it = Values().find(std::string_view(key));
    if (it == Values().end())
        return false;
    value = it->second;
    return true;
}
} // namespace

namespace SettingsTesting
{
void Set(const char* key, const std::string& value)
{
    {
        std::lock_guard<std::mutex> guard(gLock);
        Values()[key] = value;
    }
    Settings::SetValueSource(&FindValue);
}

void Clear()
{
    Settings::SetValueSource(nullptr);
    std::lock_guard<std::mutex> guard(gLock);
    Values().clear();
}
} // namespace SettingsTesting
