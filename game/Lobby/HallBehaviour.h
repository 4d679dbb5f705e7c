#pragma once
// The hall scene's behaviour "HallPanelController_Phone": finds the hall's widgets when it
// wakes, wires its buttons and runs the hall's plain controller (HallPanelController.h) once
// per frame, which writes the widgets through the view this file gives it. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>
#include <string>

class HallPanelControllerBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(HallPanelControllerBehaviour, ZemraEngine::MonoBehaviour)
public:
    // The hall's main panel; found by name when the hall wakes, empty while no hall lives.
    struct HallElement
    {
        ZemraEngine::GameObject* Go_HallPanel = nullptr;
        ZemraEngine::GameObject* Btn_Start = nullptr;
        // Declared with the record and never found: they stay empty.
        ZemraEngine::GameObject* Btn_Convert = nullptr;
        ZemraEngine::GameObject* Btn_ExitHall = nullptr;
        ZemraEngine::GameObject* Btn_Setting = nullptr;
        ZemraEngine::GameObject* Btn_FeedBackHall = nullptr;
        ZemraEngine::GameObject* Btn_Club = nullptr;
        ZemraEngine::GameObject* Btn_Stone = nullptr;
        ZemraEngine::GameObject* Btn_Signin = nullptr;
        ZemraEngine::GameObject* Btn_Binding = nullptr;
        ZemraEngine::GameObject* Go_Sprite_Binding = nullptr;
        ZemraEngine::GameObject* Btn_VIPHall = nullptr;
        ZemraEngine::GameObject* Btn_Five = nullptr;
        ZemraEngine::GameObject* Btn_Dice = nullptr;
        ZemraEngine::GameObject* Btn_Activity_Bulletin = nullptr;
        ZemraEngine::GameObject* Btn_Mall = nullptr;
        ZemraEngine::GameObject* Label_UserAccount = nullptr;
        ZemraEngine::GameObject* Label_UserScore = nullptr;
        ZemraEngine::GameObject* Label_UserLevel = nullptr;
        ZemraEngine::GameObject* Label_UserID = nullptr;
        // The experience bar: its track; the child "Foreground" is the filled part.
        ZemraEngine::GameObject* Pro_LevelExp = nullptr;
        ZemraEngine::GameObject* Sprite_VIP = nullptr;
        ZemraEngine::GameObject* Go_ArenaCount = nullptr;
        ZemraEngine::GameObject* Go_Bg_Hall = nullptr;
    };
    // The hall's own tip panel (not the shared one of "GlobalPanel").
    struct TipsElement
    {
        ZemraEngine::GameObject* TipsPanel = nullptr;
        ZemraEngine::GameObject* Label_Tips = nullptr;
        ZemraEngine::GameObject* Btn_TipsSure = nullptr;
    };
    // The sign-in panel and its seven day slots.
    static constexpr int kSignInDays = 7;
    struct SignInElement
    {
        ZemraEngine::GameObject* Go_SignInPanel = nullptr;
        ZemraEngine::GameObject* Btn_CloseSignIn = nullptr;
        ZemraEngine::GameObject* Btn_ReceiveHall = nullptr;
        ZemraEngine::GameObject* Label_SignInInfo = nullptr;
        ZemraEngine::GameObject* Sprite_Prize[kSignInDays] = {};
        ZemraEngine::GameObject* Sprite_SignIn_Bg[kSignInDays] = {};
        ZemraEngine::GameObject* Label_PrizeAccount[kSignInDays] = {};
        ZemraEngine::GameObject* Go_Tick[kSignInDays] = {};
        // The day boxes' sprites at set-up: a day no longer signed (a streak broken or begun
        // again) shows its box as it was.
        std::string DayBoxSprite[kSignInDays];
    };
    // The settings panel.
    struct SettingElement
    {
        ZemraEngine::GameObject* Go_SettingPanel = nullptr;
        ZemraEngine::GameObject* Toggle_Music = nullptr;
        ZemraEngine::GameObject* Toggle_Sound = nullptr;
        ZemraEngine::GameObject* Btn_CloseSetting = nullptr;
        ZemraEngine::GameObject* Btn_LogOut = nullptr;
    };
    // The help panel: its pages (page n at index n - 1) and their controls.
    static constexpr int kHelpPages = 2;
    struct HelpElement
    {
        ZemraEngine::GameObject* Go_HelpPanel = nullptr;
        ZemraEngine::GameObject* Go_Bg_Help[kHelpPages] = {};
        ZemraEngine::GameObject* Btn_CloseHelp = nullptr;
        ZemraEngine::GameObject* Btn_PageDown = nullptr;
        ZemraEngine::GameObject* Btn_PageUp = nullptr;
        ZemraEngine::GameObject* Label_Pages = nullptr;
        ZemraEngine::GameObject* Label_CurrentPage = nullptr;
        ZemraEngine::GameObject* Toggle_Explain = nullptr;
        ZemraEngine::GameObject* Toogle_Introduce = nullptr;
    };
    // The VIP panel: the three plans (month, quarter, year; each button carries a toggle and a
    // price label), the two tabs and the purchase buttons.
    struct VIPElement
    {
        ZemraEngine::GameObject* Go_VIPPanel = nullptr;
        ZemraEngine::GameObject* Btn_CloseVIP = nullptr;
        ZemraEngine::GameObject* Btn_BecomeVIP = nullptr;
        ZemraEngine::GameObject* Btn_NotToBeVIP = nullptr;
        ZemraEngine::GameObject* Btn_RenewVIP = nullptr;
        ZemraEngine::GameObject* Label_VIPTimes = nullptr;
        ZemraEngine::GameObject* Btn_VIPMonth = nullptr;
        ZemraEngine::GameObject* Btn_VIPQuarter = nullptr;
        ZemraEngine::GameObject* Btn_VIPYear = nullptr;
        ZemraEngine::GameObject* Label_VIPMonth = nullptr;
        ZemraEngine::GameObject* Label_VIPQuarter = nullptr;
        ZemraEngine::GameObject* Label_VIPYear = nullptr;
        ZemraEngine::GameObject* Toggle_VIPInfo = nullptr;
        ZemraEngine::GameObject* Toggle_VIPPrivilege = nullptr;
        ZemraEngine::GameObject* Label_VIPPrivilege = nullptr;
    };
    static HallElement& HallUI();
    static VIPElement& VIPUI();
    static TipsElement& TipsUI();
    static SignInElement& SignInUI();
    static SettingElement& SettingUI();
    static HelpElement& HelpUI();
    // The external platform's online-time page ("WebPrefabs360/WebAddictionBy360"), made by
    // the first online-time report and kept across scenes; empty until then.
    static ZemraEngine::GameObject*& Go_WebAddictionBy360Clone();
    // Makes the page at the hall's place once; later reports find it made.
    static void OpenOnlineTimePage();

    // Finds the widgets, hides the panels and the buttons the configuration switches off,
    // wires the buttons and starts the hall's controller (which takes the hall's messages).
    void Awake();
    // Finds the widgets and hides the panels and the buttons the configuration switches off;
    // wires the buttons.
    void HallScene_InitUI();
    void Hall_AddButtonEnvent();
    // The hall's entry: its labels and requests.
    void Start();
    // One frame of the hall's controller.
    void Update();
    void OnDestroy();

    void OnBtn_StartClick(ZemraEngine::GameObject* go);
    void OnBtn_FiveClick(ZemraEngine::GameObject* go);
    void OnBtn_StoneClick(ZemraEngine::GameObject* go);
    void OnBtn_ClubClick(ZemraEngine::GameObject* go);
    void OnBtn_DiceClick(ZemraEngine::GameObject* go);
    // The activity and bulletin panel, with the hall's background dimmed while it shows.
    void OnBtn_Activity_BulletinClick(ZemraEngine::GameObject* go);
    void OnBtn_CloseActivityPanelClick(ZemraEngine::GameObject* go);
    void OnBtn_TipsSureClick(ZemraEngine::GameObject* go);
    void OnBtn_SigninClick(ZemraEngine::GameObject* go);
    void OnBtn_CloseSignInClick(ZemraEngine::GameObject* go);
    void OnBtn_ReceiveHallClick(ZemraEngine::GameObject* go);
    // The VIP panel: opened on the quarter plan and the information tab; the plans, the tabs,
    // the purchase (the payment choice, through its hook) and closing.
    void OnBtn_VIPHallClick(ZemraEngine::GameObject* go);
    void OnBtn_CloseVIPClick(ZemraEngine::GameObject* go);
    void OnBtn_NotToBeVIPClick(ZemraEngine::GameObject* go);
    void OnBtn_BecomeVIPClick(ZemraEngine::GameObject* go);
    void OnBtn_RenewVIPClick(ZemraEngine::GameObject* go);
    void OnBtn_VIPMonthClick(ZemraEngine::GameObject* go);
    void OnBtn_VIPQuarterClick(ZemraEngine::GameObject* go);
    void OnBtn_VIPYearClick(ZemraEngine::GameObject* go);
    void OnToggle_VIPInfoClick(ZemraEngine::GameObject* go);
    void OnToggle_VIPPrivilegeClick(ZemraEngine::GameObject* go);
    // The information tab's text and purchase button from TaskClass's VIP state; refreshed
    // while the panel shows it, so that a purchase's VIP state (158), arriving with the panel
    // open, shows its days at once.
    static void ShowVipState();
    static void RefreshVipInfo();
    // The plans' prices from TaskClass's offers; refreshed while the panel shows, so that offers
    // the server changes (160) with the panel open show, and are bought, as they now stand.
    static void ShowVipPrices();
    static void RefreshVipOffers();
    // The chosen plan (the first plan whose toggle is on) into TaskClass's str_VIPID and
    // str_VIP_Price; a plan the server sent no offer for is never chosen.
    static void VIPChonce();
    // Finds the VIP panel's widgets below `ui` and wires them (from Awake).
    void FindVIPWidgets(ZemraEngine::GameObject* ui);
    // The buttons that open other areas' panels, through their hooks (SetHallHook).
    void OnBtn_FeedBackHallClick(ZemraEngine::GameObject* go);
    void OnBtn_MallClick(ZemraEngine::GameObject* go);
    void OnBtn_BindingClick(ZemraEngine::GameObject* go);
    // Settings: the panel, the music and sound switches (applied at once, stored when the
    // panel closes) and the logout.
    void OnBtn_SettingHallClick(ZemraEngine::GameObject* go);
    void OnToggle_MusicClick(ZemraEngine::GameObject* go);
    void OnToggle_SoundClick(ZemraEngine::GameObject* go);
    void OnBtn_CloseSettingClick(ZemraEngine::GameObject* go);
    void OnBtn_LogOutClick(ZemraEngine::GameObject* go);
    // The help panel: opened on its introduction page; the explanation tab, page down and up
    // (1 to 5 at most, and no further than the panel's page count), close.
    void OnBtn_HelpHallClick(ZemraEngine::GameObject* go);
    void OnToogle_IntroduceClick(ZemraEngine::GameObject* go);
    void OnToggle_ExplainClick(ZemraEngine::GameObject* go);
    void OnBtn_PageDownClick(ZemraEngine::GameObject* go);
    void OnBtn_PageUpClick(ZemraEngine::GameObject* go);
    void OnBtn_CloseHelpClick(ZemraEngine::GameObject* go);
    // The stored music and sound switches applied, and the two toggles set to them.
    static void isPlay_Music_Sound();
    // The hall's tip panel as other panels of the hall use it: a text without the confirm
    // button, and hidden; and the binding hint on the bind button.
    static void ShowTip(const std::string& text);
    static void HideTip();
    static void ShowBindingHint(bool shown);
    // The shell's and the platform's entry points with no caller inside this system.
    void OnAdminMessage(zrt::String* message);
    void ShowPayError(zrt::String* text);
};

// What the hall's buttons open of other areas (the strongbox, the props shop, the payment
// choice of a VIP purchase); each area sets its own when it starts. While one is empty its button logs that
// it is not available.
enum class HallHook : int32_t
{
    OpenStrongbox,
    OpenPropsShop,
    OpenPayChoice,
    Count
};
void SetHallHook(HallHook which, void (*hook)());
// Runs the hook, or logs that `what` is not available in this player.
void RunHallHookByName(HallHook which, const char* what);
[[nodiscard]] bool HasHallHook(HallHook which);

// Registers the classes; in a run without the lobby's state yet it registers its step too.
// The running hall, its widgets and the online-time page (which a hall leaving keeps) go with
// the lobby's state.
void RegisterHallClasses();
