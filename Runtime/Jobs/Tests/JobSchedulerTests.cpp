#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Misc/SystemInfo.h"
#include "base/Threads/Thread.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fstream>
#include <thread>
#include <vector>

namespace
{
bool WaitForSleepingWorkers(const JobScheduler& scheduler, int32_t count)
{
    return WaitUntil([&] { return scheduler.GetSleepingWorkerCount() == count; });
}

struct CountingJob
{
    std::atomic<int32_t> runs{0};
    pthread_t thread{};
};

void* RunCountingJob(void* data)
{
    CountingJob* job = static_cast<CountingJob*>(data);
    job->thread = pthread_self();
    job->runs.fetch_add(1);
    return job;
}

// A gate that jobs wait at until the test opens it.
struct Gate
{
    std::atomic<bool> open{false};
    std::atomic<int32_t> arrived{0};
    std::atomic<int32_t> finished{0};
};

void* WaitAtGate(void* data)
{
    Gate* gate = static_cast<Gate*>(data);
    gate->arrived.fetch_add(1);
    WaitUntil([&] { return gate->open.load(); });
    gate->finished.fetch_add(1);
    return nullptr;
}
} // namespace

TEST(JobScheduler, WorkerCountIsProcessorsMinusOneUpTo128)
{
    const int32_t cases[][2] = {{1, 0}, {0, 0}, {2, 1}, {8, 7}, {129, 128}, {4096, 128}};
    for (const auto& c : cases)
        EXPECT_EQ(GetJobWorkerCountForProcessors(c[0]), c[1]) << c[0];
}

TEST(JobScheduler, WithoutWorkersJobsRunInsideSubmit)
{
    JobScheduler scheduler(0, 16, -1);
    EXPECT_EQ(scheduler.GetThreadCount(), 0);
    for (int round = 0; round < 20; ++round) // more rounds than groups: each wait frees its group
    {
        const int32_t group = scheduler.BeginGroup(2);
        ASSERT_GE(group, 0);
        CountingJob job;
        void* result = nullptr;
        EXPECT_TRUE(scheduler.SubmitJob(group, &RunCountingJob, &job, &result));
        EXPECT_EQ(job.runs.load(), 1); // ran before SubmitJob returned
        EXPECT_TRUE(pthread_equal(job.thread, pthread_self()));
        EXPECT_EQ(result, &job);
        scheduler.WaitForGroup(group);
    }
    // The group index is not looked at without workers.
    CountingJob job;
    EXPECT_TRUE(scheduler.SubmitJob(99, &RunCountingJob, &job, nullptr));
    EXPECT_EQ(job.runs.load(), 1);
}

TEST(JobScheduler, SixteenGroupsAndTheSeventeenthFails)
{
    for (int32_t threads : {0, 2})
    {
        JobScheduler scheduler(threads, kJobSchedulerGroupCount, -1);
        std::vector<int32_t> groups;
        for (int i = 0; i < 16; ++i)
            groups.push_back(scheduler.BeginGroup(1));
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(groups[i], i);
        {
            LogCapture log;
            EXPECT_EQ(scheduler.BeginGroup(1), -1);
            EXPECT_EQ(log.Count(), 1u);
            EXPECT_TRUE(log.Contains(LogModeError, "JobScheduler: too many job groups"));
        }
        // Waited for without any job: free again.
        scheduler.WaitForGroup(groups[5]);
        EXPECT_EQ(scheduler.BeginGroup(1), 5);
        for (int32_t group : groups)
            scheduler.WaitForGroup(group);
    }
}

TEST(JobScheduler, InvalidGroupIndicesAreRefused)
{
    JobScheduler scheduler(1, kJobSchedulerGroupCount, -1);
    LogCapture log;
    for (int32_t group : {-1, 16})
    {
        CountingJob job;
        EXPECT_FALSE(scheduler.SubmitJob(group, &RunCountingJob, &job, nullptr));
        EXPECT_EQ(job.runs.load(), 0);
    }
    scheduler.WaitForGroup(-1);
    EXPECT_EQ(log.Count(), 3u);
    EXPECT_TRUE(log.Contains(LogModeError, "Invalid job group ID"));
}

