// The game server's replies as the socket hands them over: one received frame given to the
// socket's receive callback (SocketWork::callBackReceive), which decodes it and routes it by
// MainID and scene to the game's handlers. Byte 0: bit 0 the payload encryption switch; bit 1
// the scene the router sees: the login scene (its handler ServerMsg: the unique serial, the
// configuration, the login result, maintenance, the account taken over; then the update
// address the configuration gave, checked as the update button checks it) or the main game
// "3_TAVO" (its controller's message handler and notices; the video and binding panels by
// their MainIDs). The rest is the frame. A round the controller takes is built on the board
// from its texts in the player frame that follows.
//
// The player runs the game's data (written once by tools/demo-data into a folder of the
// process's own) on the null device in this process, started once, with "3_TAVO" loaded and
// loaded again whenever a reply led elsewhere. The login scene's handler is one of the
// target's own (that scene is not loaded); scene loads it asks for are only counted.

#include "Classes/App/AppController.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/SerializedFile/PreloadManager.h"
#include "base/Utilities/Settings.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/TempFolder.h"
#include "game/Lobby/LobbyState.h"
#include "game/Lobby/ServerMsg.h"
#include "game/Lobby/TipsPanel.h"
#include "game/MainGame/GamePanelController.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/Response.h"
#include "game/Net/SocketCalculate.h"
#include "game/Net/SocketWork.h"
#include "platform/script-runtime/GC.h"
#include "platform/script-runtime/ScriptRuntime.h"
#include "testing/SettingOverrides.h"
#include "tools/demo-data/DemoData.h"
#include "tools/demo-data/GameScenes.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace
{
struct GameRun
{
    std::unique_ptr<AppController> app;
    ServerMsg login;
    int sceneLoads = 0;
};

bool MainGameRuns()
{
    return GetLoadedLevelName() == "3_TAVO" &&
           ZemraEngine::Object::Alive(GamePanelController_Phone::gamepanelcontroller());
}

void LoadMainGame(GameRun& run)
{
    PreloadManagerOperation* load = LoadLevelAsync("3_TAVO", -1, kLoadLevelReplacing, false);
    if (load == nullptr)
        std::abort();
    for (int frame = 0; frame < 600 && !MainGameRuns(); ++frame)
        (void)run.app->Refresh();
    load->Release();
    if (!MainGameRuns())
        std::abort();
}

// At the process's end what script objects still hold natively is given back, as the player
// executable does at its end: the leak check that follows sees only what is lost. (The
// player itself keeps running: shutting it down here would meet the game's own function
// statics, some of them made after this handler was registered and so destroyed before it.)
void FinalizeScriptObjects()
{
    if (zrt::IsInitialized())
        zrt::FinalizeAllAtExit();
}

GameRun& StartOnce()
{
    static GameRun* s_Run = []
    {
        const std::string data = MakeProcessTempFolder("game") + "/Data";
        DemoDataOptions writing;
        writing.builtinResources = ZEMRA_BUILTIN_RESOURCES_DIR;
        std::string error;
        if (!WriteGameData(data, writing, error))
            std::abort();
        // No server answers: the start scene's requests fail at once on a closed port.
        SettingsTesting::Set("web.address", "127.0.0.1:1");
        SettingsTesting::Set("lobby.update_hosts", "a.example,update.b.example:8443");
        // No sound thread mixes beside the inputs: the mix is rendered only when asked.
        AudioManager::SetOutput(AudioKit::kOutputManual, std::string());
        auto* run = new GameRun;
        AppOptions options;
        options.dataFolder = data;
        options.manualClock = true;
        options.graphics.device = PlayerDevice::Null;
        options.graphics.builtinResources = ZEMRA_BUILTIN_RESOURCES_DIR;
        run->app = std::make_unique<AppController>(options);
        if (!run->app->DidFinishLaunching() || !run->app->DidBecomeActive())
            std::abort();
        LoadMainGame(*run);
        Response::SetHandler(ResponseHandler::ServerMsg, &run->login);
        ServerMsg::SetSceneLoader([run](const std::string&) { ++run->sceneLoads; });
        std::atexit(&FinalizeScriptObjects);
        return run;
    }();
    return *s_Run;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return -1;
    GameRun& run = StartOnce();
    if (!MainGameRuns())
        LoadMainGame(run);
    SocketClass::SocketCalculate::SetPayloadEncryption((data[0] & 1) != 0);
    Response::SetLoadedScene((data[0] & 2) != 0 ? GameScene::Login : GameScene::MainGame);
    SocketWork::callBackReceive(ByteArray(data + 1, data + size));
    // A round the controller took is built on the board by its play loop in the next frame.
    if (GamePanelController_Phone* game = GamePanelController_Phone::gamepanelcontroller();
        ZemraEngine::Object::Alive(game) && game->gameClass.isnewRound)
        (void)run.app->Refresh();
    if ((data[0] & 2) != 0)
    {
        // The update address the configuration gave, as the update button checks it.
        if (UpdateUrlMayOpen(GameInfoForConfig::UpdateURL()) &&
            GameInfoForConfig::UpdateURL().compare(0, 8, "https://") != 0)
            __builtin_trap();
        // The login scene's tips wait seconds for their expiry; that scene is not there to
        // run them out: the lobby's share of them is made afresh.
        if (LobbyState* lobby = GetLobbyState())
            lobby->m_Parts[size_t(LobbyPart::Tips)].reset();
    }
    // What collected script objects held natively goes now, not at a later frame: no input
    // ends with natives only a pending finalizer knows of.
    zrt::RunFinalizers();
    return 0;
}
