#include "game/Startup/GameStartup.h"

#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/Seams.h"
#include "base/Utilities/StartupDriver.h"
#include "game/BonusGame/BonusGameStartup.h"
#include "game/Bridge/BridgeStartup.h"
#include "game/Client/ClientStartup.h"
#include "game/DiceGame/DiceBehaviour.h"
#include "game/FiveSuit/FiveSuitStartup.h"
#include "game/Framework/FrameworkRegistration.h"
#include "game/Framework/FrameworkSeams.h"
#include "game/Framework/GlobalUpdate.h"
#include "game/Framework/MusicSwitch.h"
#include "game/Guild/GuildStartup.h"
#include "game/Lobby/LobbyStartup.h"
#include "game/MainGame/MainGameStartup.h"
#include "game/Net/AndroidEvent.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/MainThreadActions.h"
#include "game/Net/NetSeams.h"
#include "game/Net/NetStartup.h"
#include "game/Net/Response.h"
#include "game/Net/SocketWork.h"
#include "game/NetScripts/NetBehaviours.h"
#include "game/NetScripts/NetScriptsSeams.h"
#include "game/NetScripts/ServerMessageEvents.h"
#include "game/SceneState/SceneRecords.h"
#include "game/Stone/StoneStartup.h"
#include "game/Strongbox/StrongboxStartup.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/EngineApi.h"
#include "toolkit/Interaction/ToolkitInteractionStartup.h"

#include <utility>

namespace
{
constexpr const char* kNetworkObjectsHook = "game network objects";

// The first frame: the scripts' assemblies are loaded, so the objects the network layer's
// behaviours live on can be made. The "SocketWork" behaviour then polls the connection in
// every frame's Update pass.
void CreateNetworkObjectsOnce()
{
    (void)FrameHooks::Remove(FrameStage::Initialization, kNetworkObjectsHook);
    // The first scene loaded before the object that follows level loads existed.
    SetSceneOfLoadedLevel();
    if (Status made = CreateNetworkObjects(); !made)
        ZemraEngine::Debug::LogError(made.Error());
}

void StartGame()
{
    RegisterSceneStateClasses();
    // Replies of web requests and connection results run where game code runs: in the
    // game's main-thread queue (which refuses, with a warning, what overflows it).
    GameNet::SetMainThreadPoster([](GameNet::MainThreadAction action)
                                 { (void)GlobalUpdate::Add(std::move(action)); });
    // The configuration object's speed choice sets the main game's timing table.
    ServerClassBehaviour::SetGameSpeedApplier(
        [](GameSpeed speed)
        { speed == GameSpeed::Quick ? PieceSpeed::SetQuickSpeed() : PieceSpeed::SetSlowSpeed(); });
    // Messages of the hall and the games reach the event bus as well as their controllers.
    InstallServerMessageEvents();
    if (!FrameHooks::Add(FrameStage::Initialization, kNetworkObjectsHook, &CreateNetworkObjectsOnce))
        StartupDriver::Fail();
}

// Everything the game kept for the process goes back to its start, so a new start of the
// player begins as the first did: the connection road and its records, the scene records,
// the framework's queues, timers, data models and singletons.
void StopGame()
{
    (void)FrameHooks::Remove(FrameStage::Initialization, kNetworkObjectsHook);
    RemoveServerMessageEvents();
    Response::SetLoadedScene(GameScene::None);
    ServerClassBehaviour::SetGameSpeedApplier(nullptr);
    GameNet::SetMainThreadPoster(nullptr);
    SceneState::Reset();
}

// The slots of the game's libraries, which start from here.
void DeclareGameSeams()
{
    DeclareGameNetSeams();
    DeclareNetScriptsSeams();
    DeclareFrameworkSeams();
}
} // namespace

void RegisterGameStartup()
{
    DeclareGameSeams();
    // The engine API's class records, once the runtime is up (the player's scripting step
    // runs first), before the game's classes that derive from them.
    ZemraEngine::RegisterEngineApiStartup();
    // The toolkit's classes, which the game's derive from and hold.
    RegisterToolkitInteractionStartup();
    RegisterFrameworkStartup();
    RegisterGameNetStartup();
    RegisterNetScriptsStartup();
    StartupDriver::Register(StartupLevel::Scripting, "game code", &StartGame, &StopGame);
    // The game's areas, after the code they build on.
    RegisterLobbyStartup();
    RegisterMainGameStartup();
    RegisterBridgeStartup();
    RegisterClientStartup();
    RegisterGuildStartup();
    RegisterStrongboxStartup();
    RegisterStoneStartup();
    RegisterBonusGameStartup();
    RegisterFiveSuitStartup();
    RegisterDiceGameStartup();
}
