#pragma once
// Game managers: the engine objects that hold settings and services, each found through
// a fixed slot. Slots 0 to 16 hold the global managers read from "mainData"; slots 17
// to 21 the level managers that come with each level.

#include "Runtime/BaseClasses/ObjectRegistration.h"

#include <string>
#include <vector>

enum ManagerSlot
{
    ManagerContext_PlayerSettings = 0,
    ManagerContext_InputManager = 1,
    ManagerContext_TagManager = 2,
    ManagerContext_AudioManager = 3,
    ManagerContext_ScriptMapper = 4,
    ManagerContext_MonoManager = 5,
    ManagerContext_GraphicsSettings = 6,
    ManagerContext_TimeManager = 7,
    ManagerContext_DelayedCallManager = 8,
    ManagerContext_PhysicsManager = 9,
    ManagerContext_BuildSettings = 10,
    ManagerContext_QualitySettings = 11,
    ManagerContext_ResourceManager = 12,
    ManagerContext_NetworkManager = 13,
    ManagerContext_MasterServerInterface = 14,
    ManagerContext_NavMeshLayers = 15,
    ManagerContext_Physics2DSettings = 16,
    ManagerContext_SceneSettings = 17,
    ManagerContext_RenderSettings = 18,
    ManagerContext_HaloManager = 19,
    ManagerContext_LightmapSettings = 20,
    ManagerContext_NavMeshSettings = 21,
    ManagerContext_Count = 22,
    ManagerContext_GlobalCount = 17,
};

class GameManager : public Object
{
    ZEMRA_DECLARE_OBJECT(GameManager, GameManager, Object, true)
public:
    GameManager(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    // Empties every slot that holds this manager.
    ~GameManager() override;

    virtual void NetworkOnApplicationQuit() {}
    virtual void NetworkUpdate() {}
};

class GlobalGameManager : public GameManager
{
    ZEMRA_DECLARE_OBJECT(GlobalGameManager, GlobalGameManager, GameManager, true)
public:
    GlobalGameManager(MemoryLabel label, ObjectCreationMode mode) : GameManager(label, mode) {}
    const char* GetName() const override { return GetClassName(); }
};

class LevelGameManager : public GameManager
{
    ZEMRA_DECLARE_OBJECT(LevelGameManager, LevelGameManager, GameManager, true)
public:
    LevelGameManager(MemoryLabel label, ObjectCreationMode mode) : GameManager(label, mode) {}
    const char* GetName() const override { return GetClassName(); }
};

struct GameManagerTable
{
    Object* managers[ManagerContext_Count];
    int32_t classIds[ManagerContext_Count];
};

Object* GetGameManager(int32_t slot);
inline Object* GetGameManagerPtr(int32_t slot)
{
    return GetGameManager(slot);
}
// The manager in the slot when it is of class `classId` and that class is implemented, else null:
// a manager read while its class's area was not started is its nearest implemented base under the
// class's ID.
Object* GetGameManagerOfClassId(int32_t slot, int32_t classId);
// The manager in the slot when it is exactly of class T, else null.
template <class T> T* GetGameManagerOfClass(int32_t slot)
{
    return CheckedObjectCast<T>(GetGameManagerOfClassId(slot, T::kClassID));
}
[[nodiscard]] bool GameManagerExists(int32_t slot);
void SetGameManager(int32_t slot, Object* manager);
const GameManagerTable& GetGameManagerTable();
const char* GetGameManagerSlotClassName(int32_t slot);

void InitializeGameManagerClassIds();
// Fills every slot from the loaded managers: "" on success, else the missing or
// duplicated global managers. (Loading them is the loading layer's:
// Runtime/SerializedFile/GameManagerLoading.h.)
std::string CollectLoadedGameManagers();
// A manager of the class made from code: reset, awoken and named after its class.
Object* CreateGameManagerFromCode(int32_t classId);
void GetLevelGameManagerIds(std::vector<int32_t>* out);
void DestroyLevelGameManagers();
[[nodiscard]] bool IsWorldPlaying();
