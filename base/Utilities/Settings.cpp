#include "base/Utilities/Settings.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"
#include "base/Utilities/ThreadSafetyAnnotations.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>

namespace
{
// base/Threads stands on this folder, so its Mutex is out of reach here: the settings' own lock,
// annotated like it so that the analysis checks what it guards.
class CAPABILITY("mutex") SettingsLock
{
public:
    void Lock() ACQUIRE() { m_Mutex.lock(); }
    void Unlock() RELEASE() { m_Mutex.unlock(); }

private:
    std::mutex m_Mutex;
};

class SCOPED_CAPABILITY SettingsGuard
{
public:
    explicit SettingsGuard(SettingsLock& lock) ACQUIRE(lock) : m_Lock(lock) { m_Lock.Lock(); }
    ~SettingsGuard() RELEASE() { m_Lock.Unlock(); }
    SettingsGuard(const SettingsGuard&) = delete;
    SettingsGuard& operator=(const SettingsGuard&) = delete;

private:
    SettingsLock& m_Lock;
};

SettingsLock gLock;
bool gFileLoaded GUARDED_BY(gLock) = false;
// Looked up by string_view (std::less<>): a look-up makes no string of its key.
std::map<std::string, std::string, std::less<>> gFileValues GUARDED_BY(gLock);
std::atomic<Settings::ValueSource> gValueSource{nullptr};
// The keys whose value was refused (not an integer, not a switch), each said once: a key may be
// read per frame.
std::set<std::string, std::less<>> gRefusedKeys GUARDED_BY(gLock);
// The settings file's keys and the line each was set on (the later of two), for naming the keys
// that nothing reads: a misspelt key is otherwise ignored without a word.
std::string gFilePath GUARDED_BY(gLock);
std::map<std::string, int, std::less<>> gFileKeyLines GUARDED_BY(gLock);
// Every key asked for since the start (or the last Reload), whether or not it had a value.
std::set<std::string, std::less<>> gAskedKeys GUARDED_BY(gLock);
bool gUnreadSaid GUARDED_BY(gLock) = false;

void LoadFileLocked() REQUIRES(gLock)
{
    if (gFileLoaded)
        return;
    gFileLoaded = true;
    gFileValues.clear();
    gFileKeyLines.clear();
    gFilePath.clear();
    const char* path = std::getenv("ZEMRA_SETTINGS_FILE");
    if (path == nullptr || *path == '\0')
        return;
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        ErrorString(FormatString("Settings file '%s' could not be opened (errno:%d)", path, errno));
        return;
    }
    // Whole lines of any length: a long value is never cut into a second line.
    std::string text;
    int lineNumber = 0;
    std::map<std::string, int, std::less<>>& keyLines = gFileKeyLines;
    gFilePath = path;
    while (std::getline(file, text))
    {
        ++lineNumber;
        const std::string line = TrimWhiteSpace(text);
        if (line.empty() || line[0] == '#')
            continue;
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
        {
            // The line itself may hold a secret: report only where it is.
            ErrorString(FormatString("Settings file '%s' line %d: expected 'key = value'", path, lineNumber));
            continue;
        }
        const std::string key = TrimWhiteSpace(line.substr(0, equals));
        // A key given twice: the later line wins, and the operator hears which lines clash.
        if (const auto [earlier, added] = keyLines.emplace(key, lineNumber); !added)
        {
            ErrorString(
                FormatString("Settings file '%s' line %d: '%s' was set already on line %d; line %d's value "
                             "is used",
                             path, lineNumber, key.c_str(), earlier->second, lineNumber));
            earlier->second = lineNumber;
        }
        gFileValues[key] = TrimWhiteSpace(line.substr(equals + 1));
    }
    // A folder (or a file whose reading fails) opens but gives no lines: said, not taken for an
    // empty file. Standard libraries differ on a folder's failed read (one sets the stream's bad
    // bit, another only its end), so a folder is asked for too.
    std::error_code folderUnknown;
    if (file.bad() || (lineNumber == 0 && std::filesystem::is_directory(path, folderUnknown)))
        ErrorString(FormatString("Settings file '%s' could not be read (errno:%d)", path, errno));
}

// The letters of a key's environment variable after "ZEMRA_" (see EnvironmentNameForKey).
char EnvironmentLetter(char c)
{
    if (c >= 'a' && c <= 'z')
        return static_cast<char>(c - 'a' + 'A');
    if (c == '.' || c == '-')
        return '_';
    return c;
}

