// The main game's own controls: auto play, the SuperBet drawer, the settings, help and
// slot-help panels, the exit flow, the clearing panel's way back, the shop, strongbox and
// relief-fund buttons, the tasks, the wall tips.

#include "game/Bridge/PluginsSDK.h"
#include "game/Framework/MusicSwitch.h"
#include "game/Framework/UIMgr.h"
#include "game/Guild/ClubDolePanel.h"
#include "game/Lobby/BindingBehaviour.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyWidgets.h"
#include "game/Lobby/ShopPanel.h"
#include "game/MainGame/GamePanelController.h"
#include "game/MainGame/RoundTexts.h"
#include "game/Net/FigureText.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/Strongbox/BankWindow.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Interaction/Controls/UISlider.h"

using ZemraEngine::GameObject;
using ZemraEngine::Object;
using Control = GameElement;

namespace
{
// The drawer's open x; local y is the same open and at rest.
constexpr float kSuperBetOpenX = 218.0f;
constexpr float kSuperBetY = -17.0f;
// Units the drawer moves per frame.
constexpr float kSuperBetStep = 10.0f;
constexpr float kWallTipSeconds = 10.0f;

using LobbyWidgets::SetToggle;
using LobbyWidgets::ToggleOn;

int32_t LabelNumber(const std::string& text)
{
    return RoundTexts::ParseInt32OrZero(text);
}
} // namespace

void GamePanelController_Phone::OnBtn_TrusteeshipClick(GameObject*)
{
    SetShown(Control::GameUI_Btn_Trusteeship, false);
    SetShown(Control::GameUI_Btn_MakeSure, false);
    SetShown(Control::GameUI_Btn_TrusteeshipCancel, true);
    for (Control control :
         {Control::GameUI_Btn_MakeSure, Control::GameUI_Btn_Trusteeship, Control::GameUI_Btn_SuperBet,
          Control::GameUI_Btn_VedioGame, Control::GameUI_Btn_MyBank, Control::GameUI_Btn_ClubDole})
        SetButtonEnabled(control, false);
    SetShopBuyButtonsEnabled(false);
    if (LabelNumber(UserInfo::str_UserLevel()) <= 2)
        SetShown(Control::GameUI_Go_Bg_Trusteeship, true);
    gameClass.isAutoPay = true;
    OnPayPress();
}

void GamePanelController_Phone::OnBtn_TrusteeshipCancelClick(GameObject*)
{
    SetShown(Control::GameUI_Btn_TrusteeshipCancel, false);
    SetShown(Control::GameUI_Btn_Trusteeship, true);
    SetShown(Control::GameUI_Btn_MakeSure, true);
    GameBtnDisPlay();
    SetShown(Control::GameUI_Go_Bg_Trusteeship, false);
    gameClass.isAutoPay = false;
    // Ended between a settlement and the automatic bet due a moment after it: that bet is not
    // made either.
    CancelInvoke("OnPayPress");
}

void GamePanelController_Phone::OnBtn_CloseTrusteeshipClick(GameObject*)
{
    SetShown(Control::GameUI_Go_Bg_Trusteeship, false);
}

void GamePanelController_Phone::OnBtn_SuperBetClick(GameObject*)
{
    if (UI(Control::GameUI_Btn_SuperBet)->transform()->localPosition().x != kSuperBetOpenX)
    {
        SetShown(Control::GameUI_Btn_SuperBetSprite, true);
        SetShown(Control::GameUI_Go_SuperBetBoxClider, true);
        GameBtnCancelDisPlay();
        SetButtonEnabled(Control::GameUI_Btn_SuperBet, true);
        // One slide at a time: the slide back, if it still runs, ends here.
        StopCoroutine("MoveRight_SuperBet");
        StartCoroutine("MoveLeft_SuperBet");
        return;
    }
    OnBtn_SuperBetSpriteClick(nullptr);
}

void GamePanelController_Phone::OnBtn_SuperBetSpriteClick(GameObject*)
{
    GameBtnDisPlay();
    StopCoroutine("MoveLeft_SuperBet");
    StartCoroutine("MoveRight_SuperBet");
    SetShown(Control::GameUI_Btn_SuperBetSprite, false);
    SetShown(Control::GameUI_Go_SuperBetBoxClider, false);
}

