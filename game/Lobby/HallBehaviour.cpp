#include "game/Lobby/HallBehaviour.h"

#include "base/Utilities/StateField.h"
#include "game/Framework/GameObjectExtend.h"
#include "game/Framework/MusicSwitch.h"
#include "game/Framework/UIMgr.h"
#include "game/Lobby/BindingBehaviour.h"
#include "game/Lobby/HallActivities.h"
#include "game/Lobby/HallPanelController.h"
#include "game/Lobby/LobbyBehaviours.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyState.h"
#include "game/Lobby/LobbyText.h"
#include "game/Lobby/LobbyWidgets.h"
#include "game/Lobby/RegisterPanels.h"
#include "game/Lobby/ShopPanel.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/LabelText.h"
#include "game/Net/SocketClass.h"
#include "game/Net/SocketWork.h"
#include "platform/script-runtime/GC.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "toolkit/Interaction/Controls/UIProgressBar.h"
#include "toolkit/Interaction/Controls/UIToggle.h"
#include "toolkit/Interaction/Events/UIEventListener.h"

#include <algorithm>
#include <memory>

ZRT_BEGIN_CLASS_NAMED(HallPanelControllerBehaviour, zrt::kGameAssemblyName, "", "HallPanelController_Phone")
    ZRT_METHOD(Awake);
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
    ZRT_METHOD(OnDestroy);
    ZRT_METHOD(OnBtn_StartClick);
    ZRT_METHOD(OnBtn_FiveClick);
    ZRT_METHOD(OnBtn_StoneClick);
    ZRT_METHOD(OnBtn_ClubClick);
    ZRT_METHOD(OnBtn_DiceClick);
    ZRT_METHOD(OnBtn_Activity_BulletinClick);
    ZRT_METHOD(OnBtn_CloseActivityPanelClick);
    ZRT_METHOD(OnBtn_TipsSureClick);
    ZRT_METHOD(OnBtn_SigninClick);
    ZRT_METHOD(OnBtn_CloseSignInClick);
    ZRT_METHOD(OnBtn_ReceiveHallClick);
    ZRT_METHOD(OnBtn_FeedBackHallClick);
    ZRT_METHOD(OnBtn_MallClick);
    ZRT_METHOD(OnBtn_BindingClick);
    ZRT_METHOD(OnBtn_SettingHallClick);
    ZRT_METHOD(OnToggle_MusicClick);
    ZRT_METHOD(OnToggle_SoundClick);
    ZRT_METHOD(OnBtn_CloseSettingClick);
    ZRT_METHOD(OnBtn_LogOutClick);
    ZRT_METHOD(OnBtn_HelpHallClick);
    ZRT_METHOD(OnToogle_IntroduceClick);
    ZRT_METHOD(OnToggle_ExplainClick);
    ZRT_METHOD(OnBtn_PageDownClick);
    ZRT_METHOD(OnBtn_PageUpClick);
    ZRT_METHOD(OnBtn_CloseHelpClick);
    ZRT_METHOD(isPlay_Music_Sound);
    ZRT_METHOD(OnAdminMessage);
    ZRT_METHOD(ShowPayError);
    ZRT_METHOD(OnBtn_VIPHallClick);
    ZRT_METHOD(OnBtn_CloseVIPClick);
    ZRT_METHOD(OnBtn_NotToBeVIPClick);
    ZRT_METHOD(OnBtn_BecomeVIPClick);
    ZRT_METHOD(OnBtn_RenewVIPClick);
    ZRT_METHOD(OnBtn_VIPMonthClick);
    ZRT_METHOD(OnBtn_VIPQuarterClick);
    ZRT_METHOD(OnBtn_VIPYearClick);
    ZRT_METHOD(OnToggle_VIPInfoClick);
    ZRT_METHOD(OnToggle_VIPPrivilegeClick);
    ZRT_METHOD(VIPChonce);
ZRT_END_CLASS()

namespace
{
using Hall = HallPanelControllerBehaviour;

ZemraEngine::GameObject* HallChild(ZemraEngine::GameObject* root, const std::string& path)
{
    return LobbyWidgets::Child(root, path, "HallPanelController_Phone");
}

} // namespace

