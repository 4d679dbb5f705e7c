#pragma once
// Runs small independent jobs on a pool of worker threads, in job groups: a caller
// reserves a group, submits its jobs and waits for the group, running the group's
// remaining jobs on its own thread while it waits.
//
//   int group = GetJobScheduler()->BeginGroup(count);
//   for (...) GetJobScheduler()->SubmitJob(group, &Function, data, nullptr);
//   GetJobScheduler()->WaitForGroup(group);
//
// BeginGroup, SubmitJob and WaitForGroup of one group come from one thread; several
// threads may use different groups at once. Every reserved group must be waited for,
// also when nothing was submitted. Without worker threads every job runs inside
// SubmitJob, so callers need no second code path.

#include "base/Threads/LightweightLock.h"
#include "base/Threads/Semaphore.h"

#include <atomic>
#include <cstdint>

class Thread;

class JobScheduler
{
public:
    using JobFunction = void* (*)(void* userData);

    // processorBase < 0: workers run on any processor; otherwise worker i is pinned to
    // processor processorBase + i.
    JobScheduler(int32_t threadCount, int32_t groupCount, int32_t processorBase);
    ~JobScheduler();
    JobScheduler(const JobScheduler&) = delete;
    JobScheduler& operator=(const JobScheduler&) = delete;

    // Reserves a free group with room for jobCount jobs; -1 (logged) when none is free.
    int32_t BeginGroup(int32_t jobCount);
    // result, when not null, receives the function's answer before WaitForGroup returns.
    // Answers false (logged) for a group index out of range.
    [[nodiscard]] bool SubmitJob(int32_t group, JobFunction function, void* userData, void** result);
    // Returns when every job of the group has run, and frees the group.
    void WaitForGroup(int32_t group);

    int32_t GetThreadCount() const { return m_ThreadCount; }
    int32_t GetGroupCount() const { return m_GroupCount; }

    // Statistics, read by tests: workers waiting for work, and how many times a waiting
    // worker was woken since construction.
    int32_t GetSleepingWorkerCount() const { return m_SleepingWorkers.load(std::memory_order_acquire); }
    int64_t GetWakeUpCount() const { return m_WakeUps.load(std::memory_order_acquire); }

private:
    struct Job
    {
        JobFunction m_Function;
        void* m_UserData;
        void** m_Result;
    };

    struct JobGroup
    {
        std::atomic<int32_t> m_Pending{-1}; // -1 free; else 1 (the reservation) + unfinished jobs
        int32_t m_Attached = 0;             // workers working in the group; under m_Lock
        std::atomic<int32_t> m_NextJob{0};
        std::atomic<int32_t> m_JobCount{0};
        Job* m_Jobs = nullptr;
        int32_t m_JobLimit = 0;    // the jobCount of BeginGroup
        int32_t m_JobCapacity = 0; // storage, in steps of 256 jobs

        Semaphore m_Done;
    };

    static void* WorkerLoop(void* self);
    [[nodiscard]] bool ReserveGroup(int32_t group, int32_t jobCount);
    [[nodiscard]] bool SearchGroup(bool takeAttached, int32_t jobCount, int32_t* group);
    [[nodiscard]] bool ClaimJob(JobGroup& group, int32_t* index);
    [[nodiscard]] bool FetchJob(bool woken, int32_t* currentGroup, int32_t* jobIndex);
    void RunJob(JobGroup& group, int32_t jobIndex);
    static int32_t UnclaimedJobs(const JobGroup& group);
    void WakeWorkers(JobGroup& group);

    JobGroup* m_Groups;
    int32_t m_GroupCount;
    int32_t m_ThreadCount;
    Thread* m_Threads;
    std::atomic<bool> m_Quit;
    LightweightLock m_Lock;
    Semaphore m_WakeWorkers;
    std::atomic<int32_t> m_SleepingWorkers;
    // Workers woken but not yet at their first search for a job (under m_Lock): a submission
    // counts them against the unclaimed jobs, so it never wakes more workers than there
    // are jobs for them.
    std::atomic<int32_t> m_WakingWorkers;
    std::atomic<int32_t> m_ActiveGroup;
    std::atomic<int64_t> m_WakeUps;
};

constexpr int32_t kJobSchedulerGroupCount = 16;
constexpr int32_t kMaxJobWorkerThreads = 128;

// The processor count minus 1, between 0 and 128.
int32_t GetJobWorkerCountForProcessors(int32_t processorCount);

// The process-wide scheduler: created during engine start-up with one worker per
// processor but one (or threadCount workers, for tests and tools), destroyed at
// cleanup. GetJobScheduler answers null outside that span.
void CreateJobScheduler();
void CreateJobScheduler(int32_t threadCount);
void DestroyJobScheduler();
JobScheduler* GetJobScheduler();
