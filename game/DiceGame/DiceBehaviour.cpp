#include "game/DiceGame/DiceBehaviour.h"

#include "Runtime/Utilities/StartupDriver.h"
#include "game/Bridge/PluginsSDK.h"
#include "game/DiceGame/DiceGameController.h"
#include "game/DiceGame/DiceModel.h"
#include "game/DiceGame/DiceRoomScreen.h"
#include "game/DiceGame/DiceShopScreen.h"
#include "game/Framework/SoundMgr.h"
#include "game/Guild/ClubDolePanel.h"
#include "game/Lobby/DiceRoom.h"
#include "game/Lobby/LobbyWidgets.h"
#include "game/Lobby/PayResults.h"
#include "game/Net/SocketWork.h"
#include "game/NetScripts/ServerMessageEvents.h"
#include "game/Strongbox/BankWindow.h"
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
    ZRT_METHOD(OnPasteBtnClick);
    ZRT_METHOD(OnHelpClick);
    ZRT_METHOD(OnAddClick);
    ZRT_METHOD(OnHelpCloseClick);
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

// Where each widget the controllers write sits below "UI Root", and where its text goes (the
// widget itself when empty).
struct DiceWidgetPlace
{
    Widget which;
    const char* path;
    const char* text;
};

const DiceWidgetPlace kDiceWidgetPlaces[] = {
    {Widget::LoginPoints, "Win_Login/Label_LoginPoints", ""},
    {Widget::JoinErrorLine, "Win_Login/Panel_JoinPrivateRoom/Tips", ""},
    {Widget::JoinInput, "Win_Login/Panel_JoinPrivateRoom/Input_RoomNum", ""},
    {Widget::RoomPassWord, "Win_Login/Panel_RoomPassWord", "Win_Login/Panel_RoomPassWord/Label_RoomNum"},
    {Widget::RoomStake, "Win_Main/InputRoomPoints", "Win_Main/InputRoomPoints/Label"},
    {Widget::RoomTotal, "Win_Main/InputAllPoints", "Win_Main/InputAllPoints/Label"},
    {Widget::AllInMark, "Win_Main/AllIn_Label", ""},
    {Widget::ReadyBtn, "Win_Main/ReadyBtn", "Win_Main/ReadyBtn/Label"},
    {Widget::AutoBtn, "Win_Main/AutoBtn", "Win_Main/AutoBtn/Label"},
    {Widget::OpenBtn, "Win_Main/OpenBtn", ""},
    {Widget::NotOpenBtn, "Win_Main/NotOpenBtn", ""},
    {Widget::StakeBtn, "Win_Main/ModifyRoomBtn", ""},
    {Widget::RoomNumBlock, "Win_Main/RoomNum", "Win_Main/RoomNum/RoomCode"},
    {Widget::ReadyTitle, "Win_Main/IsReadyBtn", ""},
    {Widget::CallDiceBtn, "Win_Main/CallDiceBtn", ""},
    {Widget::BankBtn, "Win_Main/Btn_MyBank", ""},
    {Widget::ClubBtn, "Win_Main/Btn_ClubDole", ""},
    {Widget::WinBanner, "Win_Main/Win", "Win_Main/Win/Label"},
    {Widget::LostBanner, "Win_Main/Lost", "Win_Main/Lost/Label"},
    {Widget::CallPanel, "Win_Main/Panel_CallDice", ""},
    {Widget::OwnerName, "Win_Main/Owner/Name", "Win_Main/Owner/Name/Label"},
    {Widget::OwnerUsable, "Win_Main/Owner/Name/Point", ""},
    {Widget::OpponentName, "Win_Main/Opponent/Name", "Win_Main/Opponent/Name/Label"},
    {Widget::OpponentUsable, "Win_Main/Opponent/Name/Point", ""},
    {Widget::OwnerBid, "Win_Main/Owner/Piont", ""},
    {Widget::OpponentBid, "Win_Main/Opponent/Piont", ""},
    {Widget::OwnerDice, "Win_Main/Owner/Result", ""},
    {Widget::OpponentDice, "Win_Main/Opponent/Result", ""},
    {Widget::PresetBid, "Win_Main/CallDicePiont", ""},
    {Widget::HelpPanel, "Panel_Help", "Panel_Help/ConentPanel/Content"},
};