namespace
{

// The experience bar's progress bar.
UIProgressBar* LevelExpBar()
{
    ZemraEngine::GameObject* bar = Hall::HallUI().Pro_LevelExp;
    if (!ZemraEngine::Object::Alive(bar))
        return nullptr;
    UIProgressBar* progress = bar->GetComponent<UIProgressBar>();
    return ZemraEngine::Object::Alive(progress) ? progress : nullptr;
}

template <auto Method> void OnHallClick(ZemraEngine::GameObject* button, Hall* hall)
{
    if (ZemraEngine::Object::Alive(button))
        UIEventListener::Get(button)->onClick = UIEventListener::VoidDelegate::Bind<Method>(hall);
}

// The hall's widgets as its plain controller writes them.
class HallWidgetsView final : public IHallView
{
public:
    void SetLabel(Label which, const std::string& text) override
    {
        switch (which)
        {
        case Label::UserAccount:
            LobbyWidgets::SetLabel(Hall::HallUI().Label_UserAccount, text);
            return;
        case Label::UserScore:
            LobbyWidgets::SetLabel(Hall::HallUI().Label_UserScore, text);
            return;
        case Label::UserLevel:
            LobbyWidgets::SetLabel(Hall::HallUI().Label_UserLevel, text);
            return;
        case Label::UserID:
            LobbyWidgets::SetLabel(Hall::HallUI().Label_UserID, text);
            return;
        }
    }
    float LevelExp() const override
    {
        UIProgressBar* bar = LevelExpBar();
        return bar != nullptr ? bar->value() : 0.0f;
    }
    void SetLevelExp(float value) override
    {
        if (UIProgressBar* bar = LevelExpBar())
            bar->set_value(value);
    }
    void ShowSignInPrizes(const std::vector<std::string>& types, const std::vector<std::string>& prices,
                          const std::vector<std::string>& amounts) override
    {
        const size_t days =
            std::min({types.size(), prices.size(), amounts.size(), size_t(Hall::kSignInDays)});
        for (size_t i = 0; i < days; ++i)
        {
            ZemraEngine::GameObject* label = Hall::SignInUI().Label_PrizeAccount[i];
            ZemraEngine::GameObject* prize = Hall::SignInUI().Sprite_Prize[i];
            if (types[i] == "1")
            {
                LobbyWidgets::SetSprite(prize, "Coin0" + std::to_string(i + 1));
                LobbyWidgets::SetLabel(label, "点数" + prices[i]);
            }
            else if (types[i] == "2" && prices[i] == "1")
            {
                LobbyWidgets::SetSprite(prize, "LoudSpeaker");
                LobbyWidgets::SetLabel(label, "喇叭 X " + amounts[i]);
            }
            else if (types[i] == "2" && prices[i] == "2")
            {
                LobbyWidgets::SetSprite(prize, "LuckCard");
                LobbyWidgets::SetLabel(label, "手气 X " + amounts[i]);
            }
        }
    }
    void ShowMySignIn(const std::string& isSignIn, const std::string& days) override
    {
        const int32_t count = std::max(0, LobbyText::ParseNumber<int32_t>(days).value_or(0));
        Hall::SignInElement& signIn = Hall::SignInUI();
        // The days signed are marked; the rest show as at set-up, so a streak the server
        // broke or began again since the last answer (the day turned while the hall was
        // open) loses the marks it no longer has.
        for (int32_t i = 0; i < Hall::kSignInDays; ++i)
        {
            const bool signedDay = i < count;
            LobbyWidgets::SetSprite(signIn.Sprite_SignIn_Bg[i],
                                    signedDay ? std::string("Task_qiandaokuan01") : signIn.DayBoxSprite[i]);
            LobbyWidgets::Show(signIn.Go_Tick[i], signedDay);
        }
        LobbyWidgets::SetLabel(Hall::SignInUI().Label_SignInInfo,
                               "尊敬的 [FFFF00]" + LabelText::Escape(UserInfo::str_UserNickname()) +
                                   "[-] ,您已连续登录 [FFFF00]" + days + "[-] 天！");
        if (isSignIn == "0")
        {
            // The next day to sign (a row of seven has no slot past the last day).
            if (count != 0 && count < Hall::kSignInDays)
                LobbyWidgets::SetSprite(Hall::SignInUI().Sprite_SignIn_Bg[count], "Task_qiandaokuan02");
            LobbyWidgets::SetButtonEnabled(Hall::SignInUI().Btn_ReceiveHall, true);
        }
        else if (isSignIn == "1")
            LobbyWidgets::SetButtonEnabled(Hall::SignInUI().Btn_ReceiveHall, false);
    }
    void ShowVIPLogo() override { LobbyWidgets::Show(Hall::HallUI().Sprite_VIP, true); }
    void HideVIPLogo() override { LobbyWidgets::Show(Hall::HallUI().Sprite_VIP, false); }
    void RefreshVipInfo() override { Hall::RefreshVipInfo(); }
    void RefreshVipOffers() override { Hall::RefreshVipOffers(); }
    void ShowTipsPanel(const std::string& text, bool showSure) override
    {
        LobbyWidgets::Show(Hall::TipsUI().TipsPanel, true);
        LobbyWidgets::Show(Hall::TipsUI().Btn_TipsSure, showSure);
        // A notice waits for its button: the hall beneath (the shop, the games) takes no press
        // meanwhile. A tip that goes by itself leaves the hall live beside its card.
        GameObjectExtend::CatchPressesBeside(Hall::TipsUI().TipsPanel, showSure);
        LobbyWidgets::SetLabel(Hall::TipsUI().Label_Tips, text);
    }
    void HoldScreenUnderTips() override
    {
        GameObjectExtend::CatchPressesBeside(Hall::TipsUI().TipsPanel, true);
    }
    void HideTipsPanel() override { LobbyWidgets::Show(Hall::TipsUI().TipsPanel, false); }
    void RaiseTipsPanel() override { LobbyWidgets::RaiseAboveEveryWindow(Hall::TipsUI().TipsPanel); }
    void ShowActivities() override
    {
        LobbyWidgets::Show(Hall::HallUI().Btn_Activity_Bulletin, true);
        HallActivities::CreatActivity();
    }
    void ShowBulletins() override { HallActivities::CreatBulletin(); }
    void ShowBulletinText(const std::string& id, const std::string& text) override
    {
        HallActivities::ShowBulletinInfoText(id, text);
    }
    void MarkActivityReceived(const std::string& id) override { HallActivities::MarkActivityReceived(id); }
    void SetRedPacketEmitting(bool emitting) override { HallActivities::SetRedPacketEmitting(emitting); }
    void SetBindingButtonShown(bool shown) override { LobbyWidgets::Show(Hall::HallUI().Btn_Binding, shown); }
    void HideGuestUpgrade() override
    {
        LobbyWidgets::Show(AnonymousPanelBehaviour::AnonymousUI().AnonymousPanel, false);
    }
    void ShowArenaCount(const std::string& count) override
    {
        LobbyWidgets::Show(Hall::HallUI().Go_ArenaCount, true);
        LobbyWidgets::SetLabel(HallChild(Hall::HallUI().Go_ArenaCount, "Label"), count);
    }
};

// The lobby state's share of the hall: the running hall's behaviour (the one that woke last),
// the view over its widgets and its plain controller. Forgetting the hall also forgets its
// widgets; the online-time page outlives the hall and goes with the state.
// Scanned: it keeps the widgets it points at alive, as the statics it replaces did.
struct HallPart final : LobbyStatePart, zrt::CollectorScanned
{
    // HallPanelControllerBehaviour's widgets (HallUI ... VIPUI), found when the hall wakes and
    // forgotten with it; Go_WebAddictionBy360Clone, the online-time page, outlives the hall.
    Hall::HallElement HallUI;
    Hall::TipsElement TipsUI;
    Hall::SignInElement SignInUI;
    Hall::SettingElement SettingUI;
    Hall::HelpElement HelpUI;
    Hall::VIPElement VIPUI;
    ZemraEngine::GameObject* Go_WebAddictionBy360Clone = nullptr;

