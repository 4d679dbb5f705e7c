#include "Runtime/BaseClasses/GameManager.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>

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

bool IsValidSlot(int32_t slot)
{
    return slot >= 0 && slot < ManagerContext_Count;
}
} // namespace

Object* CreateGameManagerFromCode(int32_t classId)
{
    Object* manager = CreateObjectByClassId(classId, 0, kMemBaseObject, CreateDefault);
    if (manager == nullptr)
        return nullptr;
    manager->Reset();
    manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    manager->SetName(ClassIdToString(classId).c_str());
    return manager;
}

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