TEST(JobScheduler, EveryJobRunsOnceAndResultsAreInPlaceWhenTheWaitReturns)
{
    JobScheduler scheduler(3, kJobSchedulerGroupCount, -1);
    for (int round = 0; round < 20; ++round)
    {
        constexpr int kJobs = 300; // more than one step of the job array
        std::vector<CountingJob> jobs(kJobs);
        std::vector<void*> results(kJobs, nullptr);
        const int32_t group = scheduler.BeginGroup(kJobs);
        ASSERT_GE(group, 0);
        for (int i = 0; i < kJobs; ++i)
            ASSERT_TRUE(scheduler.SubmitJob(group, &RunCountingJob, &jobs[i], &results[i]));
        scheduler.WaitForGroup(group);
        for (int i = 0; i < kJobs; ++i)
        {
            ASSERT_EQ(jobs[i].runs.load(), 1) << i;
            ASSERT_EQ(results[i], &jobs[i]) << i;
        }
    }
}

TEST(JobScheduler, WorkersAreNamedAndRunJobsOffTheCallingThread)
{
    JobScheduler scheduler(2, kJobSchedulerGroupCount, -1);
    ASSERT_TRUE(WaitForSleepingWorkers(scheduler, 2));
    Gate gate;
    const int32_t group = scheduler.BeginGroup(1);
    ASSERT_TRUE(scheduler.SubmitJob(group, &WaitAtGate, &gate, nullptr));
    // Not waiting yet, so only a worker can have started it.
    ASSERT_TRUE(WaitUntil([&] { return gate.arrived.load() == 1; }));
    struct NameJob
    {
        char name[16] = {};
        std::atomic<bool> done{false};
    } nameJob;
    const int32_t nameGroup = scheduler.BeginGroup(1);
    (void)scheduler.SubmitJob(
        nameGroup,
        [](void* data) -> void*
        {
            NameJob* job = static_cast<NameJob*>(data);
            pthread_getname_np(pthread_self(), job->name, sizeof(job->name));
            job->done = true;
            return nullptr;
        },
        &nameJob, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return nameJob.done.load(); })); // the other worker took it
    EXPECT_STREQ(nameJob.name, "ZemraWorker");
    gate.open = true;
    scheduler.WaitForGroup(nameGroup);
    scheduler.WaitForGroup(group);
    EXPECT_EQ(gate.finished.load(), 1);
}

namespace
{
// Two jobs that each wait for the other to have started: with one worker they can only
// both finish when the waiting thread runs one of them itself.
struct Rendezvous
{
    std::atomic<int32_t> started{0};
    std::atomic<bool> timedOut{false};
};

void* MeetTheOther(void* data)
{
    Rendezvous* meeting = static_cast<Rendezvous*>(data);
    meeting->started.fetch_add(1);
    if (!WaitUntil([&] { return meeting->started.load() == 2; }))
        meeting->timedOut = true;
    return nullptr;
}
} // namespace

TEST(JobScheduler, TheWaitingThreadRunsJobsOfItsGroup)
{
    JobScheduler scheduler(1, kJobSchedulerGroupCount, -1);
    Rendezvous meeting;
    const int32_t group = scheduler.BeginGroup(2);
    (void)scheduler.SubmitJob(group, &MeetTheOther, &meeting, nullptr);
    (void)scheduler.SubmitJob(group, &MeetTheOther, &meeting, nullptr);
    scheduler.WaitForGroup(group);
    EXPECT_EQ(meeting.started.load(), 2);
    EXPECT_FALSE(meeting.timedOut.load());
}

TEST(JobScheduler, ThreeJobsWakeAtMostThreeOfFourSleepingWorkers)
{
    for (int round = 0; round < 10; ++round)
    {
        JobScheduler scheduler(4, kJobSchedulerGroupCount, -1);
        ASSERT_TRUE(WaitForSleepingWorkers(scheduler, 4));
        Gate gate;
        const int32_t group = scheduler.BeginGroup(3);
        for (int i = 0; i < 3; ++i)
            (void)scheduler.SubmitJob(group, &WaitAtGate, &gate, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return gate.arrived.load() == 3; }));
        EXPECT_LE(scheduler.GetWakeUpCount(), 3);
        EXPECT_GE(scheduler.GetSleepingWorkerCount(), 1);
        gate.open = true;
        scheduler.WaitForGroup(group);
        EXPECT_EQ(gate.finished.load(), 3);
    }
}

