#include "Runtime/Graphics/SubstanceSystem.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Graphics/SubstanceArchive.h"
#include "base/Threads/Mutex.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace
{
void DoNothingProgress(SubstanceHandle*, uint32_t, uint32_t) {}

template <class List> SubstanceWorkItem* FindItem(List& list, ProceduralMaterial* material)
{
    for (SubstanceWorkItem* item : list)
        if (item->material == material)
            return item;
    return nullptr;
}

bool Contains(const std::vector<ProceduralMaterial*>& list, ProceduralMaterial* material)
{
    return std::find(list.begin(), list.end(), material) != list.end();
}

void Remove(std::vector<ProceduralMaterial*>& list, ProceduralMaterial* material)
{
    list.erase(std::remove(list.begin(), list.end(), material), list.end());
}

bool GeneratesAtLoad(const ProceduralMaterial& material)
{
    return material.GetLoadingBehavior() != 0 && material.GetLoadingBehavior() != 5;
}
} // namespace

SubstanceSystem::SubstanceSystem()
{
    m_WakePending = 0;
    substanceContextInit(&m_Context, kSubstanceApiVersion, this);
    substanceContextSetCallback(m_Context, kSubstanceCallbackMalloc, reinterpret_cast<void*>(&OnMalloc));
    substanceContextSetCallback(m_Context, kSubstanceCallbackFree, reinterpret_cast<void*>(&OnFree));
    substanceContextSetCallback(m_Context, kSubstanceCallbackInputImage,
                                reinterpret_cast<void*>(&OnInputImage));
    substanceContextSetCallback(m_Context, kSubstanceCallbackProgress,
                                reinterpret_cast<void*>(&DoNothingProgress));
    substanceContextSetCallback(m_Context, kSubstanceCallbackOutOfMemory,
                                reinterpret_cast<void*>(&OnOutOfMemory));
    substanceContextSetCallback(m_Context, kSubstanceCallbackOutputCompleted,
                                reinterpret_cast<void*>(&OnOutputCompleted));
    m_Thread.SetName("ZemraSubstanceThread");
    m_Thread.Run(&ThreadMain, this);
    m_CPUUsageMode = 1;
    m_Thread.SetPriority(Thread::kLowPriority);
}

SubstanceSystem::~SubstanceSystem()
{
    m_Quit.store(true);
    m_WakeSemaphore.Signal();
    m_Thread.WaitForExit();
    substanceContextRelease(m_Context);
    m_Context = nullptr;
    for (auto* list : {&m_PendingValues, &m_GenerationQueue, &m_Completed})
    {
        for (SubstanceWorkItem* item : *list)
            FreeItem(item, true);
        list->clear();
    }
    if (m_Current != nullptr)
        FreeItem(m_Current, true);
    m_Current = nullptr;
}

void SubstanceSystem::FreeItem(SubstanceWorkItem* item, bool freePixels)
{
    if (freePixels)
        for (auto& output : item->outputs)
            OnFree(output.second.buffer);
    delete item;
}

void* SubstanceSystem::ThreadMain(void* self)
{
    auto* system = static_cast<SubstanceSystem*>(self);
    while (!system->m_Quit.load())
    {
        system->m_WakeSemaphore.WaitForSignal();
        if (system->m_Quit.load())
            break;
        if (!system->m_WorkerPaused.load())
            for (int i = 0; i < 40; ++i)
                system->ProcessNextMaterial();
        int32_t expected = system->m_WakePending.load();
        while (!system->m_WakePending.compare_exchange_weak(expected, 0))
        {
        }
    }
    return nullptr;
}