    Hall* behaviour = nullptr;
    HallWidgetsView view;
    std::unique_ptr<HallPanelController_Phone> controller;
    // The buttons' hooks into other areas (SetHallHook); they outlive a forgotten hall.
    void (*hooks[size_t(HallHook::Count)])() = {};

    ~HallPart() override { Forget(); }
    void Forget()
    {
        controller.reset();
        behaviour = nullptr;
        HallUI = {};
        TipsUI = {};
        SignInUI = {};
        SettingUI = {};
        HelpUI = {};
        VIPUI = {};
        HallActivities::Reset();
    }
};

HallPart* HallShare()
{
    return LobbyStatePartOf<HallPart>(LobbyPart::Hall);
}
} // namespace

ZEMRA_STATE_FIELD(HallPanelControllerBehaviour, HallUI, HallShare())
ZEMRA_STATE_FIELD(HallPanelControllerBehaviour, TipsUI, HallShare())
ZEMRA_STATE_FIELD(HallPanelControllerBehaviour, SignInUI, HallShare())
ZEMRA_STATE_FIELD(HallPanelControllerBehaviour, SettingUI, HallShare())
ZEMRA_STATE_FIELD(HallPanelControllerBehaviour, HelpUI, HallShare())
ZEMRA_STATE_FIELD(HallPanelControllerBehaviour, VIPUI, HallShare())
ZEMRA_STATE_FIELD(HallPanelControllerBehaviour, Go_WebAddictionBy360Clone, HallShare())

