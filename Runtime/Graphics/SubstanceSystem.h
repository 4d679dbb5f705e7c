#pragma once
// The scheduler of procedural generation: the generator kit's context, one worker thread that
// links and generates materials, the queues between the main, loading and worker threads, and
// the main-thread step that uploads finished outputs and drives animated materials.

#include "Runtime/Graphics/ProceduralMaterial.h"
#include "base/Threads/Mutex.h"
#include "base/Threads/Semaphore.h"
#include "base/Threads/Thread.h"

#include <atomic>
#include <list>
#include <map>
#include <string>
#include <vector>

class SubstanceArchive;

struct SubstanceWorkItem
{
    ProceduralMaterial* material = nullptr;
    std::map<std::string, SubstanceInputValue> inputs;
    std::map<ProceduralTexture*, SubstanceOutputDesc> outputs;
};

// The progress record of a level preload.
struct SubstanceWaitProgress
{
    float* outputFraction = nullptr;
    float scale = 1.0f;
    int32_t total = 0;
    int32_t done = 0;
};

class SubstanceSystem
{
public:
    SubstanceSystem();
    ~SubstanceSystem();
    SubstanceSystem(const SubstanceSystem&) = delete;
    SubstanceSystem& operator=(const SubstanceSystem&) = delete;

    static SubstanceSystem* Instance();

    void QueueSubstance(ProceduralMaterial* material);
    void QueueLoadingSubstance(ProceduralMaterial* material);
    void QueueInputValue(ProceduralMaterial* material, const std::string& name,
                         const SubstanceInputValue& value);
    void RegisterAnimatedSubstance(ProceduralMaterial* material);
    void NotifySubstanceDestruction(ProceduralMaterial* material);
    void NotifyTextureDestruction(ProceduralTexture* texture);
    void NotifyPackageDestruction(SubstanceArchive* archive);
    void SetCurrentOutputs(std::map<ProceduralTexture*, SubstanceOutputDesc> outputs);
    void ApplyProcessingMemoryBudget();
    void UpdateMemoryBudget(ProceduralMaterial* material, bool processing, bool raise);

    void Update(bool discardQueued);
    [[nodiscard]] bool AreQueuedMaterialsProcessed();
    void WaitForQueuedMaterials(SubstanceWaitProgress* progress);
    [[nodiscard]] bool IsIdle() const;

    // Worker side, public for tests that drive the worker's step on their own thread.
    void ProcessNextMaterial();
    void LinkWaitingMaterials();

    static void* OnMalloc(size_t size, size_t alignment);
    static void OnFree(void* pointer);
    static void OnOutOfMemory(SubstanceHandle* handle);
    static void OnOutputCompleted(SubstanceHandle* handle, uint32_t outputIndex);
    static void OnInputImage(SubstanceHandle* handle, uint32_t inputIndex, SubstanceTextureInput* request);

    SubstanceContext* GetContext() const { return m_Context; }
    std::map<uint32_t, ProceduralTexture*>& GetOutputTextures() { return m_OutputTextures; }
    // The material being generated, null between steps.
    ProceduralMaterial* GetCurrentMaterial() const;
    size_t GetWaitingForLinkCount() const;
    size_t GetPendingValuesCount() const;
    size_t GetGenerationQueueCount() const;
    size_t GetCompletedCount() const;
    size_t GetAnimatedCount() const;
    int32_t GetCPUUsageMode() const { return m_CPUUsageMode; }
    Thread& GetThread() { return m_Thread; }
    // Keeps the worker from running steps on its own (tests drive ProcessNextMaterial).
    void SetWorkerPaused(bool paused) { m_WorkerPaused.store(paused); }
    // The processor table for a usage mode.
    static void FillCPUTable(int32_t mode, int32_t processors, uint8_t table[32]);

    // Link runs (PackSubstances) share the packages' push state and the material whose package
    // is being pushed, which the linker's identifier-change callback reads: they never overlap.
    Mutex& GetLinkRunMutex() { return m_LinkRunMutex; }
    ProceduralMaterial* GetLinkedMaterial() const { return m_LinkedMaterial; }
    void SetLinkedMaterial(ProceduralMaterial* material) { m_LinkedMaterial = material; }

private:
    static void* ThreadMain(void* self);
    void FreeItem(SubstanceWorkItem* item, bool freePixels);

    SubstanceContext* m_Context = nullptr;
    std::map<uint32_t, ProceduralTexture*> m_OutputTextures;
    std::list<SubstanceWorkItem*> m_PendingValues GUARDED_BY(m_PendingValuesMutex);
    std::list<SubstanceWorkItem*> m_GenerationQueue GUARDED_BY(m_QueueMutex);
    std::list<SubstanceWorkItem*> m_Completed GUARDED_BY(m_CompletedMutex);
    std::vector<ProceduralMaterial*> m_WaitingForLink GUARDED_BY(m_WaitingMutex);
    Thread m_Thread;
    SubstanceWorkItem* m_Current GUARDED_BY(m_CurrentMutex) = nullptr;
    ProceduralMaterial* m_BudgetMaterial GUARDED_BY(m_BudgetMutex) = nullptr;
    std::vector<ProceduralMaterial*> m_Animated GUARDED_BY(m_AnimationMutex);
    int32_t m_CPUUsageMode = 0;
    std::atomic<bool> m_IsWaiting{false};
    Semaphore m_WakeSemaphore;
    std::atomic<int32_t> m_WakePending{0};
    std::atomic<bool> m_WorkerPaused{false};
    std::atomic<bool> m_Quit{false};
    mutable Mutex m_PendingValuesMutex, m_QueueMutex, m_CompletedMutex, m_CurrentMutex, m_WaitingMutex,
        m_BudgetMutex, m_AnimationMutex;
    // Guards no field: held across a whole link batch (the waiting list's removals wait for it), so
    // that a batch and a removal never interleave.
    Mutex m_BatchMutex;
    // Guards no field: link runs never overlap (see GetLinkRunMutex).
    Mutex m_LinkRunMutex;
    ProceduralMaterial* m_LinkedMaterial = nullptr;
};

SubstanceSystem* GetSubstanceSystem();