void SubstanceSystem::QueueSubstance(ProceduralMaterial* material)
{
    if ((material->GetFlags() & ProceduralMaterial::kBroken) != 0)
        return;
    if (material->GetSubstanceHandle() == nullptr)
    {
        if (IsWorldPlaying() && (material->GetLoadingBehavior() == 0 || material->GetLoadingBehavior() == 5))
            material->SetFlags(material->GetFlags() | ProceduralMaterial::kGenerateRequested);
        QueueLoadingSubstance(material);
        return;
    }
    Mutex::AutoLock pendingLock(m_PendingValuesMutex);
    Mutex::AutoLock queueLock(m_QueueMutex);
    if (FindItem(m_GenerationQueue, material) != nullptr)
        return;
    if (SubstanceWorkItem* item = FindItem(m_PendingValues, material))
    {
        m_PendingValues.remove(item);
        m_GenerationQueue.push_back(item);
        return;
    }
    auto* item = new SubstanceWorkItem;
    item->material = material;
    m_GenerationQueue.push_back(item);
}

void SubstanceSystem::QueueLoadingSubstance(ProceduralMaterial* material)
{
    if ((material->GetFlags() & ProceduralMaterial::kBroken) != 0 ||
        material->GetSubstanceHandle() != nullptr)
        return;
    {
        Mutex::AutoLock pendingLock(m_PendingValuesMutex);
        if (SubstanceWorkItem* item = FindItem(m_PendingValues, material))
        {
            for (const auto& value : item->inputs)
                material->ApplyInputValue(value.first, value.second);
            m_PendingValues.remove(item);
            FreeItem(item, true);
        }
    }
    Mutex::AutoLock waitingLock(m_WaitingMutex);
    if (!Contains(m_WaitingForLink, material))
        m_WaitingForLink.push_back(material);
}

void SubstanceSystem::QueueInputValue(ProceduralMaterial* material, const std::string& name,
                                      const SubstanceInputValue& value)
{
    if ((material->GetFlags() & ProceduralMaterial::kBroken) != 0)
        return;
    if (material->GetSubstanceHandle() == nullptr)
    {
        material->ApplyInputValue(name, value);
        return;
    }
    Mutex::AutoLock pendingLock(m_PendingValuesMutex);
    {
        Mutex::AutoLock queueLock(m_QueueMutex);
        if (SubstanceWorkItem* item = FindItem(m_GenerationQueue, material))
        {
            item->inputs[name] = value;
            return;
        }
    }
    if (SubstanceWorkItem* item = FindItem(m_PendingValues, material))
    {
        item->inputs[name] = value;
        return;
    }
    {
        Mutex::AutoLock waitingLock(m_WaitingMutex);
        if (Contains(m_WaitingForLink, material))
        {
            material->ApplyInputValue(name, value);
            return;
        }
    }
    auto* item = new SubstanceWorkItem;
    item->material = material;
    item->inputs[name] = value;
    m_PendingValues.push_back(item);
}

void SubstanceSystem::RegisterAnimatedSubstance(ProceduralMaterial* material)
{
    Mutex::AutoLock lock(m_AnimationMutex);
    if ((material->GetFlags() & ProceduralMaterial::kAnimated) != 0 && !Contains(m_Animated, material))
        m_Animated.push_back(material);
}

