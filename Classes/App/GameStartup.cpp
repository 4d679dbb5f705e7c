#include "Classes/App/GameStartup.h"

#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Utilities/FrameHooks.h"
#include "Runtime/Utilities/StartupDriver.h"
#include "game/Framework/FrameworkRegistration.h"
#include "game/Framework/GlobalUpdate.h"
#include "game/Net/MainThreadActions.h"
#include "game/Net/Response.h"
#include "game/Net/SocketWork.h"

#include <utility>

namespace
{
constexpr const char* kNetworkHook = "game networking";

void StartGame()
{
    RegisterFrameworkClasses();
    // Replies of web requests and connection results run where game code runs: in the
    // game's main-thread queue (which refuses, with a warning, what overflows it).
    GameNet::SetMainThreadPoster([](GameNet::MainThreadAction action)
                                 { GlobalUpdate::Add(std::move(action)); });
    Response::SetLoadedSceneNameSource(&GetLoadedLevelName);
    // Results of the socket threads and the network layer's delayed calls, once per frame.
    FrameHooks::Add(FrameStage::EarlyUpdate, kNetworkHook, &SocketWork::Update);
}

void StopGame()
{
    FrameHooks::Remove(FrameStage::EarlyUpdate, kNetworkHook);
    SocketWork::Shutdown();
    Response::SetLoadedSceneNameSource(nullptr);
    GameNet::SetMainThreadPoster(nullptr);
}
} // namespace

void RegisterGameStartup()
{
    StartupDriver::Register(StartupLevel::Scripting, "game code", &StartGame, &StopGame);
}