namespace
{

// The controller of `behaviour` when it is the running hall; null otherwise.
HallPanelController_Phone* RunningHall(const Hall* behaviour)
{
    HallPart* part = HallShare();
    return part != nullptr && part->behaviour == behaviour ? part->controller.get() : nullptr;
}

HallServices EngineHallServices()
{
    HallServices services;
    services.loadScene = [](const std::string& name)
    { ZemraEngine::Application::LoadLevel(zrt::String::New(name)); };
    // The logout closes the connection right after its logout message; the socket client's
    // close lets the frames handed to it go out first.
    services.closeConnection = []
    {
        if (const std::shared_ptr<SocketClass::SocketClass> socket = SocketWork::PySocket();
            socket != nullptr)
            socket->CloseSocket(0);
    };
    services.shellEvent = &GlobalPanelBehaviour::SendShellEvent;
    services.updateBindingInfo = &BindingPanelBehaviour::UpdateInfo;
    services.showBindingPanel = &BindingPanelBehaviour::OpenFromHall;
    services.openOnlineTimePage = &HallPanelControllerBehaviour::OpenOnlineTimePage;
    services.closeAllWindows = [] { UIMgr::GetInstance()->DestroyAllWindow(); };
    return services;
}

void FindHallWidgets(ZemraEngine::GameObject* ui)
{
    Hall::HallElement& hall = Hall::HallUI();
    hall.Go_HallPanel = HallChild(ui, "HallPanel");
    ZemraEngine::GameObject* panel = hall.Go_HallPanel;
    hall.Btn_Start = HallChild(panel, "Btn_Start");
    hall.Btn_Setting = HallChild(panel, "Btn_SettingHall");
    hall.Btn_FeedBackHall = HallChild(panel, "Btn_FeedBackHall");
    // The guild's button is optional.
    if (ZemraEngine::Transform* club = GameUtility::UItool::FindDeepChild(panel, "Btn_Club");
        ZemraEngine::Object::Alive(club))
        hall.Btn_Club = club->gameObject();
    hall.Btn_Stone = HallChild(panel, "Btn_Stone");
    hall.Btn_Signin = HallChild(panel, "Btn_Signin");
    hall.Btn_Binding = HallChild(panel, "Btn_Binding");
    hall.Go_Sprite_Binding = HallChild(hall.Btn_Binding, "Go_Sprite_Binding");
    hall.Btn_VIPHall = HallChild(panel, "Btn_VIPHall");
    hall.Btn_Five = HallChild(panel, "Btn_Five");
    if (ZemraEngine::Object::Alive(panel))
        if (ZemraEngine::Transform* dice = panel->transform()->Find("Btn_Dice");
            ZemraEngine::Object::Alive(dice))
            hall.Btn_Dice = dice->gameObject();
    hall.Btn_Activity_Bulletin = HallChild(panel, "Btn_Activity_Bulletin");
    hall.Btn_Mall = HallChild(panel, "Btn_Mall");
    hall.Label_UserAccount = HallChild(panel, "Label_UserAccount");
    hall.Label_UserScore = HallChild(panel, "Label_UserScore");
    hall.Label_UserLevel = HallChild(panel, "Label_UserLevel");
    hall.Label_UserID = HallChild(panel, "Label_UserID");
    hall.Pro_LevelExp = HallChild(panel, "Pro_LevelExp");
    hall.Sprite_VIP = HallChild(hall.Pro_LevelExp, "Sprite_VIP");
    hall.Go_ArenaCount = HallChild(panel, "Go_ArenaCount");
    hall.Go_Bg_Hall = HallChild(panel, "Bg_Hall");

    Hall::TipsUI().TipsPanel = HallChild(ui, "TipsPanel");
    Hall::TipsUI().Label_Tips = HallChild(Hall::TipsUI().TipsPanel, "Label_Tips");
    Hall::TipsUI().Btn_TipsSure = HallChild(Hall::TipsUI().TipsPanel, "Btn_TipsSure");

    Hall::SignInElement& signIn = Hall::SignInUI();
    signIn.Go_SignInPanel = HallChild(ui, "SignInPanel");
    signIn.Btn_CloseSignIn = HallChild(signIn.Go_SignInPanel, "Btn_CloseSignIn");
    signIn.Btn_ReceiveHall = HallChild(signIn.Go_SignInPanel, "Btn_Receive");
    signIn.Label_SignInInfo = HallChild(signIn.Go_SignInPanel, "Label_SignInInfo");
    for (int i = 0; i < Hall::kSignInDays; ++i)
    {
        const std::string day = std::to_string(i);
        signIn.Sprite_Prize[i] = HallChild(signIn.Go_SignInPanel, "Sprite_Prize/Sprite" + day);
        signIn.Sprite_SignIn_Bg[i] = HallChild(signIn.Go_SignInPanel, "Sprite_SignIn_Bg/Sprite" + day);
        signIn.Label_PrizeAccount[i] = HallChild(signIn.Go_SignInPanel, "Label_PrizeAccount/Label" + day);
        signIn.Go_Tick[i] = HallChild(signIn.Go_SignInPanel, "Tick/Sprite" + day);
        signIn.DayBoxSprite[i] = LobbyWidgets::SpriteName(signIn.Sprite_SignIn_Bg[i]);
    }

    Hall::SettingElement& setting = Hall::SettingUI();
    setting.Go_SettingPanel = HallChild(ui, "SettingPanel");
    setting.Toggle_Music = HallChild(setting.Go_SettingPanel, "Toggle/Toggle_Music");
    setting.Toggle_Sound = HallChild(setting.Go_SettingPanel, "Toggle/Toggle_Sound");
    setting.Btn_CloseSetting = HallChild(setting.Go_SettingPanel, "Btn_CloseSetting");
    setting.Btn_LogOut = HallChild(setting.Go_SettingPanel, "Btn_LogOut");

    Hall::HelpElement& help = Hall::HelpUI();
    help.Go_HelpPanel = HallChild(ui, "HelpPanel");
    for (int i = 0; i < Hall::kHelpPages; ++i)
        help.Go_Bg_Help[i] = HallChild(help.Go_HelpPanel, "Bg_Help" + std::to_string(i + 1));
    help.Btn_CloseHelp = HallChild(help.Go_HelpPanel, "Btn_CloseHelp");
    help.Btn_PageDown = HallChild(help.Go_HelpPanel, "Btn_PageDown");
    help.Btn_PageUp = HallChild(help.Go_HelpPanel, "Btn_PageUp");
    help.Label_Pages = HallChild(help.Go_HelpPanel, "Label_Pages");
    help.Label_CurrentPage = HallChild(help.Go_HelpPanel, "Label_CurrentPage");
    help.Toggle_Explain = HallChild(help.Go_HelpPanel, "Toggle_Explain");
    help.Toogle_Introduce = HallChild(help.Go_HelpPanel, "Toogle_Introduce");
}

// What the configuration switches off and what waits for the server's data starts hidden, as
// do the hall's panels.
void HideHallAtStart(ZemraEngine::GameObject* ui)
{
    const Hall::HallElement& hall = Hall::HallUI();
    LobbyWidgets::Show(hall.Btn_FeedBackHall, SDKType::bShowBank());
    LobbyWidgets::Show(hall.Btn_Stone, SDKType::bShowStone());
    LobbyWidgets::Show(hall.Btn_Signin, SDKType::bShowShop());
    LobbyWidgets::Show(hall.Btn_VIPHall, SDKType::bShowShop());
    LobbyWidgets::Show(hall.Btn_Mall, SDKType::bShowShop());
    LobbyWidgets::Show(hall.Btn_Club, SDKType::bShowClub());
    LobbyWidgets::Show(hall.Btn_Five, SDKType::bShowFive());
    LobbyWidgets::Show(hall.Btn_Dice, SDKType::bShowDice());
    LobbyWidgets::Show(hall.Go_Sprite_Binding, false);
    LobbyWidgets::Show(hall.Btn_Activity_Bulletin, false);
    LobbyWidgets::Show(hall.Go_ArenaCount, false);
    LobbyWidgets::Show(hall.Sprite_VIP, false);
    for (ZemraEngine::GameObject* tick : Hall::SignInUI().Go_Tick)
        LobbyWidgets::Show(tick, false);
    LobbyWidgets::Show(Hall::TipsUI().TipsPanel, false);
    LobbyWidgets::Show(Hall::SignInUI().Go_SignInPanel, false);
    HallActivities::Find(ui, hall.Go_HallPanel);
    LobbyWidgets::Show(Hall::SettingUI().Go_SettingPanel, false);
    LobbyWidgets::Show(Hall::HelpUI().Go_HelpPanel, false);
}
} // namespace

