#include "base/Threads/Semaphore.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <cerrno>

namespace
{
void ReportSemaphoreFailure(const char* operation, int code)
{
    ErrorString(FormatString("Failed to %s a semaphore (errno:%d)\n", operation, code));
}
} // namespace

Semaphore::Semaphore()
{
    if (sem_init(&m_Semaphore, 0, 0) != 0)
        ReportSemaphoreFailure("open", errno);
}

Semaphore::~Semaphore()
{
    if (sem_destroy(&m_Semaphore) != 0)
        ReportSemaphoreFailure("close", errno);
}

void Semaphore::WaitForSignal()
{
    while (sem_wait(&m_Semaphore) != 0)
    {
        if (errno == EINTR)
            continue;
        ReportSemaphoreFailure("wait on", errno);
        return;
    }
}

void Semaphore::Signal()
{
    if (sem_post(&m_Semaphore) != 0)
        ReportSemaphoreFailure("post to", errno);
}