const DiceWidgetPlace* DicePlace(Widget which)
{
    for (const DiceWidgetPlace& place : kDiceWidgetPlaces)
        if (place.which == which)
            return &place;
    return nullptr;
}

const char* DiceWidgetPath(Widget which)
{
    const DiceWidgetPlace* place = DicePlace(which);
    return place ? place->path : "";
}

const char* DiceTextPath(Widget which)
{
    const DiceWidgetPlace* place = DicePlace(which);
    return place == nullptr ? "" : *place->text != '\0' ? place->text : place->path;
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
        LobbyWidgets::Show(Find(Widget::HelpPanel), false);
        if (m_Main)
            m_Screen = std::make_unique<DiceRoomScreen>(m_Main);
    }

    ZemraEngine::GameObject* Find(Widget which) const { return At(DiceWidgetPath(which)); }
    ZemraEngine::GameObject* Dialog() const { return m_Dialog; }
    bool LoginShown() const { return LobbyWidgets::IsShown(m_Login); }
    DiceRoomScreen* Screen() const { return m_Screen.get(); }

    void SetText(Widget which, const std::string& text) override
    {
        if (which == Widget::JoinInput)
            LobbyWidgets::SetInput(Find(which), text);
        else if (m_Screen && (which == Widget::OwnerBid || which == Widget::OpponentBid))
            m_Screen->ShowBid(which, text);
        else if (m_Screen && which == Widget::PresetBid)
            m_Screen->ShowPresetBid(text);
        else
            LobbyWidgets::SetLabel(At(DiceTextPath(which)), text);
    }
    void SetShown(Widget which, bool shown) override
    {
        if (m_Screen && (which == Widget::OwnerDice || which == Widget::OpponentDice))
            m_Screen->ShowDiceRow(which, shown);
        else if (m_Screen && which == Widget::CallPanel)
            m_Screen->ShowCallPanel(shown);
        else
            LobbyWidgets::Show(Find(which), shown);
    }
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
        if (main && m_OnMainShown)
            m_OnMainShown();
        if (!main && m_OnLoginShown)
            m_OnLoginShown();
    }
    void SetDice(Position side, const std::vector<int32_t>& dice) override
    {
        if (m_Screen)
            m_Screen->SetDice(side, dice);
    }
    void PlayShake() override
    {
        if (m_Screen)
            m_Screen->PlayShake();
    }
    void ShowCups(bool resumedRound) override
    {
        if (m_Screen)
            m_Screen->ShowCups(resumedRound);
    }
    void PlayOpen(int32_t face) override
    {
        if (m_Screen)
            m_Screen->PlayOpen(face);
    }
    void ShowCountdown(Position side, int32_t seconds) override
    {
        if (m_Screen)
            m_Screen->ShowCountdown(side, seconds);
    }
    // Once at the origin, at full volume, while the game's sound switch is on.
    void PlaySound(const std::string& folder, const std::string& clip) override
    {
        if (SoundMgr* sounds = SoundMgr::Instance())
            sounds->PlayOneShot(ZemraEngine::Vector3(0, 0, 0), folder, clip, 1.0f);
    }

    // A timed dialog closes by itself (seconds of the frame's clock).
    void Update(float deltaTime)
    {
        if (m_Screen)
            m_Screen->Update(deltaTime);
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
    void SetOnMainShown(std::function<void()> onShown) { m_OnMainShown = std::move(onShown); }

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
    std::function<void()> m_OnMainShown;
    std::unique_ptr<DiceRoomScreen> m_Screen;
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
    // The room of the room window: a new one each time the window opens; the last one goes
    // once the entry window shows again (after the handler that left it has returned).
    std::unique_ptr<DiceRoom> room;
    bool roomLeft = false;
    // The prop shop, from either window; its catalogue is asked for at its first opening.
    std::unique_ptr<DiceShopScreen> shop;
};