zrt::Enumerator GamePanelController_Phone::MoveLeft_SuperBet()
{
    ZemraEngine::Transform* drawer = UI(Control::GameUI_Btn_SuperBet)->transform();
    for (;;)
    {
        co_yield nullptr;
        const ZemraEngine::Vector3 at = drawer->localPosition();
        drawer->set_localPosition(ZemraEngine::Vector3::MoveTowards(
            at, ZemraEngine::Vector3(kSuperBetOpenX, kSuperBetY, 0), kSuperBetStep));
        if (drawer->localPosition().x == kSuperBetOpenX)
            co_return;
    }
}

zrt::Enumerator GamePanelController_Phone::MoveRight_SuperBet()
{
    ZemraEngine::Transform* drawer = UI(Control::GameUI_Btn_SuperBet)->transform();
    const float rest = GameClass::f_SuperBetLocalPosition_x;
    for (;;)
    {
        co_yield nullptr;
        const ZemraEngine::Vector3 at = drawer->localPosition();
        drawer->set_localPosition(
            ZemraEngine::Vector3::MoveTowards(at, ZemraEngine::Vector3(rest, kSuperBetY, 0), kSuperBetStep));
        if (drawer->localPosition().x == rest)
            co_return;
    }
}

void GamePanelController_Phone::OnBtn_SettingClick(GameObject*)
{
    SetShown(Control::SettingUI_Go_SettingPanel, true);
}

void GamePanelController_Phone::OnToggle_MusicClick(GameObject*)
{
    if (MusicSwitch::This() != nullptr)
        MusicSwitch::musicSwitch(ToggleOn(UI(Control::SettingUI_Toggle_Music)) ? playMusicName::BG
                                                                               : playMusicName::None);
}

void GamePanelController_Phone::OnToggle_SoundClick(GameObject*)
{
    MusicSwitch::soundSwitch(ToggleOn(UI(Control::SettingUI_Toggle_Sound)));
}

void GamePanelController_Phone::OnBtn_CloseSettingClick(GameObject*)
{
    for (const auto& [key, toggle] : {std::pair{"Toggle_Music", Control::SettingUI_Toggle_Music},
                                      std::pair{"Toggle_Sound", Control::SettingUI_Toggle_Sound}})
        ZemraEngine::PlayerPrefs::SetString(zrt::String::New(key),
                                            zrt::String::New(ToggleOn(UI(toggle)) ? "True" : "False"));
    SetShown(Control::SettingUI_Go_SettingPanel, false);
    isTrusteeship();
}

void GamePanelController_Phone::ShowHelpPage(int32_t page)
{
    // The two tabs open pages 1 and 2, the pages after them being the second tab's; the page
    // buttons turn the tabs with the page.
    if (page == 1 || page == 2)
    {
        SetToggle(UI(page == 1 ? Control::HelpUI_Toogle_Introduce : Control::HelpUI_Toggle_Explain), true);
        SetToggle(UI(page == 1 ? Control::HelpUI_Toggle_Explain : Control::HelpUI_Toogle_Introduce), false);
    }
    SetLabelText(Control::HelpUI_Label_CurrentPage, std::to_string(page));
    const Control pages[] = {Control::HelpUI_Go_Bg_Help0, Control::HelpUI_Go_Bg_Help1,
                             Control::HelpUI_Go_Bg_Help2, Control::HelpUI_Go_Bg_Help3,
                             Control::HelpUI_Go_Bg_Help4};
    for (int32_t i = 0; i < 5; ++i)
        SetShown(pages[i], page == i + 1);
    SetButtonEnabled(Control::HelpUI_Btn_PageUp, page != 1);
    SetButtonEnabled(Control::HelpUI_Btn_PageDown,
                     std::to_string(page) != LabelText(Control::HelpUI_Label_Pages));
}

void GamePanelController_Phone::OnBtn_HelpGameClick(GameObject*)
{
    SetShown(Control::HelpUI_Go_HelpPanel, true);
    OnToogle_IntroduceClick(nullptr);
}

void GamePanelController_Phone::OnToogle_IntroduceClick(GameObject*)
{
    ShowHelpPage(1);
}

void GamePanelController_Phone::OnToggle_ExplainClick(GameObject*)
{
    ShowHelpPage(2);
}

