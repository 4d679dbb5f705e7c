// The threaded part of the persistent manager: objects read on the loading thread wait
// in the activation queue, created and filled but neither registered nor awoken, until
// the main thread integrates them (one on demand, a time-boxed batch per frame, or all
// at once into an awake queue).

#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectInternal.h"
#include "Runtime/SerializedFile/AwakeAfterLoadQueue.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "base/Threads/Thread.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/PlatformClock.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace
{
// How long the loading thread waits between checks while it waits for integration (it is woken
// earlier when the main thread integrates).
constexpr double kIntegrationPollSeconds = 0.1;
// What the C heap gives a loaded object beyond its bytes in the file: the object itself, its
// name's copy, the heap's block headers and its share of the loading tables.
constexpr uint64_t kHeapBytesPerObject = 256;

// The objects about to be read from the file (count of them, the whole file or a choice), their
// arrays and the tables of their load take about their bytes in the file and kHeapBytesPerObject
// each from the C heap, on this thread; a choice is reckoned at the file's mean object size.
void PrepareHeapForObjects(const SerializedFile& file, size_t count)
{
    const std::vector<SerializedObjectEntry>& entries = file.GetObjects();
    if (entries.empty())
        return;
    uint64_t fileBytes = 0;
    for (const SerializedObjectEntry& entry : entries)
        fileBytes += entry.byteSize;
    const uint64_t objects = std::min<uint64_t>(count, entries.size());
    const uint64_t bytes = fileBytes / entries.size() * objects + kHeapBytesPerObject * objects;
    LowLevelAllocator::PrepareHeapGrowth(
        static_cast<size_t>(std::min<uint64_t>(bytes, LowLevelAllocator::kLargestHeapGrowth)));
}
} // namespace

void PersistentManager::QueueThreadLoaded(int32_t instanceId)
{
    // A record still waiting for its read (queued with the rest of its file) is the one
    // this read completes; a second record would never be marked loaded and would stall
    // the integration.
    Mutex::AutoLock lock(m_IntegrationMutex);
    m_ActivationQueue.Queue(instanceId);
}

void PersistentManager::ClearLoadedOrQueuedIds(std::vector<int32_t>& ids)
{
    {
        Mutex::AutoLock lock(m_IntegrationMutex);
        for (int32_t& id : ids)
        {
            if (m_ActivationQueue.Contains(id))
                id = 0;
        }
    }
    ObjectTableLock lock;
    ClearAlreadyLoadedIds(ids.data(), static_cast<int32_t>(ids.size()));
}

void PersistentManager::FinishThreadedRead(int32_t instanceId, Object* object)
{
    // The threaded awake runs before the record is marked loaded, on this thread.
    if (object != nullptr)
        object->AwakeAfterLoadThreaded();
    Mutex::AutoLock lock(m_IntegrationMutex);
    ThreadedAwakeData* record = m_ActivationQueue.Find(instanceId);
    if (record == nullptr)
        return;
    record->object = object;
    record->loaded = true;
}

Object* PersistentManager::ReadThreaded(SerializedFile& file, int32_t localId, int32_t instanceId,
                                        bool persistent)
{
    Object* object = nullptr;
    m_ReadingNow.push_back(instanceId);
    file.ReadObject(localId, instanceId, true, persistent, &object);
    m_ReadingNow.pop_back();
    return object;
}

Object* PersistentManager::LoadObject(int32_t instanceId)
{
    Mutex::AutoLock lock(m_Mutex);
    if (Object* queued = FindThreadLoadedObject(instanceId))
        return queued;
    InstanceIDRemapper::Identifier identifier;
    if (!m_Remapper.Lookup(instanceId, identifier) || identifier.fileIndex == -1)
        return nullptr;
    SerializedFile* file = OpenStream(identifier.fileIndex);
    if (file == nullptr)
        return nullptr;
    // A reference to an object whose read is still running further up this thread (a script
    // behaviour that names itself as its script: a data file swapped for another) resolves to
    // nothing, and the file counts as damaged; reading the object again would never end.
    if (std::find(m_ReadingNow.begin(), m_ReadingNow.end(), instanceId) != m_ReadingNow.end())
    {
        file->NoteDamagedRead();
        return nullptr;
    }
    m_ActiveNameSpace.push_back(identifier.fileIndex);
    QueueThreadLoaded(instanceId);
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        m_LoadingSet.insert(instanceId);
    }
    const bool persistent = !m_Remapper.IsInPreallocatedRange(instanceId);
    Object* object = ReadThreaded(*file, identifier.localId, instanceId, persistent);
    m_ActiveNameSpace.pop_back();
    FinishThreadedRead(instanceId, object);
    return object;
}

