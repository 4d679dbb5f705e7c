#pragma once
// Limits the size of every file the process writes for the object's lifetime, as a full disk
// would: a write past the limit fails (EFBIG) instead of raising SIGXFSZ. A test of what a full
// disk does needs neither root nor a small file system; it holds the limit only while it writes.
//
//   {
//       FileSizeLimit full(16 * 1024);
//       ASSERT_TRUE(full.IsSet());
//       WriteSomething();
//   }

#include <algorithm>
#include <csignal>

#include <sys/resource.h>

class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_PreviousSignal = std::signal(SIGXFSZ, SIG_IGN);
        if (getrlimit(RLIMIT_FSIZE, &m_Before) != 0)
            return;
        rlimit limited = m_Before;
        limited.rlim_cur = m_Before.rlim_max == RLIM_INFINITY ? bytes : std::min(bytes, m_Before.rlim_max);
        m_Set = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        if (m_Set)
            (void)setrlimit(RLIMIT_FSIZE, &m_Before);
        (void)std::signal(SIGXFSZ, m_PreviousSignal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool IsSet() const { return m_Set; }

private:
    rlimit m_Before{};
    bool m_Set = false;
    void (*m_PreviousSignal)(int) = SIG_DFL;
};
