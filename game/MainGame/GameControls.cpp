// The main game's own controls: auto play, the SuperBet drawer, the settings, help and
// slot-help panels, the exit flow, the clearing panel's way back, the tasks, the wall tips.

#include "game/Framework/MusicSwitch.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/MainGame/GamePanelController.h"
#include "game/MainGame/RoundTexts.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Interaction/UIEventListener.h"
#include "toolkit/Interaction/UISlider.h"
#include "toolkit/Interaction/UIToggle.h"

using ZemraEngine::GameObject;
using ZemraEngine::Object;
using E = GameElement;

namespace
{
// The drawer's open x; local y is the same open and at rest.
constexpr float kSuperBetOpenX = 218.0f;
constexpr float kSuperBetY = -17.0f;
// Units the drawer moves per frame.
constexpr float kSuperBetStep = 10.0f;
constexpr float kWallTipSeconds = 10.0f;

template <auto Method> void WireControl(GameObject* control, GamePanelController_Phone* target)
{
    if (Object::Alive(control))
        UIEventListener::Get(control)->onClick = UIEventListener::VoidDelegate::Bind<Method>(target);
}

bool ToggleOn(GameObject* go)
{
    UIToggle* toggle = Object::Alive(go) ? go->GetComponent<UIToggle>() : nullptr;
    return Object::Alive(toggle) && toggle->value();
}

int32_t LabelNumber(const std::string& text)
{
    int32_t value = 0;
    RoundTexts::ParseInt32(text, value);
    return value;
}
} // namespace

void GamePanelController_Phone::WireControls()
{
    using C = GamePanelController_Phone;
    WireControl<&C::OnBtn_CloseExitClick>(UI(E::ExitUI_Btn_CloseExit), this);
    WireControl<&C::OnBtn_GiveUpExitClick>(UI(E::ExitUI_Btn_GiveUpExit), this);
    WireControl<&C::OnBtn_KeepExitClick>(UI(E::ExitUI_Btn_KeepExit), this);
    WireControl<&C::OnBtn_ExitGameClick>(UI(E::GameUI_Btn_ExitGame), this);
    WireControl<&C::OnBtn_HelpGameClick>(UI(E::GameUI_Btn_HelpGame), this);
    WireControl<&C::OnBtn_SettingClick>(UI(E::GameUI_Btn_Setting), this);
    WireControl<&C::OnBtn_SoltHelpClick>(UI(E::GameUI_Btn_SoltHelp), this);
    WireControl<&C::OnBtn_TrusteeshipClick>(UI(E::GameUI_Btn_Trusteeship), this);
    WireControl<&C::OnBtn_TrusteeshipCancelClick>(UI(E::GameUI_Btn_TrusteeshipCancel), this);
    WireControl<&C::OnBtn_TaskGameClick>(UI(E::GameUI_Btn_TaskGame), this);
    WireControl<&C::OnBtn_SuperBetClick>(UI(E::GameUI_Btn_SuperBet), this);
    WireControl<&C::OnBtn_SuperBetSpriteClick>(UI(E::GameUI_Btn_SuperBetSprite), this);
    WireControl<&C::OnBtn_CloseTrusteeshipClick>(UI(E::GameUI_Btn_CloseTrusteeship), this);
    WireControl<&C::OnBtn_CloseSlotHelpClick>(UI(E::GameUI_Btn_CloseSlotHelp), this);
    for (E wall : {E::GameUI_Btn_Pro_WallLeft, E::GameUI_Btn_Pro_WallRight, E::GameUI_Btn_Pro_WallButton})
        WireControl<&C::OnPro_WallClick>(UI(wall), this);
    WireControl<&C::OnBtn_CloseWallTipsClick>(UI(E::GameUI_Btn_CloseWallTips), this);
    WireControl<&C::OnBtn_CloseHelpClick>(UI(E::HelpUI_Btn_CloseHelp), this);
    WireControl<&C::OnBtn_PageDownClick>(UI(E::HelpUI_Btn_PageDown), this);
    WireControl<&C::OnBtn_PageUpClick>(UI(E::HelpUI_Btn_PageUp), this);
    WireControl<&C::OnToggle_ExplainClick>(UI(E::HelpUI_Toggle_Explain), this);
    WireControl<&C::OnToogle_IntroduceClick>(UI(E::HelpUI_Toogle_Introduce), this);
    WireControl<&C::OnToggle_MusicClick>(UI(E::SettingUI_Toggle_Music), this);
    WireControl<&C::OnToggle_SoundClick>(UI(E::SettingUI_Toggle_Sound), this);
    WireControl<&C::OnBtn_CloseSettingClick>(UI(E::SettingUI_Btn_CloseSetting), this);
    WireControl<&C::OnBtn_BackHallClick>(UI(E::ClearingUI_Btn_BackHall), this);
    WireControl<&C::OnBtn_CloseTaskClick>(UI(E::TaskUI_Btn_CloseTask), this);
    WireControl<&C::OnBtn_ReceiveGameClick>(UI(E::TaskUI_Btn_ReceiveGame), this);
    WireControl<&C::OnBtn_ExitCancelClick>(UI(E::ExitSureUI_Btn_ExitCancel), this);
    if (GameObject* thumb = UI(E::ExitSureUI_Thumb_Sure); Object::Alive(thumb))
        UIEventListener::Get(thumb)->onPress =
            UIEventListener::BoolDelegate::Bind<&C::OnThumb_SurePress>(this);
}

