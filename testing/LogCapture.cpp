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

void LogCapture::Clear()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Entries.clear();
}
