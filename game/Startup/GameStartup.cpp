#include "game/Startup/GameStartup.h"

#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Utilities/FrameHooks.h"
#include "Runtime/Utilities/StartupDriver.h"
#include "Runtime/iPhone/ScriptSendMessageTarget.h"
#include "game/Framework/FrameworkRegistration.h"
#include "game/Framework/GlobalUpdate.h"
#include "game/Net/MainThreadActions.h"
#include "game/Net/Response.h"
#include "game/Net/SocketWork.h"
#include "game/NetScripts/NetBehaviours.h"
#include "game/NetScripts/ServerMessageEvents.h"
#include "game/SceneState/SceneRecords.h"
#include "scripting-api/ZemraEngine/EngineApi.h"
#include "toolkit/Core/ToolkitRegistration.h"

#include <utility>

namespace
{
constexpr const char* kNetworkObjectsHook = "game network objects";

// The first frame: the scripts' assemblies are loaded, so the objects the network layer's
// behaviours live on can be made. The "SocketWork" behaviour then polls the connection in
// every frame's Update pass.
void CreateNetworkObjectsOnce()
{
    FrameHooks::Remove(FrameStage::Initialization, kNetworkObjectsHook);
    CreateNetworkObjects();
}

void StartGame()
{
    RegisterToolkitClasses();
    RegisterFrameworkClasses();
    RegisterSceneStateClasses();
    RegisterNetScriptClasses();
    // Replies of web requests and connection results run where game code runs: in the
    // game's main-thread queue (which refuses, with a warning, what overflows it).
    GameNet::SetMainThreadPoster([](GameNet::MainThreadAction action)
                                 { GlobalUpdate::Add(std::move(action)); });
    Response::SetLoadedSceneNameSource(&GetLoadedLevelName);
    // Messages of the hall and the games reach the event bus as well as their controllers.
    InstallServerMessageEvents();
    FrameHooks::Add(FrameStage::Initialization, kNetworkObjectsHook, &CreateNetworkObjectsOnce);
}

void StopGame()
{
    FrameHooks::Remove(FrameStage::Initialization, kNetworkObjectsHook);
    SocketWork::Shutdown();
    RemoveServerMessageEvents();
    Response::SetLoadedSceneNameSource(nullptr);
    GameNet::SetMainThreadPoster(nullptr);
}
} // namespace

void RegisterGameStartup()
{
    // The engine API's class records, once the runtime is up (the player's scripting step
    // runs first), before the game's classes that derive from them.
    StartupDriver::Register(StartupLevel::Scripting, "engine api classes",
                            &ZemraEngine::RegisterScriptingApiClasses, nullptr);
    StartupDriver::Register(StartupLevel::Scripting, "game code", &StartGame, &StopGame);
    // The shell's answers (send-messages to "AndroidEvent", "GlobalPanel") reach the scripts.
    StartupDriver::Register(StartupLevel::Shell, "shell send-messages", &InstallScriptSendMessageTarget,
                            &RemoveScriptSendMessageTarget);
}