void GamePanelController_Phone::OnBtn_PageDownClick(GameObject*)
{
    const int32_t page = LabelNumber(LabelText(Control::HelpUI_Label_CurrentPage));
    ShowHelpPage(page <= 4 ? page + 1 : page);
}

void GamePanelController_Phone::OnBtn_PageUpClick(GameObject*)
{
    const int32_t page = LabelNumber(LabelText(Control::HelpUI_Label_CurrentPage));
    ShowHelpPage(page > 1 ? page - 1 : page);
}

void GamePanelController_Phone::OnBtn_CloseHelpClick(GameObject*)
{
    SetShown(Control::HelpUI_Go_HelpPanel, false);
    isTrusteeship();
}

void GamePanelController_Phone::OnBtn_SoltHelpClick(GameObject*)
{
    SetShown(Control::GameUI_Go_SlotHelpPanel, true);
}

void GamePanelController_Phone::OnBtn_CloseSlotHelpClick(GameObject*)
{
    SetShown(Control::GameUI_Go_SlotHelpPanel, false);
}

void GamePanelController_Phone::OnBtn_ExitGameClick(GameObject*)
{
    SetShown(Control::ExitUI_Go_ExitPanel, true);
    ShowExitPanelScores();
}

void GamePanelController_Phone::ShowExitPanelScores()
{
    if (!Shown(Control::ExitUI_Go_ExitPanel))
        return;
    SetLabelText(Control::ExitUI_Label_TotalScore, LabelText(Control::GameUI_Label_TotalScore));
    SetLabelText(Control::ExitUI_Label_TodayScore, LabelText(Control::GameUI_Label_TodayScore));
}

void GamePanelController_Phone::OnBtn_CloseExitClick(GameObject*)
{
    SetShown(Control::ExitUI_Go_ExitPanel, false);
    isTrusteeship();
}

void GamePanelController_Phone::LeaveFor(const char* scene)
{
    ClearList();
    CancelInvoke();
    ZemraEngine::Application::LoadLevel(zrt::String::New(scene));
}

void GamePanelController_Phone::LeaveForLogin()
{
    LoginClass::isclearEdit() = true;
    PluginsSDK::FailLevel(kAnalyticsLevel);
    LeaveFor("1_Login");
    UIMgr::GetInstance()->DestroyAllWindow();
}

void GamePanelController_Phone::OnBtn_KeepExitClick(GameObject*)
{
    ClearList();
    (void)JsonEvent::SendJsonMsg(MsgID::MainGameExit);
    PluginsSDK::FailLevel(kAnalyticsLevel);
    LeaveFor("2_Hall");
}

void GamePanelController_Phone::OnBtn_GiveUpExitClick(GameObject*)
{
    SetShown(Control::ExitSureUI_Go_ExitSurePanel, true);
    GameClass::isOpenExitSurePanel = true;
}

void GamePanelController_Phone::OnBtn_ExitCancelClick(GameObject*)
{
    SetShown(Control::ExitSureUI_Go_ExitSurePanel, false);
    GameClass::isOpenExitSurePanel = false;
}

void GamePanelController_Phone::OnThumb_SurePress(GameObject*, bool pressed)
{
    if (pressed)
        return;
    UISlider* slider = UI(Control::ExitSureUI_Slider_Exit)->GetComponent<UISlider>();
    if (!Object::Alive(slider))
        return;
    if (slider->value() != 1.0f)
    {
        slider->set_value(0);
        return;
    }
    ClearList();
    gameClass.isAutoPay = false;
    (void)JsonEvent::SendJsonMsg(MsgID::GiveUpNotice);
    (void)JsonEvent::SendJsonMsg(MsgID::GiveUp);
    PluginsSDK::FailLevel(kAnalyticsLevel);
    LeaveFor("2_Hall");
}

void GamePanelController_Phone::OnSlider_ExitDragFinished()
{
    // The thumb's own release decides (above).
    UICamera::MouseOrTouch* touch = UICamera::currentTouch();
    if (touch != nullptr && Object::Equals(touch->pressed, UI(Control::ExitSureUI_Thumb_Sure)))
        return;
    if (UISlider* slider = UI(Control::ExitSureUI_Slider_Exit)->GetComponent<UISlider>();
        Object::Alive(slider))
        slider->set_value(0);
}