void SubstanceSystem::NotifySubstanceDestruction(ProceduralMaterial* material)
{
    if ((material->GetFlags() & ProceduralMaterial::kRemoved) != 0)
        return;
    if ((material->GetFlags() & ProceduralMaterial::kAnimated) != 0)
    {
        Mutex::AutoLock lock(m_AnimationMutex);
        Remove(m_Animated, material);
    }
    {
        Mutex::AutoLock animationLock(m_AnimationMutex);
        Mutex::AutoLock batchLock(m_BatchMutex);
        Mutex::AutoLock waitingLock(m_WaitingMutex);
        Remove(m_WaitingForLink, material);
    }
    {
        Mutex::AutoLock lock(m_QueueMutex);
        for (auto it = m_GenerationQueue.begin(); it != m_GenerationQueue.end();)
            if ((*it)->material == material)
            {
                FreeItem(*it, true);
                it = m_GenerationQueue.erase(it);
            }
            else
                ++it;
    }
    for (;;)
    {
        {
            Mutex::AutoLock lock(m_CurrentMutex);
            const bool busy = m_Current != nullptr &&
                              (m_Current->material == material ||
                               (material->GetHandleRecord() != nullptr &&
                                m_Current->material->GetHandleRecord() == material->GetHandleRecord()));
            if (!busy)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    {
        Mutex::AutoLock lock(m_CompletedMutex);
        for (auto it = m_Completed.begin(); it != m_Completed.end();)
            if ((*it)->material == material)
            {
                FreeItem(*it, true);
                it = m_Completed.erase(it);
            }
            else
                ++it;
    }
    {
        Mutex::AutoLock lock(m_BudgetMutex);
        if (m_BudgetMaterial == material)
            m_BudgetMaterial = nullptr;
    }
    material->SetFlags(material->GetFlags() | ProceduralMaterial::kRemoved);
}

void SubstanceSystem::NotifyTextureDestruction(ProceduralTexture* texture)
{
    if (ProceduralMaterial* owner = texture->GetOwnerMaterial())
        NotifySubstanceDestruction(owner);
}

void SubstanceSystem::NotifyPackageDestruction(SubstanceArchive* archive)
{
    auto ofArchive = [archive](ProceduralMaterial* m)
    { return m != nullptr && m->GetSubstancePackage() == archive; };
    {
        Mutex::AutoLock lock(m_AnimationMutex);
        m_Animated.erase(std::remove_if(m_Animated.begin(), m_Animated.end(), ofArchive), m_Animated.end());
        Mutex::AutoLock batchLock(m_BatchMutex);
        Mutex::AutoLock waitingLock(m_WaitingMutex);
        m_WaitingForLink.erase(std::remove_if(m_WaitingForLink.begin(), m_WaitingForLink.end(), ofArchive),
                               m_WaitingForLink.end());
    }
    {
        Mutex::AutoLock lock(m_QueueMutex);
        for (auto it = m_GenerationQueue.begin(); it != m_GenerationQueue.end();)
            if (ofArchive((*it)->material))
            {
                FreeItem(*it, true);
                it = m_GenerationQueue.erase(it);
            }
            else
                ++it;
    }
    for (;;)
    {
        {
            Mutex::AutoLock lock(m_CurrentMutex);
            if (m_Current == nullptr || !ofArchive(m_Current->material))
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    {
        Mutex::AutoLock lock(m_CompletedMutex);
        for (auto it = m_Completed.begin(); it != m_Completed.end();)
            if (ofArchive((*it)->material))
            {
                FreeItem(*it, true);
                it = m_Completed.erase(it);
            }
            else
                ++it;
    }
    Mutex::AutoLock lock(m_BudgetMutex);
    if (ofArchive(m_BudgetMaterial))
        m_BudgetMaterial = nullptr;
}

void SubstanceSystem::SetCurrentOutputs(std::map<ProceduralTexture*, SubstanceOutputDesc> outputs)
{
    Mutex::AutoLock lock(m_CurrentMutex);
    if (m_Current == nullptr)
    {
        for (auto& entry : outputs)
            OnFree(entry.second.buffer);
        return;
    }
    for (auto& entry : m_Current->outputs)
        if (outputs.count(entry.first) == 0 || outputs[entry.first].buffer != entry.second.buffer)
            OnFree(entry.second.buffer);
    m_Current->outputs = std::move(outputs);
}

void SubstanceSystem::FillCPUTable(int32_t mode, int32_t processors, uint8_t table[32])
{
    for (int i = 0; i < 32; ++i)
        table[i] = 9;
    if (mode == 1)
        for (int i = 1; i < 32; ++i)
            table[i] = 1;
    else if (mode == 2)
    {
        const int busy = std::max(1, processors / 2);
        for (int i = busy; i < 32; ++i)
            table[i] = 1;
    }
}

void SubstanceSystem::UpdateMemoryBudget(ProceduralMaterial* material, bool processing, bool raise)
{
    SubstanceHandle* handle = material->GetSubstanceHandle();
    if (handle == nullptr)
        return;
    if (raise)
        material->SetProcessingMemoryLevel(material->GetProcessingMemoryLevel() + 1);
    uint64_t budget = 0;
    if (processing)
    {
        budget = GetSubstanceMemoryBudget(material->GetProcessingMemoryLevel());
        if (budget == 1)
            budget = 0x4000000;
    }
    else
        budget = GetSubstanceMemoryBudget(material->GetIdleMemoryLevel());
    SubstanceHardResources resources{};
    FillCPUTable(m_CPUUsageMode, static_cast<int32_t>(std::thread::hardware_concurrency()),
                 resources.cpusUse);
    resources.systemMemoryBudget = budget;
    if (substanceHandleSetHardResources(handle, &resources) != 0)
        ErrorStringObject("Failed to set substance memory budget", material->GetInstanceID());
    if (!raise && substanceHandleApplyResources(handle) != 0)
        ErrorStringObject("Failed to update substance memory budget", material->GetInstanceID());
}

void SubstanceSystem::ApplyProcessingMemoryBudget()
{
    Mutex::AutoLock lock(m_BudgetMutex);
    ProceduralMaterial* current = GetCurrentMaterial();
    if (current == nullptr)
        return;
    if (m_BudgetMaterial != nullptr &&
        m_BudgetMaterial->GetSubstanceHandle() != current->GetSubstanceHandle())
        UpdateMemoryBudget(m_BudgetMaterial, false, false);
    m_BudgetMaterial = current;
    UpdateMemoryBudget(current, true, false);
}

ProceduralMaterial* SubstanceSystem::GetCurrentMaterial() const
{
    Mutex::AutoLock lock(m_CurrentMutex);
    return m_Current != nullptr ? m_Current->material : nullptr;
}

void* SubstanceSystem::OnMalloc(size_t size, size_t alignment)
{
    void* memory =
        MemoryAllocateAligned(size, kMemSubstance, static_cast<int32_t>(alignment), __FILE__, __LINE__);
    if (memory == nullptr)
        ErrorString("Could not allocate memory in OnMalloc (SubstanceSystem)");
    return memory;
}

void SubstanceSystem::OnFree(void* pointer)
{
    if (pointer != nullptr)
        MemoryFreeAligned(pointer, kMemSubstance);
}

void SubstanceSystem::OnOutOfMemory(SubstanceHandle* handle)
{
    auto* system = static_cast<SubstanceSystem*>(substanceHandleGetUserData(handle));
    if (system == nullptr)
        return;
    ProceduralMaterial* material = system->GetCurrentMaterial();
    if (material != nullptr && material->GetProcessingMemoryLevel() != 3)
        system->UpdateMemoryBudget(material, true, true);
}

void SubstanceSystem::OnOutputCompleted(SubstanceHandle* handle, uint32_t outputIndex)
{
    auto* system = static_cast<SubstanceSystem*>(substanceHandleGetUserData(handle));
    SubstanceOutputDescription description{};
    if (system == nullptr || substanceHandleGetOutputDesc(handle, outputIndex, &description) != 0)
        return;
    auto found = system->m_OutputTextures.find(description.outputId);
    if (found == system->m_OutputTextures.end())
        return;
    ProceduralTexture* texture = found->second;
    Mutex::AutoLock lock(system->m_CurrentMutex);
    if (system->m_Current == nullptr)
        return;
    if (description.outputId == texture->GetLinkedUID())
    {
        SubstanceOutputDesc& output = system->m_Current->outputs[texture];
        OnFree(output.buffer);
        output = SubstanceOutputDesc{};
        if (substanceHandleGetOutputs(handle, 0, outputIndex, 1, &output) != 0)
            ErrorStringObject("Failed to retrieve substance texture data",
                              system->m_Current->material->GetInstanceID());
    }
    else
    {
        char message[80];
        std::snprintf(message, sizeof(message), "Received Substance output %08x with no associated texture",
                      description.outputId);
        WarningString(message);
    }
}

void SubstanceSystem::OnInputImage(SubstanceHandle* handle, uint32_t inputIndex,
                                   SubstanceTextureInput* request)
{
    auto* system = static_cast<SubstanceSystem*>(substanceHandleGetUserData(handle));
    if (system == nullptr || request == nullptr)
        return;
    if (ProceduralMaterial* material = system->GetCurrentMaterial())
        material->ApplyTextureInput(inputIndex, *request);
    else
        ErrorString("Failed to push Substance texture input");
}

void SubstanceSystem::LinkWaitingMaterials()
{
    Mutex::AutoLock batchLock(m_BatchMutex);
    std::vector<ProceduralMaterial*> batch;
    {
        Mutex::AutoLock lock(m_WaitingMutex);
        if (m_WaitingForLink.empty())
            return;
        batch = m_WaitingForLink;
    }
    PackSubstances(batch);
    for (ProceduralMaterial* material : batch)
    {
        if ((material->GetFlags() & ProceduralMaterial::kBroken) == 0 &&
            ((material->GetFlags() & ProceduralMaterial::kGenerateRequested) != 0 || !IsWorldPlaying() ||
             GeneratesAtLoad(*material)))
            QueueSubstance(material);
        Mutex::AutoLock lock(m_WaitingMutex);
        Remove(m_WaitingForLink, material);
    }
    batch.back()->SetFlags(batch.back()->GetFlags() | ProceduralMaterial::kLastOfBatch);
}

void SubstanceSystem::ProcessNextMaterial()
{
    LinkWaitingMaterials();
    // Only this step sets m_Current: it reads its own item without the lock (others ask under it).
    SubstanceWorkItem* current = nullptr;
    {
        Mutex::AutoLock queueLock(m_QueueMutex);
        if (m_GenerationQueue.empty())
            return;
        Mutex::AutoLock currentLock(m_CurrentMutex);
        current = m_Current = m_GenerationQueue.front();
        m_GenerationQueue.pop_front();
    }
    ProceduralMaterial* material = current->material;
    for (const auto& value : current->inputs)
        material->ApplyInputValue(value.first, value.second);
    m_OutputTextures.clear();
    const bool produced = material->StartComputation(current->outputs);
    if ((material->GetFlags() & ProceduralMaterial::kLastOfBatch) != 0)
    {
        UpdateMemoryBudget(material, false, false);
        material->FreeInputImages();
        material->SetFlags(material->GetFlags() & ~ProceduralMaterial::kLastOfBatch);
    }
    SubstanceWorkItem* item = nullptr;
    {
        Mutex::AutoLock lock(m_CurrentMutex);
        item = m_Current;
        m_Current = nullptr;
    }
    if (produced)
    {
        Mutex::AutoLock lock(m_CompletedMutex);
        m_Completed.push_back(item);
    }
    else
        FreeItem(item, true);
}

bool SubstanceSystem::IsIdle() const
{
    return GetWaitingForLinkCount() == 0 && GetPendingValuesCount() == 0 && GetGenerationQueueCount() == 0 &&
           GetCompletedCount() == 0 && GetCurrentMaterial() == nullptr;
}

bool SubstanceSystem::AreQueuedMaterialsProcessed()
{
    {
        Mutex::AutoLock lock(m_WaitingMutex);
        if (!m_WaitingForLink.empty())
            return false;
    }
    {
        Mutex::AutoLock lock(m_PendingValuesMutex);
        if (!m_PendingValues.empty())
            return false;
    }
    {
        Mutex::AutoLock lock(m_QueueMutex);
        if (!m_GenerationQueue.empty())
            return false;
    }
    {
        Mutex::AutoLock lock(m_CompletedMutex);
        if (!m_Completed.empty())
            return false;
    }
    Mutex::AutoLock lock(m_CurrentMutex);
    return m_Current == nullptr;
}

void SubstanceSystem::Update(bool discardQueued)
{
    if (!IsIdle())
    {
        int32_t expected = 0;
        if (m_WakePending.compare_exchange_strong(expected, 1))
            m_WakeSemaphore.Signal();
    }
    {
        Mutex::AutoLock lock(m_PendingValuesMutex);
        for (SubstanceWorkItem* item : m_PendingValues)
            FreeItem(item, true);
        m_PendingValues.clear();
    }
    if (!m_IsWaiting && !discardQueued)
    {
        Mutex::AutoLock lock(m_AnimationMutex);
        Zemra::TimeManager* time = Zemra::GetTimeManagerPtr();
        const float now = time != nullptr ? static_cast<float>(time->GetCurTime()) : 0.0f;
        const std::vector<ProceduralMaterial*> animated = m_Animated;
        for (ProceduralMaterial* material : animated)
            material->UpdateAnimation(now);
    }
    for (int integrated = 0; integrated < 41; ++integrated)
    {
        SubstanceWorkItem* item = nullptr;
        {
            Mutex::AutoLock lock(m_CompletedMutex);
            if (m_Completed.empty())
                break;
            item = m_Completed.front();
            m_Completed.pop_front();
        }
        for (auto& output : item->outputs)
            if (output.first != nullptr && output.second.buffer != nullptr)
                output.first->UploadSubstanceOutput(output.second);
        FreeItem(item, true);
    }
    if (discardQueued)
    {
        Mutex::AutoLock lock(m_QueueMutex);
        for (SubstanceWorkItem* item : m_GenerationQueue)
            FreeItem(item, true);
        m_GenerationQueue.clear();
    }
}

void SubstanceSystem::WaitForQueuedMaterials(SubstanceWaitProgress* progress)
{
    // Without the worker (the system refused its thread) nothing queued is ever linked or
    // generated: the wait ends at once and the materials keep what they show.
    if (!m_Thread.HasThread())
    {
        WarningString("Procedural materials are not generated: the system refused their worker thread");
        return;
    }
    m_IsWaiting = true;
    int32_t n = static_cast<int32_t>(GetWaitingForLinkCount());
    if (progress != nullptr)
        progress->total += n;
    // Only the main thread integrates; a waiting loading thread leaves that to the frame.
    const bool mainThread = !CurrentThread::IsMainThreadRecorded() || CurrentThread::IsMainThread();
    while (!AreQueuedMaterialsProcessed())
    {
        if (mainThread)
            Update(false);
        if (progress != nullptr)
        {
            const auto size = static_cast<int32_t>(GetWaitingForLinkCount());
            progress->done = std::min(progress->done + (n - size), progress->total);
            n = size;
            // An operation's progress, read by the main thread while the loading thread waits here.
            if (progress->outputFraction != nullptr)
                std::atomic_ref<float>(*progress->outputFraction)
                    .store(progress->total == 0 ? 1.0f
                                                : static_cast<float>(progress->done) * progress->scale /
                                                      static_cast<float>(progress->total),
                           std::memory_order_release);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_IsWaiting = false;
}

size_t SubstanceSystem::GetWaitingForLinkCount() const
{
    Mutex::AutoLock lock(m_WaitingMutex);
    return m_WaitingForLink.size();
}
size_t SubstanceSystem::GetPendingValuesCount() const
{
    Mutex::AutoLock lock(m_PendingValuesMutex);
    return m_PendingValues.size();
}
size_t SubstanceSystem::GetGenerationQueueCount() const
{
    Mutex::AutoLock lock(m_QueueMutex);
    return m_GenerationQueue.size();
}
size_t SubstanceSystem::GetCompletedCount() const
{
    Mutex::AutoLock lock(m_CompletedMutex);
    return m_Completed.size();
}
size_t SubstanceSystem::GetAnimatedCount() const
{
    Mutex::AutoLock lock(m_AnimationMutex);
    return m_Animated.size();
}