TEST(JobScheduler, SeveralThreadsUseDifferentGroupsAtOnce)
{
    JobScheduler scheduler(3, kJobSchedulerGroupCount, -1);
    std::atomic<int32_t> failures{0};
    std::vector<std::thread> submitters;
    for (int t = 0; t < 4; ++t)
    {
        submitters.emplace_back(
            [&]
            {
                for (int round = 0; round < 50; ++round)
                {
                    std::vector<CountingJob> jobs(40);
                    const int32_t group = scheduler.BeginGroup(40);
                    if (group < 0)
                    {
                        failures.fetch_add(1);
                        continue;
                    }
                    for (CountingJob& job : jobs)
                        (void)scheduler.SubmitJob(group, &RunCountingJob, &job, nullptr);
                    scheduler.WaitForGroup(group);
                    for (CountingJob& job : jobs)
                    {
                        if (job.runs.load() != 1)
                            failures.fetch_add(1);
                    }
                }
            });
    }
    for (std::thread& submitter : submitters)
        submitter.join();
    EXPECT_EQ(failures.load(), 0);
}

namespace
{
void Interrupt(int) {}
} // namespace

TEST(JobScheduler, WaitForGroupKeepsWaitingThroughSignals)
{
    struct sigaction action = {};
    struct sigaction previous = {};
    action.sa_handler = &Interrupt; // no SA_RESTART: a blocked wait returns EINTR
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);

    JobScheduler scheduler(1, kJobSchedulerGroupCount, -1);
    ASSERT_TRUE(WaitForSleepingWorkers(scheduler, 1));
    Gate gate;
    std::atomic<bool> waiting{false};
    std::atomic<bool> returned{false};
    std::atomic<int32_t> finishedWhenReturned{-1};
    std::thread waiter(
        [&]
        {
            const int32_t group = scheduler.BeginGroup(1);
            (void)scheduler.SubmitJob(group, &WaitAtGate, &gate, nullptr);
            WaitUntil([&] { return gate.arrived.load() == 1; }); // the worker holds the job
            waiting = true;
            scheduler.WaitForGroup(group);
            finishedWhenReturned = gate.finished.load();
            returned = true;
        });
    ASSERT_TRUE(WaitUntil([&] { return waiting.load(); }));
    for (int i = 0; i < 20; ++i)
    {
        pthread_kill(waiter.native_handle(), SIGUSR1);
        Thread::Sleep(0.005);
    }
    EXPECT_FALSE(returned.load());
    gate.open = true;
    waiter.join();
    EXPECT_TRUE(returned.load());
    EXPECT_EQ(finishedWhenReturned.load(), 1);
    sigaction(SIGUSR1, &previous, nullptr);
}

TEST(JobScheduler, MoreJobsThanReservedStillRunBeforeTheWaitReturns)
{
    JobScheduler scheduler(2, kJobSchedulerGroupCount, -1);
    std::vector<CountingJob> jobs(5);
    const int32_t group = scheduler.BeginGroup(2);
    for (CountingJob& job : jobs)
        EXPECT_TRUE(scheduler.SubmitJob(group, &RunCountingJob, &job, nullptr));
    scheduler.WaitForGroup(group);
    for (CountingJob& job : jobs)
        EXPECT_EQ(job.runs.load(), 1);
}

TEST(JobScheduler, TheProcessWideSchedulerLivesFromCreateToDestroy)
{
    EXPECT_EQ(GetJobScheduler(), nullptr);
    CreateJobScheduler(2);
    ASSERT_NE(GetJobScheduler(), nullptr);
    EXPECT_EQ(GetJobScheduler()->GetThreadCount(), 2);
    EXPECT_EQ(GetJobScheduler()->GetGroupCount(), 16);
    DestroyJobScheduler();
    EXPECT_EQ(GetJobScheduler(), nullptr);

    CreateJobScheduler();
    ASSERT_NE(GetJobScheduler(), nullptr);
    EXPECT_EQ(GetJobScheduler()->GetThreadCount(), GetJobWorkerCountForProcessors(GetProcessorCount()));
    DestroyJobScheduler();
}
