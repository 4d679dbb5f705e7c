#include "Runtime/Player/PlayerStartup.h"

#include "Runtime/Player/PlayerHardwareStats.h"
#include "Runtime/Player/PlayerInternalCalls.h"

#include "Runtime/Allocator/CoreStartup.h"
#include "Runtime/BaseClasses/CallbackArray.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectInternal.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Downloads/DownloadsStartup.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/ResourceManager.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Mono/GarbageCollectSharedAssets.h"
#include "Runtime/Mono/MonoRegistration.h"
#include "Runtime/Mono/ResourceBindings.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/UserAuthorization.h"
#include "Runtime/SerializedFile/AwakeFromLoadQueue.h"
#include "Runtime/SerializedFile/GameManagerLoading.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/SerializedFile/PreloadManager.h"
#include "Runtime/Settings/SettingsRegistration.h"
#include "Runtime/Utilities/FrameHooks.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StartupDriver.h"
#include "Runtime/iPhone/ScreenManager.h"
#include "Runtime/iPhone/ScriptDeviceCallbacks.h"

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
    bool graphicsInitialized = false;
    bool createdGfxDevice = false;
};

StartupState& GlobalStartupState()
{
    static StartupState state;
    return state;
}

void CheckDataFolder()
{
    StartupState& state = GlobalStartupState();
    state.dataFolder = state.options.dataFolder.empty() ? GetApplicationDataPath() : state.options.dataFolder;
    if (!IsFileCreated(AppendPathName(state.dataFolder, kMainData)))
    {
        PrintConsole("No mainData file was found, quitting player!\n");
        StartupDriver::Fail();
        return;
    }
    SetApplicationDataPathOverride(state.dataFolder);
    ResetPlayerLoopState();
    ResetLevelLoaderState(-1);
    GetUserAuthorizationManager().Reset();
}

void ForgetDataFolder()
{
    ResetLevelLoaderState(-1);
    ResetPlayerLoopState();
    GetUserAuthorizationManager().Reset();
    ClearRelativePathBase();
    SetApplicationDataPathOverride(std::string());
}

void SetDataPaths()
{
    const StartupState& state = GlobalStartupState();
    SetRelativePathBase(state.dataFolder);
    PersistentManager& manager = GetPersistentManager();
    manager.SetPathRemap("library/zemra default resources",
                         AppendPathName(state.options.applicationFolder, "Data/zemra default resources"));
    std::string extra = "Resources/zemra_builtin_extra";
    std::string lowered = extra;
    ToLowerInPlace(lowered);
    manager.SetPathRemap(lowered, extra);
}

void PreloadSettings()
{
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
    FrameHooks::Add(FrameStage::Initialization, "preloading", &UpdatePreloading);
    SetUnloadUnusedAssetsHandler(&UnloadUnusedAssetsNow);
    Zemra::SetUnloadUnusedAssetsOperationFactory(&QueueUnloadUnusedAssets);
}

// Operations still queued only get their clean-up; the loading thread ends first.
void StopPreloading()
{
    FrameHooks::Remove(FrameStage::Initialization, "preloading");
    StopPreloadManager();
    ShutdownPreloadManager();
    Zemra::SetUnloadUnusedAssetsOperationFactory(nullptr);
    SetUnloadUnusedAssetsHandler(nullptr);
}

