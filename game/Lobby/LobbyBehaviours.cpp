#include "game/Lobby/LobbyBehaviours.h"

#include "base/Utilities/Settings.h"
#include "base/Utilities/StateField.h"
#include "game/Framework/EventMgr.h"
#include "game/Framework/GameObjectExtend.h"
#include "game/Framework/MusicSwitch.h"
#include "game/Framework/UIMgr.h"
#include "game/Lobby/DiceRoom.h"
#include "game/Lobby/ExternalLogin.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyState.h"
#include "game/Lobby/LobbyWidgets.h"
#include "game/Lobby/LoginEvent.h"
#include "game/Lobby/PayChoicePanel.h"
#include "game/Lobby/PayResults.h"
#include "game/Lobby/RegisterPanels.h"
#include "game/Lobby/ServerMsg.h"
#include "game/Lobby/ShopPanel.h"
#include "game/Lobby/ThirdLoginPanel.h"
#include "game/Lobby/TipsPanel.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/SocketClass.h"
#include "game/Net/SocketWork.h"
#include "game/SceneState/SceneRecords.h"
#include "platform/script-runtime/GC.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Downloads.h"
#include "scripting-api/ZemraEngine/Input.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Interaction/Controls/UIInput.h"
#include "toolkit/Interaction/Controls/UIToggle.h"
#include "toolkit/Interaction/Events/UIEventListener.h"

#include <iterator>
#include <string>

namespace
{
// Where the script records find the fields kept in this file's part (defined below it).
void* Locate_GlobalPanelBehaviour_This();
void* Locate_GlobalPanelBehaviour_PanelList();
void* Locate_TipsPanelBehaviour_tipsPanel();
} // namespace

ZRT_BEGIN_CLASS_NAMED(GlobalPanelBehaviour, zrt::kGameAssemblyName, "", "GlobalPanel")
    ZRT_STATE_FIELD_AT(This, &Locate_GlobalPanelBehaviour_This);
    ZRT_STATE_FIELD_AT(PanelList, &Locate_GlobalPanelBehaviour_PanelList);
    ZRT_METHOD(Awake);
    ZRT_METHOD(Update);
    ZRT_METHOD(OnDestroy);
    ZRT_METHOD(OnApplicationQuit);
    ZRT_METHOD(MusicEnabled);
    ZRT_METHOD(LOGOUT_GAME);
    ZRT_METHOD(BaiduChangeAccount);
    ZRT_METHOD(OnBtn_ChangeAccountClick);
    ZRT_METHOD(QIHOO_360QUIT);
    ZRT_METHOD(PaySuccess);
    ZRT_METHOD(PayFailure);
    ZRT_METHOD(PayOver);
    ZRT_METHOD(AnySDKPayMsg);
    ZRT_METHOD(LoginMsg3rd);
    ZRT_METHOD(HeGameLoginMsg);
    ZRT_METHOD(LoginMidasGame);
    ZRT_METHOD(QQGameLoginMsg);
    ZRT_METHOD(LoginHeGame);
    ZRT_METHOD(WaiteForLogin);
    ZRT_METHOD(GetRoomNum);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(ServerMsgBehaviour, zrt::kGameAssemblyName, "", "ServerMsg")
    ZRT_METHOD(Awake);
    ZRT_METHOD(OnDestroy);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(TipsPanelBehaviour, zrt::kGameAssemblyName, "", "TipsPanel")
    ZRT_STATE_FIELD_AT(tipsPanel, &Locate_TipsPanelBehaviour_tipsPanel);
    ZRT_FIELD(Label_Tips).NotSerialized();
    ZRT_FIELD(Btn_TipsSure).NotSerialized();
    ZRT_FIELD(Btn_TipsCancel).NotSerialized();
    ZRT_FIELD(Btn_Yes).NotSerialized();
    ZRT_METHOD(Awake);
    ZRT_METHOD(Start);
    ZRT_METHOD(OnDestroy);
    ZRT_METHOD(OnBtn_TipsSureClick);
    ZRT_METHOD(OnBtn_TipsCancelClick);
    ZRT_METHOD(OnBtn_YesClick);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(UpdatePanelBehaviour, zrt::kGameAssemblyName, "", "UpdatePanel")
    ZRT_METHOD(Awake);
    ZRT_METHOD(Start);
    ZRT_METHOD(OnDestroy);
    ZRT_METHOD(CloseUpdatePanel);
    ZRT_METHOD(OnBtn_CloseClick);
    ZRT_METHOD(OnBtn_UpdateClick);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(QuitPanelBehaviour, zrt::kGameAssemblyName, "", "QuitPanel")
    ZRT_METHOD(Awake);
    ZRT_METHOD(OnDestroy);
    ZRT_METHOD(OnBtn_BackClick);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(LoginPanelBehaviour, zrt::kGameAssemblyName, "", "LoginPanel")
    ZRT_METHOD(Awake);
    ZRT_METHOD(Start);
    ZRT_METHOD(OnDestroy);
    ZRT_METHOD(OnBtn_LoginClick);
    ZRT_METHOD(OnBtn_RegisterClick);
    ZRT_METHOD(OnBtn_CloseLoginPanelClick);
    ZRT_METHOD(OnToggle_AccountClcick);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(LoginEventBehaviour, zrt::kGameAssemblyName, "", "LoginEvent")
    ZRT_METHOD(Start);
    ZRT_METHOD(ChangeAccount);
    ZRT_METHOD(Login360);
    ZRT_METHOD_OVERLOAD(Login3rdGame, void(zrt::String*));
    ZRT_METHOD_OVERLOAD(Login3rdGame, void(zrt::String*, zrt::String*));
    ZRT_METHOD(Login360AccountName);
    ZRT_METHOD(get360Data);