std::unique_ptr<DiceScene> s_DiceScene;
DiceGameControllerBehaviour* s_DiceBehaviour = nullptr;

DiceServices MakeDiceServices()
{
    DiceServices services;
    services.loadScene = [](const std::string& name)
    { ZemraEngine::Application::LoadLevel(zrt::String::New(name)); };
    services.quitApplication = [] { ZemraEngine::Application::Quit(); };
    services.shellEvent = [](int32_t eventId, const std::string& text)
    { PluginsSDK::ExecutePluginsEvent(static_cast<PluginsEvent>(eventId), text); };
    services.openBank = [] { OpenStrongboxFromGame(); };
    services.drawIndex = [](int32_t count) { return ZemraEngine::Random::Range(0, count); };
    services.openClubDole = [](const std::string& points)
    {
        if (ClubDolePanel::clubDolePanel != nullptr)
            ClubDolePanel::clubDolePanel->ShowClubDolePanel(points);
        else
            ZemraEngine::Debug::LogWarning(std::string(kDiceOwner) + ": no relief fund panel in this scene");
    };
    return services;
}

void OpenDiceShop()
{
    if (s_DiceScene && s_DiceScene->shop)
        s_DiceScene->shop->Open(s_DiceScene->bus);
}

// A new room each time the room window opens; the window's screen reports to it.
void OpenDiceRoom()
{
    DiceScene& scene = *s_DiceScene;
    if (DiceRoomScreen* screen = scene.view->Screen())
        screen->SetRoom(nullptr);
    scene.room.reset();
    scene.room = std::make_unique<DiceRoom>(*scene.view, scene.bus, MakeDiceServices());
    scene.roomLeft = false;
    if (DiceRoomScreen* screen = scene.view->Screen())
        screen->SetRoom(scene.room.get());
}

std::string DiceParentName(ZemraEngine::GameObject* go)
{
    ZemraEngine::Transform* parent = go->transform()->parent();
    return parent ? parent->gameObject()->name() : std::string();
}

// Every button of the room window comes here; the clicked object's name (and, for the call
// panel's and the keypad's keys, its parent's) says what it does.
void DiceRoomClick(ZemraEngine::GameObject* go)
{
    if (!s_DiceScene || !s_DiceScene->room || !s_DiceScene->view->Screen() || !ZemraEngine::Object::Alive(go))
        return;
    DiceRoom& room = *s_DiceScene->room;
    DiceRoomScreen& screen = *s_DiceScene->view->Screen();
    const std::string parent = DiceParentName(go);
    const std::string name = go->name();
    if (parent == "NumBtn")
        screen.ChooseCount(go);
    else if (parent == "DicePoint")
        screen.ChooseFace(go);
    else if (parent == "KeyBoard")
        screen.KeypadKey(go);
    else if (parent == "Panel_CallDice")
    {
        if (name == "Up" || name == "Down")
            screen.CallPage(name == "Up" ? 0 : 1);
        else if (name == "CloseBtn")
            screen.ShowCallPanel(false);
    }
    else if (parent == "Panel_PointSetting")
    {
        if (name == "CloseBtn")
            screen.CloseKeypad();
        else if (name == "AllInBtn")
            screen.KeypadAllIn();
        else if (name == "ClearBtn")
            screen.KeypadDelete();
    }
    else if (name == "ReadyBtn")
        room.ReadyBtn();
    else if (name == "AutoBtn")
        room.AutoBtn();
    else if (name == "OpenBtn")
        room.OpenBtn();
    else if (name == "BackBtn")
        room.BackBtn();
    else if (name == "ModifyRoomBtn")
        screen.ShowKeypad();
    else if (name == "CallDiceBtn")
        room.CallDiceBtn();
    else if (name == "CloseFirstDiceBtn")
        room.CloseFirstDiceBtn();
    else if (name == "BtnRoomNum")
        room.CopyRoomNum();
    else if (name == "Btn_MyBank")
        room.BankBtn();
    else if (name == "Btn_ClubDole")
        room.ClubDoleBtn();
    else if (name == "HelpBtn")
        room.HelpBtn();
    else if (name == "AddBtn")
        OpenDiceShop();
}

