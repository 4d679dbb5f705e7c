#include "Runtime/Player/LevelLoading.h"

#include "Runtime/BaseClasses/CallbackArray.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/TempRenderTexturePool.h"
#include "Runtime/Files/File.h"
#include "Runtime/GameCode/AudioModuleInterface.h"
#include "Runtime/GameCode/BuildSettings.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerRunState.h"
#include "Runtime/Player/PreloadLevelOperation.h"
#include "Runtime/SerializedFile/AwakeAfterLoadQueue.h"
#include "Runtime/SerializedFile/GameManagerLoading.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/SerializedFile/PreloadManager.h"
#include "Runtime/SerializedFile/SerializeUtility.h"
#include "Runtime/Settings/QualitySettings.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/PlatformClock.h"
#include "base/Utilities/StringUtilities.h"

#include <chrono>
#include <set>
#include <thread>
#include <vector>

namespace
{
constexpr const char* kLoadingThreadRefused =
    "The loading thread could not be started: the system refused a new thread";

// The running player's loader record; null while the player is not started (no level loads
// then, and nothing is kept for one).
LevelLoaderState* State()
{
    PlayerRunState* player = GetPlayerRunState();
    return player != nullptr ? &player->m_Levels : nullptr;
}

void ResetPlatformInput()
{
    if (GetPlayerShellHooks().resetPlatformInput != nullptr)
        GetPlayerShellHooks().resetPlatformInput();
}

void FinishLoadingFile(const std::string& fileName, AwakeAfterLoadQueue& queue)
{
    PersistentManager& manager = GetPersistentManager();
    if (!manager.IsStreamLoaded(fileName))
        manager.UnloadStream(fileName);
    AwakeQueuedObjectsForLevel(queue);
}

void RunDelayedCallsAfterLevelLoad()
{
    if (Zemra::DelayedCallManager* calls = Zemra::GetDelayedCallManagerPtr())
        calls->Update(Zemra::kDelayedCallAfterLevelLoad);
}

void ApplyQualitySettings()
{
    if (Zemra::QualitySettings* quality = Zemra::GetQualitySettingsPtr())
        quality->ApplySettings();
}

// The loaded level's particle systems and emitters take their first step, and its renderers
// their update, before the level's first frame is drawn: a one-shot burst shows in that frame.
void UpdateSceneAfterLevelLoad()
{
    FrameHooks::RunStage(FrameStage::ParticlesBeginUpdate);
    FrameHooks::RunStage(FrameStage::ParticlesEndUpdate);
    FrameHooks::RunStage(FrameStage::LegacyParticles);
    Zemra::UpdatePendingRenderers();
}

void AfterLevelLoaded()
{
    // The text-mesh cache and the particle and physics areas join through the level-loaded
    // callbacks when they exist.
    if (UnloadUnusedAssetsHandler unloadUnusedAssets = GetUnloadUnusedAssetsHandler())
        unloadUnusedAssets();
    // Temporary render textures of the old level are not asked for again.
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        pool->GarbageCollect(0);
    if (IsGfxDevicePresent())
        GetGfxDevice().InvalidateState();
    if (GetMonoManagerPtr() != nullptr)
        Scripting::GCCollect();
    UpdateSceneAfterLevelLoad();
    RunDelayedCallsAfterLevelLoad();
    ApplyQualitySettings();
}

void IntegrateLoadedLevel(const std::string& fileName, AwakeAfterLoadQueue& queue)
{
    ResetPlatformInput();
    queue.RegisterInstanceIDs();
    CollectLevelGameManagers(&queue);
    FinishLoadingFile(fileName, queue);
    AfterLevelLoaded();
}

bool IsGameObjectRoot(Object* object)
{
    auto* gameObject = dynamic_cast<Zemra::GameObject*>(object);
    if (gameObject == nullptr)
        return false;
    Zemra::Transform* transform = gameObject->QueryTransform();
    return transform == nullptr || transform->GetParent() == nullptr;
}

// The running player's; none outside a run.
LightmapSettingsOperations LightmapOperations()
{
    const PlayerRunState* player = GetPlayerRunState();
    return player != nullptr ? player->m_LightmapOperations : LightmapSettingsOperations();
}

const char* LightmapsModeName(int32_t mode)
{
    static const char* const kNames[] = {"Single Lightmaps", "Dual Lightmaps", "Directional Lightmaps",
                                         "RNM"};
    return mode >= 0 && mode < 4 ? kNames[mode] : "Unknown";
}

Object* FindFirstLoaded(const AwakeAfterLoadQueue& queue, int32_t classId)
{
    for (int32_t bucket = 0; bucket < AwakeAfterLoadQueue::kBucketCount; ++bucket)
    {
        for (size_t i = 0; i < queue.GetBucketSize(bucket); ++i)
        {
            Object* object = PPtrToObject(queue.GetItem(bucket, i).instanceId);
            if (object != nullptr && object->IsDerivedFromClassID(classId))
                return object;
        }
    }
    return nullptr;
}

// Loaded renderers that use a lightmap point past the current scene's lightmaps.
void ShiftLoadedLightmapIndices(const AwakeAfterLoadQueue& queue, int32_t offset)
{
    if (offset == 0)
        return;
    for (int32_t bucket = 0; bucket < AwakeAfterLoadQueue::kBucketCount; ++bucket)
    {
        for (size_t i = 0; i < queue.GetBucketSize(bucket); ++i)
        {
            auto* renderer =
                dynamic_cast<Zemra::Renderer*>(PPtrToObject(queue.GetItem(bucket, i).instanceId));
            if (renderer != nullptr && renderer->IsLightmapped())
                renderer->SetLightmapIndex(offset + renderer->GetLightmapIndex());
        }
    }
}

// The first loaded lightmap settings of an additive level: its lightmaps join the current
// scene's (the current mode stays), then it goes.
void MergeLoadedLightmaps(const AwakeAfterLoadQueue& queue)
{
    Object* loaded = FindFirstLoaded(queue, ClassID(LightmapSettings));
    Object* current = GetGameManager(ManagerContext_LightmapSettings);
    if (loaded == nullptr || loaded == current)
        return;
    const LightmapSettingsOperations operations = LightmapOperations();
    if (current != nullptr && operations.getLightmapCount != nullptr &&
        operations.getLightmapCount(*loaded) > 0)
    {
        const int32_t currentMode = operations.getLightmapsMode(*current);
        const int32_t loadedMode = operations.getLightmapsMode(*loaded);
        if (currentMode != loadedMode)
            WarningString(
                FormatString("The loaded level has a different lightmaps mode than the current one. "
                             "Current: %s. Loaded: %s. Will use: %s.",
                             LightmapsModeName(currentMode), LightmapsModeName(loadedMode),
                             LightmapsModeName(currentMode)));
        ShiftLoadedLightmapIndices(queue, operations.getLightmapCount(*current));
        operations.appendLightmaps(*current, *loaded);
    }
    Zemra::DestroyObjectHighLevel(loaded, false);
}

PreloadLevelOperation* QueueLevelLoad(const std::string& name, int32_t index, LevelLoadMode mode,
                                      bool mustCompleteNextFrame)
{
    ASSERT_MAIN_THREAD("Loading a level");
    std::string levelPath;
    std::string sharedAssetsPath;
    int32_t resolved = -1;
    if (!GetLevelPathsForLoading(name, index, levelPath, sharedAssetsPath, resolved))
        return nullptr;
    GetGlobalCallbacks()[kBeforeLevelLoadCallbacks].Invoke();
    return PreloadLevelOperation::Create(levelPath, sharedAssetsPath, resolved, mode, mustCompleteNextFrame);
}
} // namespace