ZRT_END_CLASS()

using LobbyWidgets::InputText;
using LobbyWidgets::OnClick;
using LobbyWidgets::SetToggle;

namespace
{
// The shared panels, in the order every scene finds them in PanelList.
constexpr const char* kSharedPanels[] = {
    "GlobalPanelPrefabs/PropsPanel",     "GlobalPanelPrefabs/PayChoicePanel",
    "GlobalPanelPrefabs/QuitPanel",      "GlobalPanelPrefabs/BuyTipsPanel",
    "GlobalPanelPrefabs/AnonymousPanel", "GlobalPanelPrefabs/TipsPanel",
    "GlobalPanelPrefabs/ClubDolePanel",  "GlobalPanelPrefabs/ReceiveClubPanel",
    "GlobalPanelPrefabs/ClubTipsPanel",
};
constexpr int32_t kStartupShellEvent = 3000;

// The tip panel's widgets as its plain code sees them.
class TipsPanelView final : public ITipsView
{
public:
    void SetShown(bool shown) override
    {
        if (TipsPanelBehaviour* panel = TipsPanelBehaviour::tipsPanel(); ZemraEngine::Object::Alive(panel))
            panel->gameObject()->SetActive(shown);
    }
    void SetButtons(bool sure, bool cancel, bool yes) override
    {
        if (TipsPanelBehaviour* panel = TipsPanelBehaviour::tipsPanel(); ZemraEngine::Object::Alive(panel))
        {
            LobbyWidgets::Show(panel->Btn_TipsSure, sure);
            LobbyWidgets::Show(panel->Btn_TipsCancel, cancel);
            LobbyWidgets::Show(panel->Btn_Yes, yes);
        }
    }
    void SetText(const std::string& text) override
    {
        if (TipsPanelBehaviour* panel = TipsPanelBehaviour::tipsPanel(); ZemraEngine::Object::Alive(panel))
            LobbyWidgets::SetLabel(panel->Label_Tips, text);
    }
};

// The start scene's update panel; the latest one that woke.
UpdatePanelBehaviour* LiveUpdatePanel();

class UpdateOfferView final : public IUpdateOffer
{
public:
    void ShowOffer(int32_t updateType, const std::string& content) override
    {
        if (!ZemraEngine::Object::Alive(LiveUpdatePanel()))
            return;
        const UpdatePanelBehaviour::UpdateElement& ui = UpdatePanelBehaviour::UpdateUI();
        const bool update = updateType != 2 && updateType != 3;
        const bool update2 = updateType != 2 && updateType != 4;
        const bool close = updateType != 3 && updateType != 4;
        const bool close2 = updateType != 2 && updateType != 4;
        LobbyWidgets::Show(ui.Btn_Update, update);
        LobbyWidgets::Show(ui.Btn_Update2, update2);
        LobbyWidgets::Show(ui.Btn_Close, close);
        LobbyWidgets::Show(ui.Btn_Close2, close2);
        LobbyWidgets::Show(ui.Go_UpdatePanel, true);
        LobbyWidgets::SetLabel(ui.Label_Update, content);
    }
    void ShowMessage(const std::string& text) override
    {
        if (!ZemraEngine::Object::Alive(LiveUpdatePanel()))
            return;
        const UpdatePanelBehaviour::UpdateElement& ui = UpdatePanelBehaviour::UpdateUI();
        LobbyWidgets::Show(ui.Go_UpdatePanel, true);
        LobbyWidgets::SetLabel(ui.Label_Update, text);
    }
};

// The lobby state's share of the shared panels: the tip panel's view, the start scene's
// update panel (the latest one that woke) with its offer, and the login scenes' message
// handler, and the device shell's event sender, which the player's shell fills in. What they
// registered elsewhere is taken back when the state goes.
// Scanned: it keeps the behaviours, widgets and list it points at alive, as the statics it
// replaces did.
struct BehavioursPart final : LobbyStatePart, zrt::CollectorScanned
{
    // GlobalPanelBehaviour::This: the shared panels' behaviour that woke first.
    GlobalPanelBehaviour* This = nullptr;
    // GlobalPanelBehaviour::PanelList: the nine shared panels in load order; made once per run.
    zrt::List<ZemraEngine::GameObject*>* PanelList = nullptr;
    // TipsPanelBehaviour::tipsPanel: the shared tip panel's behaviour.
    TipsPanelBehaviour* tipsPanel = nullptr;
    // LoginPanelBehaviour::LoginUI and QuitPanelBehaviour::QuitUI: their panels' widgets.
    LoginPanelBehaviour::UILogin LoginUI;
    QuitPanelBehaviour::QuitElement QuitUI;
    // UpdatePanelBehaviour::UpdateUI: the widgets of the update panel that woke last.
    UpdatePanelBehaviour::UpdateElement UpdateUI;