// The room window's buttons: those below, and every child of the call panel's and the
// keypad's key rows.
const char* const kDiceRoomButtons[] = {"ReadyBtn",
                                        "AutoBtn",
                                        "OpenBtn",
                                        "NotOpenBtn",
                                        "BackBtn",
                                        "ModifyRoomBtn",
                                        "CallDiceBtn",
                                        "CallDicePiont/CloseFirstDiceBtn",
                                        "RoomNum/BtnRoomNum",
                                        "Panel_CallDice/Up",
                                        "Panel_CallDice/Down",
                                        "Panel_CallDice/CloseBtn",
                                        "Panel_PointSetting/CloseBtn",
                                        "Panel_PointSetting/AllInBtn",
                                        "Panel_PointSetting/ClearBtn",
                                        "Btn_MyBank",
                                        "Btn_ClubDole",
                                        "HelpBtn",
                                        "AddBtn"};
const char* const kDiceRoomKeyRows[] = {"Panel_CallDice/NumBtn", "Panel_CallDice/DicePoint",
                                        "Panel_PointSetting/KeyBoard"};

void WireDiceRoom(ZemraEngine::GameObject* window)
{
    for (const char* path : kDiceRoomButtons)
        LobbyWidgets::OnClickStatic<&DiceRoomClick>(LobbyWidgets::OptionalChild(window, path));
    for (const char* path : kDiceRoomKeyRows)
    {
        ZemraEngine::GameObject* row = LobbyWidgets::OptionalChild(window, path);
        if (!ZemraEngine::Object::Alive(row))
            continue;
        for (int32_t i = 0; i < row->transform()->childCount(); ++i)
            LobbyWidgets::OnClickStatic<&DiceRoomClick>(row->transform()->GetChild(i)->gameObject());
    }
    // Holding the delete key empties the input.
    if (ZemraEngine::GameObject* clear = LobbyWidgets::OptionalChild(window, "Panel_PointSetting/ClearBtn"))
        UIEventListener::Get(clear)->onPress = UIEventListener::BoolDelegate::New(
            [](zrt::Object*, ZemraEngine::GameObject*, bool pressed)
            {
                if (s_DiceScene && s_DiceScene->view->Screen())
                    s_DiceScene->view->Screen()->KeypadDeletePressed(pressed);
            });
}

// A failed payment reported by the device while the scene runs.
void ShowDicePayError(const std::string& text)
{
    if (s_DiceScene)
        s_DiceScene->view->ShowDialog(text, 0, 1, {});
}

// The clipboard's room number (the device's answer to the paste button) joins at once from
// the entry window.
void JoinPastedRoom(const std::string& roomNumber)
{
    if (s_DiceScene && s_DiceScene->view->LoginShown())
        s_DiceScene->entry->PasteRoomNum(roomNumber);
}