void GamePanelController_Phone::OnBtn_TrusteeshipClick(GameObject*)
{
    SetShown(E::GameUI_Btn_Trusteeship, false);
    SetShown(E::GameUI_Btn_MakeSure, false);
    SetShown(E::GameUI_Btn_TrusteeshipCancel, true);
    for (E control : {E::GameUI_Btn_MakeSure, E::GameUI_Btn_Trusteeship, E::GameUI_Btn_SuperBet,
                      E::GameUI_Btn_VedioGame, E::GameUI_Btn_MyBank, E::GameUI_Btn_ClubDole})
        SetButtonEnabled(control, false);
    if (LabelNumber(UserInfo::str_UserLevel) <= 2)
        SetShown(E::GameUI_Go_Bg_Trusteeship, true);
    gameClass.isAutoPay = true;
    OnPayPress();
}

void GamePanelController_Phone::OnBtn_TrusteeshipCancelClick(GameObject*)
{
    SetShown(E::GameUI_Btn_TrusteeshipCancel, false);
    SetShown(E::GameUI_Btn_Trusteeship, true);
    SetShown(E::GameUI_Btn_MakeSure, true);
    GameBtnDisPlay();
    SetShown(E::GameUI_Go_Bg_Trusteeship, false);
    gameClass.isAutoPay = false;
}

void GamePanelController_Phone::OnBtn_CloseTrusteeshipClick(GameObject*)
{
    SetShown(E::GameUI_Go_Bg_Trusteeship, false);
}