    GlobalPanelBehaviour::ShellEventSender shellEvents = nullptr;
    GlobalPanelBehaviour::LostConnectionHandler lostConnection = nullptr;
    GlobalPanelBehaviour::SwitchesShownHandler switchesShown = nullptr;
    TipsPanelView tipsView;
    UpdatePanelBehaviour* updatePanel = nullptr;
    UpdateOfferView updateOffer;
    ServerMsg serverMsg;

    ~BehavioursPart() override
    {
        serverMsg.OnDestroy();
        ServerMsg::RemoveUpdateOffer(&updateOffer);
        TipsPanel::RemoveView(&tipsView);
    }
};

LOBBY_PART_FIELD_LOCATOR(Locate_GlobalPanelBehaviour_This, BehavioursPart, LobbyPart::Behaviours, This);
LOBBY_PART_FIELD_LOCATOR(Locate_GlobalPanelBehaviour_PanelList, BehavioursPart, LobbyPart::Behaviours,
                         PanelList);
LOBBY_PART_FIELD_LOCATOR(Locate_TipsPanelBehaviour_tipsPanel, BehavioursPart, LobbyPart::Behaviours,
                         tipsPanel);

BehavioursPart* BehavioursShare()
{
    return LobbyStatePartOf<BehavioursPart>(LobbyPart::Behaviours);
}

UpdatePanelBehaviour* LiveUpdatePanel()
{
    BehavioursPart* part = BehavioursShare();
    return part != nullptr ? part->updatePanel : nullptr;
}
} // namespace

ZEMRA_STATE_FIELD(GlobalPanelBehaviour, This, BehavioursShare())
ZEMRA_STATE_FIELD(GlobalPanelBehaviour, PanelList, BehavioursShare())
ZEMRA_STATE_FIELD(TipsPanelBehaviour, tipsPanel, BehavioursShare())
ZEMRA_STATE_FIELD(LoginPanelBehaviour, LoginUI, BehavioursShare())
ZEMRA_STATE_FIELD(QuitPanelBehaviour, QuitUI, BehavioursShare())
ZEMRA_STATE_FIELD(UpdatePanelBehaviour, UpdateUI, BehavioursShare())

ZemraEngine::GameObject* GlobalPanelBehaviour::SharedPanel(const std::string& name)
{
    const std::string path = "GlobalPanelPrefabs/" + name;
    zrt::List<ZemraEngine::GameObject*>* panels = PanelList();
    for (int32_t i = 0; panels != nullptr && i < panels->Count() && i < int32_t(std::size(kSharedPanels));
         ++i)
        if (path == kSharedPanels[i])
            return (*panels)[i];
    return nullptr;
}

void GlobalPanelBehaviour::Awake()
{
    if (ZemraEngine::Object::Alive(This()) && This() != this)
    {
        // The start scene loaded again: the shared panels and their listeners exist already.
        ZemraEngine::Debug::LogWarning(
            zrt::String::New("GlobalPanel exists already; the new one is removed"));
        ZemraEngine::Object::Destroy(gameObject());
        return;
    }
    This() = this;
    ZemraEngine::Object::DontDestroyOnLoad(gameObject());
    if (PanelList() == nullptr)
        PanelList() = zrt::List<ZemraEngine::GameObject*>::New();
    for (const char* path : kSharedPanels)
    {
        auto* prefab = ZemraEngine::Resources::Load<ZemraEngine::GameObject>(zrt::String::New(path));
        if (!ZemraEngine::Object::Alive(prefab))
        {
            ZemraEngine::Debug::LogError(std::string("GlobalPanel: no prefab ") + path);
            return;
        }
        PanelList()->Add(ZemraEngine::Object::Instantiate(prefab, ZemraEngine::Vector3(0, 0, -2),
                                                          transform()->rotation()));
    }
    ZemraEngine::GameObject* root = ZemraEngine::GameObject::Find("UI Root");
    if (!ZemraEngine::Object::Alive(root))
    {
        ZemraEngine::Debug::LogError(zrt::String::New("GlobalPanel: the start scene has no \"UI Root\""));
        return;
    }
    const ZemraEngine::Vector3 scale = root->transform()->localScale();
    for (int32_t i = 0; i < PanelList()->Count(); ++i)
    {
        ZemraEngine::GameObject* panel = (*PanelList())[i];
        panel->transform()->set_localScale(scale);
        ZemraEngine::Object::DontDestroyOnLoad(panel);
    }
    (void)SendShellEvent(kStartupShellEvent, "");
    // Purchases a previous run could not get verified are asked about again.
    PayResults::LoadPending();
}

namespace
{
// The device's back key: closes the quit dialog when it shows, else opens it (the dice game
// handles its own quit, and an external channel's exit has nothing to call on this platform).
void AnswerBackKey()
{
    if (QuitPanelBehaviour::IsShown())
    {
        QuitPanelBehaviour::OnBtn_CloseQuitClick(nullptr);
        return;
    }
    if (zrt::String::ToUTF8(ZemraEngine::Application::loadedLevelName()) == "DiceGame")
        (void)EventMgr::Instance()->SendEvent("QuitDiceGame");
    else if (GameInfoForConfig::QuitGameType() == 1)
        ZemraEngine::Debug::Log(zrt::String::New("back key: the channel's exit is not available here"));
    else
        QuitPanelBehaviour::OpenQuitPanel();
}
} // namespace

