#include "Runtime/Player/PlayerStartup.h"

#include "Runtime/Player/PlayerHardwareStats.h"
#include "Runtime/Player/PlayerInternalCalls.h"

#include "Runtime/Allocator/CoreStartup.h"
#include "Runtime/BaseClasses/CallbackArray.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectInternal.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Downloads/DownloadsStartup.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FilesStartup.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/ResourceManager.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStartup.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Mono/GarbageCollectSharedAssets.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoRegistration.h"
#include "Runtime/Mono/ResourceBindings.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Network/NetworkInstantiate.h"
#include "Runtime/Player/Cloning.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/OpenURL.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerRunState.h"
#include "Runtime/Player/UserAuthorization.h"
#include "Runtime/SerializedFile/AwakeAfterLoadQueue.h"
#include "Runtime/SerializedFile/GameManagerLoading.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/SerializedFile/PreloadManager.h"
#include "Runtime/Settings/SettingsRegistration.h"
#include "Runtime/iPhone/DeviceStartup.h"
#include "Runtime/iPhone/ScreenManager.h"
#include "Runtime/iPhone/ScriptDeviceCallbacks.h"
#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/Seams.h"
#include "base/Utilities/StartupDriver.h"
#include "base/Utilities/StringUtilities.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace
{
constexpr const char* kMainData = "mainData";
// The engine version and build revision of the start-up banner.
constexpr const char* kEngineVersion = "4.6.6f2 (zemra)";

struct StartupState
{
    PlayerStartupOptions options;
    std::string dataFolder;
    // The graphics start-up before the player's own step (the device's areas) completed.
    bool engineGraphicsStarted = false;
};

constexpr const char* kDataFolderStep = "player data folder";

// The registration's options and the folder the run found, kept with the run.
StartupState& GlobalStartupState()
{
    return StartupDriver::RunValue<StartupState>(kDataFolderStep);
}

// A relative folder is taken from the working folder now, so every path made from it later
// (the relative path base, the loader's file names) names the same files.
std::string AbsoluteFolder(const std::string& folder)
{
    if (folder.empty())
        return folder;
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    if (error)
        return folder;
    std::string text = absolute.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

void CheckDataFolder()
{
    StartupState& state = GlobalStartupState();
    if (state.options.clock != nullptr)
        SetMonotonicClockSource(state.options.clock);
    state.dataFolder = AbsoluteFolder(state.options.dataFolder.empty() ? GetApplicationDataPath()
                                                                       : state.options.dataFolder);
    if (!IsFileCreated(AppendPathName(state.dataFolder, kMainData)))
    {
        PrintConsole("No mainData file was found, quitting player!\n");
        StartupDriver::Fail();
        return;
    }
    SetApplicationDataPathOverride(state.dataFolder);
}

void ForgetDataFolder()
{
    if (GlobalStartupState().options.clock != nullptr)
        SetMonotonicClockSource(nullptr);
    GlobalStartupState() = StartupState();
}

void SetDataPaths()
{
    const StartupState& state = GlobalStartupState();
    SetRelativePathBase(state.dataFolder);
    PersistentManager& manager = GetPersistentManager();
    manager.SetPathRemap(
        "library/zemra default resources",
        AppendPathName(AbsoluteFolder(state.options.applicationFolder), "Data/zemra default resources"));
    std::string extra = "Resources/zemra_builtin_extra";
    std::string lowered = extra;
    ToLowerInPlace(lowered);
    manager.SetPathRemap(lowered, extra);
}

void PreloadSettings()
{
    // A "mainData" that is there but cannot be read (truncated, damaged) is named as such.
    const std::string damage = GetPersistentManager().FindDataFileDamage(kMainData);
    if (!damage.empty())
    {
        PrintConsole("The data file '%s' cannot be used: %s, quitting player!\n", kMainData, damage.c_str());
        StartupDriver::Fail();
        return;
    }
    const std::string error = PreloadGlobalManagers(kMainData);
    if (!error.empty())
    {
        PrintConsole("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        StartupDriver::Fail();
    }
}

void UpdatePreloading()
{
    GetPreloadManager().UpdatePreloading();
}

AsyncOperation* QueueUnloadUnusedAssets()
{
    return UnloadUnusedAssetsOperation::Create();
}

// Unused assets are collected by the preload queue: after every replacing level load and
// for each Resources.UnloadUnusedAssets, in order with the level loads.
void StartPreloading()
{
    if (!FrameHooks::Add(FrameStage::Initialization, "preloading", &UpdatePreloading))
        StartupDriver::Fail();
    SetUnloadUnusedAssetsHandler(&UnloadUnusedAssetsNow);
    Zemra::SetUnloadUnusedAssetsOperationFactory(&QueueUnloadUnusedAssets);
}

// The shell's prompt answers a pending permission request; the immediate GUI shows its dialog.
void StartUserAuthorization()
{
    if (!FrameHooks::Add(FrameStage::EarlyUpdate, "user authorization",
                         []
                         {
                             if (UserAuthorizationManager* manager = GetUserAuthorizationManager())
                                 manager->Update();
                         }))
        StartupDriver::Fail();
    SetUserAuthorizationDialogUpdater(
        []() { return static_cast<MonoBehaviour*>(UpdateUserAuthorizationDialog()); });
}

void StopUserAuthorization()
{
    SetUserAuthorizationDialogUpdater(nullptr);
    (void)FrameHooks::Remove(FrameStage::EarlyUpdate, "user authorization");
}

// Operations still queued only get their clean-up; the loading thread ends first.
void StopPreloading()
{
    (void)FrameHooks::Remove(FrameStage::Initialization, "preloading");
    StopPreloadManager();
    ShutdownPreloadManager();
    Zemra::SetUnloadUnusedAssetsOperationFactory(nullptr);
    SetUnloadUnusedAssetsHandler(nullptr);
}

// The device was made by the device's own step before this one, and the graphics areas (the
// shader system, the textures) have started after it.
void PlayerInitEngineGraphics()
{
    GlobalStartupState().engineGraphicsStarted = true;
    PrintConsole("Initialize engine version: %s\n", kEngineVersion);
    if (GetJobScheduler() == nullptr)
        CreateJobScheduler();
    Zemra::GetBuiltinResourceManager().InitBuiltinResources();
    GetGlobalCallbacks()[kGraphicsStartedCallbacks].Invoke();
    const std::string unsupported = GetGraphicsCaps().CheckGPUSupported();
    if (!unsupported.empty())
    {
        PrintConsole("PlayerInitEngineGraphics: GPU not supported; %s\n", unsupported.c_str());
        StartupDriver::Fail();
        return;
    }
    const std::string error = PlayerLoadGlobalManagers(kMainData);
    if (!error.empty())
    {
        PrintConsole("PlayerInitEngineGraphics: %s\n", error.c_str());
        StartupDriver::Fail();
    }
}

void StopGraphics()
{
    if (GetJobScheduler() != nullptr)
        DestroyJobScheduler();
    Zemra::GetBuiltinResourceManager().Clear();
}

void PlayerStartFirstScene()
{
    AwakeAfterLoadQueue queue(kMemTempAlloc);
    CollectLevelGameManagers(&queue);
    PlayerLoadFirstLevel();
    // The first scene's data files missing or damaged (logged): the player does not start.
    if (IsEndAfterFatalErrorRequested())
    {
        StartupDriver::Fail();
        return;
    }
    if (Zemra::TimeManager* time = Zemra::GetTimeManagerPtr())
        time->ResetTime();
}

// Registered last, at the highest level the player runs, so it stops first: every object
// goes while every area it may call into (scripts, the device, the shader system) still runs.
void CleanupEngine()
{
    CleanupAllObjects();
}

void ForEachLiveObject(int32_t classId, void (*action)(Object&))
{
    std::vector<int32_t> ids;
    FindObjectIdsOfClassId(classId, &ids, false);
    for (int32_t id : ids)
    {
        if (Object* object = PPtrToObject(id))
            action(*object);
    }
}

bool IsMarked(const Object& object)
{
    return (object.GetHideFlags() & kDontSave) != 0;
}

// The lightmap settings' side of an additive level's lightmap merge; operations a caller
// installed before the start-up (tests with their own settings class) are kept.
void InstallLightmapOperations()
{
    if (HasLightmapSettingsOperations())
        return;
    LightmapSettingsOperations operations;
    operations.getLightmapCount = [](Object& settings)
    { return static_cast<int32_t>(static_cast<LightmapSettings&>(settings).GetLightmaps().size()); };
    operations.getLightmapsMode = [](Object& settings)
    { return static_cast<int32_t>(static_cast<LightmapSettings&>(settings).GetLightmapsMode()); };
    operations.appendLightmaps = [](Object& current, Object& loaded)
    {
        static_cast<LightmapSettings&>(current).AppendLightmaps(
            static_cast<LightmapSettings&>(loaded).GetLightmaps());
    };
    SetLightmapSettingsOperations(operations);
    if (PlayerRunState* player = GetPlayerRunState())
        player->m_InstalledLightmapOperations = true;
}

void RemoveLightmapOperations()
{
    PlayerRunState* player = GetPlayerRunState();
    if (player != nullptr && player->m_InstalledLightmapOperations)
    {
        SetLightmapSettingsOperations(LightmapSettingsOperations());
        player->m_InstalledLightmapOperations = false;
    }
}

// Network.Instantiate's cloning; a cloner a caller installed before the start-up is kept.
void InstallNetworkCloner()
{
    if (GetNetworkInstantiateCloner() == nullptr)
        SetNetworkInstantiateCloner(&CloneForNetworkInstantiate);
}

void RemoveNetworkCloner()
{
    if (GetNetworkInstantiateCloner() == &CloneForNetworkInstantiate)
        SetNetworkInstantiateCloner(nullptr);
}

bool HasPresentHook()
{
    return GetPlayerShellHooks().presentFrame != nullptr;
}

void DeclarePlayerSeams()
{
    ZEMRA_DECLARE_SEAM(
        SetPlayerShellHooks, SeamKind::Optional, StartupLevel::Shell, &HasPresentHook,
        "the shell's present, frame-rate and input hooks; empty entries are skipped (a headless run "
        "without screenshots)");
    ZEMRA_DECLARE_SEAM(SetLightmapSettingsOperations, SeamKind::Required, StartupLevel::GameCode,
                       &HasLightmapSettingsOperations,
                       "the player start-up's \"lightmap operations\" step: an additive level's lightmaps "
                       "join the scene's");
    ZEMRA_DECLARE_SEAM(
        SetURLOpener, SeamKind::Unfilled, StartupLevel::Shell, &HasURLOpener,
        "Application.OpenURL hands checked addresses to the system's opener; only tests replace it");
}

void RegisterPlayerSteps(const PlayerStartupOptions& options)
{
    GlobalStartupState().options = options;
    DeclarePlayerSeams();
    RegisterPlayerRunStateStartup();
    // Holds the data folder and the base of relative paths this run sets; its clean-up, after the
    // data folder's, forgets both.
    RegisterFilesStartup();
    StartupDriver::Register(StartupLevel::Core, kDataFolderStep, &CheckDataFolder, &ForgetDataFolder);
    if (options.memoryManager)
        RegisterMemoryManagerStartup();
    Zemra::RegisterInputClasses();
    Zemra::RegisterSettingsClasses();
    Zemra::RegisterMonoClasses();
    Zemra::RegisterGameCodeStartup();
    StartupDriver::Register(StartupLevel::Serialization, "player data paths", &SetDataPaths, nullptr);
    StartupDriver::Register(StartupLevel::GameCode, "screen manager", &InitScreenManager,
                            &ReleaseScreenManager);
    RegisterDeviceStartup();
    StartupDriver::Register(StartupLevel::GameCode, "player settings", &PreloadSettings, nullptr);
    // Web streams announce their levels before the preload queue's step in each frame.
    RegisterDownloadsStartup();
    StartupDriver::Register(StartupLevel::GameCode, "preload manager", &StartPreloading, &StopPreloading);
    StartupDriver::Register(StartupLevel::GameCode, "user authorization", &StartUserAuthorization,
                            &StopUserAuthorization);
    StartupDriver::Register(StartupLevel::GameCode, "network cloning", &InstallNetworkCloner,
                            &RemoveNetworkCloner);
    StartupDriver::Register(StartupLevel::GameCode, "lightmap operations", &InstallLightmapOperations,
                            &RemoveLightmapOperations);
    RegisterPlayerInternalCallsStartup();
    if (options.scripting)
    {
        Zemra::RegisterScriptingStartup();
        // After the runtime is up; removed before it stops.
        StartupDriver::Register(StartupLevel::Scripting, "script device callbacks",
                                &InstallScriptDeviceCallbacks, &RemoveScriptDeviceCallbacks);
    }
    if (options.registerAreas)
        options.registerAreas();
    if (options.graphics)
    {
        // The null device unless the caller registered a device area.
        RegisterGfxDeviceStartup();
        StartupDriver::Register(StartupLevel::Graphics, "player graphics", &PlayerInitEngineGraphics,
                                &StopGraphics);
        RegisterPlayerHardwareStatsStartup();
        StartupDriver::Register(StartupLevel::Shell, "first scene", &PlayerStartFirstScene, nullptr);
    }
}

bool IsPlayerRunning()
{
    return StartupDriver::GetReachedLevel() >= 0 || StartupDriver::GetRegisteredStepCount() > 0;
}
} // namespace

bool PlayerStartup(const PlayerStartupOptions& options)
{
    RegisterPlayerSteps(options);
    const StartupLevel upTo = options.graphics ? StartupLevel::Shell : StartupLevel::Scripting;
    StartupDriver::Register(upTo, "player objects", nullptr, &CleanupEngine);
    if (StartupDriver::Run(upTo))
        return true;
    // A graphics area that failed after the device was made (it printed its own reason).
    if (options.graphics && IsGfxDevicePresent() && !GlobalStartupState().engineGraphicsStarted &&
        StartupDriver::GetReachedLevel() == static_cast<int32_t>(StartupLevel::Scripting))
        PrintConsole("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
    // A refused start frees what it made, in the order of a shutdown: the loading thread ends
    // (it leaves the script runtime before that stops), the objects read so far (the managers of
    // "mainData", a first scene that was refused) go while every area that started still runs,
    // then the areas.
    StopPreloadManager();
    ShutdownPreloadManager();
    if (StartupDriver::GetReachedLevel() >= static_cast<int32_t>(StartupLevel::Objects))
        CleanupEngine();
    // The script objects the deleted behaviours made (a tween's curves) are unreachable now; what
    // they hold natively goes with their finalizers.
    if (zrt::IsInitialized())
    {
        Scripting::GCCollect();
        Scripting::RunFinalizers();
    }
    StartupDriver::Shutdown();
    return false;
}

bool PlayerShutdown(bool forceQuit)
{
    if (!IsPlayerRunning())
        return true;
    SetPlayerPauseState(2);
    if (GetGameManager(ManagerContext_PlayerSettings) != nullptr)
    {
        Zemra::InputManager* input = Zemra::GetInputManagerPtr();
        if (input != nullptr)
            input->SetQuitRequested(true);
        MessageData data;
        Zemra::SendMessageToEveryone(kOnApplicationQuit, data);
        // The network managers close their connections unless the quit was cancelled.
        for (int32_t slot : {ManagerContext_NetworkManager, ManagerContext_MasterServerInterface})
        {
            Object* manager = GetGameManager(slot);
            if (manager != nullptr && manager->IsDerivedFromClassID(ClassID(GameManager)))
                static_cast<GameManager*>(manager)->NetworkOnApplicationQuit();
        }
        if (!forceQuit && input != nullptr && !input->GetQuitRequested())
        {
            SetPlayerPauseState(0);
            return false;
        }
        if (ScreenManager* screen = GetScreenManagerPtr())
        {
            screen->SetShowCursor(true);
            screen->SetCursorInsideWindow(false);
            screen->SetLockCursor(false);
            screen->SetCursorLockAllowed(false);
        }
        StopPreloadManager();
    }
    ShutdownPreloadManager();
    if (GetPlayerShellHooks().resetInput != nullptr)
        GetPlayerShellHooks().resetInput();
    StartupDriver::Shutdown();
    return true;
}

void CleanupAllObjects()
{
    ForEachLiveObject(ClassID(Object),
                      [](Object& object)
                      {
                          if (!object.IsPersistent() && object.IsDerivedFromClassID(ClassID(GameObject)) &&
                              !IsMarked(object))
                              Zemra::DestroyObjectHighLevel(&object, false);
                      });
    ForEachLiveObject(ClassID(Object),
                      [](Object& object)
                      {
                          if (!object.IsPersistent() && object.IsDerivedFromClassID(ClassID(GameObject)))
                              Zemra::DestroyObjectHighLevel(&object, false);
                      });
    ForEachLiveObject(ClassID(Object),
                      [](Object& object)
                      {
                          if (!object.IsDerivedFromClassID(ClassID(GameManager)) && !IsMarked(object))
                              DeleteObject(&object);
                      });
    ForEachLiveObject(ClassID(Object),
                      [](Object& object)
                      {
                          if (!object.IsDerivedFromClassID(ClassID(GameManager)))
                              DeleteObject(&object);
                      });
    for (int32_t slot = ManagerContext_Count - 1; slot >= 1; --slot)
    {
        if (Object* manager = GetGameManager(slot))
        {
            SetGameManager(slot, nullptr);
            DeleteObject(manager);
        }
    }
    ForEachLiveObject(ClassID(Object), [](Object& object) { DeleteObject(&object); });
    SetGameManager(ManagerContext_PlayerSettings, nullptr);
}

void ToLowerInPlace(std::string& text)
{
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 0x20);
    }
}
