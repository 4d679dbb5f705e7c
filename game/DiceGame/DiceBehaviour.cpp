#include "game/DiceGame/DiceBehaviour.h"

#include "Runtime/Utilities/StartupDriver.h"
#include "game/DiceGame/DiceGameController.h"
#include "game/Lobby/LobbyWidgets.h"
#include "game/Net/SocketWork.h"
#include "game/NetScripts/ServerMessageEvents.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Interaction/UIEventListener.h"

#include <array>
#include <memory>
#include <utility>

ZRT_BEGIN_CLASS_NAMED(DiceGame::DiceGameControllerBehaviour, zrt::kGameAssemblyName, "DiceGame",
                      "DiceGameController")
    ZRT_METHOD(Awake);
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
    ZRT_METHOD(OnDestroy);
    ZRT_METHOD(OnBtn_CreateRoomClick);
    ZRT_METHOD(OnBtn_EnterRoomClick);
    ZRT_METHOD(OnBtn_BackClick);
    ZRT_METHOD(OnBtn_OKRoomPassWordClick);
    ZRT_METHOD(OnBtn_CloseRoomPassWordClick);
    ZRT_METHOD(OnBtn_DialogConfirmClick);
    ZRT_METHOD(OnBtn_DialogCancelClick);
ZRT_END_CLASS()

namespace DiceGame
{
namespace
{
constexpr const char* kDiceOwner = "DiceGame.DiceGameController";

// Where each widget the controllers write sits below "UI Root"; empty: not on this screen yet
// (the room's play is written to nothing).
const char* DiceWidgetPath(Widget which)
{
    switch (which)
    {
    case Widget::LoginPoints:
        return "Win_Login/Label_LoginPoints";
    case Widget::JoinErrorLine:
        return "Win_Login/Panel_JoinPrivateRoom/Tips";
    case Widget::JoinInput:
        return "Win_Login/Panel_JoinPrivateRoom/Input_RoomNum";
    case Widget::RoomPassWord:
        return "Win_Login/Panel_RoomPassWord";
    case Widget::RoomStake:
        return "Win_Main/Label_Stake";
    case Widget::RoomTotal:
        return "Win_Main/Label_Total";
    default:
        return "";
    }
}

// Where a widget's text goes: the room number panel's label, else the widget itself.
const char* DiceTextPath(Widget which)
{
    return which == Widget::RoomPassWord ? "Win_Login/Panel_RoomPassWord/Label_RoomNum"
                                         : DiceWidgetPath(which);
}

// The scene's windows, its dialog and the widgets the entry writes.
class DiceSceneView final : public IDiceView
{
public:
    explicit DiceSceneView(ZemraEngine::GameObject* ui) : m_UI(ui)
    {
        m_Login = LobbyWidgets::Child(ui, "Win_Login", kDiceOwner);
        m_Main = LobbyWidgets::Child(ui, "Win_Main", kDiceOwner);
        m_Dialog = LobbyWidgets::Child(ui, "Panel_Dialog", kDiceOwner);
        m_DialogText = LobbyWidgets::OptionalChild(m_Dialog, "Label_Text");
        LobbyWidgets::Show(m_Main, false);
        LobbyWidgets::Show(m_Dialog, false);
        LobbyWidgets::Show(Find(Widget::RoomPassWord), false);
    }

    ZemraEngine::GameObject* Find(Widget which) const { return At(DiceWidgetPath(which)); }
    ZemraEngine::GameObject* Dialog() const { return m_Dialog; }

    void SetText(Widget which, const std::string& text) override
    {
        if (which == Widget::JoinInput)
            LobbyWidgets::SetInput(Find(which), text);
        else
            LobbyWidgets::SetLabel(At(DiceTextPath(which)), text);
    }
    void SetShown(Widget which, bool shown) override { LobbyWidgets::Show(Find(which), shown); }
    void SetEnabled(Widget which, bool enabled) override
    {
        LobbyWidgets::SetButtonEnabled(Find(which), enabled);
    }
    void ShowDialog(const std::string& text, float duration, int32_t buttons,
                    std::function<void()> confirm) override
    {
        LobbyWidgets::SetLabel(m_DialogText, text);
        LobbyWidgets::Show(LobbyWidgets::OptionalChild(m_Dialog, "Btn_Confirm"), buttons >= 1);
        LobbyWidgets::Show(LobbyWidgets::OptionalChild(m_Dialog, "Btn_Cancel"), buttons >= 2);
        LobbyWidgets::Show(m_Dialog, true);
        m_Confirm = std::move(confirm);
        m_DialogLeft = duration;
    }
    void OpenWindow(const std::string& windowClass) override
    {
        const bool main = windowClass == "DiceGame.Win_Main";
        LobbyWidgets::Show(m_Login, !main);
        LobbyWidgets::Show(m_Main, main);
        if (!main && m_OnLoginShown)
            m_OnLoginShown();
    }
    void SetDice(Position, const std::vector<int32_t>&) override {}
    void PlayShake() override {}
    void PlayOpen(int32_t) override {}
    void ShowCountdown(Position, int32_t) override {}
    void PlaySound(const std::string&, const std::string&) override {}