void RunHallHookByName(HallHook which, const char* what)
{
    const HallPart* part = HallShare();
    if (void (*hook)() = part != nullptr ? part->hooks[size_t(which)] : nullptr; hook != nullptr)
        hook();
    else
        ZemraEngine::Debug::LogWarning(std::string("HallPanelController_Phone: no ") + what +
                                       " in this player");
}

void HallPanelControllerBehaviour::HallScene_InitUI()
{
    ZemraEngine::GameObject* ui = ZemraEngine::GameObject::Find("UI Root");
    if (!ZemraEngine::Object::Alive(ui))
        ZemraEngine::Debug::LogError(zrt::String::New("HallPanelController_Phone: no \"UI Root\""));
    FindHallWidgets(ui);
    FindVIPWidgets(ui);
    HideHallAtStart(ui);
}

void HallPanelControllerBehaviour::Hall_AddButtonEnvent()
{
    OnHallClick<&Hall::OnBtn_StartClick>(HallUI().Btn_Start, this);
    OnHallClick<&Hall::OnBtn_FiveClick>(HallUI().Btn_Five, this);
    OnHallClick<&Hall::OnBtn_StoneClick>(HallUI().Btn_Stone, this);
    OnHallClick<&Hall::OnBtn_ClubClick>(HallUI().Btn_Club, this);
    OnHallClick<&Hall::OnBtn_DiceClick>(HallUI().Btn_Dice, this);
    OnHallClick<&Hall::OnBtn_Activity_BulletinClick>(HallUI().Btn_Activity_Bulletin, this);
    OnHallClick<&Hall::OnBtn_CloseActivityPanelClick>(HallActivities::UI()->Btn_CloseActivityPanel, this);
    OnHallClick<&Hall::OnBtn_SigninClick>(HallUI().Btn_Signin, this);
    OnHallClick<&Hall::OnBtn_TipsSureClick>(TipsUI().Btn_TipsSure, this);
    OnHallClick<&Hall::OnBtn_CloseSignInClick>(SignInUI().Btn_CloseSignIn, this);
    OnHallClick<&Hall::OnBtn_ReceiveHallClick>(SignInUI().Btn_ReceiveHall, this);
    OnHallClick<&Hall::OnBtn_FeedBackHallClick>(HallUI().Btn_FeedBackHall, this);
    OnHallClick<&Hall::OnBtn_MallClick>(HallUI().Btn_Mall, this);
    OnHallClick<&Hall::OnBtn_BindingClick>(HallUI().Btn_Binding, this);
    OnHallClick<&Hall::OnBtn_SettingHallClick>(HallUI().Btn_Setting, this);
    OnHallClick<&Hall::OnToggle_MusicClick>(SettingUI().Toggle_Music, this);
    OnHallClick<&Hall::OnToggle_SoundClick>(SettingUI().Toggle_Sound, this);
    OnHallClick<&Hall::OnBtn_CloseSettingClick>(SettingUI().Btn_CloseSetting, this);
    OnHallClick<&Hall::OnBtn_LogOutClick>(SettingUI().Btn_LogOut, this);
    // The help pages and their controls, connected by the scene: the hall's help button opens
    // them.
    OnHallClick<&Hall::OnBtn_HelpHallClick>(HallChild(HallUI().Go_HallPanel, "Btn_HelpHall"), this);
    OnHallClick<&Hall::OnBtn_CloseHelpClick>(HelpUI().Btn_CloseHelp, this);
    OnHallClick<&Hall::OnBtn_PageDownClick>(HelpUI().Btn_PageDown, this);
    OnHallClick<&Hall::OnBtn_PageUpClick>(HelpUI().Btn_PageUp, this);
    OnHallClick<&Hall::OnToggle_ExplainClick>(HelpUI().Toggle_Explain, this);
    OnHallClick<&Hall::OnToogle_IntroduceClick>(HelpUI().Toogle_Introduce, this);
}