bool GetLevelPathsForLoading(const std::string& name, int32_t index, std::string& levelPath,
                             std::string& sharedAssetsPath, int32_t& resolvedIndex)
{
    levelPath.clear();
    sharedAssetsPath.clear();
    resolvedIndex = -1;
    Zemra::BuildSettings* build = Zemra::GetBuildSettingsPtr();
    if (index == -1)
    {
        if (IsStreamedLevelLoaded(name))
        {
            levelPath = FormatString("BuildPlayer-%s", name.c_str());
            sharedAssetsPath = FormatString("BuildPlayer-%s.sharedAssets", name.c_str());
            if (LevelLoaderState* state = State())
                state->m_PendingLevelName = name;
            return true;
        }
        index = build != nullptr ? build->GetLevelIndex(name) : -1;
    }
    const std::string file = build != nullptr ? build->GetLevelFileName(index) : std::string();
    if (!file.empty() && IsFileCreated(file))
    {
        levelPath = file;
        resolvedIndex = index;
        sharedAssetsPath = FormatString("sharedassets%d.assets", index);
        return true;
    }
    // A level the build lists whose file is gone: the data folder is broken, and the game would
    // wait in the scene it is leaving.
    if (!file.empty())
    {
        EndAfterFatalError(FormatString("The data file '%s' cannot be used: it is missing (level '%s', %d of "
                                        "the build settings). The player cannot go on without it.",
                                        file.c_str(), name.c_str(), index));
        return false;
    }
    ErrorString(
        FormatString("Level '%s' (%d) couldn't be loaded because it has not been added to the build "
                     "settings.\nTo add a level to the build settings use the menu File->Build Settings...",
                     name.c_str(), index));
    return false;
}