// getenv of the key's environment variable; the name is made on the stack for the usual
// short keys (settings are read per network frame).
const char* GetEnvironmentForKey(const char* key)
{
    static constexpr char kPrefix[] = "ZEMRA_";
    char name[128];
    const size_t length = std::strlen(key);
    if (sizeof(kPrefix) + length > sizeof(name))
        return std::getenv(Settings::EnvironmentNameForKey(key).c_str());
    std::memcpy(name, kPrefix, sizeof(kPrefix) - 1);
    for (size_t i = 0; i < length; ++i)
        name[sizeof(kPrefix) - 1 + i] = EnvironmentLetter(key[i]);
    name[sizeof(kPrefix) - 1 + length] = '\0';
    return std::getenv(name);
}

// The file's key that differs from `key` in letter case alone, if it has one.
const std::pair<const std::string, int>* FileKeyInOtherCase(const char* key) REQUIRES(gLock)
{
    for (const auto& entry : gFileKeyLines)
    {
        if (StrICmp(entry.first.c_str(), key) == 0)
            return &entry;
    }
    return nullptr;
}

std::optional<std::string> Lookup(const char* key)
{
    if (Settings::ValueSource source = gValueSource.load(std::memory_order_acquire))
    {
        std::string value;
        if (source(key, value))
            return value;
    }
    SettingsGuard guard(gLock);
    LoadFileLocked();
    // Recorded once (a key may be read per frame); on its first asking, a file key that differs
    // from it only in letter case is named: keys are read as they are written.
    const bool firstAsked =
        gAskedKeys.find(std::string_view(key)) == gAskedKeys.end() && gAskedKeys.insert(key).second;
    if (const char* fromEnvironment = GetEnvironmentForKey(key))
        return std::string(fromEnvironment);
    if (auto it = gFileValues.find(std::string_view(key)); it != gFileValues.end())
        return it->second;
    if (firstAsked)
    {
        if (const auto* other = FileKeyInOtherCase(key))
            ErrorString(
                FormatString("Setting '%s' is not in the settings file '%s', whose line %d sets '%s': "
                             "keys are read in their own letter case",
                             key, gFilePath.c_str(), other->second, other->first.c_str()));
    }
    return std::nullopt;
}
// A value its reader cannot take: the key is named once, never the value (it may be a secret).
void SayRefusedValue(const char* key, const char* wanted, const char* defaultText,
                     const char* verb = "is not")
{
    Settings::SayRefused(key, FormatString("%s %s; its default %s is used", verb, wanted, defaultText));
}
bool IsPort(std::string_view digits)
{
    if (digits.empty() || digits.size() > 5 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    const int port = std::atoi(std::string(digits).c_str());
    return port >= 1 && port <= 65535;
}

bool IsHostAndPort(std::string_view text)
{
    std::string_view rest;
    if (!text.empty() && text[0] == '[')
    {
        const size_t close = text.find(']');
        if (close == std::string_view::npos || close == 1 ||
            text.substr(1, close - 1).find_first_not_of("0123456789abcdefABCDEF:.") != std::string_view::npos)
            return false;
        rest = text.substr(close + 1);
    }
    else
    {
        const size_t colon = text.find(':');
        const std::string_view host = text.substr(0, colon);
        if (host.empty() ||
            host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-") !=
                std::string_view::npos)
            return false;
        rest = colon == std::string_view::npos ? std::string_view() : text.substr(colon);
    }
    return rest.empty() || (rest[0] == ':' && IsPort(rest.substr(1)));
}
} // namespace

