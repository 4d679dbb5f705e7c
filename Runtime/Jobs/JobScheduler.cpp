#include "Runtime/Jobs/JobScheduler.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Misc/SystemInfo.h"
#include "base/Threads/Thread.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <new>
#include <pthread.h>

namespace
{
// A group's job array grows in steps of this many jobs and keeps its storage between uses.
constexpr int32_t kJobArrayGranularity = 256;

JobScheduler* gJobScheduler = nullptr;

// Placement-constructs count objects in labelled storage.
template <class T> T* NewArray(int32_t count, MemoryLabel label)
{
    T* items = static_cast<T*>(ZEMRA_MALLOC(label, sizeof(T) * static_cast<size_t>(count)));
    for (int32_t i = 0; i < count; ++i)
        new (&items[i]) T();
    return items;
}

template <class T> void DeleteArray(T* items, int32_t count, MemoryLabel label)
{
    for (int32_t i = 0; i < count; ++i)
        items[i].~T();
    ZEMRA_FREE(label, items);
}
} // namespace

JobScheduler::JobScheduler(int32_t threadCount, int32_t groupCount, int32_t processorBase)
    : m_Groups(nullptr), m_GroupCount(std::max(groupCount, 0)), m_ThreadCount(std::max(threadCount, 0)),
      m_Threads(nullptr), m_Quit(false), m_SleepingWorkers(0), m_WakingWorkers(0), m_ActiveGroup(0),
      m_WakeUps(0)
{
    m_Groups = NewArray<JobGroup>(m_GroupCount, kMemThread);
    if (m_ThreadCount < 1)
        return;
    m_Threads = NewArray<Thread>(m_ThreadCount, kMemThread);
    for (int32_t i = 0; i < m_ThreadCount; ++i)
    {
        m_Threads[i].SetName("ZemraWorker");
        m_Threads[i].Run(&JobScheduler::WorkerLoop, this, 0, processorBase < 0 ? -1 : processorBase + i);
    }
}

JobScheduler::~JobScheduler()
{
    if (m_ThreadCount >= 1)
    {
        m_Quit.store(true, std::memory_order_seq_cst);
        for (int32_t i = 0; i < m_ThreadCount; ++i)
            m_WakeWorkers.Signal();
        for (int32_t i = 0; i < m_ThreadCount; ++i)
            m_Threads[i].WaitForExit(true);
        DeleteArray(m_Threads, m_ThreadCount, kMemThread);
    }
    for (int32_t i = 0; i < m_GroupCount; ++i)
    {
        if (m_Groups[i].m_Jobs != nullptr)
            ZEMRA_FREE(kMemDynamicArray, m_Groups[i].m_Jobs);
    }
    DeleteArray(m_Groups, m_GroupCount, kMemThread);
}

bool JobScheduler::SearchGroup(bool takeAttached, int32_t jobCount, int32_t* found)
{
    m_Lock.Lock();
    int32_t index = -1;
    for (int32_t i = 0; i < m_GroupCount; ++i)
    {
        if (m_Groups[i].m_Pending.load(std::memory_order_acquire) == -1 &&
            (takeAttached || m_Groups[i].m_Attached == 0))
        {
            index = i;
            break;
        }
    }
    if (index < 0)
    {
        m_Lock.Unlock();
        return false;
    }

    JobGroup& group = m_Groups[index];
    group.m_Pending.store(1, std::memory_order_seq_cst);
    // Workers that worked in the group's previous use may still look at its counters
    // without the lock; they detach under the lock, so wait for them with it released.
    while (group.m_Attached != 0)
    {
        m_Lock.Unlock();
        m_Lock.Lock();
    }
    group.m_JobCount.store(0, std::memory_order_seq_cst);
    group.m_NextJob.store(0, std::memory_order_seq_cst);
    const int32_t needed = std::max(jobCount, 0);
    if (needed > group.m_JobCapacity)
    {
        const int32_t capacity =
            (needed + kJobArrayGranularity - 1) / kJobArrayGranularity * kJobArrayGranularity;
        group.m_Jobs = static_cast<Job*>(
            ZEMRA_REALLOC(kMemDynamicArray, group.m_Jobs, sizeof(Job) * static_cast<size_t>(capacity)));
        group.m_JobCapacity = capacity;
    }
    group.m_JobLimit = needed;
    m_Lock.Unlock();
    *found = index;
    return true;
}

