#pragma once
// The loading thread ("ZemraPreload") and its queue of operations. An operation has a part
// that runs on the loading thread (Perform) and, optionally, a part that runs on the main
// thread (IntegrateMainThread) while the loading thread waits for it; the loading thread runs
// one operation at a time. The main thread drives the queue once per frame
// (UpdatePreloading): it hands objects read in the background over within a 10 ms budget,
// runs the awaited main-thread part, and releases finished operations after their
// completion callbacks.
//
//   PreloadManagerOperation* op = ...;      // created with one reference (the caller's)
//   GetPreloadManager().AddToQueue(op);      // the queue takes a second one
//   GetPreloadManager().WaitForAll();        // or one UpdatePreloading per frame
//   op->Release();
//
// Locks: the integration lock is taken before the queue lock on the loading thread; the main
// thread only try-locks the integration lock. Neither is ranked: the loading thread holds the
// integration lock while Perform takes the persistent manager's ranked locks.

#include "Runtime/BaseClasses/AsyncOperation.h"
#include "base/Threads/Mutex.h"
#include "base/Threads/Semaphore.h"
#include "base/Threads/Thread.h"

#include <atomic>
#include <cstdint>
#include <vector>

class PreloadManagerOperation : public AsyncOperation
{
public:
    [[nodiscard]] bool IsDone() override { return m_Done.load(std::memory_order_acquire); }
    // 0 to 1; a level stays at or below 0.9 until its main-thread part has run.
    float GetProgress() override;
    int32_t GetPriority() override { return m_Priority.load(std::memory_order_relaxed); }
    void SetPriority(int32_t priority) override { m_Priority.store(priority, std::memory_order_relaxed); }

    // Loading thread.
    virtual void Perform() = 0;
    // Main thread, while the loading thread waits (only when HasIntegrateMainThread).
    virtual void IntegrateMainThread() = 0;
    [[nodiscard]] virtual bool HasIntegrateMainThread() = 0;
    // True: the next main-thread update runs the whole queue to its end.
    [[nodiscard]] virtual bool MustCompleteNextFrame() = 0;

protected:
    // Where the persistent manager's bulk loads write their progress.
    float* GetProgressOutput() { return &m_Progress; }
    void SetProgress(float progress);
    // Progress 1, then done, in that order for readers on other threads.
    void SetFinished();

private:
    float m_Progress = 0.0f;
    std::atomic<bool> m_Done{false};
    std::atomic<int32_t> m_Priority{0};
};

// Unloads the assets nothing references on the main thread (the asset collector's entry,
// installed with SetUnloadUnusedAssetsHandler); nothing runs on the loading thread.
class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    // Queued on GetPreloadManager(); the caller owns one reference.
    static UnloadUnusedAssetsOperation* Create();

    void Perform() override {}
    void IntegrateMainThread() override;
    [[nodiscard]] bool HasIntegrateMainThread() override { return true; }
    [[nodiscard]] bool MustCompleteNextFrame() override { return false; }
};

// The asset collector's "collect now" (main thread), run by an unload operation and after
// every replacing level load; null until that area installs it (an unload operation then
// only completes). Kept by the running loading state (SerializedFileState.h) until its clean-up;
// outside a run setting it keeps nothing.
using UnloadUnusedAssetsHandler = void (*)();
void SetUnloadUnusedAssetsHandler(UnloadUnusedAssetsHandler handler);
UnloadUnusedAssetsHandler GetUnloadUnusedAssetsHandler();

// The textures' "finish the uploads of what the loading thread read" (main thread), run by every
// step of the queue before it integrates what was read; null until the textures install it (the
// textures' own awake then uploads them). Kept like the collector's entry above.
using DeferredUploadsHandler = void (*)();
void SetDeferredUploadsHandler(DeferredUploadsHandler handler);
DeferredUploadsHandler GetDeferredUploadsHandler();

// The procedural textures' main-thread update (integrates finished outputs and wakes their worker;
// with `discardQueued` it also drops what is queued), run by every step of the queue while
// queued procedural materials wait, with `discardQueued` only while the loading thread is being
// stopped; null until the procedural textures install it. Kept like the collector's entry above.
using ProceduralUpdateHandler = void (*)(bool discardQueued);
void SetProceduralUpdateHandler(ProceduralUpdateHandler handler);
ProceduralUpdateHandler GetProceduralUpdateHandler();

class PreloadManager
{
public:
    PreloadManager();
    // Stops the loading thread first.
    ~PreloadManager();
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    // Any thread: retains the operation and appends it.
    void AddToQueue(PreloadManagerOperation* operation);
    // Main thread, once per frame: the whole queue when an operation must complete next
    // frame, else one step.
    void UpdatePreloading();
    // Main thread. forceIntegration runs the awaited main-thread part even when its
    // operation holds back scene activation.
    void UpdatePreloadingSingleStep(bool forceIntegration);
    // Main thread: steps until nothing is loading or queued, or until the system refuses the
    // loading thread. Every step is forced, so an operation holding back scene activation cannot
    // keep the wait from ending.
    void WaitForAll();
    // The last start of the loading thread was refused (a system at its thread cap): what is
    // queued stays queued. A later step tries again.
    [[nodiscard]] bool WasThreadRefused() const { return m_ThreadRefused.load(std::memory_order_acquire); }
    [[nodiscard]] bool IsLoadingOrQueued();
    // Any thread: an operation queued or running must complete at the next UpdatePreloading (a
    // blocking level load asked for this frame, which is there before the next frame's updates).
    [[nodiscard]] bool HasOperationDueNextFrame();
    // Main thread: ends the loading thread (running the awaited main-thread parts), releases
    // the finished operations and abandons the queued ones (their clean-up only).
    void Stop();

    [[nodiscard]] bool IsThreadRunning() const { return m_Thread.IsRunning(); }

private:
    static void* LoadingThreadEntry(void* self);
    void LoadingLoop();
    // Wakes a main thread pausing in WaitForAll (an operation was handed over or finished).
    static void ReportLoadingProgress();
    void ReleaseProcessedOperations();

    Thread m_Thread;
    std::atomic<bool> m_Quit{false};
    std::atomic<bool> m_ThreadRefused{false};
    Mutex m_QueueMutex{LockRank::kUnranked, "preload queue"};
    Mutex m_IntegrationMutex{LockRank::kUnranked, "preload integration"};
    Semaphore m_QueueSemaphore;
    Semaphore m_IntegrationSemaphore;

    std::vector<PreloadManagerOperation*> m_Queue GUARDED_BY(m_QueueMutex);
    PreloadManagerOperation* m_CurrentOperation GUARDED_BY(m_QueueMutex) = nullptr;
    std::vector<PreloadManagerOperation*> m_Processed GUARDED_BY(m_QueueMutex);
    std::atomic<PreloadManagerOperation*> m_IntegrationSlot{nullptr};
};

// Created on first use while the loading layer runs (SerializedFileState.h: the state holds it;
// only a running area queues work); the "persistent manager" step's clean-up ends it at the
// latest, so a second start finds none.
PreloadManager& GetPreloadManager();
// Null when not made, and outside a run.
PreloadManager* GetPreloadManagerPtr();
// Stops the loading thread when the manager exists (quit).
void StopPreloadManager();
// Destroys the manager (stopping it first).
void ShutdownPreloadManager();
