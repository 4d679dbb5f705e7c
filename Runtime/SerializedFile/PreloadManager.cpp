#include "Runtime/SerializedFile/PreloadManager.h"

#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/SerializedFile/SerializedFileState.h"

#include <atomic>

namespace
{
// Main-thread time per step for objects read in the background: the budget of the loading
// thread's normal priority, which it keeps (seconds).
constexpr double kIntegrationBudgetSeconds = 0.010;
// WaitForAll's pause after a step that found nothing read to integrate (seconds); the loading
// thread's progress ends it early.
constexpr double kWaitForAllSleepSeconds = 0.020;
// Stop's pause between its forced steps (seconds).
constexpr double kStopSleepSeconds = 0.010;

// The hooks other areas install in the area's state: set while it is started, none otherwise.
template <class Handler> void StoreHook(std::atomic<Handler> SerializedFileState::*hook, Handler handler)
{
    if (SerializedFileState* state = GetSerializedFileState())
        (state->*hook).store(handler, std::memory_order_release);
}

template <class Handler> Handler LoadHook(std::atomic<Handler> SerializedFileState::*hook)
{
    const SerializedFileState* state = GetSerializedFileState();
    return state != nullptr ? (state->*hook).load(std::memory_order_acquire) : nullptr;
}
} // namespace

// ---- Operations ---------------------------------------------------------------------------

float PreloadManagerOperation::GetProgress()
{
    return std::atomic_ref<float>(m_Progress).load(std::memory_order_acquire);
}

void PreloadManagerOperation::SetProgress(float progress)
{
    std::atomic_ref<float>(m_Progress).store(progress, std::memory_order_release);
}

void PreloadManagerOperation::SetFinished()
{
    SetProgress(1.0f);
    m_Done.store(true, std::memory_order_release);
}

UnloadUnusedAssetsOperation* UnloadUnusedAssetsOperation::Create()
{
    auto* operation = new UnloadUnusedAssetsOperation();
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    if (UnloadUnusedAssetsHandler handler = GetUnloadUnusedAssetsHandler())
        handler();
    SetFinished();
}

void SetUnloadUnusedAssetsHandler(UnloadUnusedAssetsHandler handler)
{
    StoreHook(&SerializedFileState::unloadUnusedAssets, handler);
}

UnloadUnusedAssetsHandler GetUnloadUnusedAssetsHandler()
{
    return LoadHook(&SerializedFileState::unloadUnusedAssets);
}

void SetDeferredUploadsHandler(DeferredUploadsHandler handler)
{
    StoreHook(&SerializedFileState::deferredUploads, handler);
}

DeferredUploadsHandler GetDeferredUploadsHandler()
{
    return LoadHook(&SerializedFileState::deferredUploads);
}

void SetProceduralUpdateHandler(ProceduralUpdateHandler handler)
{
    StoreHook(&SerializedFileState::proceduralUpdate, handler);
}

ProceduralUpdateHandler GetProceduralUpdateHandler()
{
    return LoadHook(&SerializedFileState::proceduralUpdate);
}

// ---- Manager ------------------------------------------------------------------------------

PreloadManager::PreloadManager()
{
    m_Thread.SetName(kPreloadThreadName);
}

PreloadManager::~PreloadManager()
{
    Stop();
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    Mutex::AutoLock lock(m_QueueMutex);
    operation->Retain();
    m_Queue.push_back(operation);
    m_QueueSemaphore.Signal();
}

bool PreloadManager::HasOperationDueNextFrame()
{
    Mutex::AutoLock lock(m_QueueMutex);
    bool due = m_CurrentOperation != nullptr && m_CurrentOperation->MustCompleteNextFrame();
    for (PreloadManagerOperation* operation : m_Queue)
        due = due || operation->MustCompleteNextFrame();
    return due;
}

void PreloadManager::UpdatePreloading()
{
    if (HasOperationDueNextFrame())
        WaitForAll();
    else
        UpdatePreloadingSingleStep(false);
}

void PreloadManager::UpdatePreloadingSingleStep(bool forceIntegration)
{
    {
        Mutex::AutoLock lock(m_QueueMutex);
        if (!m_Thread.IsRunning() && !m_Queue.empty() && !m_Quit.load(std::memory_order_acquire))
        {
            m_Thread.WaitForExit(); // joins a thread that ended at an earlier stop
            m_Thread.Run(&PreloadManager::LoadingThreadEntry, this, kPreloadThreadStackSize);
            m_ThreadRefused.store(!m_Thread.HasThread(), std::memory_order_release);
        }
    }
    // Textures the loading thread read go to the device before their objects are integrated:
    // their awake then finds them uploaded.
    if (DeferredUploadsHandler finishUploads = GetDeferredUploadsHandler())
        finishUploads();
    // Procedural materials the level queued are worked on between its slices too; what waits is
    // dropped only while the loading thread is being stopped.
    if (ProceduralUpdateHandler updateProcedurals = GetProceduralUpdateHandler())
        updateProcedurals(m_Quit.load(std::memory_order_acquire));
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->IntegrateThreadedObjects(kIntegrationBudgetSeconds);

    PreloadManagerOperation* awaited = m_IntegrationSlot.load(std::memory_order_acquire);
    if (awaited != nullptr && (forceIntegration || awaited->GetAllowSceneActivation()))
    {
        m_IntegrationSlot.store(nullptr, std::memory_order_release);
        awaited->IntegrateMainThread();
        std::atomic_thread_fence(std::memory_order_seq_cst);
        m_IntegrationSemaphore.Signal();
    }
    ReleaseProcessedOperations();
}