int32_t JobScheduler::BeginGroup(int32_t jobCount)
{
    int32_t group = -1;
    if (SearchGroup(false, jobCount, &group) || SearchGroup(true, jobCount, &group))
        return group;
    ErrorString("JobScheduler: too many job groups");
    return -1;
}

bool JobScheduler::SubmitJob(int32_t groupIndex, JobFunction function, void* userData, void** result)
{
    if (m_ThreadCount < 1)
    {
        void* answer = function(userData);
        if (result != nullptr)
            *result = answer;
        return true;
    }
    if (groupIndex < 0 || groupIndex >= m_GroupCount)
    {
        ErrorString("Invalid job group ID");
        return false;
    }
    JobGroup& group = m_Groups[groupIndex];
    const int32_t index = group.m_JobCount.load(std::memory_order_relaxed);
    if (index >= group.m_JobLimit)
    {
        // More jobs than BeginGroup made room for: the array cannot grow while workers
        // read it, so the extra job runs here, at once, and still before WaitForGroup.
        void* answer = function(userData);
        if (result != nullptr)
            *result = answer;
        return true;
    }
    group.m_Pending.fetch_add(1, std::memory_order_seq_cst);
    group.m_Jobs[index] = Job{function, userData, result};
    // Published only once complete: workers read a job only below m_JobCount.
    group.m_JobCount.fetch_add(1, std::memory_order_seq_cst);
    WakeWorkers(group);
    return true;
}

int32_t JobScheduler::UnclaimedJobs(const JobGroup& group)
{
    return group.m_JobCount.load(std::memory_order_seq_cst) - group.m_NextJob.load(std::memory_order_seq_cst);
}

void JobScheduler::WakeWorkers(JobGroup& group)
{
    // Nothing to do, without the lock, when no worker sleeps (all busy: submitting stays cheap)
    // or the waking workers already cover the unclaimed jobs. The waking count is read after the
    // job's publication, and a waking worker stops counting only under the lock before its
    // search, so a worker counted here still finds the job.
    if (m_SleepingWorkers.load(std::memory_order_seq_cst) <= 0 ||
        m_WakingWorkers.load(std::memory_order_seq_cst) >= UnclaimedJobs(group))
        return;
    // At most one waking worker per unclaimed job. The decision is taken under the lock, where
    // a woken worker claims its job and stops counting as waking in one step, and the unclaimed
    // jobs are counted afresh for every wake: a count taken once, while woken workers went on
    // claiming, woke a worker for a job another had already taken.
    m_Lock.Lock();
    while (m_WakingWorkers.load(std::memory_order_seq_cst) < UnclaimedJobs(group))
    {
        if (m_SleepingWorkers.fetch_sub(1, std::memory_order_seq_cst) - 1 < 0)
        {
            m_SleepingWorkers.fetch_add(1, std::memory_order_seq_cst);
            break;
        }
        m_WakingWorkers.fetch_add(1, std::memory_order_seq_cst);
        m_WakeUps.fetch_add(1, std::memory_order_relaxed);
        m_WakeWorkers.Signal();
    }
    m_Lock.Unlock();
}

bool JobScheduler::ClaimJob(JobGroup& group, int32_t* index)
{
    int32_t next = group.m_NextJob.load(std::memory_order_seq_cst);
    while (next < group.m_JobCount.load(std::memory_order_seq_cst))
    {
        if (group.m_NextJob.compare_exchange_weak(next, next + 1, std::memory_order_seq_cst))
        {
            *index = next;
            return true;
        }
    }
    return false;
}