void HallPanelControllerBehaviour::Awake()
{
    HallPart* part = HallShare();
    if (part == nullptr)
        return;
    part->behaviour = this;
    HallScene_InitUI();
    Hall_AddButtonEnvent();

    part->controller = std::make_unique<HallPanelController_Phone>(part->view, EngineHallServices());
    part->controller->Awake();
}

void HallPanelControllerBehaviour::Start()
{
    isPlay_Music_Sound();
    if (HallPanelController_Phone* hall = RunningHall(this))
        hall->Start();
    // The binding offer's button by the login's switch: 0 hides it, 1 shows it.
    if (HallClass::int_OpenBinding == 0)
        LobbyWidgets::Show(HallUI().Btn_Binding, false);
    else if (HallClass::int_OpenBinding == 1)
        LobbyWidgets::Show(HallUI().Btn_Binding, true);
    // The shop's props rows as the hall sells them, whatever the main game left.
    PropsPanelBehaviour::SetBuyPropsEnabled(true);
    // A guest's first hall after its login offers to name the account (the guest-upgrade
    // panel, answered by 181 here); the hall's delayed requests then clear the guest flag.
    if (UserInfo::isAnonymous())
    {
        // An answer that a hall left earlier never got does not keep the new form's button off.
        AnonymousPanelBehaviour::UpgradeAnswered();
        LobbyWidgets::Show(AnonymousPanelBehaviour::AnonymousUI().AnonymousPanel, true);
    }
}

void HallPanelControllerBehaviour::Update()
{
    if (HallPanelController_Phone* hall = RunningHall(this))
    {
        hall->Update(ZemraEngine::Time::deltaTime());
        AnonymousPanelBehaviour::OnFrame(ZemraEngine::Time::deltaTime());
    }
}

void HallPanelControllerBehaviour::OnDestroy()
{
    if (HallPart* part = HallShare(); part != nullptr && part->behaviour == this)
    {
        part->Forget();
        // The guest-upgrade panel outlives the hall with the shared panels, but only the hall
        // reads its answer: a hall left with it up (a game entered beside it) takes it away.
        LobbyWidgets::Show(AnonymousPanelBehaviour::AnonymousUI().AnonymousPanel, false);
    }
}

void HallPanelControllerBehaviour::OnBtn_StartClick(ZemraEngine::GameObject*)
{
    if (HallPanelController_Phone* hall = RunningHall(this))
        hall->OnBtn_StartClick();
}

void HallPanelControllerBehaviour::OnBtn_FiveClick(ZemraEngine::GameObject*)
{
    if (HallPanelController_Phone* hall = RunningHall(this))
        hall->OnBtn_FiveClick();
}

void HallPanelControllerBehaviour::OnBtn_StoneClick(ZemraEngine::GameObject*)
{
    if (HallPanelController_Phone* hall = RunningHall(this))
        hall->OnBtn_StoneClick();
}

