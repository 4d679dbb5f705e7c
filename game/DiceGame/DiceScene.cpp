#include "game/DiceGame/DiceScene.h"

#include "base/Utilities/AreaState.h"
#include "game/Bridge/PluginsSDK.h"
#include "game/DiceGame/DiceBehaviour.h"
#include "game/DiceGame/DiceRoomScreen.h"
#include "game/DiceGame/DiceShopScreen.h"
#include "game/Framework/EventMgr.h"
#include "game/Framework/Panel_DialogBox.h"
#include "game/Framework/PrefabTest.h"
#include "game/Framework/SoundMgr.h"
#include "game/Guild/ClubDolePanel.h"
#include "game/Lobby/DiceRoom.h"
#include "game/Lobby/HallClubRelay.h"
#include "game/Lobby/LobbyBehaviours.h"
#include "game/Lobby/LobbyStartup.h"
#include "game/Lobby/LobbyWidgets.h"
#include "game/Lobby/PayResults.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/SocketWork.h"
#include "game/NetScripts/ServerMessageEvents.h"
#include "game/Strongbox/BankWindow.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Services.h"

#include <algorithm>

// The back key reaches the dice game as the event bus's "QuitDiceGame" (the lobby's shared
// panel raises it while the scene is loaded); the listener hands it to the scene's controller.
class DiceQuitListener : public zrt::Object
{
    ZRT_CLASS(DiceQuitListener, zrt::Object)
public:
    bool HandleEvent(zrt::String* eventName, zrt::Object* eventData1, zrt::Object* eventData2,
                     zrt::Object* eventData3);
};

ZRT_BEGIN_CLASS(DiceQuitListener, zrt::kGameAssemblyName, "DiceGame")
    ZRT_IMPLEMENTS(IEventListener);
    ZRT_METHOD(HandleEvent);
ZRT_END_CLASS()

