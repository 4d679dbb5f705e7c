#include "Runtime/BaseClasses/GameManager.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectModelState.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <iterator>

namespace
{
// Every slot empty and no class ID: the table answered while the object model is not running.
constexpr GameManagerTable EmptyTable()
{
    GameManagerTable table = {};
    std::fill(std::begin(table.classIds), std::end(table.classIds), -1);
    return table;
}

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
    ObjectModelState* state = FindObjectModelState();
    for (int32_t slot = 0; state != nullptr && slot < ManagerContext_Count; ++slot)
    {
        if (state->gameManagers.managers[slot] == this)
            SetGameManager(slot, nullptr);
    }
}

Object* GetGameManager(int32_t slot)
{
    ObjectModelState* state = FindObjectModelState();
    return IsValidSlot(slot) && state != nullptr ? state->gameManagers.managers[slot] : nullptr;
}

Object* GetGameManagerOfClassId(int32_t slot, int32_t classId)
{
    Object* manager = GetGameManager(slot);
    return manager != nullptr && manager->GetClassID() == classId && !IsPlaceholderClass(classId) ? manager
                                                                                                  : nullptr;
}

bool GameManagerExists(int32_t slot)
{
    return GetGameManager(slot) != nullptr;
}

void SetGameManager(int32_t slot, Object* manager)
{
    ObjectModelState* state = FindObjectModelState();
    if (IsValidSlot(slot) && state != nullptr)
        state->gameManagers.managers[slot] = manager;
    else if (IsValidSlot(slot) && manager != nullptr)
        ErrorString(
            FormatString("SetGameManager: slot %d filled while the object model is not running", slot));
}

const GameManagerTable& GetGameManagerTable()
{
    if (ObjectModelState* state = FindObjectModelState())
        return state->gameManagers;
    static constexpr GameManagerTable kNone = EmptyTable();
    return kNone;
}

const char* GetGameManagerSlotClassName(int32_t slot)
{
    return IsValidSlot(slot) ? kSlotClassNames[slot] : nullptr;
}

void ClearGameManagerTable()
{
    if (ObjectModelState* state = FindObjectModelState())
        state->gameManagers = EmptyTable();
}

void InitializeGameManagerClassIds()
{
    ObjectModelState* state = FindObjectModelState();
    for (int32_t slot = 0; state != nullptr && slot < ManagerContext_Count; ++slot)
        state->gameManagers.classIds[slot] = StringToClassId(kSlotClassNames[slot]);
}

std::string CollectLoadedGameManagers()
{
    const GameManagerTable& table = GetGameManagerTable();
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
        Object* manager = GetGameManager(slot);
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
