#include "game/DiceGame/DiceBehaviour.h"

#include "base/Utilities/StartupDriver.h"
#include "game/DiceGame/DiceModel.h"
#include "game/DiceGame/DiceScene.h"
#include "game/Framework/PrefabTest.h"
#include "game/Framework/TimerMgr.h"
#include "game/Framework/UIMgr.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Widgets/UIRoot.h"

ZRT_BEGIN_CLASS_NAMED(DiceGame::DiceGameControllerBehaviour, zrt::kGameAssemblyName, "DiceGame",
                      "DiceGameController")
    ZRT_FIELD(uiPath).NotSerialized();
    ZRT_METHOD(Awake);
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
    ZRT_METHOD(OnDestroy);
ZRT_END_CLASS()

namespace DiceGame
{
namespace
{
constexpr const char* kDefaultUIPath = "UI/Skin1/";

// The window manager's root scales as the scene's "UI Root" does.
void FitWindowRootToScene()
{
    ZemraEngine::GameObject* sceneUI = ZemraEngine::GameObject::Find("UI Root");
    ZemraEngine::GameObject* windows = UIMgr::GetInstance()->UIRoot();
    if (!ZemraEngine::Object::Alive(sceneUI) || !ZemraEngine::Object::Alive(windows))
        return;
    UIRoot* own = sceneUI->GetComponent<UIRoot>();
    UIRoot* root = windows->GetComponent<UIRoot>();
    if (!ZemraEngine::Object::Alive(own) || !ZemraEngine::Object::Alive(root) || own == root)
        return;
    root->scalingStyle = own->scalingStyle;
    root->manualWidth = own->manualWidth;
    root->manualHeight = own->manualHeight;
    root->minimumHeight = own->minimumHeight;
    root->maximumHeight = own->maximumHeight;
    root->fitWidth = own->fitWidth;
    root->fitHeight = own->fitHeight;
}
} // namespace

DiceGameControllerBehaviour* DiceGameControllerBehaviour::get_Instance()
{
    return RunningDiceBehaviour();
}

void DiceGameControllerBehaviour::Awake()
{
    SetRunningDiceBehaviour(this);
    if (uiPath == nullptr || uiPath->Length() == 0)
        uiPath = zrt::String::New(kDefaultUIPath);
    StartDiceScene();
}

void DiceGameControllerBehaviour::Start()
{
    if (RunningDiceBehaviour() != this || RunningDiceScene() == nullptr)
        return;
    InitUI();
    RunningDiceScene()->Controller().StartHeartBeat();
    RunningDiceScene()->Controller().TestConnectionOnStart();
}

void DiceGameControllerBehaviour::InitUI()
{
    DiceScene* scene = RunningDiceScene();
    if (scene == nullptr)
        return;
    UIMgr::GetInstance()->set_UIPrePath(zrt::String::ToUTF8(uiPath));
    scene->Controller().InitUI();
    FitWindowRootToScene();
}

void DiceGameControllerBehaviour::DestroyUI()
{
    UIMgr::GetInstance()->DestroyAllWindow();
    if (TimerMgr::HaveInstance())
        TimerMgr::Instance()->DestroyAll();
}

void DiceGameControllerBehaviour::Update()
{
    if (RunningDiceBehaviour() == this)
        if (DiceScene* scene = RunningDiceScene())
            scene->Update(ZemraEngine::Time::deltaTime());
}

void DiceGameControllerBehaviour::OnDestroy()
{
    if (RunningDiceBehaviour() != this)
        return;
    DestroyUI();
    StopDiceScene();
    SetRunningDiceBehaviour(nullptr);
}

void RegisterDiceGameClasses()
{
    zrt::RegisterClasses<DiceGameControllerBehaviour, RoomData, Model_DHCGame>();
    RegisterDiceWindowClasses();
    RegisterDiceSceneClasses();
}
} // namespace DiceGame

namespace
{
void StartDiceGame()
{
    DiceGame::RegisterDiceGameClasses();
    DiceGame::InstallDiceGameModel();
    if (ITableGameConnection* test = DiceGame::DiceConnectionTest())
        PrefabTest::SetTableGame(TableGame::Dice, test);
}

void StopDiceGame()
{
    if (ITableGameConnection* test = DiceGame::DiceConnectionTest())
        PrefabTest::RemoveTableGame(TableGame::Dice, test);
    DiceGame::StopDiceScene();
    DiceGame::ClearDiceGameModel();
}
} // namespace

void RegisterDiceGameStartup()
{
    // The state first: it outlives the game's step, whose clean-up runs before its own.
    DiceGame::RegisterDiceGameStateStartup();
    StartupDriver::Register(StartupLevel::Scripting, "dice game", &StartDiceGame, &StopDiceGame);
}