void PreloadManager::WaitForAll()
{
    while (IsLoadingOrQueued())
    {
        // Read before the step: progress reported from then on ends the pause below at once.
        PersistentManager* before = GetPersistentManagerPtr();
        const uint64_t seen = before != nullptr ? before->LoadingProgress().Generation() : 0;
        UpdatePreloadingSingleStep(true);
        // Without its loading thread nothing queued would ever end: the wait ends, and the
        // caller says so (WasThreadRefused).
        if (m_ThreadRefused.load(std::memory_order_acquire))
            return;
        PersistentManager* manager = GetPersistentManagerPtr();
        if (manager == nullptr || !manager->HasThreadLoadedObjects())
        {
            if (manager != nullptr && manager == before)
                (void)manager->LoadingProgress().WaitFor(seen, kWaitForAllSleepSeconds);
            else
                Thread::Sleep(kWaitForAllSleepSeconds);
        }
    }
}

bool PreloadManager::IsLoadingOrQueued()
{
    if (!m_IntegrationMutex.TryLock())
        return true;
    m_IntegrationMutex.Unlock();
    Mutex::AutoLock lock(m_QueueMutex);
    return m_CurrentOperation != nullptr || !m_Queue.empty();
}

void PreloadManager::Stop()
{
    m_Quit.store(true, std::memory_order_release);
    while (m_Thread.IsRunning())
    {
        UpdatePreloadingSingleStep(true);
        m_QueueSemaphore.Signal();
        Thread::Sleep(kStopSleepSeconds);
    }
    m_Thread.WaitForExit();
    ReleaseProcessedOperations();

    std::vector<PreloadManagerOperation*> abandoned;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        abandoned.swap(m_Queue);
    }
    for (PreloadManagerOperation* operation : abandoned)
    {
        operation->CleanCoroutineCallback();
        operation->Release();
    }
    m_Quit.store(false, std::memory_order_release);
}

void PreloadManager::ReportLoadingProgress()
{
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->LoadingProgress().Notify();
}

void* PreloadManager::LoadingThreadEntry(void* self)
{
    static_cast<PreloadManager*>(self)->LoadingLoop();
    return nullptr;
}

void PreloadManager::LoadingLoop()
{
    while (!m_Quit.load(std::memory_order_acquire))
    {
        PreloadManagerOperation* operation = nullptr;
        {
            Mutex::AutoLock lock(m_QueueMutex);
            if (!m_Queue.empty())
            {
                // Highest priority first; among equals the earliest queued.
                auto chosen = m_Queue.begin();
                for (auto it = m_Queue.begin() + 1; it != m_Queue.end(); ++it)
                {
                    if ((*it)->GetPriority() > (*chosen)->GetPriority())
                        chosen = it;
                }
                operation = *chosen;
                m_Queue.erase(chosen);
                m_CurrentOperation = operation;
            }
        }
        if (operation == nullptr)
        {
            m_QueueSemaphore.WaitForSignal();
            continue;
        }

        m_IntegrationMutex.Lock();
        operation->Perform();
        if (operation->HasIntegrateMainThread())
        {
            m_IntegrationSlot.store(operation, std::memory_order_release);
            m_IntegrationMutex.Unlock();
            ReportLoadingProgress();
            m_IntegrationSemaphore.WaitForSignal();
            m_IntegrationMutex.Lock();
        }
        {
            Mutex::AutoLock lock(m_QueueMutex);
            m_Processed.push_back(operation);
            m_CurrentOperation = nullptr;
        }
        m_IntegrationMutex.Unlock();
        ReportLoadingProgress();
    }
}

void PreloadManager::ReleaseProcessedOperations()
{
    std::vector<PreloadManagerOperation*> processed;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        processed.swap(m_Processed);
    }
    for (PreloadManagerOperation* operation : processed)
    {
        operation->InvokeCompletionCallback();
        operation->Release();
    }
}

PreloadManager& GetPreloadManager()
{
    SerializedFileState& state = *GetSerializedFileState();
    if (state.preloadManager == nullptr)
        state.preloadManager = std::make_unique<PreloadManager>();
    return *state.preloadManager;
}

PreloadManager* GetPreloadManagerPtr()
{
    const SerializedFileState* state = GetSerializedFileState();
    return state != nullptr ? state->preloadManager.get() : nullptr;
}

void StopPreloadManager()
{
    if (PreloadManager* manager = GetPreloadManagerPtr())
        manager->Stop();
}

void ShutdownPreloadManager()
{
    if (SerializedFileState* state = GetSerializedFileState())
        state->preloadManager.reset();
}
