#include "game/Framework/GameApp.h"
#include "game/Framework/FrameworkState.h"

#include "game/Framework/UIMgr.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Services.h"

ZRT_BEGIN_CLASS(GameApp, zrt::kGameAssemblyName, "")
    ZRT_FIELD(maxFPS);
    ZRT_FIELD(uiPath);
    ZRT_FIELD(bInitGame);
    ZRT_METHOD(Awake);
    ZRT_METHOD(InitGame);
    ZRT_METHOD(InitZemra);
    ZRT_METHOD(Update);
    ZRT_METHOD(MemoryGC);
    ZRT_METHOD(OnApplicationQuit);
    ZRT_METHOD(GameQuit);
    ZRT_METHOD(OnApplicationPause);
ZRT_END_CLASS()

namespace
{
GameAppServices GameAppServicesOfRun()
{
    const FrameworkState* state = GetFrameworkState();
    return state != nullptr ? state->m_GameAppServices : GameAppServices();
}
} // namespace

void SetGameAppServices(const GameAppServices& services)
{
    if (FrameworkState* state = GetFrameworkState())
        state->m_GameAppServices = services;
}

bool HasGameAppServices()
{
    const GameAppServices services = GameAppServicesOfRun();
    return services.addGameModel != nullptr || services.removeGameModel != nullptr;
}

void GameApp::Awake()
{
    ZemraEngine::Object::DontDestroyOnLoad(gameObject());
    InitZemra();
    InitGame();
}

void GameApp::InitGame()
{
    if (bInitGame)
        return;
    UIMgr::GetInstance()->set_UIPrePath(uiPath != nullptr ? zrt::String::ToUTF8(uiPath)
                                                          : std::string("UI/Skin1/"));
    if (const GameAppServices services = GameAppServicesOfRun(); services.addGameModel != nullptr)
        services.addGameModel();
    bInitGame = true;
}

void GameApp::InitZemra()
{
    ZemraEngine::Application::targetFrameRate(maxFPS);
}

void GameApp::Update()
{
    if (ZemraEngine::Time::frameCount() % kCleanupFrames == 0)
        MemoryGC();
}

void GameApp::MemoryGC()
{
    ZemraEngine::Resources::UnloadUnusedAssets();
    zrt::Collect();
}

void GameApp::OnApplicationQuit()
{
    GameQuit();
}

void GameApp::GameQuit()
{
    ZemraEngine::Debug::Log("GameQuit....................");
    if (const GameAppServices services = GameAppServicesOfRun(); services.removeGameModel != nullptr)
        services.removeGameModel();
}

void GameApp::OnApplicationPause(bool) {}