bool IsStreamedLevelLoaded(const std::string& name)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr && manager->IsStreamLoaded(FormatString("BuildPlayer-%s", name.c_str()));
}

void DontDestroyOnLoad(Object* object)
{
    if (LevelLoaderState* state = State())
        state->m_DontDestroyOnLoad.push_back(object != nullptr ? object->GetInstanceID() : 0);
}

void PlayerLoadLevel(int32_t index, const std::string& fileName, AwakeAfterLoadQueue& queue)
{
    LevelLoaderState none;
    LevelLoaderState& state = State() != nullptr ? *State() : none;
    if (GetPlayerShellHooks().hideKeyboard != nullptr)
        GetPlayerShellHooks().hideKeyboard();

    std::set<int32_t> keep;
    std::vector<int32_t>& kept = state.m_DontDestroyOnLoad;
    for (size_t i = 0; i < kept.size();)
    {
        if (Object* object = PPtrToObject(kept[i]))
        {
            CollectReferencedInstanceIDs(*object, keep);
            ++i;
        }
        else
        {
            // The last entry takes the dead one's place and is tested next.
            kept[i] = kept.back();
            kept.pop_back();
        }
    }
    std::set<int32_t> flagged;
    for (int32_t id : keep)
    {
        Object* object = PPtrToObject(id);
        if (object != nullptr && (object->GetHideFlags() & kDontSave) == 0)
        {
            object->SetHideFlags(object->GetHideFlags() | kDontSave);
            flagged.insert(id);
        }
    }
    // The video textures stop moving while their level goes.
    if (IAudio* audio = GetAudioModuleInterface())
        audio->PauseVideoTextures();
    UnloadScene();
    for (int32_t id : flagged)
    {
        if (Object* object = PPtrToObject(id))
            object->SetHideFlags(object->GetHideFlags() & ~static_cast<uint32_t>(kDontSave));
    }

    state.m_LoadedLevelIndex = index;
    state.m_LoadedByName = false;
    if (index < 0)
    {
        state.m_LoadedByName = true;
        state.m_LoadedLevelName = state.m_PendingLevelName;
        state.m_PendingLevelName.clear();
    }
    IntegrateLoadedLevel(fileName, queue);
    MessageData data = MessageData::FromInt(index);
    Zemra::SendMessageToEveryone(kOnLevelWasLoaded, data);
    GetGlobalCallbacks()[kAfterLevelLoadedCallbacks].Invoke();
    if (Zemra::TimeManager* time = Zemra::GetTimeManagerPtr())
        time->OnLevelLoaded();
}