void GamePanelController_Phone::OnBtn_ExitSureClick(GameObject*)
{
    gameClass.isAutoPay = false;
    (void)JsonEvent::SendJsonMsg(MsgID::GiveUp);
    PluginsSDK::FailLevel(kAnalyticsLevel);
    LeaveFor("2_Hall");
}

void GamePanelController_Phone::OnBtn_BackHallClick(GameObject*)
{
    (void)JsonEvent::SendJsonMsg(MsgID::BonusGameExit);
    PluginsSDK::FinishLevel(kAnalyticsLevel);
    ZemraEngine::Application::LoadLevel(zrt::String::New("2_Hall"));
}

void GamePanelController_Phone::OnBtn_TaskGameClick(GameObject*)
{
    SetShown(Control::TaskUI_Go_TaskPanel, true);
    (void)JsonEvent::getInstance().SendJsonMsg("KEY", "0", MsgID::FreePointsTask);
}

void GamePanelController_Phone::OnBtn_ReceiveGameClick(GameObject*)
{
    if (m_TaskReceiveAsked)
        return;
    m_TaskReceiveAsked = JsonEvent::getInstance().SendJsonMsg("KEY", "1", MsgID::FreePointsTask);
    // The free points are for bound phones where binding is offered: the binding panel opens.
    if (HallClass::str_BindingPhone == "0" && HallClass::int_OpenBinding == 1)
        (void)BindingPanelBehaviour::Show();
}

void GamePanelController_Phone::OnBtn_CloseTaskClick(GameObject*)
{
    SetShown(Control::TaskUI_Go_TaskPanel, false);
    isTrusteeship();
}

void GamePanelController_Phone::OnPro_WallClick(GameObject*)
{
    SetShown(Control::GameUI_Go_WallTips, true);
    StopCoroutine("CloseWallTips");
    StartCoroutine("CloseWallTips");
}

zrt::Enumerator GamePanelController_Phone::CloseWallTips()
{
    co_yield zrt::New<ZemraEngine::WaitForSeconds>(kWallTipSeconds);
    SetShown(Control::GameUI_Go_WallTips, false);
}

void GamePanelController_Phone::OnBtn_CloseWallTipsClick(GameObject*)
{
    SetShown(Control::GameUI_Go_WallTips, false);
    StopCoroutine("CloseWallTips");
}

void GamePanelController_Phone::OpenShop(bool propsPage)
{
    PropsPanelBehaviour::OpenFromHall();
    if (propsPage)
        PropsPanelBehaviour::OnToggle_GamePropsClick(nullptr);
    ShowShopPoints();
}

void GamePanelController_Phone::ShowShopPoints()
{
    const int64_t total = RoundTexts::LeadingInt64OrZero(UserInfo::str_Game_lastTotalScore());
    const int64_t today = RoundTexts::LeadingInt64OrZero(UserInfo::str_Game_lastTodayScore());
    // Today's winnings can pass the points held (the day's bets spent what it began with, or
    // points went into the strongbox): the points before them are then none, never below 0.
    PropsPanelBehaviour::ShowPoints(today > total ? "0" : FigureText::Difference(total, today));
}

void GamePanelController_Phone::OnBtn_PropsGameClick(GameObject*)
{
    OpenShop(false);
}

void GamePanelController_Phone::OnBtn_ShopGameClick(GameObject*)
{
    OpenShop(true);
}

void GamePanelController_Phone::OnBtn_MyBankClick(GameObject*)
{
    OpenStrongboxFromGame();
}

void GamePanelController_Phone::OnBtn_ClubDoleClick(GameObject*)
{
    const int64_t guild = RoundTexts::LeadingInt64OrZero(ClubClass::str_ClubMsgRet);
    if (guild <= 0)
    {
        gameClass.str_errorCause = zrt::String::New("1001");
        gameClass.isShowPropsTips = true;
        return;
    }
    if (ClubDolePanel* dole = ClubDolePanel::clubDolePanel())
        dole->ShowClubDolePanel(LabelText(Control::GameUI_Label_TotalScore));
    else
        ZemraEngine::Debug::LogWarning("main game: no relief fund panel lives");
}