void GamePanelController_Phone::OnBtn_SuperBetClick(GameObject*)
{
    if (UI(E::GameUI_Btn_SuperBet)->transform()->localPosition().x != kSuperBetOpenX)
    {
        SetShown(E::GameUI_Btn_SuperBetSprite, true);
        SetShown(E::GameUI_Go_SuperBetBoxClider, true);
        GameBtnCancelDisPlay();
        SetButtonEnabled(E::GameUI_Btn_SuperBet, true);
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
    SetShown(E::GameUI_Btn_SuperBetSprite, false);
    SetShown(E::GameUI_Go_SuperBetBoxClider, false);
}

zrt::Enumerator GamePanelController_Phone::MoveLeft_SuperBet()
{
    ZemraEngine::Transform* drawer = UI(E::GameUI_Btn_SuperBet)->transform();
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
    ZemraEngine::Transform* drawer = UI(E::GameUI_Btn_SuperBet)->transform();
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
    SetShown(E::SettingUI_Go_SettingPanel, true);
}

void GamePanelController_Phone::OnToggle_MusicClick(GameObject*)
{
    if (MusicSwitch::This() != nullptr)
        MusicSwitch::musicSwitch(ToggleOn(UI(E::SettingUI_Toggle_Music)) ? playMusicName::BG
                                                                         : playMusicName::None);
}

void GamePanelController_Phone::OnToggle_SoundClick(GameObject*)
{
    MusicSwitch::soundSwitch(ToggleOn(UI(E::SettingUI_Toggle_Sound)));
}

void GamePanelController_Phone::OnBtn_CloseSettingClick(GameObject*)
{
    for (const auto& [key, toggle] : {std::pair{"Toggle_Music", E::SettingUI_Toggle_Music},
                                      std::pair{"Toggle_Sound", E::SettingUI_Toggle_Sound}})
        ZemraEngine::PlayerPrefs::SetString(zrt::String::New(key),
                                            zrt::String::New(ToggleOn(UI(toggle)) ? "True" : "False"));
    SetShown(E::SettingUI_Go_SettingPanel, false);
    isTrusteeship();
}

void GamePanelController_Phone::ShowHelpPage(int32_t page)
{
    SetLabelText(E::HelpUI_Label_CurrentPage, std::to_string(page));
    const E pages[] = {E::HelpUI_Go_Bg_Help0, E::HelpUI_Go_Bg_Help1, E::HelpUI_Go_Bg_Help2,
                       E::HelpUI_Go_Bg_Help3, E::HelpUI_Go_Bg_Help4};
    for (int32_t i = 0; i < 5; ++i)
        SetShown(pages[i], page == i + 1);
    SetButtonEnabled(E::HelpUI_Btn_PageUp, page != 1);
    SetButtonEnabled(E::HelpUI_Btn_PageDown, std::to_string(page) != LabelText(E::HelpUI_Label_Pages));
}

void GamePanelController_Phone::OnBtn_HelpGameClick(GameObject*)
{
    SetShown(E::HelpUI_Go_HelpPanel, true);
    if (UIToggle* toggle = UI(E::HelpUI_Toogle_Introduce)->GetComponent<UIToggle>(); Object::Alive(toggle))
        toggle->set_value(true);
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
    const int32_t page = LabelNumber(LabelText(E::HelpUI_Label_CurrentPage));
    ShowHelpPage(page <= 4 ? page + 1 : page);
}

void GamePanelController_Phone::OnBtn_PageUpClick(GameObject*)
{
    const int32_t page = LabelNumber(LabelText(E::HelpUI_Label_CurrentPage));
    ShowHelpPage(page > 1 ? page - 1 : page);
}

void GamePanelController_Phone::OnBtn_CloseHelpClick(GameObject*)
{
    SetShown(E::HelpUI_Go_HelpPanel, false);
    isTrusteeship();
}

void GamePanelController_Phone::OnBtn_SoltHelpClick(GameObject*)
{
    SetShown(E::GameUI_Go_SlotHelpPanel, true);
}

void GamePanelController_Phone::OnBtn_CloseSlotHelpClick(GameObject*)
{
    SetShown(E::GameUI_Go_SlotHelpPanel, false);
}

void GamePanelController_Phone::OnBtn_ExitGameClick(GameObject*)
{
    SetShown(E::ExitUI_Go_ExitPanel, true);
    SetLabelText(E::ExitUI_Label_TotalScore, LabelText(E::GameUI_Label_TotalScore));
    SetLabelText(E::ExitUI_Label_TodayScore, LabelText(E::GameUI_Label_TodayScore));
}

void GamePanelController_Phone::OnBtn_CloseExitClick(GameObject*)
{
    SetShown(E::ExitUI_Go_ExitPanel, false);
    isTrusteeship();
}

void GamePanelController_Phone::LeaveFor(const char* scene)
{
    ClearList();
    CancelInvoke();
    ZemraEngine::Application::LoadLevel(zrt::String::New(scene));
}

void GamePanelController_Phone::OnBtn_KeepExitClick(GameObject*)
{
    ClearList();
    JsonEvent::SendJsonMsg(104);
    LeaveFor("2_Hall");
}

void GamePanelController_Phone::OnBtn_GiveUpExitClick(GameObject*)
{
    SetShown(E::ExitSureUI_Go_ExitSurePanel, true);
    GameClass::isOpenExitSurePanel = true;
}

void GamePanelController_Phone::OnBtn_ExitCancelClick(GameObject*)
{
    SetShown(E::ExitSureUI_Go_ExitSurePanel, false);
    GameClass::isOpenExitSurePanel = false;
}

void GamePanelController_Phone::OnThumb_SurePress(GameObject*, bool pressed)
{
    if (pressed)
        return;
    UISlider* slider = UI(E::ExitSureUI_Slider_Exit)->GetComponent<UISlider>();
    if (!Object::Alive(slider))
        return;
    if (slider->value() != 1.0f)
    {
        slider->set_value(0);
        return;
    }
    ClearList();
    gameClass.isAutoPay = false;
    JsonEvent::SendJsonMsg(116);
    JsonEvent::SendJsonMsg(114);
    LeaveFor("2_Hall");
}

void GamePanelController_Phone::OnBtn_ExitSureClick(GameObject*)
{
    gameClass.isAutoPay = false;
    JsonEvent::SendJsonMsg(114);
    LeaveFor("2_Hall");
}

void GamePanelController_Phone::OnBtn_BackHallClick(GameObject*)
{
    JsonEvent::SendJsonMsg(108);
    ZemraEngine::Application::LoadLevel(zrt::String::New("2_Hall"));
}

void GamePanelController_Phone::OnBtn_TaskGameClick(GameObject*)
{
    SetShown(E::TaskUI_Go_TaskPanel, true);
    JsonEvent::getInstance().SendJsonMsg("KEY", "0", 127);
}

void GamePanelController_Phone::OnBtn_ReceiveGameClick(GameObject*)
{
    // One receipt request per press; the binding panel belongs to the shared panels.
    JsonEvent::getInstance().SendJsonMsg("KEY", "1", 127);
}

void GamePanelController_Phone::OnBtn_CloseTaskClick(GameObject*)
{
    SetShown(E::TaskUI_Go_TaskPanel, false);
    isTrusteeship();
}

void GamePanelController_Phone::OnPro_WallClick(GameObject*)
{
    SetShown(E::GameUI_Go_WallTips, true);
    StopCoroutine("CloseWallTips");
    StartCoroutine("CloseWallTips");
}

zrt::Enumerator GamePanelController_Phone::CloseWallTips()
{
    co_yield zrt::New<ZemraEngine::WaitForSeconds>(kWallTipSeconds);
    SetShown(E::GameUI_Go_WallTips, false);
}

void GamePanelController_Phone::OnBtn_CloseWallTipsClick(GameObject*)
{
    SetShown(E::GameUI_Go_WallTips, false);
    StopCoroutine("CloseWallTips");
}