bool JobScheduler::FetchJob(bool woken, int32_t* currentGroup, int32_t* jobIndex)
{
    int32_t current = *currentGroup;
    if (!woken && current != -1 && current == m_ActiveGroup.load(std::memory_order_acquire) &&
        ClaimJob(m_Groups[current], jobIndex))
        return true;

    m_Lock.Lock();
    // A woken worker stops counting as waking in the same locked step as its search, so a wake
    // decision (also under the lock) sees it either still waking with nothing claimed, or done
    // with its claim made.
    if (woken)
        m_WakingWorkers.fetch_sub(1, std::memory_order_seq_cst);
    if (current != -1)
        --m_Groups[current].m_Attached;
    const int32_t first = m_ActiveGroup.load(std::memory_order_acquire);
    int32_t found = -1;
    for (int32_t step = 0; step < m_GroupCount && found < 0; ++step)
    {
        const int32_t candidate = (first + step) % m_GroupCount;
        if (ClaimJob(m_Groups[candidate], jobIndex))
            found = candidate;
    }
    if (found >= 0)
    {
        ++m_Groups[found].m_Attached;
        m_ActiveGroup.store(found, std::memory_order_release);
    }
    *currentGroup = found;
    m_Lock.Unlock();
    return found >= 0;
}

void JobScheduler::RunJob(JobGroup& group, int32_t jobIndex)
{
    const Job& job = group.m_Jobs[jobIndex];
    void* answer = job.m_Function(job.m_UserData);
    if (job.m_Result != nullptr)
    {
        std::atomic_thread_fence(std::memory_order_seq_cst);
        *job.m_Result = answer;
    }
    if (group.m_Pending.fetch_sub(1, std::memory_order_seq_cst) - 1 == 0)
        group.m_Done.Signal();
}

void* JobScheduler::WorkerLoop(void* selfPointer)
{
    JobScheduler* self = static_cast<JobScheduler*>(selfPointer);
    // The name shows in debuggers, profilers and /proc (at most 15 characters).
    pthread_setname_np(pthread_self(), "ZemraWorker");
    int32_t currentGroup = -1;
    bool woken = false;
    while (!self->m_Quit.load(std::memory_order_seq_cst))
    {
        int32_t jobIndex = 0;
        const bool fetched = self->FetchJob(woken, &currentGroup, &jobIndex);
        // A job published while this worker still counted as waking woke nobody: hand the
        // unclaimed jobs on before running this one.
        if (woken && fetched)
            self->WakeWorkers(self->m_Groups[currentGroup]);
        woken = false;
        if (fetched)
        {
            self->RunJob(self->m_Groups[currentGroup], jobIndex);
            continue;
        }
        self->m_SleepingWorkers.fetch_add(1, std::memory_order_seq_cst);
        self->m_WakeWorkers.WaitForSignal();
        woken = true;
    }
    return nullptr;
}

void JobScheduler::WaitForGroup(int32_t groupIndex)
{
    if (groupIndex < 0 || groupIndex >= m_GroupCount)
    {
        ErrorString("Invalid job group ID");
        return;
    }
    JobGroup& group = m_Groups[groupIndex];
    if (group.m_Pending.fetch_sub(1, std::memory_order_seq_cst) - 1 != 0)
    {
        m_ActiveGroup.store(groupIndex, std::memory_order_release);
        int32_t jobIndex = 0;
        while (ClaimJob(group, &jobIndex))
            RunJob(group, jobIndex);
        // Signalled by whichever thread finishes the last job; the semaphore retries
        // waits interrupted by a signal, so this never returns while a job still runs.
        group.m_Done.WaitForSignal();
    }
    group.m_Pending.fetch_sub(1, std::memory_order_seq_cst);
}

int32_t GetJobWorkerCountForProcessors(int32_t processorCount)
{
    return std::clamp(processorCount - 1, 0, kMaxJobWorkerThreads);
}

void CreateJobScheduler()
{
    CreateJobScheduler(GetJobWorkerCountForProcessors(GetProcessorCount()));
}

void CreateJobScheduler(int32_t threadCount)
{
    DestroyJobScheduler();
    void* storage = ZEMRA_MALLOC(kMemThread, sizeof(JobScheduler));
    gJobScheduler = new (storage) JobScheduler(threadCount, kJobSchedulerGroupCount, -1);
}

void DestroyJobScheduler()
{
    if (gJobScheduler == nullptr)
        return;
    gJobScheduler->~JobScheduler();
    ZEMRA_FREE(kMemThread, gJobScheduler);
    gJobScheduler = nullptr;
}

JobScheduler* GetJobScheduler()
{
    return gJobScheduler;
}