void GlobalPanelBehaviour::Update()
{
    if (This() != this)
        return;
    TipsPanel::Update(ZemraEngine::Time::deltaTime());
    PayResults::Update(ZemraEngine::Time::deltaTime());
    PropsPanelBehaviour::OnFrame(ZemraEngine::Time::deltaTime());
    if (ZemraEngine::Input::GetKeyDown(ZemraEngine::KeyCode::Escape))
        AnswerBackKey();
    // Every frame while the connection is lost: the scene's notice is raised again each time, so
    // it stays above any window opened after it until the player answers it.
    if (SocketWork::Connected())
        return;
    if (LostConnectionHandler handler = GetLostConnectionHandler(); handler != nullptr)
        handler(zrt::String::ToUTF8(ZemraEngine::Application::loadedLevelName()));
}

namespace
{
std::string LoadedSceneName()
{
    return zrt::String::ToUTF8(ZemraEngine::Application::loadedLevelName());
}

void LoadLobbyScene(const char* name)
{
    ZemraEngine::Application::LoadLevel(zrt::String::New(name));
}

} // namespace

namespace
{
// The server is told the player leaves (the main game first when it is open), then the
// connection closes at once.
void LeaveServer()
{
    if (LoadedSceneName() == "3_TAVO")
        (void)JsonEvent::SendJsonMsg(MsgID::MainGameExit);
    (void)JsonEvent::SendJsonMsg(MsgID::Logout);
    if (const std::shared_ptr<SocketClass::SocketClass> socket = SocketWork::PySocket(); socket != nullptr)
        socket->CloseSocket(0);
}
} // namespace

void GlobalPanelBehaviour::OnApplicationQuit()
{
    const ZemraEngine::RuntimePlatform platform = ZemraEngine::Application::platform();
    if (platform == ZemraEngine::RuntimePlatform::WindowsEditor)
    {
        LeaveServer();
        ZemraEngine::Debug::Log(zrt::String::New("在工程里调试时，保存进度并且退出"));
        return;
    }
    if (platform == ZemraEngine::RuntimePlatform::OSXWebPlayer ||
        platform == ZemraEngine::RuntimePlatform::WindowsWebPlayer || GameClass::isquitAtOnce)
    {
        LeaveServer();
        ZemraEngine::Application::Quit();
        return;
    }
    GameClass::isquitAtOnce = true;
    ZemraEngine::Application::CancelQuit();
    LobbyWidgets::Show(QuitPanelBehaviour::QuitUI().Go_QuitPanel, true);
}

void GlobalPanelBehaviour::MusicEnabled(zrt::String* isOpen)
{
    const std::string argument = zrt::String::ToUTF8(isOpen);
    ZemraEngine::Debug::Log(zrt::String::New("音乐开关:   " + argument));
    zrt::String* value = zrt::String::New(argument == "1" ? "True" : "False");
    ZemraEngine::PlayerPrefs::SetString(zrt::String::New("Toggle_Music"), value);
    ZemraEngine::PlayerPrefs::SetString(zrt::String::New("Toggle_Sound"), value);
    MusicSwitch::musicSwitch(MusicSwitch::GetPlayMusic() ? playMusicName::BG : playMusicName::None);
    MusicSwitch::soundSwitch(MusicSwitch::GetPlaySound());
    // An open settings panel shows the new switches, so closing it does not undo them.
    if (const BehavioursPart* part = BehavioursShare(); part != nullptr && part->switchesShown != nullptr)
        part->switchesShown(LoadedSceneName());
}

void GlobalPanelBehaviour::LOGOUT_GAME()
{
    if (LoadedSceneName() != "2_Hall")
        return;
    LoadLobbyScene("1_Login");
    (void)JsonEvent::SendJsonMsg(MsgID::Logout);
    if (const std::shared_ptr<SocketClass::SocketClass> socket = SocketWork::PySocket(); socket != nullptr)
        socket->CloseSocket(0);
    LoginClass::isclearEdit() = true;
    Bank::BankCode = std::nullopt;
}

void GlobalPanelBehaviour::BaiduChangeAccount(zrt::String*)
{
    OnBtn_ChangeAccountClick(nullptr);
}

void GlobalPanelBehaviour::OnBtn_ChangeAccountClick(ZemraEngine::GameObject*)
{
    ZemraEngine::Debug::Log(zrt::String::New("切换账号"));
    LoginClass::isclearEdit() = true;
    LoadLobbyScene("1_Login");
}

void GlobalPanelBehaviour::QIHOO_360QUIT()
{
    GameClass::isquitAtOnce = true;
    ZemraEngine::Application::Quit();
}

void GlobalPanelBehaviour::PaySuccess(zrt::String* _str_message)
{
    // A success whose text cannot be read (no order number or no receipt) cannot be verified,
    // so nothing is credited for it: the scene shows the failed purchase rather than nothing.
    if (!PayResults::PaySuccess(zrt::String::ToUTF8(_str_message)))
        PayResults::PayFailure("4000");
}

void GlobalPanelBehaviour::PayFailure(zrt::String* error_code)
{
    PayResults::PayFailure(zrt::String::ToUTF8(error_code));
}

void GlobalPanelBehaviour::PayOver(zrt::String* text)
{
    PayResults::PayOver(zrt::String::ToUTF8(text));
}

