#include "testing/LogCapture.h"

#include "base/Utilities/Log.h"

LogCapture::LogCapture(bool passThrough)
    : m_PassThrough(passThrough), m_Previous(GetLogEntryObserver(&m_PreviousData))
{
    SetLogEntryObserver(&LogCapture::Observe, this);
}

LogCapture::~LogCapture()
{
    SetLogEntryObserver(m_Previous, m_PreviousData);
}

bool LogCapture::Observe(int mode, const char* text, int level, int instanceId, void* self)
{
    // The log reads the observer and its data apart: while a capture ends, its function may
    // meet the data of the observer it puts back.
    if (self == nullptr)
        return false;
    LogCapture* capture = static_cast<LogCapture*>(self);
    std::lock_guard<std::mutex> guard(capture->m_Lock);
    capture->m_Entries.push_back(CapturedLogEntry{mode, text, level, instanceId});
    return !capture->m_PassThrough;
}

std::vector<CapturedLogEntry> LogCapture::Entries() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Entries;
}

size_t LogCapture::Count() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Entries.size();
}

bool LogCapture::Contains(int modeBits, const std::string& fragment) const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    for (const CapturedLogEntry& entry : m_Entries)
    {
        if ((entry.mode & modeBits) == modeBits && entry.text.find(fragment) != std::string::npos)
            return true;
    }
    return false;
}

bool LogCapture::ContainsText(const std::string& fragment) const
{
    return Contains(0, fragment);
}

size_t LogCapture::CountText(const std::string& fragment) const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    size_t count = 0;
    for (const CapturedLogEntry& entry : m_Entries)
        count += entry.text.find(fragment) != std::string::npos ? 1 : 0;
    return count;
}

bool LogCapture::ContainsPieceOf(const std::string& secret, size_t length) const
{
    for (size_t start = 0; start + length <= secret.size(); ++start)
    {
        if (ContainsText(secret.substr(start, length)))
            return true;
    }
    return false;
}

std::vector<std::string> LogCapture::ErrorsOtherThan(const std::vector<std::string>& expected) const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    std::vector<std::string> others;
    for (const CapturedLogEntry& entry : m_Entries)
    {
        const LogType type = LogTypeFromMode(entry.mode);
        if (type != LogType_Error && type != LogType_Assert && type != LogType_Exception)
            continue;
        bool known = false;
        for (const std::string& fragment : expected)
            known = known || entry.text.find(fragment) != std::string::npos;
        if (!known)
            others.push_back(entry.text);
    }
    return others;
}

void LogCapture::Clear()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Entries.clear();
}