namespace Settings
{
std::string EnvironmentNameForKey(const char* key)
{
    std::string name = "ZEMRA_";
    for (const char* p = key; *p != '\0'; ++p)
        name.push_back(EnvironmentLetter(*p));
    return name;
}

std::string GetString(const char* key, const char* defaultValue)
{
    if (auto value = Lookup(key))
        return *value;
    return defaultValue != nullptr ? defaultValue : "";
}

int64_t GetIntInRange(const char* key, int64_t defaultValue, int64_t least, int64_t most)
{
    const int64_t value = GetInt(key, defaultValue);
    if (value >= least && value <= most)
        return value;
    if (value != defaultValue)
    {
        const std::string wanted = FormatString("%lld, not from %lld to %lld", static_cast<long long>(value),
                                                static_cast<long long>(least), static_cast<long long>(most));
        SayRefusedValue(key, wanted.c_str(), std::to_string(defaultValue).c_str(), "is");
    }
    return defaultValue;
}

int64_t GetInt(const char* key, int64_t defaultValue)
{
    auto value = Lookup(key);
    if (!value || value->empty())
        return defaultValue;
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(value->c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0')
    {
        // Digits only, but too many: said as such, not as text.
        const bool tooLong = errno == ERANGE && end != nullptr && *end == '\0';
        SayRefusedValue(key, tooLong ? "a whole decimal integer within 64 bits" : "a whole decimal integer",
                        std::to_string(defaultValue).c_str());
        return defaultValue;
    }
    return parsed;
}

double GetNumberInRange(const char* key, double defaultValue, double least, double most)
{
    auto value = Lookup(key);
    if (!value || value->empty())
        return defaultValue;
    const std::string defaultText = FormatString("%g", defaultValue);
    char* end = nullptr;
    const double parsed = std::strtod(value->c_str(), &end);
    if (end == value->c_str() || *end != '\0')
    {
        SayRefusedValue(key, "a decimal figure", defaultText.c_str());
        return defaultValue;
    }
    // Not-a-number fails both comparisons.
    if (!(parsed >= least && parsed <= most))
    {
        const std::string wanted = FormatString("%g, not from %g to %g", parsed, least, most);
        SayRefusedValue(key, wanted.c_str(), defaultText.c_str(), "is");
        return defaultValue;
    }
    return parsed;
}

std::string GetHostAndPort(const char* key, const char* defaultValue)
{
    const std::string fallback = defaultValue != nullptr ? defaultValue : "";
    auto value = Lookup(key);
    if (!value || value->empty())
        return fallback;
    if (IsHostAndPort(*value))
        return *value;
    SayRefusedValue(key, "a host with or without a port (no scheme, user or path)",
                    fallback.empty() ? "(none)" : fallback.c_str());
    return fallback;
}

std::vector<std::string> SplitList(std::string_view text)
{
    std::vector<std::string> items;
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t comma = std::min(text.find(',', start), text.size());
        std::string item = TrimWhiteSpace(std::string(text.substr(start, comma - start)));
        if (!item.empty())
            items.push_back(std::move(item));
        start = comma + 1;
    }
    return items;
}

std::vector<std::string> GetList(const char* key, const char* defaultValue)
{
    return SplitList(GetString(key, defaultValue));
}

void SayRefused(const char* key, const std::string& reason)
{
    bool first = false;
    {
        SettingsGuard guard(gLock);
        first = gRefusedKeys.insert(key).second;
    }
    if (first)
        ErrorString(FormatString("Setting '%s' %s", key, reason.c_str()));
}

bool GetBool(const char* key, bool defaultValue)
{
    auto value = Lookup(key);
    if (!value)
        return defaultValue;
    const char* text = value->c_str();
    for (const char* yes : {"1", "true", "yes", "on"})
    {
        if (StrICmp(text, yes) == 0)
            return true;
    }
    for (const char* no : {"0", "false", "no", "off"})
    {
        if (StrICmp(text, no) == 0)
            return false;
    }
    if (*text != '\0')
        SayRefusedValue(key, "a switch (true or false, yes or no, on or off, 1 or 0)",
                        defaultValue ? "true" : "false");
    return defaultValue;
}

bool Has(const char* key)
{
    return Lookup(key).has_value();
}

void SayFileKeysNotRead()
{
    std::vector<std::string> lines;
    {
        SettingsGuard guard(gLock);
        LoadFileLocked();
        if (gUnreadSaid)
            return;
        gUnreadSaid = true;
        for (const auto& [key, line] : gFileKeyLines)
        {
            if (gAskedKeys.count(key) == 0)
                lines.push_back(
                    FormatString("Setting '%s' in '%s' line %d was read by nothing in this run: a key "
                                 "the player does not read, or one of a part of it not used",
                                 key.c_str(), gFilePath.c_str(), line));
        }
    }
    // A warning, not an error: a valid key of a part this run did not use is named too.
    for (const std::string& line : lines)
        WarningString(line);
}

void Reload()
{
    SettingsGuard guard(gLock);
    gFileLoaded = false;
    gRefusedKeys.clear();
    gAskedKeys.clear();
    gUnreadSaid = false;
}

void SetValueSource(ValueSource source)
{
    gValueSource.store(source, std::memory_order_release);
}

bool HasValueSource()
{
    return gValueSource.load(std::memory_order_acquire) != nullptr;
}
} // namespace Settings