void PersistentManager::LoadObjectsThreaded(const int32_t* instanceIds, int32_t count, LoadProgress* progress)
{
    if (count <= 0 || instanceIds == nullptr)
        return;
    Mutex::AutoLock lock(m_Mutex);
    std::vector<int32_t> ids(instanceIds, instanceIds + count);
    ClearLoadedOrQueuedIds(ids);
    for (int32_t id : ids)
    {
        bool skip = id == 0;
        if (!skip)
        {
            Mutex::AutoLock integration(m_IntegrationMutex);
            skip = m_LoadingSet.count(id) != 0;
        }
        if (skip)
        {
            if (progress != nullptr)
                progress->Tick();
            continue;
        }
        InstanceIDRemapper::Identifier identifier;
        SerializedFile* file = nullptr;
        if (m_Remapper.Lookup(id, identifier) && identifier.fileIndex != -1)
            file = OpenStream(identifier.fileIndex);
        if (file == nullptr)
        {
            if (progress != nullptr)
                progress->Tick();
            continue;
        }
        QueueThreadLoaded(id);
        m_ActiveNameSpace.push_back(identifier.fileIndex);
        Object* object = ReadThreaded(*file, identifier.localId, id, true);
        m_ActiveNameSpace.pop_back();
        if (progress != nullptr)
            progress->Tick();
        FinishThreadedRead(id, object);
    }
    Mutex::AutoLock integration(m_IntegrationMutex);
    m_LoadingSet.clear();
}

Status PersistentManager::LoadFileCompletelyThreaded(const std::string& path, const int32_t* localIds,
                                                     int32_t* instanceIds, int32_t count, bool preallocate,
                                                     LoadProgress* progress)
{
    Mutex::AutoLock lock(m_Mutex);
    const int32_t fileIndex = InsertPathName(path, true);
    SerializedFile* file = OpenStream(fileIndex);
    if (file == nullptr)
        return Failure("cannot open " + path + ": it is missing or was refused as damaged");

    std::vector<int32_t> locals;
    if (count == -1)
    {
        file->ListObjectIDs(locals);
        if (progress != nullptr)
            progress->total += static_cast<float>(locals.size());
    }
    else
    {
        locals.assign(localIds, localIds + count);
    }
    PrepareHeapForObjects(*file, locals.size());
    std::vector<int32_t> ids(locals.size(), 0);

    if (preallocate)
    {
        int32_t largest = 0;
        for (int32_t local : locals)
            largest = std::max(largest, local);
        const int32_t smallest = locals.empty() ? 0 : *std::min_element(locals.begin(), locals.end());
        const int64_t base64 = static_cast<int64_t>(m_Remapper.GetHighestInstanceID()) + 2;
        // The range base + 2 x local ID must hold every object in positive instance IDs and
        // leave room for the objects of later loads: a damaged object table (a negative or huge
        // local ID) refuses the whole file instead of using up the IDs of the run.
        constexpr int64_t kIDsLeftForLaterLoads = int64_t(1) << 26;
        if (smallest < 0 || base64 + 2 * static_cast<int64_t>(largest) > INT32_MAX - kIDsLeftForLaterLoads)
        {
            const std::string why =
                FormatString("The file '%s' is corrupted: its local ID %d is out of range.", path.c_str(),
                             smallest < 0 ? smallest : largest);
            ErrorString(why);
            return Failure(why);
        }
        const int32_t base = static_cast<int32_t>(base64);
        const int32_t end = base + 2 * largest;
        m_Remapper.SetHighestInstanceID(end);
        m_Remapper.SetPreallocatedRange(fileIndex, base, end);
        for (size_t i = 0; i < locals.size(); ++i)
            ids[i] = base + 2 * locals[i];
    }
    else
    {
        for (size_t i = 0; i < locals.size(); ++i)
            ids[i] = m_Remapper.GetOrCreateInstanceID(InstanceIDRemapper::Identifier{fileIndex, locals[i]});
        if (instanceIds != nullptr && count != -1)
            std::copy(ids.begin(), ids.end(), instanceIds);
        ClearLoadedOrQueuedIds(ids);
    }
    if (preallocate && instanceIds != nullptr && count != -1)
        std::copy(ids.begin(), ids.end(), instanceIds);

    // The file's objects enter the activation queue together, in file order, as not yet
    // loaded (one lock and one table reservation for the file), and each is marked loaded
    // as soon as it is read. m_LoadingSet changes only under the main mutex, held here.
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        m_ActivationQueue.Reserve(ids.size());
        for (const int32_t id : ids)
        {
            if (id != 0 && m_LoadingSet.count(id) == 0)
                m_ActivationQueue.Queue(id);
        }
    }
    m_ActiveNameSpace.push_back(fileIndex);
    for (size_t i = 0; i < locals.size(); ++i)
    {
        const int32_t id = ids[i];
        // An object a nested load has read meanwhile is skipped here.
        if (id == 0 || IsInLoadingSet(id))
        {
            if (progress != nullptr)
                progress->Tick();
            continue;
        }
        Object* object = ReadThreaded(*file, locals[i], id, !preallocate);
        if (progress != nullptr)
            progress->Tick();
        FinishThreadedRead(id, object);
    }
    m_ActiveNameSpace.pop_back();

    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        m_LoadingSet.clear();
    }
    if (preallocate)
        m_Remapper.ResetPreallocatedRange();
    return Done{};
}