void GlobalPanelBehaviour::AnySDKPayMsg(zrt::String* text)
{
    PayResults::AnySDKPayMsg(zrt::String::ToUTF8(text));
}

void GlobalPanelBehaviour::LoginMsg3rd(zrt::String* text)
{
    ExternalLogin::LoginMsg3rd(zrt::String::ToUTF8(text));
}

void GlobalPanelBehaviour::HeGameLoginMsg(zrt::String* text)
{
    ExternalLogin::HeGameLoginMsg(zrt::String::ToUTF8(text));
}

void GlobalPanelBehaviour::LoginMidasGame(zrt::String* text)
{
    ExternalLogin::LoginMidasGame(zrt::String::ToUTF8(text));
}

void GlobalPanelBehaviour::QQGameLoginMsg(zrt::String* text)
{
    ExternalLogin::QQGameLoginMsg(zrt::String::ToUTF8(text));
}

void GlobalPanelBehaviour::LoginHeGame(zrt::String*) {}

void GlobalPanelBehaviour::WaiteForLogin() {}

bool GlobalPanelBehaviour::IsShellEntryPoint(const std::string& method)
{
    static constexpr const char* kEntryPoints[] = {
        "MusicEnabled",   "LOGOUT_GAME",    "BaiduChangeAccount", "QIHOO_360QUIT", "PaySuccess",
        "PayFailure",     "PayOver",        "AnySDKPayMsg",       "LoginMsg3rd",   "HeGameLoginMsg",
        "LoginMidasGame", "QQGameLoginMsg", "LoginHeGame",        "WaiteForLogin", "GetRoomNum",
    };
    for (const char* entry : kEntryPoints)
        if (method == entry)
            return true;
    return false;
}

void GlobalPanelBehaviour::GetRoomNum(zrt::String* text)
{
    PassClipboardRoomNumber(zrt::String::ToUTF8(text));
}

// The scenes' objects may go after the lobby's run: without a state there is nothing to forget.
void GlobalPanelBehaviour::OnDestroy()
{
    if (BehavioursPart* part = BehavioursShare(); part != nullptr && part->This == this)
        part->This = nullptr;
}

// Outside a run of the lobby there is no slot to fill: the value is dropped.
void GlobalPanelBehaviour::SetShellEventSender(ShellEventSender sender)
{
    if (BehavioursPart* part = BehavioursShare())
        part->shellEvents = sender;
}

bool GlobalPanelBehaviour::HasShellEventSender()
{
    const BehavioursPart* part = BehavioursShare();
    return part != nullptr && part->shellEvents != nullptr;
}

bool GlobalPanelBehaviour::SendShellEvent(int32_t eventId, const std::string& text)
{
    const BehavioursPart* part = BehavioursShare();
    if (part == nullptr || part->shellEvents == nullptr)
    {
        ZemraEngine::Debug::LogError("GlobalPanel: no device shell for event " + std::to_string(eventId));
        return false;
    }
    part->shellEvents(eventId, text);
    return true;
}

void GlobalPanelBehaviour::SetLostConnectionHandler(LostConnectionHandler handler)
{
    if (BehavioursPart* part = BehavioursShare())
        part->lostConnection = handler;
}

GlobalPanelBehaviour::LostConnectionHandler GlobalPanelBehaviour::GetLostConnectionHandler()
{
    const BehavioursPart* part = BehavioursShare();
    return part != nullptr ? part->lostConnection : nullptr;
}

bool GlobalPanelBehaviour::HasLostConnectionHandler()
{
    return GetLostConnectionHandler() != nullptr;
}

void GlobalPanelBehaviour::SetSwitchesShownHandler(SwitchesShownHandler handler)
{
    if (BehavioursPart* part = BehavioursShare())
        part->switchesShown = handler;
}

bool GlobalPanelBehaviour::HasSwitchesShownHandler()
{
    const BehavioursPart* part = BehavioursShare();
    return part != nullptr && part->switchesShown != nullptr;
}

void ServerMsgBehaviour::Awake()
{
    if (BehavioursPart* part = BehavioursShare())
        part->serverMsg.Awake();
}

void ServerMsgBehaviour::OnDestroy()
{
    if (BehavioursPart* part = BehavioursShare())
        part->serverMsg.OnDestroy();
}

void TipsPanelBehaviour::Awake()
{
    tipsPanel() = this;
    Label_Tips = LobbyWidgets::Child(gameObject(), "Label_Tips", "GlobalPanel");
    Btn_TipsSure = LobbyWidgets::Child(gameObject(), "Btn_TipsSure", "GlobalPanel");
    Btn_TipsCancel = LobbyWidgets::Child(gameObject(), "Btn_TipsCancel", "GlobalPanel");
    Btn_Yes = LobbyWidgets::Child(gameObject(), "Btn_Yes", "GlobalPanel");
    OnClick<&TipsPanelBehaviour::OnBtn_TipsSureClick>(Btn_TipsSure, this);
    OnClick<&TipsPanelBehaviour::OnBtn_TipsCancelClick>(Btn_TipsCancel, this);
    OnClick<&TipsPanelBehaviour::OnBtn_YesClick>(Btn_Yes, this);
    if (BehavioursPart* part = BehavioursShare())
        TipsPanel::SetView(&part->tipsView);
}