namespace DiceGame
{
namespace
{
constexpr const char* kDiceOwner = "DiceGame.DiceGameController";
constexpr const char* kQuitEvent = "QuitDiceGame";

// The panels the room's and the entry's widgets sit on.
enum class DicePanel
{
    Login,      // Win_Login's Panel_Login
    Join,       // Win_Login's Panel_JoinPrivateRoom
    RoomNumber, // Win_Login's Panel_RoomPassWord
    Help,       // the open window's Panel_Help
    Main,       // Win_Main's Panel_Main
    Call,       // Win_Main's Panel_CallDice
    Keypad,     // Win_Main's Panel_PointSetting
};

// Where each widget the controllers write sits on its panel (the panel itself when the path is
// empty), and where its text goes (the widget itself when empty).
struct DiceWidgetPlace
{
    Widget which;
    DicePanel panel;
    const char* path;
    const char* text;
};

const DiceWidgetPlace kDiceWidgetPlaces[] = {
    {Widget::LoginPoints, DicePanel::Login, "InputAllPoints", ""},
    {Widget::JoinErrorLine, DicePanel::Join, "Input/Tips", "Input/Tips/Label"},
    {Widget::JoinInput, DicePanel::Join, "Input", ""},
    {Widget::RoomPassWord, DicePanel::RoomNumber, "", "PassWord"},
    {Widget::RoomStake, DicePanel::Main, "InputRoomPoints", "InputRoomPoints/Label"},
    {Widget::RoomTotal, DicePanel::Main, "InputAllPoints", "InputAllPoints/Label"},
    {Widget::AllInMark, DicePanel::Main, "AllIn_Label", ""},
    {Widget::ReadyBtn, DicePanel::Main, "ReadyBtn", "ReadyBtn/Label"},
    {Widget::AutoBtn, DicePanel::Main, "AutoBtn", "AutoBtn/Label"},
    {Widget::OpenBtn, DicePanel::Main, "OpenBtn", ""},
    {Widget::NotOpenBtn, DicePanel::Main, "NotOpenBtn", ""},
    {Widget::StakeBtn, DicePanel::Main, "ModifyRoomBtn", ""},
    {Widget::RoomNumBlock, DicePanel::Main, "RoomNum", "RoomNum/RoomCode"},
    {Widget::ReadyTitle, DicePanel::Main, "IsReadyBtn", ""},
    {Widget::CallDiceBtn, DicePanel::Main, "CallDiceBtn", ""},
    {Widget::CallDiceLabel, DicePanel::Main, "CallDiceBtn/Label", ""},
    {Widget::BankBtn, DicePanel::Main, "Btn_MyBank", ""},
    {Widget::ClubBtn, DicePanel::Main, "Btn_ClubDole", ""},
    {Widget::WinBanner, DicePanel::Main, "Win", "Win/Label"},
    {Widget::LostBanner, DicePanel::Main, "Lost", "Lost/Label"},
    {Widget::CallPanel, DicePanel::Call, "", ""},
    {Widget::OwnerName, DicePanel::Main, "Owner/Name", "Owner/Name/Label"},
    {Widget::OwnerUsable, DicePanel::Main, "Owner/Name/Point", ""},
    {Widget::OpponentName, DicePanel::Main, "Opponent/Name", "Opponent/Name/Label"},
    {Widget::OpponentUsable, DicePanel::Main, "Opponent/Name/Point", ""},
    {Widget::OwnerBid, DicePanel::Main, "Owner/Piont", ""},
    {Widget::OpponentBid, DicePanel::Main, "Opponent/Piont", ""},
    {Widget::OwnerDice, DicePanel::Main, "Owner/Result", ""},
    {Widget::OpponentDice, DicePanel::Main, "Opponent/Result", ""},
    {Widget::PresetBid, DicePanel::Main, "CallDicePiont", ""},
    {Widget::HelpPanel, DicePanel::Help, "", "ConentPanel/Content"},
    {Widget::Keypad, DicePanel::Keypad, "", ""},
};

const DiceWidgetPlace& PlaceOf(Widget which)
{
    return *std::find_if(std::begin(kDiceWidgetPlaces), std::end(kDiceWidgetPlaces),
                         [which](const DiceWidgetPlace& place) { return place.which == which; });
}

// The window's panel T; made from its prefab only when `make` is set.
template <class T> UIPanel* PanelOf(UIBaseWindow* window, bool make, const std::string& path = std::string())
{
    if (window == nullptr || (!make && !window->ContainUIPanel<T>()))
        return nullptr;
    return window->GetUIPanel<T>(path);
}

// The dice window open now (only one is), else null.
UIBaseWindow* OpenDiceWindow()
{
    if (Win_Main* main = OpenMainWindow())
        return main;
    return OpenLoginWindow();
}

// The window whose dialog the scene uses: the open dice window, else the current one.
UIBaseWindow* DialogWindow()
{
    if (UIBaseWindow* window = OpenDiceWindow())
        return window;
    return UIMgr::GetInstance()->GetCurrentWindow();
}

UIPanel* FindPanel(DicePanel panel, bool make)
{
    switch (panel)
    {
    case DicePanel::Login:
        return PanelOf<Panel_Login>(OpenLoginWindow(), make);
    case DicePanel::Join:
        return PanelOf<Panel_JoinPrivateRoom>(OpenLoginWindow(), make);
    case DicePanel::RoomNumber:
        return PanelOf<Panel_RoomPassWord>(OpenLoginWindow(), make);
    case DicePanel::Help:
        return PanelOf<Panel_Help>(OpenDiceWindow(), make, "Main/");
    case DicePanel::Main:
        // The room window's resume makes it.
        return PanelOf<Panel_Main>(OpenMainWindow(), false);
    case DicePanel::Call:
        return PanelOf<Panel_CallDice>(OpenMainWindow(), make);
    case DicePanel::Keypad:
        return PanelOf<Panel_PointSetting>(OpenMainWindow(), make);
    }
    return nullptr;
}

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

// The window manager's windows draw above the shared panels: the relief fund goes to the top
// layer, and so do its confirmation and its tip box above it, which it opens over itself.
void RaiseReliefFundPanels()
{
    for (const char* panel : {"ClubDolePanel", "ReceiveClubPanel", "ClubTipsPanel"})
        LobbyWidgets::RaiseAboveEveryWindow(GlobalPanelBehaviour::SharedPanel(panel));
}

DiceServices MakeDiceServices()
{
    DiceServices services;
    services.loadScene = [](const std::string& name)
    { ZemraEngine::Application::LoadLevel(zrt::String::New(name)); };
    services.quitApplication = [] { ZemraEngine::Application::Quit(); };
    services.finishLevel = [](const std::string& level) { PluginsSDK::FinishLevel(level); };
    services.shellEvent = [](int32_t eventId, const std::string& text)
    { PluginsSDK::ExecutePluginsEvent(static_cast<PluginsEvent>(eventId), text); };
    services.openBank = [] { OpenStrongboxFromGame(); };
    services.drawIndex = [](int32_t count) { return ZemraEngine::Random::Range(0, count); };
    services.connected = [] { return SocketWork::Connected(); };
    services.openClubDole = [](const std::string& points)
    {
        if (ClubDolePanel::clubDolePanel() == nullptr)
            return ZemraEngine::Debug::LogWarning(std::string(kDiceOwner) +
                                                  ": no relief fund panel in this scene");
        RaiseReliefFundPanels();
        ClubDolePanel::clubDolePanel()->ShowClubDolePanel(points);
    };
    services.clubDolePoints = [](const std::string& points)
    { HallClubRelay::ShowPoints(HallClubRelay::PointsLabel::ClubDole, points); };
    return services;
}

// The developer keys' lost-connection test (key 6) reaches the running game.
class DiceKeysConnectionTest final : public ITableGameConnection
{
public:
    void TestConnection() override
    {
        if (DiceGameController* controller = DiceGameController::Instance())
            controller->TestConnection();
        else
            PrefabTest::ReportNotRunning("dice game");
    }
};

// The running dice game: the scene while it runs, the connection the socket layer reaches it
// through, the back key's listener, and the developer keys' connection test. Made by the
// step "dice game state" (or by the registration of the classes in a run without it); its
// clean-up stops a scene still running and deletes it. Main thread only.
struct RunningScene
{
    std::unique_ptr<DiceScene> scene;
    DiceConnection connection;
    // The bus's lists keep it alive while it listens.
    zrt::WeakHandle<DiceQuitListener> quitListener;
    // The scene's behaviour that woke last; a weak hold: the scene's object keeps it alive.
    zrt::WeakHandle<DiceGameControllerBehaviour> behaviour;
    // The controller made last and not yet gone; the scene's, or a test's.
    DiceGameController* controller = nullptr;
    DiceKeysConnectionTest connectionTest;

