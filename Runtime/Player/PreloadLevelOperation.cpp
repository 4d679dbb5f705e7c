#include "Runtime/Player/PreloadLevelOperation.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Files/File.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/SerializedFile/PreloadData.h"
#include "base/Utilities/StringUtilities.h"

namespace
{
// Share of the progress the loading thread reports; the main-thread part adds the rest.
constexpr float kLoadingThreadProgress = 0.9f;

// The persistent manager's main lock for a scope.
class ManagerLock
{
public:
    explicit ManagerLock(PersistentManager& manager) : m_Manager(manager) { m_Manager.Lock(); }
    ~ManagerLock() { m_Manager.Unlock(); }
    ManagerLock(const ManagerLock&) = delete;
    ManagerLock& operator=(const ManagerLock&) = delete;

private:
    PersistentManager& m_Manager;
};

bool IsAdditive(LevelLoadMode mode)
{
    return mode == kLoadLevelAdditive || mode == kLoadLevelAdditiveSecond;
}
} // namespace

PreloadLevelOperation* PreloadLevelOperation::Create(const std::string& levelPath,
                                                     const std::string& sharedAssetsPath, int32_t levelIndex,
                                                     LevelLoadMode mode, bool mustCompleteNextFrame)
{
    auto* operation = new PreloadLevelOperation();
    operation->m_LevelPath = levelPath;
    operation->m_SharedAssetsPath = sharedAssetsPath;
    operation->m_LevelIndex = levelIndex;
    operation->m_LoadMode = mode;
    operation->m_MustCompleteNextFrame = mustCompleteNextFrame;
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

std::vector<int32_t> PreloadLevelOperation::ChooseLevelObjects()
{
    PersistentManager& manager = GetPersistentManager();
    ManagerLock lock(manager);
    std::vector<int64_t> listed;
    manager.ListObjectIDs(m_LevelPath, listed);
    std::vector<int32_t> chosen;
    for (int64_t local : listed)
    {
        const int32_t classId = manager.GetClassIDInFile(m_LevelPath, local);
        if (IsDerivedFrom(classId, ClassID(GlobalGameManager)))
            continue;
        if (IsAdditive(m_LoadMode) && IsDerivedFrom(classId, ClassID(LevelGameManager)) &&
            classId != ClassID(LightmapSettings))
            continue;
        chosen.push_back(static_cast<int32_t>(local));
    }
    return chosen;
}

void PreloadLevelOperation::Perform()
{
    PersistentManager& manager = GetPersistentManager();
    if (!m_SharedAssetsPath.empty())
    {
        // A missing file, or an object 1 that is no preload list, gives an empty list.
        const int32_t id = manager.GetInstanceIDForPathAndLocalID(m_SharedAssetsPath, 1);
        Object* object = FindObjectThreadSafe(id);
        if (object == nullptr)
            object = manager.LoadObject(id);
        if (object != nullptr && object->IsDerivedFromClassID(ClassID(PreloadData)))
        {
            for (const PPtr<Object>& asset : static_cast<PreloadData*>(object)->m_Assets)
                m_PreloadList.push_back(asset.GetInstanceID());
        }
    }
    std::vector<int32_t> chosen;
    if (!m_LevelPath.empty())
        chosen = ChooseLevelObjects();

    LoadProgress progress;
    progress.output = GetProgressOutput();
    progress.weight = kLoadingThreadProgress;
    progress.total = static_cast<float>(m_PreloadList.size() + chosen.size());
    manager.LoadObjectsThreaded(m_PreloadList.data(), static_cast<int32_t>(m_PreloadList.size()), &progress);

    if (m_LevelPath.empty())
    {
        manager.AllowIntegrationAndWait();
        SetFinished();
        return;
    }
    // A level without shared assets has none to load; one whose file is there must read whole.
    if (!m_SharedAssetsPath.empty())
    {
        if (manager.LoadFileCompletelyThreaded(m_SharedAssetsPath, nullptr, nullptr, -1, false, &progress))
            NoteDamage(m_SharedAssetsPath, manager.FindDataFileDamage(m_SharedAssetsPath));
        else if (IsFileCreated(m_SharedAssetsPath))
            NoteDamage(m_SharedAssetsPath, "it cannot be read (truncated or damaged)");
    }
    manager.AllowIntegrationAndWait();
    {
        // Preallocated IDs make the level's objects scene objects, not persistent ones.
        ManagerLock lock(manager);
        std::vector<int32_t> ids(chosen.size(), 0);
        if (manager.LoadFileCompletelyThreaded(m_LevelPath, chosen.data(), ids.data(),
                                               static_cast<int32_t>(chosen.size()), true, &progress))
            NoteDamage(m_LevelPath, manager.FindDataFileDamage(m_LevelPath));
        else
            NoteDamage(m_LevelPath, "it is missing or cannot be read (truncated or damaged)");
        manager.MoveThreadLoadedToQueue(m_AwakeQueue);
    }
    SetProgress(kLoadingThreadProgress);
}

namespace
{
void UnlinkTransforms(const AwakeAfterLoadQueue& queue)
{
    for (int32_t bucket = 0; bucket < AwakeAfterLoadQueue::kBucketCount; ++bucket)
        for (size_t i = 0; i < queue.GetBucketSize(bucket); ++i)
        {
            Object* object = queue.GetItem(bucket, i).object;
            if (object == nullptr || !object->IsDerivedFromClassID(ClassID(Transform)))
                continue;
            auto* transform = static_cast<Zemra::Transform*>(object);
            transform->SetParentInternal(nullptr);
            transform->GetChildrenInternal().clear();
        }
}
} // namespace

void PreloadLevelOperation::NoteDamage(const std::string& path, const std::string& damage)
{
    if (damage.empty() || !m_Damage.empty())
        return;
    m_Damage = FormatString("The data file '%s' cannot be used: %s. The player cannot go on without it.",
                            path.c_str(), damage.c_str());
}

void PreloadLevelOperation::IntegrateMainThread()
{
    // The last textures the loading thread read go to the device before the level wakes.
    if (DeferredUploadsHandler finishUploads = GetDeferredUploadsHandler())
        finishUploads();
    if (!m_Damage.empty())
    {
        // A damaged file's objects may be half read (another build's layout, bytes out of
        // place): they are entered, so that they go at shutdown, but none is woken, and the
        // player ends after this frame. Their hierarchy is never checked either, so their
        // transforms are unlinked: each then goes alone, and none is left naming a father
        // that went before it.
        m_AwakeQueue.RegisterInstanceIDs();
        UnlinkTransforms(m_AwakeQueue);
        EndAfterFatalError(m_Damage);
    }
    else if (!m_LevelPath.empty())
    {
        switch (m_LoadMode)
        {
        case kLoadLevelReplacing:
            PlayerLoadLevel(m_LevelIndex, m_LevelPath, m_AwakeQueue);
            break;
        case kLoadLevelAdditive:
            FinishLevelLoad(m_LevelPath, m_AwakeQueue);
            break;
        case kLoadLevelAdditiveSecond:
            FinishLevelLoad2(m_LevelPath, m_AwakeQueue);
            break;
        case kLoadMainData:
            PlayerLoadMainData(m_AwakeQueue);
            break;
        }
        LevelLoadedHook(m_LevelPath);
    }
    else
    {
        GetPersistentManager().IntegrateAllThreadedObjects();
    }
    std::vector<int32_t>().swap(m_PreloadList);
    m_AwakeQueue.Clear();
    SetFinished();
}