void StartScriptingStep()
{
    if (!Zemra::StartScripting(0, nullptr))
    {
        PrintConsole("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        StartupDriver::Fail();
        return;
    }
    InstallScriptDeviceCallbacks();
}

void StopScriptingStep()
{
    RemoveScriptDeviceCallbacks();
    Zemra::StopScripting();
}

bool InitializeEngineGraphics()
{
    StartupState& state = GlobalStartupState();
    if (state.graphicsInitialized)
        return true;
    PrintConsole("Initialize engine version: %s\n", kEngineVersion);
    if (GetJobScheduler() == nullptr)
        CreateJobScheduler();
    if (!IsGfxDevicePresent())
    {
        // Without a rendering interface chosen by the shell the null device stands in;
        // a chosen one that cannot be made is a failure.
        const int32_t api = GetSelectedRenderingAPI();
        if (api >= 2 && api <= 4)
        {
            if (!InitializeGfxDevice())
                return false;
        }
        else
            SetGfxDevice(new NullGfxDevice());
        state.createdGfxDevice = true;
    }
    Zemra::GetBuiltinResourceManager().InitBuiltinResources();
    state.graphicsInitialized = true;
    GetGlobalCallbacks()[kGraphicsStartedCallbacks].Invoke();
    return true;
}

void StartGraphics()
{
    if (!InitializeEngineGraphics())
    {
        PrintConsole("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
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
    StartupState& state = GlobalStartupState();
    if (IsGfxDevicePresent())
        GetGfxDevice().FinishRendering();
    if (GetJobScheduler() != nullptr)
        DestroyJobScheduler();
    if (state.createdGfxDevice)
        ShutdownGfxDevice();
    Zemra::GetBuiltinResourceManager().Clear();
    state.createdGfxDevice = false;
    state.graphicsInitialized = false;
}

void StartFirstScene()
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    CollectLevelGameManagers(&queue);
    PlayerLoadFirstLevel();
    if (Zemra::TimeManager* time = Zemra::GetTimeManagerPtr())
        time->ResetTime();
}

// Runs first at shutdown (it is the last step started): every object goes while every
// area it may call into still runs.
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

bool RegisterAndRun(const PlayerStartupOptions& options, StartupLevel upTo)
{
    RegisterPlayerStartup(options);
    const bool started = StartupDriver::Run(upTo);
    // Registered at a level that ran, it starts at once and so stops first.
    StartupDriver::Register(StartupLevel::Core, "player objects", nullptr, &CleanupEngine);
    return started;
}
} // namespace

void RegisterPlayerStartup(const PlayerStartupOptions& options)
{
    GlobalStartupState().options = options;
    StartupDriver::Register(StartupLevel::Core, "player data folder", &CheckDataFolder, &ForgetDataFolder);
    if (options.memoryManager)
        RegisterMemoryManagerStartup();
    Zemra::RegisterInputClasses();
    Zemra::RegisterSettingsClasses();
    Zemra::RegisterMonoClasses();
    Zemra::RegisterGameCodeStartup();
    StartupDriver::Register(StartupLevel::Serialization, "player data paths", &SetDataPaths, nullptr);
    StartupDriver::Register(StartupLevel::GameCode, "screen manager", &InitScreenManager,
                            &ReleaseScreenManager);
    StartupDriver::Register(StartupLevel::GameCode, "player settings", &PreloadSettings, nullptr);
    // Web streams announce their levels before the preload queue's step in each frame.
    RegisterDownloadsStartup();
    StartupDriver::Register(StartupLevel::GameCode, "preload manager", &StartPreloading, &StopPreloading);
    RegisterPlayerInternalCallsStartup();
    if (options.scripting)
        StartupDriver::Register(StartupLevel::Scripting, "scripting", &StartScriptingStep,
                                &StopScriptingStep);
    if (options.graphics)
    {
        StartupDriver::Register(StartupLevel::Graphics, "player graphics", &StartGraphics, &StopGraphics);
        RegisterPlayerHardwareStatsStartup();
        StartupDriver::Register(StartupLevel::Shell, "first scene", &StartFirstScene, nullptr);
        // In the two-step start "player objects" starts before the graphics level, so it
        // would stop after the device: this one stops first there, while the device and
        // the shader system still take back what the objects hold.
        StartupDriver::Register(StartupLevel::Shell, "player scene objects", nullptr, &CleanupEngine);
    }
}

bool PlayerStartup(const PlayerStartupOptions& options)
{
    return RegisterAndRun(options, options.graphics ? StartupLevel::Shell : StartupLevel::Scripting);
}

void PlayerShutdown()
{
    PlayerCleanup(true, true);
}

bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationFolder)
{
    PlayerStartupOptions options;
    options.dataFolder = dataFolder;
    options.applicationFolder = applicationFolder;
    options.scripting = true;
    options.memoryManager = true;
    return PlayerInitEngineNoGraphics(options);
}

bool PlayerInitEngineNoGraphics(const PlayerStartupOptions& options)
{
    return RegisterAndRun(options, StartupLevel::Scripting);
}

bool PlayerInitEngineGraphics()
{
    return StartupDriver::Run(StartupLevel::Graphics);
}

void PlayerStartFirstScene()
{
    StartupDriver::Run(StartupLevel::Shell);
}

bool PlayerCleanup(bool unloadEngine, bool forceQuit)
{
    SetPlayerPauseState(2);
    if (GetGameManager(ManagerContext_PlayerSettings) != nullptr)
    {
        Zemra::InputManager* input = Zemra::GetInputManagerPtr();
        if (input != nullptr)
            input->SetQuitRequested(true);
        MessageData data;
        Zemra::SendMessageToEveryone(kOnApplicationQuit, data);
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
    if (unloadEngine)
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