    ~RunningScene() { StopDiceScene(); }
};

RunningScene* s_Dice = nullptr;
using DiceStateSteps = AreaStateSteps<RunningScene, s_Dice>;
constexpr const char* kDiceStateStep = "dice game state";

// A failed payment reported by the device while the scene runs.
void ShowDicePayError(const std::string& text)
{
    if (DiceScene* scene = RunningDiceScene())
        scene->ShowPayOutcome(text);
}

// The clipboard's room number (the device's answer to the paste button) joins at once from
// the entry window.
void JoinPastedRoom(const std::string& roomNumber)
{
    if (Win_Login* login = OpenLoginWindow())
        login->GetUIPanel<Panel_JoinPrivateRoom>()->PastRoomNum(roomNumber);
}
} // namespace

// The widgets of the dice windows, made from their panels' prefabs as they are first written.
class DiceWindowsView final : public IDiceView
{
public:
    void SetText(Widget which, const std::string& text) override
    {
        DiceRoomScreen* screen = Screen();
        if (which == Widget::JoinInput)
            LobbyWidgets::SetInput(Find(which, true), text);
        else if (screen && (which == Widget::OwnerBid || which == Widget::OpponentBid))
            screen->ShowBid(which, text);
        else if (screen && which == Widget::PresetBid)
            screen->ShowFirstDiceTips(text);
        else if (which == Widget::ReadyBtn)
        {
            // The ready button's looks swap as its label turns between "准备" and "取消准备",
            // so they always match the label.
            const bool turned = LobbyWidgets::LabelText(Find(which, true, true)) != text;
            Panel_Main::SetBtnState(Find(which, true), text, turned);
        }
        else
            LobbyWidgets::SetLabel(Find(which, true, true), text);
    }
    void SetShown(Widget which, bool shown) override
    {
        const DiceWidgetPlace& place = PlaceOf(which);
        if (*place.path == '\0')
        {
            if (UIPanel* panel = FindPanel(place.panel, shown))
                shown ? panel->Show() : panel->Hide();
            return;
        }
        if (DiceRoomScreen* screen = Screen();
            screen && (which == Widget::OwnerDice || which == Widget::OpponentDice))
            screen->ShowDiceRow(which, shown);
        else
            LobbyWidgets::Show(Find(which, shown), shown);
    }
    void SetEnabled(Widget which, bool enabled) override
    {
        LobbyWidgets::SetButtonEnabled(Find(which, false), enabled);
    }
    // The open dice window's dialog (the window manager's current one while none is open).
    void ShowDialog(const std::string& text, float duration, int32_t buttons,
                    std::function<void()> confirm) override
    {
        UIBaseWindow* window = DialogWindow();
        if (window == nullptr)
        {
            ZemraEngine::Debug::LogWarning(std::string(kDiceOwner) + ": no window for the dialog \"" + text +
                                           "\"");
            return;
        }
        Panel_DialogBox* dialog = window->GetUIPanel<Panel_DialogBox>("Common/");
        // A tip does not take a notice's place: the notice (the room ended, signed in elsewhere,
        // the connection lost) waits for its button, the one way on, and the tip would close
        // with it after its seconds. A refusal of a request that crossed the room's end is such
        // a tip.
        if (buttons == 0 && dialog->ShowsNotice())
        {
            ZemraEngine::Debug::Log(std::string(kDiceOwner) + ": the tip \"" + text +
                                    "\" is not shown over the notice waiting for its button");
            return;
        }
        ArgCallback action;
        if (confirm)
            action =
                ArgCallback("DiceDialogConfirm", [confirm = std::move(confirm)](zrt::Object*) { confirm(); });
        dialog->SetTipsPanel(nullptr, zrt::String::New(text), duration, buttons, std::move(action), nullptr);
    }
    bool AnswerBackOnDialog() override
    {
        UIBaseWindow* window = DialogWindow();
        return window != nullptr && window->ContainUIPanel<Panel_DialogBox>() &&
               window->GetUIPanel<Panel_DialogBox>("Common/")->AnswerBackKey();
    }
    std::string ShownDialogText() override
    {
        UIBaseWindow* window = DialogWindow();
        if (window == nullptr || !window->ContainUIPanel<Panel_DialogBox>())
            return {};
        Panel_DialogBox* dialog = window->GetUIPanel<Panel_DialogBox>("Common/");
        return dialog->IsShow() && dialog->uiInfo != nullptr && dialog->uiInfo->Label_Content != nullptr
                   ? dialog->uiInfo->Label_Content->text()
                   : std::string();
    }
    // One dice window at a time: the other goes too when another window (the strongbox's) was
    // the current one, which the window manager's start closes instead.
    void OpenWindow(const std::string& windowClass) override
    {
        UIMgr* manager = UIMgr::GetInstance();
        if (windowClass == "DiceGame.Win_Main")
        {
            manager->StartWindow(Client::UIScript::Intent::For<Win_Main>());
            if (Win_Login* other = OpenLoginWindow())
                manager->DestroyWindow(other);
        }
        else
        {
            manager->StartWindow(Client::UIScript::Intent::For<Win_Login>());
            if (Win_Main* other = OpenMainWindow())
                manager->DestroyWindow(other);
        }
    }
    void SetSakeDicePoint(Position side, const std::vector<int32_t>& dice) override
    {
        if (DiceRoomScreen* screen = Screen())
            screen->SetSakeDicePoint(side, dice);
    }
    void ShakeDiceAnimation() override
    {
        if (DiceRoomScreen* screen = Screen())
            screen->ShakeDiceAnimation();
    }
    void ShowCups(bool resumedRound) override
    {
        if (DiceRoomScreen* screen = Screen())
            screen->ShowCups(resumedRound);
    }
    void OpponentOpenDiceAnimation(int32_t face) override
    {
        if (DiceRoomScreen* screen = Screen())
            screen->OpponentOpenDiceAnimation(face);
    }
    void ShowOrHideTimer(Position side, bool show, int32_t seconds) override
    {
        if (DiceRoomScreen* screen = Screen())
            screen->ShowOrHideTimer(side, show, seconds);
    }
    // Once at the origin, at full volume, while the game's sound switch is on.
    void PlaySound(const std::string& folder, const std::string& clip) override
    {
        if (SoundMgr* sounds = SoundMgr::Instance())
            sounds->PlayOneShot(ZemraEngine::Vector3(0, 0, 0), folder, clip, 1.0f);
    }
    void PlayBannerSound(Widget banner) override { PlaySoundPlayer(Find(banner, false)); }
    bool HasWindow() const override { return UIMgr::GetInstance()->GetCurrentWindow() != nullptr; }

private:
    static DiceRoomScreen* Screen()
    {
        DiceScene* scene = RunningDiceScene();
        return scene != nullptr ? scene->Screen() : nullptr;
    }
    // The widget, or (with `text`) where its text goes; its panel made when `make` is set.
    static ZemraEngine::GameObject* Find(Widget which, bool make, bool text = false)
    {
        const DiceWidgetPlace& place = PlaceOf(which);
        UIPanel* panel = FindPanel(place.panel, make);
        if (panel == nullptr || !ZemraEngine::Object::Alive(panel->View()))
            return nullptr;
        const char* path = text && *place.text != '\0' ? place.text : place.path;
        if (*path == '\0')
            return panel->View();
        return LobbyWidgets::Child(panel->View(), path, panel->GetClass()->GetFullName().c_str());
    }
};

Win_Login* OpenLoginWindow()
{
    return zrt::Cast<Win_Login>(UIMgr::GetInstance()->GetWindow<Win_Login>());
}

Win_Main* OpenMainWindow()
{
    return zrt::Cast<Win_Main>(UIMgr::GetInstance()->GetWindow<Win_Main>());
}

std::vector<ZemraEngine::GameObject*> ChildObjects(ZemraEngine::GameObject* parent)
{
    std::vector<ZemraEngine::GameObject*> children;
    if (!ZemraEngine::Object::Alive(parent))
        return children;
    ZemraEngine::Transform* transform = parent->transform();
    for (int32_t i = 0; i < transform->childCount(); ++i)
        children.push_back(transform->GetChild(i)->gameObject());
    return children;
}

void ShowChannelButtons(ZemraEngine::GameObject* shop, ZemraEngine::GameObject* bank,
                        ZemraEngine::GameObject* dole)
{
    LobbyWidgets::Show(shop, SDKType::bShowShop());
    LobbyWidgets::Show(bank, SDKType::bShowBank2());
    LobbyWidgets::Show(dole, SDKType::bShowClub2());
}

DiceScene::DiceScene()
{
    m_View = std::make_unique<DiceWindowsView>();
    m_Controller = std::make_unique<DiceGameController>(*m_View, m_Bus, MakeDiceServices());
    m_Entry = std::make_unique<DiceEntry>(*m_View, m_Bus, MakeDiceServices());
}

DiceScene::~DiceScene() = default;

IDiceView& DiceScene::View()
{
    return *m_View;
}

void DiceScene::StartRoom()
{
    EndRoom();
    m_Screen = std::make_unique<DiceRoomScreen>();
    m_Room = std::make_unique<DiceRoom>(*m_View, m_Bus, MakeDiceServices());
    m_Screen->SetRoom(m_Room.get());
    // A room rebuilt after a reconnection opens its call panel while it is being made, before
    // the panel can read its offer.
    if (Win_Main* window = OpenMainWindow(); window != nullptr && window->ContainUIPanel<Panel_CallDice>())
        if (UIPanel* call = window->GetUIPanel<Panel_CallDice>(); call->IsShow())
            call->Show();
}

void DiceScene::EndRoom()
{
    if (m_Room)
        m_Bus.Remove(m_Room.get());
    if (m_Screen)
        m_Screen->SetRoom(nullptr);
    m_Leaving.push_back(std::move(m_Room));
    m_Leaving.push_back(std::move(m_Screen));
}

void DiceScene::AttachShop(Panel_PropShop* panel)
{
    m_Shops.emplace_back(zrt::WeakHandle<Panel_PropShop>(panel),
                         std::make_unique<DiceShopScreen>(panel, *m_View, m_Bus));
}

void DiceScene::DetachShop(Panel_PropShop* panel)
{
    for (auto it = m_Shops.begin(); it != m_Shops.end(); ++it)
    {
        if (it->first.Get() != panel)
            continue;
        it->second->StopListening();
        m_Leaving.push_back(std::move(it->second));
        m_Shops.erase(it);
        return;
    }
}

DiceShopScreen* DiceScene::ShopOf(Panel_PropShop* panel)
{
    for (auto& [owner, shop] : m_Shops)
        if (owner.Get() == panel)
            return shop.get();
    return nullptr;
}

void DiceScene::Update(float deltaTime)
{
    const auto realDeltaTime = static_cast<float>(m_RealClock.Step(deltaTime));
    m_Leaving.clear();
    if (m_Screen)
        m_Screen->Update(deltaTime, realDeltaTime);
    if (m_Room)
        m_Room->Update(deltaTime);
    m_Controller->Update(deltaTime);
    // A purchase's verification answered while the dice game runs: its answer shows here, as
    // the hall would show it.
    if (const std::optional<std::string> answer = PayResults::TakeVerificationAnswer())
        ShowPayOutcome(*answer);
}

void DiceScene::ShowPayOutcome(const std::string& text)
{
    if (m_Controller->SignedInElsewhere())
    {
        ZemraEngine::Debug::Log(std::string(kDiceOwner) +
                                ": signed in elsewhere; the purchase's outcome is not shown over the notice");
        return;
    }
    DiceShopScreen::PutPayChoiceAway();
    PayController::PayError(View(), text);
}

DiceScene* RunningDiceScene()
{
    return s_Dice != nullptr ? s_Dice->scene.get() : nullptr;
}

DiceGameController** RunningDiceControllerSlot()
{
    return s_Dice != nullptr ? &s_Dice->controller : nullptr;
}

DiceGameControllerBehaviour* RunningDiceBehaviour()
{
    return s_Dice != nullptr ? s_Dice->behaviour.Get() : nullptr;
}

void SetRunningDiceBehaviour(DiceGameControllerBehaviour* behaviour)
{
    // Clearing never makes the state: a behaviour may go after the run has ended.
    RunningScene* running =
        behaviour != nullptr ? DiceStateSteps::Ensure(StartupLevel::Scripting, kDiceStateStep) : s_Dice;
    if (running != nullptr)
        running->behaviour.Reset(behaviour);
}

DiceScene& StartDiceScene()
{
    StopDiceScene();
    RunningScene& running = *DiceStateSteps::Ensure(StartupLevel::Scripting, kDiceStateStep);
    running.scene = std::make_unique<DiceScene>();
    SetServerMessageTap(&running.scene->Bus());
    SocketWork::SetDiceGameConnection(&running.connection);
    PayResults::SetDicePayError(&ShowDicePayError);
    SetRoomNumberSink(&JoinPastedRoom);
    auto* quitListener = zrt::New<DiceQuitListener>();
    running.quitListener.Reset(quitListener);
    if (EventMgr* bus = EventMgr::Instance())
        (void)bus->AddListener(quitListener, kQuitEvent);
    return *running.scene;
}

void StopDiceScene()
{
    if (s_Dice == nullptr)
        return;
    RunningScene& running = *s_Dice;
    if (running.scene)
    {
        RemoveServerMessageTap(&running.scene->Bus());
        SocketWork::RemoveDiceGameConnection(&running.connection);
        PayResults::SetDicePayError(nullptr);
        SetRoomNumberSink(nullptr);
    }
    if (DiceQuitListener* quitListener = running.quitListener.Get(); quitListener && EventMgr::HaveInstance())
        (void)EventMgr::Instance()->RemoveListener(quitListener, kQuitEvent);
    running.quitListener.Reset();
    running.scene.reset();
}
} // namespace DiceGame

bool DiceQuitListener::HandleEvent(zrt::String*, zrt::Object*, zrt::Object*, zrt::Object*)
{
    if (DiceGame::DiceScene* scene = DiceGame::RunningDiceScene())
        (void)scene->Bus().Raise("QuitDiceGame", std::string());
    return false;
}

namespace DiceGame
{
void RegisterDiceSceneClasses()
{
    // The scene fills the lobby's payment-error and room-number slots, parts of its state.
    EnsureLobbyStateStep();
    (void)DiceStateSteps::Ensure(StartupLevel::Scripting, kDiceStateStep);
    zrt::RegisterClasses<DiceQuitListener>();
}

void RegisterDiceGameStateStartup()
{
    RegisterLobbyStateStartup();
    DiceStateSteps::Register(StartupLevel::Scripting, kDiceStateStep);
}

ITableGameConnection* DiceConnectionTest()
{
    return s_Dice != nullptr ? &s_Dice->connectionTest : nullptr;
}
} // namespace DiceGame