void HallPanelControllerBehaviour::OnBtn_ClubClick(ZemraEngine::GameObject*)
{
    if (HallPanelController_Phone* hall = RunningHall(this))
        hall->OnBtn_ClubClick();
}

void HallPanelControllerBehaviour::OnBtn_Activity_BulletinClick(ZemraEngine::GameObject*)
{
    HallActivities::OpenPanel(HallUI().Go_Bg_Hall);
    if (HallPanelController_Phone* hall = RunningHall(this))
        hall->OnBtn_Activity_BulletinClick();
}

void HallPanelControllerBehaviour::OnBtn_CloseActivityPanelClick(ZemraEngine::GameObject*)
{
    HallActivities::ClosePanel(HallUI().Go_Bg_Hall);
}

void HallPanelControllerBehaviour::OnBtn_DiceClick(ZemraEngine::GameObject*)
{
    if (HallPanelController_Phone* hall = RunningHall(this))
        hall->OnBtn_DiceClick();
}

void HallPanelControllerBehaviour::OnBtn_TipsSureClick(ZemraEngine::GameObject*)
{
    if (HallPanelController_Phone* hall = RunningHall(this))
        hall->OnBtn_TipsSureClick();
}

void HallPanelControllerBehaviour::OnBtn_SigninClick(ZemraEngine::GameObject*)
{
    LobbyWidgets::Show(SignInUI().Go_SignInPanel, true);
    if (HallPanelController_Phone* hall = RunningHall(this))
        hall->OnBtn_SigninClick();
}

void HallPanelControllerBehaviour::OnBtn_CloseSignInClick(ZemraEngine::GameObject*)
{
    LobbyWidgets::Show(SignInUI().Go_SignInPanel, false);
}

void HallPanelControllerBehaviour::OnBtn_ReceiveHallClick(ZemraEngine::GameObject*)
{
    if (HallPanelController_Phone* hall = RunningHall(this))
        hall->OnBtn_ReceiveHallClick();
}

void HallPanelControllerBehaviour::OnBtn_FeedBackHallClick(ZemraEngine::GameObject*)
{
    RunHallHookByName(HallHook::OpenStrongbox, "strongbox");
}

void HallPanelControllerBehaviour::OnBtn_MallClick(ZemraEngine::GameObject*)
{
    RunHallHookByName(HallHook::OpenPropsShop, "props shop");
}

void HallPanelControllerBehaviour::OnBtn_BindingClick(ZemraEngine::GameObject*)
{
    BindingPanelBehaviour::OpenFromHall();
}

void HallPanelControllerBehaviour::ShowTip(const std::string& text)
{
    if (HallPart* part = HallShare())
        part->view.ShowTipsPanel(text, false);
}

void HallPanelControllerBehaviour::HideTip()
{
    if (HallPart* part = HallShare())
        part->view.HideTipsPanel();
}

void HallPanelControllerBehaviour::ShowBindingHint(bool shown)
{
    LobbyWidgets::Show(HallUI().Go_Sprite_Binding, shown);
}

namespace
{
void StoreHallSwitch(const char* key, bool on)
{
    ZemraEngine::PlayerPrefs::SetString(zrt::String::New(key), zrt::String::New(on ? "True" : "False"));
}
} // namespace

void HallPanelControllerBehaviour::isPlay_Music_Sound()
{
    const bool music = MusicSwitch::GetPlayMusic();
    MusicSwitch::musicSwitch(music ? playMusicName::BG : playMusicName::None);
    LobbyWidgets::SetToggle(SettingUI().Toggle_Music, music);
    const bool sound = MusicSwitch::GetPlaySound();
    MusicSwitch::soundSwitch(sound);
    LobbyWidgets::SetToggle(SettingUI().Toggle_Sound, sound);
}

void HallPanelControllerBehaviour::OnBtn_SettingHallClick(ZemraEngine::GameObject*)
{
    LobbyWidgets::Show(SettingUI().Go_SettingPanel, true);
}

void HallPanelControllerBehaviour::OnToggle_MusicClick(ZemraEngine::GameObject*)
{
    MusicSwitch::musicSwitch(LobbyWidgets::ToggleOn(SettingUI().Toggle_Music) ? playMusicName::BG
                                                                              : playMusicName::None);
}

void HallPanelControllerBehaviour::OnToggle_SoundClick(ZemraEngine::GameObject*)
{
    MusicSwitch::soundSwitch(LobbyWidgets::ToggleOn(SettingUI().Toggle_Sound));
}

void HallPanelControllerBehaviour::OnBtn_CloseSettingClick(ZemraEngine::GameObject*)
{
    // The switches are kept for the next start only here.
    StoreHallSwitch("Toggle_Music", LobbyWidgets::ToggleOn(SettingUI().Toggle_Music));
    StoreHallSwitch("Toggle_Sound", LobbyWidgets::ToggleOn(SettingUI().Toggle_Sound));
    LobbyWidgets::Show(SettingUI().Go_SettingPanel, false);
}

