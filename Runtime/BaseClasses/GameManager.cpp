#include "Runtime/BaseClasses/GameManager.h"

#include "Runtime/BaseClasses/PersistentManagerInterface.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringUtilities.h"

#include <algorithm>
#include <map>

namespace
{
GameManagerTable gTable = {};
bool gClassIdsInitialized = false;

const char* const kSlotClassNames[ManagerContext_Count] = {
    "PlayerSettings",   "InputManager",      "TagManager",      "AudioManager",       "ScriptMapper",
    "MonoManager",      "GraphicsSettings",  "TimeManager",     "DelayedCallManager", "PhysicsManager",
    "BuildSettings",    "QualitySettings",   "ResourceManager", "NetworkManager",     "MasterServerInterface",
    "NavMeshLayers",    "Physics2DSettings", "SceneSettings",   "RenderSettings",     "HaloManager",
    "LightmapSettings", "NavMeshSettings",
};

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
    PersistentManagerInterface* manager = GetPersistentManagerInterface();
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

Object* CreateManagerFromCode(int32_t classId)
{
    Object* manager = CreateObjectByClassId(classId, 0, kMemBaseObject, CreateDefault);
    if (manager == nullptr)
        return nullptr;
    manager->Reset();
    manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    manager->SetName(ClassIdToString(classId).c_str());
    return manager;
}

bool IsValidSlot(int32_t slot)
{
    return slot >= 0 && slot < ManagerContext_Count;
}
} // namespace

GameManager::~GameManager()
{
    for (int32_t slot = 0; slot < ManagerContext_Count; ++slot)
    {
        if (gTable.managers[slot] == this)
            SetGameManager(slot, nullptr);
    }
}

Object* GetGameManager(int32_t slot)
{
    return IsValidSlot(slot) ? gTable.managers[slot] : nullptr;
}

bool GameManagerExists(int32_t slot)
{
    return GetGameManager(slot) != nullptr;
}

void SetGameManager(int32_t slot, Object* manager)
{
    if (IsValidSlot(slot))
        gTable.managers[slot] = manager;
}

GameManagerTable& GetGameManagerTable()
{
    if (!gClassIdsInitialized)
    {
        std::fill(std::begin(gTable.classIds), std::end(gTable.classIds), -1);
        gClassIdsInitialized = true;
    }
    return gTable;
}

const char* GetGameManagerSlotClassName(int32_t slot)
{
    return IsValidSlot(slot) ? kSlotClassNames[slot] : nullptr;
}

void ClearGameManagerTable()
{
    std::fill(std::begin(gTable.managers), std::end(gTable.managers), nullptr);
    std::fill(std::begin(gTable.classIds), std::end(gTable.classIds), -1);
    gClassIdsInitialized = true;
}

void InitializeGameManagerClassIds()
{
    GameManagerTable& table = GetGameManagerTable();
    for (int32_t slot = 0; slot < ManagerContext_Count; ++slot)
        table.classIds[slot] = StringToClassId(kSlotClassNames[slot]);
}

std::string PreloadGlobalManagers(const std::string& path)
{
    GameManagerTable& table = GetGameManagerTable();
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
    GameManagerTable& table = GetGameManagerTable();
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
                manager = CreateManagerFromCode(classId);
                PrintConsole("Loading manager failed, creating from code %d\n", classId);
            }
        }
        SetGameManager(slot, manager);
    }
    const std::string error = CollectLoadedGameManagers();
    if (!error.empty())
        return FormatString("PlayerLoadGlobalManagers: %s\n", error.c_str());
    if (PersistentManagerInterface* manager = GetPersistentManagerInterface())
        manager->ReserveBuiltinInstanceIDRange();
    else
        ResetInstanceIdCounterForLoading();
    return std::string();
}

std::string CollectLoadedGameManagers()
{
    GameManagerTable& table = GetGameManagerTable();
    std::vector<Object*> managers;
    FindObjectsOfClassId(ClassID(GameManager), &managers, false);
    std::string error;
    for (int32_t slot = 0; slot < ManagerContext_Count; ++slot)
    {
        SetGameManager(slot, nullptr);
        const int32_t classId = table.classIds[slot];
        if (classId == -1)
            continue;
        Object* found = nullptr;
        int count = 0;
        for (Object* manager : managers)
        {
            if (manager->IsDerivedFromClassID(classId))
            {
                found = manager;
                ++count;
            }
        }
        if (count == 1)
            SetGameManager(slot, found);
        else if (slot < ManagerContext_GlobalCount && count == 0)
            error += std::string(" Missing ") + kSlotClassNames[slot];
        else if (slot < ManagerContext_GlobalCount && count > 1)
            error += std::string(" Too many instances of ") + kSlotClassNames[slot];
    }
    return error;
}

void CollectLevelGameManagers(AwakeFromLoadQueueInterface* queue)
{
    if (queue != nullptr)
    {
        queue->AwakeBucket(0, kDidLoadFromDisk | kDidLoadThreaded);
        queue->ClearBucket(0);
    }
    GameManagerTable& table = GetGameManagerTable();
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
            SetGameManager(slot, CreateManagerFromCode(classId));
            continue;
        }
        if (it->second.size() > 1)
            ErrorString(std::string("Multiple managers are loaded of type: ") + kSlotClassNames[slot]);
        SetGameManager(slot, it->second.front());
    }
}

void GetLevelGameManagerIds(std::vector<int32_t>* out)
{
    for (int32_t slot = 0; slot < ManagerContext_Count; ++slot)
    {
        Object* manager = gTable.managers[slot];
        if (manager != nullptr && manager->IsDerivedFromClassID(ClassID(LevelGameManager)))
            out->push_back(manager->GetInstanceID());
    }
}

void DestroyLevelGameManagers()
{
    std::vector<int32_t> ids;
    GetLevelGameManagerIds(&ids);
    for (int32_t id : ids)
    {
        // The destructor empties the slots.
        if (Object* manager = FindObjectNoLock(id))
            DeleteObject(manager);
    }
}

bool IsWorldPlaying()
{
    return true;
}