    // A timed dialog closes by itself (seconds of the frame's clock).
    void Update(float deltaTime)
    {
        if (m_DialogLeft <= 0.0f)
            return;
        m_DialogLeft -= deltaTime;
        if (m_DialogLeft <= 0.0f)
            CloseDialog(false);
    }
    void CloseDialog(bool confirmed)
    {
        LobbyWidgets::Show(m_Dialog, false);
        m_DialogLeft = 0.0f;
        std::function<void()> confirm = std::move(m_Confirm);
        m_Confirm = nullptr;
        if (confirmed && confirm)
            confirm();
    }
    void SetOnLoginShown(std::function<void()> onShown) { m_OnLoginShown = std::move(onShown); }

private:
    ZemraEngine::GameObject* At(const char* path) const
    {
        return *path == '\0' ? nullptr : LobbyWidgets::OptionalChild(m_UI, path);
    }

    ZemraEngine::GameObject* m_UI;
    ZemraEngine::GameObject* m_Login = nullptr;
    ZemraEngine::GameObject* m_Main = nullptr;
    ZemraEngine::GameObject* m_Dialog = nullptr;
    ZemraEngine::GameObject* m_DialogText = nullptr;
    std::function<void()> m_Confirm;
    std::function<void()> m_OnLoginShown;
    float m_DialogLeft = 0.0f;
};

// The lost connection's notice while the scene runs.
class DiceConnection final : public IDiceGameConnection
{
public:
    void TestConnection() override
    {
        if (DiceGameController* controller = DiceGameController::Instance())
            controller->TestConnection();
    }
};

// Everything of the running scene; gone with its behaviour.
struct DiceScene
{
    DiceMessageBus bus;
    DiceConnection connection;
    std::unique_ptr<DiceSceneView> view;
    std::unique_ptr<DiceGameController> controller;
    std::unique_ptr<DiceEntry> entry;
};

std::unique_ptr<DiceScene> s_DiceScene;
DiceGameControllerBehaviour* s_DiceBehaviour = nullptr;

DiceServices MakeDiceServices()
{
    DiceServices services;
    services.loadScene = [](const std::string& name)
    { ZemraEngine::Application::LoadLevel(zrt::String::New(name)); };
    services.quitApplication = [] { ZemraEngine::Application::Quit(); };
    return services;
}

void StopDiceScene()
{
    if (s_DiceScene)
    {
        RemoveServerMessageTap(&s_DiceScene->bus);
        SocketWork::RemoveDiceGameConnection(&s_DiceScene->connection);
    }
    s_DiceScene.reset();
    s_DiceBehaviour = nullptr;
}

template <auto Method> void OnDiceClick(ZemraEngine::GameObject* button, DiceGameControllerBehaviour* owner)
{
    if (ZemraEngine::Object::Alive(button))
        UIEventListener::Get(button)->onClick = UIEventListener::VoidDelegate::Bind<Method>(owner);
}

} // namespace

} // namespace DiceGame