void HallPanelControllerBehaviour::OnBtn_LogOutClick(ZemraEngine::GameObject*)
{
    if (HallPanelController_Phone* hall = RunningHall(this))
        hall->OnBtn_LogOutClick();
}

namespace
{
// The page the help panel shows, from its label (1 when the label holds no page).
int32_t HelpPage(ZemraEngine::GameObject* label)
{
    const int32_t page = LobbyText::ParseNumber<int32_t>(LobbyWidgets::LabelText(label)).value_or(0);
    return page > 0 ? page : 1;
}

// Page n shown exactly when it is the current one; page up stops at 1, page down at the
// panel's page count. The two tabs name pages 1 and 2, so the page buttons turn them too.
void ShowHelpPage(int32_t page)
{
    const Hall::HelpElement& help = Hall::HelpUI();
    if (page == 1 || page == 2)
    {
        LobbyWidgets::SetToggle(page == 1 ? help.Toogle_Introduce : help.Toggle_Explain, true);
        LobbyWidgets::SetToggle(page == 1 ? help.Toggle_Explain : help.Toogle_Introduce, false);
    }
    LobbyWidgets::SetLabel(help.Label_CurrentPage, std::to_string(page));
    for (int32_t i = 0; i < Hall::kHelpPages; ++i)
        LobbyWidgets::Show(help.Go_Bg_Help[i], i + 1 == page);
    LobbyWidgets::SetButtonEnabled(help.Btn_PageUp, page != 1);
    LobbyWidgets::SetButtonEnabled(help.Btn_PageDown, page != HelpPage(help.Label_Pages));
}
} // namespace

void HallPanelControllerBehaviour::OnBtn_HelpHallClick(ZemraEngine::GameObject* go)
{
    LobbyWidgets::Show(HelpUI().Go_HelpPanel, true);
    LobbyWidgets::SetToggle(HelpUI().Toogle_Introduce, true);
    OnToogle_IntroduceClick(go);
}

void HallPanelControllerBehaviour::OnToogle_IntroduceClick(ZemraEngine::GameObject*)
{
    ShowHelpPage(1);
}

void HallPanelControllerBehaviour::OnToggle_ExplainClick(ZemraEngine::GameObject*)
{
    ShowHelpPage(2);
}

void HallPanelControllerBehaviour::OnBtn_PageDownClick(ZemraEngine::GameObject*)
{
    const int32_t page = HelpPage(HelpUI().Label_CurrentPage);
    ShowHelpPage(page <= 4 ? page + 1 : page);
}

void HallPanelControllerBehaviour::OnBtn_PageUpClick(ZemraEngine::GameObject*)
{
    const int32_t page = HelpPage(HelpUI().Label_CurrentPage);
    ShowHelpPage(page > 1 ? page - 1 : page);
}

void HallPanelControllerBehaviour::OnBtn_CloseHelpClick(ZemraEngine::GameObject*)
{
    LobbyWidgets::Show(HelpUI().Go_HelpPanel, false);
}

void HallPanelControllerBehaviour::OnAdminMessage(zrt::String* message)
{
    if (HallPanelController_Phone* hall = RunningHall(this))
        hall->OnAdminMessage(zrt::String::ToUTF8(message));
}

void HallPanelControllerBehaviour::ShowPayError(zrt::String* text)
{
    if (HallPanelController_Phone* hall = RunningHall(this))
        hall->ShowPayError(zrt::String::ToUTF8(text));
}

void SetHallHook(HallHook which, void (*hook)())
{
    if (HallPart* part = HallShare(); part != nullptr && which < HallHook::Count)
        part->hooks[size_t(which)] = hook;
}

bool HasHallHook(HallHook which)
{
    const HallPart* part = HallShare();
    return part != nullptr && which < HallHook::Count && part->hooks[size_t(which)] != nullptr;
}

void RegisterHallClasses()
{
    (void)EnsureLobbyState();
    zrt::RegisterClasses<HallPanelControllerBehaviour>();
    RegisterHallActivityClasses();
}

void HallPanelControllerBehaviour::OpenOnlineTimePage()
{
    Hall* hall = HallShare() != nullptr ? HallShare()->behaviour : nullptr;
    if (ZemraEngine::Object::Alive(Go_WebAddictionBy360Clone()) || !ZemraEngine::Object::Alive(hall))
        return;
    auto* page = ZemraEngine::Resources::Load<ZemraEngine::GameObject>(
        zrt::String::New("WebPrefabs360/WebAddictionBy360"));
    if (!ZemraEngine::Object::Alive(page))
    {
        ZemraEngine::Debug::LogError("HallPanelController_Phone: no online-time page in the resources");
        return;
    }
    ZemraEngine::Transform* at = hall->transform();
    Go_WebAddictionBy360Clone() = ZemraEngine::Object::Instantiate(page, at->position(), at->rotation());
}