void TipsPanelBehaviour::Start()
{
    TipsPanel::ClosePanel();
    TipsPanel::SetTipsPanel(TipsEnum::ID3003, 10, 0);
}

void TipsPanelBehaviour::OnDestroy()
{
    BehavioursPart* part = BehavioursShare();
    if (part != nullptr && part->tipsPanel == this)
    {
        part->tipsPanel = nullptr;
        TipsPanel::RemoveView(&part->tipsView);
    }
}

void TipsPanelBehaviour::OnBtn_TipsSureClick(ZemraEngine::GameObject*)
{
    TipsPanel::ClosePanel();
}

void TipsPanelBehaviour::OnBtn_TipsCancelClick(ZemraEngine::GameObject*)
{
    TipsPanel::ClosePanel();
}

void TipsPanelBehaviour::OnBtn_YesClick(ZemraEngine::GameObject*)
{
    if (const auto socket = SocketWork::PySocket())
        socket->CloseSocket(0);
    ZemraEngine::Application::LoadLevel(zrt::String::New("1_Login"));
}

void UpdatePanelBehaviour::Awake()
{
    BehavioursPart* part = BehavioursShare();
    if (part == nullptr)
        return;
    part->updatePanel = this;
    UpdateElement& ui = part->UpdateUI;
    ui.Go_UpdatePanel = gameObject();
    ui.Label_Update = LobbyWidgets::Child(gameObject(), "Label_Update", "GlobalPanel");
    ui.Btn_Update = LobbyWidgets::Child(gameObject(), "Btn_Update", "GlobalPanel");
    ui.Btn_Update2 = LobbyWidgets::Child(gameObject(), "Btn_Update2", "GlobalPanel");
    ui.Btn_Close = LobbyWidgets::Child(gameObject(), "Btn_Close", "GlobalPanel");
    ui.Btn_Close2 = LobbyWidgets::Child(gameObject(), "Btn_Close2", "GlobalPanel");
    OnClick<&UpdatePanelBehaviour::OnBtn_UpdateClick>(ui.Btn_Update, this);
    OnClick<&UpdatePanelBehaviour::OnBtn_UpdateClick>(ui.Btn_Update2, this);
    OnClick<&UpdatePanelBehaviour::OnBtn_CloseClick>(ui.Btn_Close, this);
    OnClick<&UpdatePanelBehaviour::OnBtn_CloseClick>(ui.Btn_Close2, this);
    ServerMsg::SetUpdateOffer(&part->updateOffer);
}

void UpdatePanelBehaviour::Start()
{
    CloseUpdatePanel();
}

void UpdatePanelBehaviour::OnDestroy()
{
    if (BehavioursPart* part = BehavioursShare(); part != nullptr && part->updatePanel == this)
    {
        part->updatePanel = nullptr;
        part->UpdateUI = UpdateElement();
        ServerMsg::RemoveUpdateOffer(&part->updateOffer);
    }
}

void UpdatePanelBehaviour::CloseUpdatePanel()
{
    gameObject()->SetActive(false);
}

void UpdatePanelBehaviour::OnBtn_CloseClick(ZemraEngine::GameObject*)
{
    CloseUpdatePanel();
    ZemraEngine::Application::LoadLevel(zrt::String::New("1_Login"));
}

void UpdatePanelBehaviour::OnBtn_UpdateClick(ZemraEngine::GameObject*)
{
    ZemraEngine::Debug::Log(std::string("更新按钮"));
    if (UpdateUrlMayOpen(GameInfoForConfig::UpdateURL()))
    {
        ZemraEngine::Application::OpenURL(zrt::String::New(GameInfoForConfig::UpdateURL()));
        return;
    }
    // The panel stays, as it does when an address opens: an optional update still has its
    // close button, which leads on to the login, where a closed panel would leave the start
    // scene with no way on.
    LobbyWidgets::SetLabel(UpdateUI().Label_Update, "获取更新地址失败！");
}

void QuitPanelBehaviour::Awake()
{
    QuitUI().Go_QuitPanel = gameObject();
    gameObject()->SetActive(false);
    QuitUI().Btn_Back = LobbyWidgets::Child(gameObject(), "Btn_Back", "GlobalPanel");
    QuitUI().Btn_CloseQuit = LobbyWidgets::Child(gameObject(), "Btn_CloseQuit", "GlobalPanel");
    QuitUI().Btn_Quit = LobbyWidgets::Child(gameObject(), "Btn_Quit", "GlobalPanel");
    OnClick<&QuitPanelBehaviour::OnBtn_BackClick>(QuitUI().Btn_Back, this);
    if (ZemraEngine::Object::Alive(QuitUI().Btn_CloseQuit))
        UIEventListener::Get(QuitUI().Btn_CloseQuit)->onClick = UIEventListener::VoidDelegate::New(
            [](zrt::Object*, ZemraEngine::GameObject* go) { OnBtn_CloseQuitClick(go); });
    if (ZemraEngine::Object::Alive(QuitUI().Btn_Quit))
        UIEventListener::Get(QuitUI().Btn_Quit)->onClick = UIEventListener::VoidDelegate::New(
            [](zrt::Object*, ZemraEngine::GameObject* go) { OnBtn_QuitClick(go); });
}