void PersistentManager::SetIntegrationAllowed(bool allowed)
{
    {
        Mutex::AutoLock lock(m_IntegrationMutex);
        m_IntegrationAllowed.store(allowed, std::memory_order_release);
    }
    if (allowed)
        m_LoadingProgress.Notify();
}

void PersistentManager::AllowIntegrationAndWait()
{
    SetIntegrationAllowed(true);
    for (;;)
    {
        const uint64_t seen = m_LoadingProgress.Generation();
        {
            Mutex::AutoLock lock(m_IntegrationMutex);
            if (m_ActivationQueue.Empty())
                break;
        }
        // Checked again once the main thread has integrated objects, at the latest after the poll
        // period.
        (void)m_LoadingProgress.WaitFor(seen, kIntegrationPollSeconds);
    }
    SetIntegrationAllowed(false);
}

void PersistentManager::ActivateThreadLoaded(const ThreadedAwakeData& record)
{
    Object* object = record.object;
    if (object != nullptr)
        InsertInstanceIdLocked(object);
    m_IntegrationMutex.Unlock();
    if (object != nullptr)
        AwakeObjectAfterLoad(*object, kDidLoadFromDisk | kDidLoadThreaded);
}

void PersistentManager::IntegrateThreadedObjects(double timeBudgetSeconds)
{
    if (!IsIntegrationAllowed())
        return;
    if (!m_IntegrationMutex.TryLock())
        return;
    const double start = GetTimeSinceStartup();
    bool integrated = false;
    while (!m_ActivationQueue.Empty() && IsIntegrationAllowed())
    {
        const ThreadedAwakeData record = m_ActivationQueue.Front();
        if (!record.loaded)
        {
            ErrorString("Stalling Integration because ThreadAwake for object is not completed");
            break;
        }
        m_ActivationQueue.PopFront();
        // Releases the integration mutex before the awake.
        ActivateThreadLoaded(record);
        integrated = true;
        if (!IsIntegrationAllowed() || !m_IntegrationMutex.TryLock())
        {
            m_LoadingProgress.Notify();
            return;
        }
        if (GetTimeSinceStartup() - start > timeBudgetSeconds)
            break;
    }
    m_IntegrationMutex.Unlock();
    if (integrated)
        m_LoadingProgress.Notify();
}

Object* PersistentManager::TakeThreadLoadedObject(int32_t instanceId)
{
    m_IntegrationMutex.Lock();
    const ThreadedAwakeData* found = m_ActivationQueue.Find(instanceId);
    if (found == nullptr)
    {
        m_IntegrationMutex.Unlock();
        return nullptr;
    }
    if (!found->loaded)
    {
        ErrorString(
            "Internal thread activation error. Activating object that has not been fully thread loaded.");
        m_IntegrationMutex.Unlock();
        return nullptr;
    }
    const ThreadedAwakeData record = *found;
    (void)m_ActivationQueue.Erase(instanceId);
    ActivateThreadLoaded(record);
    m_LoadingProgress.Notify();
    return record.object;
}

void PersistentManager::MoveThreadLoadedToQueue(AwakeAfterLoadQueue& queue)
{
    {
        Mutex::AutoLock lock(m_IntegrationMutex);
        queue.Reserve(m_ActivationQueue.Size());
        m_ActivationQueue.ForEach(
            [&queue](const ThreadedAwakeData& record)
            {
                if (record.object != nullptr)
                    queue.Add(*record.object);
            });
        m_ActivationQueue.Clear();
    }
    m_LoadingProgress.Notify();
}

void PersistentManager::IntegrateAllThreadedObjects()
{
    AwakeAfterLoadQueue queue(kMemTempAlloc);
    MoveThreadLoadedToQueue(queue);
    queue.RegisterInstanceIDs();
    queue.AwakeAllSorted(kDidLoadFromDisk | kDidLoadThreaded);
}

Object* PersistentManager::FindThreadLoadedObject(int32_t instanceId)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    const ThreadedAwakeData* record = m_ActivationQueue.Find(instanceId);
    return record != nullptr ? record->object : nullptr;
}

bool PersistentManager::IsThreadLoading(int32_t instanceId)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    return m_ActivationQueue.Contains(instanceId) || m_LoadingSet.count(instanceId) != 0;
}

bool PersistentManager::HasThreadLoadedObjects()
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    return !m_ActivationQueue.Empty();
}

void AwakeQueuedObjectsForLevel(AwakeAfterLoadQueue& queue)
{
    queue.AwakeAllSorted(kDidLoadFromDisk | kDidLoadThreaded);
}
