#include "Runtime/SerializedFile/GameManagerLoading.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/SerializedFile/AwakeAfterLoadQueue.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <map>
#include <vector>

namespace
{
const int32_t kPreloadOrder[] = {ManagerContext_PlayerSettings, ManagerContext_InputManager,
                                 ManagerContext_BuildSettings, ManagerContext_GraphicsSettings,
                                 ManagerContext_QualitySettings};

struct ManagerInFile
{
    int32_t classId;
    int32_t instanceId;
};

std::vector<ManagerInFile> ListGlobalManagersInFile(const std::string& path)
{
    std::vector<ManagerInFile> list;
    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager == nullptr)
        return list;
    manager->Lock();
    if (manager->HasSerializedFileForPath(path))
    {
        std::vector<int64_t> localIds;
        manager->ListObjectIDs(path, localIds);
        for (int64_t localId : localIds)
        {
            const int32_t classId = manager->GetClassIDInFile(path, localId);
            if (IsDerivedFrom(classId, ClassID(GlobalGameManager)))
                list.push_back(
                    ManagerInFile{classId, manager->GetInstanceIDForPathAndLocalID(path, localId)});
        }
        std::stable_sort(list.begin(), list.end(),
                         [](const ManagerInFile& a, const ManagerInFile& b)
                         { return a.classId < b.classId; });
    }
    manager->Unlock();
    return list;
}

Object* FindManagerInFile(const std::vector<ManagerInFile>& list, int32_t classId)
{
    auto it = std::lower_bound(list.begin(), list.end(), classId,
                               [](const ManagerInFile& entry, int32_t id) { return entry.classId < id; });
    if (it == list.end())
        return nullptr;
    Object* object = PPtrToObject(it->instanceId);
    if (object == nullptr || !object->IsDerivedFromClassID(classId))
        return nullptr;
    return object;
}
} // namespace

std::string PreloadGlobalManagers(const std::string& path)
{
    const GameManagerTable& table = GetGameManagerTable();
    const std::vector<ManagerInFile> list = ListGlobalManagersInFile(path);
    for (int i = 0; i < 5; ++i)
    {
        const int32_t slot = kPreloadOrder[i];
        SetGameManager(slot, FindManagerInFile(list, table.classIds[slot]));
        Object* manager = GetGameManager(slot);
        if (manager == nullptr || !manager->IsDerivedFromClassID(table.classIds[slot]))
            return FormatString("Could..... not preload global game manager #%i   i=%i", slot, i);
    }
    return std::string();
}

std::string PlayerLoadGlobalManagers(const std::string& path)
{
    const GameManagerTable& table = GetGameManagerTable();
    const std::vector<ManagerInFile> list = ListGlobalManagersInFile(path);
    for (int32_t slot = 0; slot < ManagerContext_GlobalCount; ++slot)
    {
        const int32_t classId = table.classIds[slot];
        Object* manager = nullptr;
        if (classId != -1)
        {
            manager = FindManagerInFile(list, classId);
            if (manager == nullptr)
            {
                manager = CreateGameManagerFromCode(classId);
                PrintConsole("Loading manager failed, creating from code %d\n", classId);
            }
        }
        SetGameManager(slot, manager);
    }
    const std::string error = CollectLoadedGameManagers();
    if (!error.empty())
        return FormatString("PlayerLoadGlobalManagers: %s\n", error.c_str());
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->ReserveBuiltinInstanceIDRange();
    else
        ResetInstanceIdCounterForLoading();
    return std::string();
}

void CollectLevelGameManagers(AwakeAfterLoadQueue* queue)
{
    if (queue != nullptr)
    {
        queue->AwakeBucket(0, kDidLoadFromDisk | kDidLoadThreaded);
        queue->ClearBucket(0);
    }
    const GameManagerTable& table = GetGameManagerTable();
    std::vector<Object*> managers;
    FindObjectsOfClassId(ClassID(GameManager), &managers, false);
    std::map<int32_t, std::vector<Object*>> byClass;
    for (Object* manager : managers)
        byClass[manager->GetCachedClassID()].push_back(manager);
    for (auto& [classId, group] : byClass)
        std::sort(group.begin(), group.end());

    for (int32_t slot = 0; slot < ManagerContext_Count; ++slot)
    {
        const int32_t classId = table.classIds[slot];
        if (classId == -1)
            continue;
        SetGameManager(slot, nullptr);
        auto it = byClass.find(classId);
        if (it == byClass.end() || it->second.empty())
        {
            SetGameManager(slot, CreateGameManagerFromCode(classId));
            continue;
        }
        if (it->second.size() > 1)
            ErrorString(std::string("Multiple managers are loaded of type: ") +
                        GetGameManagerSlotClassName(slot));
        SetGameManager(slot, it->second.front());
    }
}