void StopDiceScene()
{
    if (s_DiceScene)
    {
        RemoveServerMessageTap(&s_DiceScene->bus);
        SocketWork::RemoveDiceGameConnection(&s_DiceScene->connection);
        PayResults::SetDicePayError(nullptr);
        SetRoomNumberSink(nullptr);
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
    scene.view->SetOnLoginShown(
        [&scene]
        {
            scene.roomLeft = scene.room != nullptr;
            scene.entry->Show();
        });
    scene.view->SetOnMainShown(&OpenDiceRoom);
    if (ZemraEngine::GameObject* shop = LobbyWidgets::OptionalChild(ui, "Panel_PropShop"))
        scene.shop = std::make_unique<DiceShopScreen>(shop, *scene.view);
    WireDiceRoom(LobbyWidgets::OptionalChild(ui, "Win_Main"));
    SetServerMessageTap(&scene.bus);
    SocketWork::SetDiceGameConnection(&scene.connection);
    PayResults::SetDicePayError(&ShowDicePayError);
    SetRoomNumberSink(&JoinPastedRoom);

    ZemraEngine::GameObject* login = LobbyWidgets::OptionalChild(ui, "Win_Login");
    OnDiceClick<&DiceGameControllerBehaviour::OnBtn_CreateRoomClick>(
        LobbyWidgets::OptionalChild(login, "Btn_CreateRoom"), this);
    OnDiceClick<&DiceGameControllerBehaviour::OnBtn_EnterRoomClick>(
        LobbyWidgets::OptionalChild(login, "Panel_JoinPrivateRoom/Btn_EnterRoom"), this);
    OnDiceClick<&DiceGameControllerBehaviour::OnBtn_BackClick>(LobbyWidgets::OptionalChild(login, "Btn_Back"),
                                                               this);
    OnDiceClick<&DiceGameControllerBehaviour::OnHelpClick>(LobbyWidgets::OptionalChild(login, "HelpBtn"),
                                                           this);
    OnDiceClick<&DiceGameControllerBehaviour::OnAddClick>(LobbyWidgets::OptionalChild(login, "AddBtn"), this);
    OnDiceClick<&DiceGameControllerBehaviour::OnPasteBtnClick>(
        LobbyWidgets::OptionalChild(login, "Panel_JoinPrivateRoom/PasteBtn"), this);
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
    OnDiceClick<&DiceGameControllerBehaviour::OnHelpCloseClick>(
        LobbyWidgets::OptionalChild(ui, "Panel_Help/CloseBtn"), this);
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
    DiceScene& scene = *s_DiceScene;
    if (scene.roomLeft)
    {
        if (DiceRoomScreen* screen = scene.view->Screen())
            screen->SetRoom(nullptr);
        scene.room.reset();
        scene.roomLeft = false;
    }
    const float deltaTime = ZemraEngine::Time::deltaTime();
    scene.view->Update(deltaTime);
    if (scene.room)
        scene.room->Update(deltaTime);
    scene.controller->Update(deltaTime);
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

void DiceGameControllerBehaviour::OnPasteBtnClick(ZemraEngine::GameObject*)
{
    if (s_DiceScene)
        s_DiceScene->entry->PasteBtn();
}

void DiceGameControllerBehaviour::OnAddClick(ZemraEngine::GameObject*)
{
    OpenDiceShop();
}

void DiceGameControllerBehaviour::OnHelpClick(ZemraEngine::GameObject*)
{
    if (s_DiceScene)
        ShowDiceHelp(*s_DiceScene->view);
}

void DiceGameControllerBehaviour::OnHelpCloseClick(ZemraEngine::GameObject*)
{
    if (s_DiceScene)
        s_DiceScene->view->SetShown(Widget::HelpPanel, false);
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
    zrt::RegisterClasses<DiceGameControllerBehaviour, RoomData, Model_DHCGame>();
}
} // namespace DiceGame

namespace
{
void StartDiceGame()
{
    DiceGame::RegisterDiceGameClasses();
    DiceGame::InstallDiceGameModel();
}

void StopDiceGame()
{
    DiceGame::StopDiceScene();
    DiceGame::ClearDiceGameModel();
}
} // namespace

void RegisterDiceGameStartup()
{
    StartupDriver::Register(StartupLevel::Scripting, "dice game", &StartDiceGame, &StopDiceGame);
}