void UnloadScene()
{
    const uint64_t start = GetMonotonicNanoseconds();
    std::vector<int32_t> ids;
    {
        std::vector<Object*> gameObjects;
        FindObjectsOfClassId(ClassID(GameObject), &gameObjects, false);
        for (Object* object : gameObjects)
        {
            if (!object->IsPersistent() && (object->GetHideFlags() & kDontSave) == 0)
                ids.push_back(object->GetInstanceID());
        }
    }
    for (int32_t id : ids)
    {
        Object* object = PPtrToObject(id);
        if (object != nullptr && IsGameObjectRoot(object))
            Zemra::DestroyObjectHighLevel(object, false);
    }
    if (!ids.empty())
    {
        for (int32_t id : ids)
        {
            if (Object* object = PPtrToObject(id))
                Zemra::DestroyObjectHighLevel(object, false);
        }
    }
    std::vector<int32_t> managers;
    GetLevelGameManagerIds(&managers);
    for (int32_t id : managers)
    {
        if (Object* manager = PPtrToObject(id))
            Zemra::DestroyObjectHighLevel(manager, false);
    }
    GetGlobalCallbacks()[kAfterLevelUnloadedCallbacks].Invoke();
    SceneUnloadedHook();
    const float seconds = static_cast<float>(static_cast<double>(GetMonotonicNanoseconds() - start) * 1e-9);
    PrintConsole("UnloadTime: %f ms\n", static_cast<double>(seconds * 1000.0f));
}

void FinishLevelLoad(const std::string& fileName, AwakeAfterLoadQueue& queue)
{
    queue.RegisterInstanceIDs();
    FinishLoadingFile(fileName, queue);
    MergeLoadedLightmaps(queue);
}

void FinishLevelLoad2(const std::string& fileName, AwakeAfterLoadQueue& queue)
{
    FinishLevelLoad(fileName, queue);
}

void PlayerLoadMainData(AwakeAfterLoadQueue& queue)
{
    ResetPlatformInput();
    DestroyLevelGameManagers();
    queue.RegisterInstanceIDs();
    CollectLevelGameManagers(&queue);
    FinishLoadingFile("mainData", queue);
    RunDelayedCallsAfterLevelLoad();
    ApplyQualitySettings();
}

std::string GetLoadedLevelName()
{
    const LevelLoaderState none;
    const LevelLoaderState& state = State() != nullptr ? *State() : none;
    if (state.m_LoadedLevelIndex >= 0)
    {
        Zemra::BuildSettings* build = Zemra::GetBuildSettingsPtr();
        return build != nullptr ? build->GetLevelName(state.m_LoadedLevelIndex) : std::string();
    }
    return state.m_LoadedByName ? state.m_LoadedLevelName : std::string();
}

int32_t GetLoadedLevelIndex()
{
    const LevelLoaderState* state = State();
    return state != nullptr ? state->m_LoadedLevelIndex : -1;
}

void LevelLoadedHook(const std::string&) {}

void SceneUnloadedHook() {}

void Sleep20ms()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

PreloadManagerOperation* LoadLevelAsync(const std::string& name, int32_t index, LevelLoadMode mode,
                                        bool mustCompleteNextFrame)
{
    return QueueLevelLoad(name, index, mode, mustCompleteNextFrame);
}

Status LoadLevelNow(const std::string& name, int32_t index, LevelLoadMode mode)
{
    PreloadLevelOperation* operation = QueueLevelLoad(name, index, mode, true);
    if (operation == nullptr)
        return Failure(FormatString("the level '%s' (index %d) is not in the build", name.c_str(), index));
    GetPreloadManager().WaitForAll();
    operation->Release();
    if (GetPreloadManager().WasThreadRefused())
        return Failure(kLoadingThreadRefused);
    return Done{};
}

void PlayerLoadFirstLevel()
{
    if (LevelLoaderState* state = State())
    {
        *state = LevelLoaderState();
        state->m_LoadedLevelIndex = 0;
    }
    PreloadLevelOperation* operation =
        PreloadLevelOperation::Create("mainData", "sharedassets0.assets", 0, kLoadMainData, true);
    GetPreloadManager().WaitForAll();
    operation->Release();
    if (GetPreloadManager().WasThreadRefused())
        EndAfterFatalError(std::string(kLoadingThreadRefused) + ". The player cannot go on without it.");
    if (Zemra::TimeManager* time = Zemra::GetTimeManagerPtr())
        time->ResetTime();
}

void SetLightmapSettingsOperations(const LightmapSettingsOperations& operations)
{
    if (PlayerRunState* player = GetPlayerRunState())
        player->m_LightmapOperations = operations;
}

bool HasLightmapSettingsOperations()
{
    return LightmapOperations().appendLightmaps != nullptr;
}