namespace DiceGame
{
void DiceGameControllerBehaviour::Awake()
{
    StopDiceScene();
    ZemraEngine::GameObject* ui = ZemraEngine::GameObject::Find("UI Root");
    if (ui == nullptr)
    {
        ZemraEngine::Debug::LogError(std::string(kDiceOwner) + ": no \"UI Root\"");
        return;
    }
    s_DiceBehaviour = this;
    s_DiceScene = std::make_unique<DiceScene>();
    DiceScene& scene = *s_DiceScene;
    scene.view = std::make_unique<DiceSceneView>(ui);
    scene.controller = std::make_unique<DiceGameController>(*scene.view, scene.bus, MakeDiceServices());
    scene.entry = std::make_unique<DiceEntry>(*scene.view, scene.bus, MakeDiceServices());
    scene.view->SetOnLoginShown([entry = scene.entry.get()] { entry->Show(); });
    SetServerMessageTap(&scene.bus);
    SocketWork::SetDiceGameConnection(&scene.connection);

    ZemraEngine::GameObject* login = LobbyWidgets::OptionalChild(ui, "Win_Login");
    OnDiceClick<&DiceGameControllerBehaviour::OnBtn_CreateRoomClick>(
        LobbyWidgets::OptionalChild(login, "Btn_CreateRoom"), this);
    OnDiceClick<&DiceGameControllerBehaviour::OnBtn_EnterRoomClick>(
        LobbyWidgets::OptionalChild(login, "Panel_JoinPrivateRoom/Btn_EnterRoom"), this);
    OnDiceClick<&DiceGameControllerBehaviour::OnBtn_BackClick>(LobbyWidgets::OptionalChild(login, "Btn_Back"),
                                                               this);
    ZemraEngine::GameObject* roomNumber = scene.view->Find(Widget::RoomPassWord);
    OnDiceClick<&DiceGameControllerBehaviour::OnBtn_OKRoomPassWordClick>(
        LobbyWidgets::OptionalChild(roomNumber, "Btn_OK"), this);
    OnDiceClick<&DiceGameControllerBehaviour::OnBtn_CloseRoomPassWordClick>(
        LobbyWidgets::OptionalChild(roomNumber, "Btn_Close"), this);
    if (ZemraEngine::GameObject* dialog = scene.view->Dialog())
    {
        OnDiceClick<&DiceGameControllerBehaviour::OnBtn_DialogConfirmClick>(
            LobbyWidgets::OptionalChild(dialog, "Btn_Confirm"), this);
        OnDiceClick<&DiceGameControllerBehaviour::OnBtn_DialogCancelClick>(
            LobbyWidgets::OptionalChild(dialog, "Btn_Cancel"), this);
    }
}

void DiceGameControllerBehaviour::Start()
{
    if (s_DiceBehaviour == this && s_DiceScene)
        s_DiceScene->controller->Start();
}

void DiceGameControllerBehaviour::Update()
{
    if (s_DiceBehaviour != this || !s_DiceScene)
        return;
    const float deltaTime = ZemraEngine::Time::deltaTime();
    s_DiceScene->view->Update(deltaTime);
    s_DiceScene->controller->Update(deltaTime);
}

void DiceGameControllerBehaviour::OnDestroy()
{
    if (s_DiceBehaviour == this)
        StopDiceScene();
}

void DiceGameControllerBehaviour::OnBtn_CreateRoomClick(ZemraEngine::GameObject*)
{
    if (s_DiceScene)
        s_DiceScene->entry->CreateRoom();
}

void DiceGameControllerBehaviour::OnBtn_EnterRoomClick(ZemraEngine::GameObject*)
{
    if (!s_DiceScene)
        return;
    s_DiceScene->entry->TypeRoomNumber(LobbyWidgets::InputText(s_DiceScene->view->Find(Widget::JoinInput)));
    s_DiceScene->entry->EnterRoom();
}

void DiceGameControllerBehaviour::OnBtn_BackClick(ZemraEngine::GameObject*)
{
    if (s_DiceScene)
        s_DiceScene->entry->Back();
}

void DiceGameControllerBehaviour::OnBtn_OKRoomPassWordClick(ZemraEngine::GameObject*)
{
    if (s_DiceScene)
        s_DiceScene->entry->OKRoomPassWord();
}

void DiceGameControllerBehaviour::OnBtn_CloseRoomPassWordClick(ZemraEngine::GameObject*)
{
    if (s_DiceScene)
        s_DiceScene->entry->CloseRoomPassWord();
}

void DiceGameControllerBehaviour::OnBtn_DialogConfirmClick(ZemraEngine::GameObject*)
{
    if (s_DiceScene)
        s_DiceScene->view->CloseDialog(true);
}

void DiceGameControllerBehaviour::OnBtn_DialogCancelClick(ZemraEngine::GameObject*)
{
    if (s_DiceScene)
        s_DiceScene->view->CloseDialog(false);
}

void RegisterDiceGameClasses()
{
    zrt::RegisterClasses<DiceGameControllerBehaviour>();
}
} // namespace DiceGame

namespace
{
void StartDiceGame()
{
    DiceGame::RegisterDiceGameClasses();
}

void StopDiceGame()
{
    DiceGame::StopDiceScene();
}
} // namespace

void RegisterDiceGameStartup()
{
    StartupDriver::Register(StartupLevel::Scripting, "dice game", &StartDiceGame, &StopDiceGame);
}