void QuitPanelBehaviour::OnDestroy()
{
    if (BehavioursPart* part = BehavioursShare();
        part != nullptr && part->QuitUI.Go_QuitPanel == gameObject())
        part->QuitUI = QuitElement();
}

bool QuitPanelBehaviour::IsShown()
{
    return ZemraEngine::Object::Alive(QuitUI().Go_QuitPanel) && QuitUI().Go_QuitPanel->activeSelf();
}

void QuitPanelBehaviour::OpenQuitPanel()
{
    if (!ZemraEngine::Object::Alive(QuitUI().Go_QuitPanel))
    {
        ZemraEngine::Debug::LogError(zrt::String::New("QuitPanel: no quit dialog to open"));
        return;
    }
    LobbyWidgets::RaiseAboveEveryWindow(QuitUI().Go_QuitPanel);
    QuitUI().Go_QuitPanel->SetActive(true);
}

void QuitPanelBehaviour::OnBtn_CloseQuitClick(ZemraEngine::GameObject*)
{
    LobbyWidgets::Show(QuitUI().Go_QuitPanel, false);
    GameClass::isquitAtOnce = false;
}

void QuitPanelBehaviour::OnBtn_BackClick(ZemraEngine::GameObject* go)
{
    OnBtn_CloseQuitClick(go);
}

void QuitPanelBehaviour::OnBtn_QuitClick(ZemraEngine::GameObject*)
{
    ZemraEngine::Debug::Log(zrt::String::New("退出大厅"));
    GameClass::isquitAtOnce = true;
    ZemraEngine::Application::Quit();
    Bank::BankCode = std::nullopt;
}

void LoginPanelBehaviour::Awake()
{
    ZemraEngine::GameObject* root = gameObject();
    LoginUI().LoginPanel = root;
    LoginUI().Btn_Login = LobbyWidgets::Child(root, "Btn_Login", "GlobalPanel");
    LoginUI().Btn_CloseLoginPanel = LobbyWidgets::Child(root, "Btn_CloseLoginPanel", "GlobalPanel");
    LoginUI().Btn_Register = LobbyWidgets::Child(root, "Btn_Register", "GlobalPanel");
    LoginUI().Toggle_Account = LobbyWidgets::Child(root, "Toggle_Account", "GlobalPanel");
    LoginUI().Input_Account = LobbyWidgets::Child(root, "Input_Account", "GlobalPanel");
    LoginUI().Input_Password = LobbyWidgets::Child(root, "Input_Password", "GlobalPanel");
    OnClick<&LoginPanelBehaviour::OnBtn_LoginClick>(LoginUI().Btn_Login, this);
    OnClick<&LoginPanelBehaviour::OnBtn_RegisterClick>(LoginUI().Btn_Register, this);
    OnClick<&LoginPanelBehaviour::OnBtn_CloseLoginPanelClick>(LoginUI().Btn_CloseLoginPanel, this);
    OnClick<&LoginPanelBehaviour::OnToggle_AccountClcick>(LoginUI().Toggle_Account, this);
    ServerMsg::SetLoginInputs(
        [] {
            return std::pair<std::string, std::string>{AccountText(), PasswordText()};
        });
}

void LoginPanelBehaviour::Start()
{
    gameObject()->SetActive(false);
}

void LoginPanelBehaviour::OnDestroy()
{
    BehavioursPart* part = BehavioursShare();
    if (part == nullptr || part->LoginUI.LoginPanel != gameObject())
        return;
    part->LoginUI = UILogin();
    ServerMsg::SetLoginInputs(nullptr);
}

void LoginPanelBehaviour::OnBtn_LoginClick(ZemraEngine::GameObject*)
{
    LoginPanel::OnBtn_LoginClick(AccountText(), PasswordText());
}

void LoginPanelBehaviour::OnBtn_RegisterClick(ZemraEngine::GameObject*)
{
    LobbyWidgets::Show(RegisterPanelBehaviour::RegisterUI().RegisterPanel, true);
}

void LoginPanelBehaviour::OnBtn_CloseLoginPanelClick(ZemraEngine::GameObject*)
{
    // The login-button panel is this panel's sibling below the scene's root; it is hidden
    // while this one shows, so a search of the active objects would not find it.
    ZemraEngine::Transform* parent = ZemraEngine::Object::Alive(LoginUI().LoginPanel)
                                         ? LoginUI().LoginPanel->transform()->parent()
                                         : nullptr;
    if (ZemraEngine::Object::Alive(parent))
        LobbyWidgets::Show(LobbyWidgets::Child(parent->gameObject(), "ThirdLoginPanel", "GlobalPanel"), true);
    LobbyWidgets::Show(LoginUI().LoginPanel, false);
}

void LoginPanelBehaviour::OnToggle_AccountClcick(ZemraEngine::GameObject*)
{
    LoginClass::isrememberAccount() = !LoginClass::isrememberAccount();
    SetToggle(LoginUI().Toggle_Account, LoginClass::isrememberAccount());
}

std::string LoginPanelBehaviour::AccountText()
{
    return InputText(LoginUI().Input_Account);
}

std::string LoginPanelBehaviour::PasswordText()
{
    return InputText(LoginUI().Input_Password);
}

void LoginPanelBehaviour::SetInputs(const std::string& account, const std::string& password, bool remembered)
{
    SetToggle(LoginUI().Toggle_Account, remembered);
    LobbyWidgets::SetInput(LoginUI().Input_Account, account);
    LobbyWidgets::SetInput(LoginUI().Input_Password, password);
}

void LoginEventBehaviour::Start()
{
    // What the hall and the games read starts again with this login; the last account's guild
    // and strongbox records go (the guild's first request is to be sent again).
    SceneState::ResetAccountRecords();
    const RememberedAccount remembered = LoginEvent::AccountInfo_PlayerPrefs();
    LoginPanelBehaviour::SetInputs(remembered.account, remembered.password, LoginClass::isrememberAccount());
    Ranklist::str_LikeOrUnLike_Group.clear();
    Ranklist::str_MyLikeOrUnLikeID.clear();
    GameClass::isSendVIPLoginMessage = true;
    HallClass::isOpenSignInPanel = true;
    ServerInfo::isOpen360Web_Addiction() = false;
    if (GlobalPanelBehaviour::PanelList() != nullptr)
        for (int32_t i = 0; i < GlobalPanelBehaviour::PanelList()->Count(); ++i)
            LobbyWidgets::Show((*GlobalPanelBehaviour::PanelList())[i], false);
    // The guest-upgrade form, put away with them, keeps nothing the last guest typed.
    AnonymousPanelBehaviour::EmptyForm();
    // A pay choice put away with the shared panels forgets what it was opened for, as its close
    // button does: a VIP plan left pending there would otherwise be ordered in place of the next
    // login's points pack (the pay choice orders a pending VIP plan after the pack).
    GameClass::isBuyScore = false;
    GameClass::isBuyVip = false;
    // The shop's rows belong to the last login's lists.
    PropsPanelBehaviour::DestroyRows();
    if (LoginClass::isclearEdit())
    {
        LobbyWidgets::SetInput(LoginPanelBehaviour::LoginUI().Input_Account, UserInfo::str_UserAccount());
        LobbyWidgets::SetInput(LoginPanelBehaviour::LoginUI().Input_Password, UserInfo::str_UserPassword());
    }
    MusicSwitch::musicSwitch(MusicSwitch::GetPlayMusic() ? playMusicName::BG : playMusicName::None);
    MusicSwitch::soundSwitch(MusicSwitch::GetPlaySound());
    const std::shared_ptr<SocketClass::SocketClass> socket = SocketWork::PySocket();
    if (socket != nullptr && socket->IsConnect())
        return;
    TipsPanel::SetTipsPanel(TipsEnum::ID3003, 6, 0);
    TipsPanel::Connect();
}

void LoginEventBehaviour::ChangeAccount(zrt::String*)
{
    ZemraEngine::Debug::Log("### Login切换账号方法");
}

void LoginEventBehaviour::Login360(zrt::String* _data)
{
    ZemraEngine::Debug::Log("###360登录");
    m_UserInfoAttempts = 0;
    StartCoroutine("get360Data", _data);
}

void LoginEventBehaviour::Login3rdGame(zrt::String*) {}

void LoginEventBehaviour::Login3rdGame(zrt::String*, zrt::String*) {}

void LoginEventBehaviour::Login360AccountName(zrt::String*) {}

zrt::Enumerator LoginEventBehaviour::get360Data(zrt::String* _data)
{
    const std::string host = Settings::GetString("lobby.user_info_host", "");
    const std::optional<std::string> url = LoginEvent::UserInfoUrl(host, zrt::String::ToUTF8(_data));
    if (!url)
    {
        ZemraEngine::Debug::LogWarning(host.empty()
                                           ? "get360Data: no user-info host is configured "
                                             "(lobby.user_info_host); nothing is requested"
                                           : "get360Data: the setting lobby.user_info_host is not a host "
                                             "and port; nothing is requested");
        co_return;
    }
    ++m_UserInfoAttempts;
    ZemraEngine::WWW* www = ZemraEngine::WWW::New(*url);
    co_yield www;
    zrt::String* error = www->error();
    const std::string text = error == nullptr ? www->text() : std::string();
    const std::string failure = error != nullptr ? zrt::String::ToUTF8(error) : std::string();
    www->Dispose();
    if (error == nullptr)
    {
        if (text.empty())
            co_return;
        if (Status read = LoginEvent::Read360UserInfo(text); !read)
            ZemraEngine::Debug::LogError("get360Data: " + read.Error());
        co_return;
    }
    if (m_UserInfoAttempts >= kUserInfoAttempts)
    {
        ZemraEngine::Debug::LogError("get360Data: the user information was not fetched after " +
                                     std::to_string(m_UserInfoAttempts) + " attempts: " + failure);
        co_return;
    }
    ZemraEngine::Debug::LogWarning("get360Data: the request failed (" + failure + "); asking again");
    co_yield zrt::New<ZemraEngine::WaitForSeconds>(kUserInfoRetrySeconds);
    StartCoroutine("get360Data", _data);
}

void RegisterLobbyClasses()
{
    (void)EnsureLobbyState();
    zrt::RegisterClasses<GlobalPanelBehaviour, ServerMsgBehaviour, TipsPanelBehaviour, UpdatePanelBehaviour,
                         QuitPanelBehaviour, LoginPanelBehaviour, LoginEventBehaviour>();
    RegisterThirdLoginClasses();
    RegisterRegisterPanelClasses();
    RegisterShopClasses();
    RegisterPayChoiceClasses();
}
