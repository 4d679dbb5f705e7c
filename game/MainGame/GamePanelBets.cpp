#include "game/MainGame/GamePanelController.h"
#include "game/MainGame/GamePanelRound.h"

#include "game/Client/VedioPanel.h"
#include "game/Framework/MusicSwitch.h"
#include "game/Lobby/BindingPanel.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyWidgets.h"
#include "game/Lobby/PayChoicePanel.h"
#include "game/Lobby/PayResults.h"
#include "game/MainGame/BetRules.h"
#include "game/MainGame/GameMessages.h"
#include "game/MainGame/MainGameState.h"
#include "game/MainGame/RoundTexts.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/Response.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "scripting-api/ZemraEngine/Rendering.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Events/EventDelegate.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Interaction/Controls/UIProgressBar.h"
#include "toolkit/Interaction/Controls/UISlider.h"
#include "toolkit/Interaction/Controls/UIToggle.h"

#include <algorithm>
#include <array>
#include <optional>

using ZemraEngine::GameObject;
using ZemraEngine::Object;
using ZemraEngine::Vector3;

// ---- Bets, lines and the round request ----------------------------------------------------------

void GamePanelController_Phone::OnBtn_AddcountClick(GameObject*)
{
    SetSliderValue(BetRules::AddCount(SliderValue()));
}

void GamePanelController_Phone::OnBtn_MinuscountClick(GameObject*)
{
    SetSliderValue(BetRules::MinusCount(SliderValue()));
}

void GamePanelController_Phone::ControllerCount()
{
    const BetRules::CountChoice choice = BetRules::CountForSlider(SliderValue());
    if (UISlider* slider = UI(GameElement::GameUI_Slider_Count)->GetComponent<UISlider>();
        Object::Alive(slider) && choice.sliderValue != slider->value())
        slider->set_value(choice.sliderValue);
    SetLabelText(GameElement::GameUI_Label_Count, std::to_string(choice.count));
    const std::string count = LabelText(GameElement::GameUI_Label_Count);
    for (GameElement marker : kLineMarkers)
        SetLabelText(marker, count);
    // The count is the slider's now: a super bet marked in the drawer would say otherwise. The
    // four are one group that a press never empties, so the mark is taken off directly.
    for (GameElement toggle : kSuperBets)
        if (UIToggle* superBet = UI(toggle)->GetComponent<UIToggle>(); Object::Alive(superBet))
            superBet->Set(false);
    if (UserInfo::isNewbie() && choice.count >= 20)
        NewbieCountChosen();
}

void GamePanelController_Phone::OnBtn_AddlineClick(GameObject*)
{
    const int32_t lines = RoundTexts::ParseInt32OrZero(LabelText(GameElement::GameUI_Label_Line));
    SetLabelText(GameElement::GameUI_Label_Line, std::to_string(BetRules::AddLine(lines)));
    Show_Go_Label_Line();
    if (UserInfo::isNewbie() && LabelText(GameElement::GameUI_Label_Line) == "5")
        NewbieLinesChosen();
}

void GamePanelController_Phone::OnBtn_MinuslineClick(GameObject*)
{
    const int32_t lines = RoundTexts::ParseInt32OrZero(LabelText(GameElement::GameUI_Label_Line));
    SetLabelText(GameElement::GameUI_Label_Line, std::to_string(BetRules::MinusLine(lines)));
    Show_Go_Label_Line();
}

void GamePanelController_Phone::OnToggle_CountClick(GameObject*)
{
    std::array<bool, 4> on{};
    for (size_t i = 0; i < 4; ++i)
        if (UIToggle* toggle = UI(kSuperBets[i])->GetComponent<UIToggle>(); Object::Alive(toggle))
            on[i] = toggle->value();
    if (const std::optional<std::string> count = BetRules::SuperBetCount(on))
        SetLabelText(GameElement::GameUI_Label_Count, *count);
    const std::string count = LabelText(GameElement::GameUI_Label_Count);
    for (GameElement marker : kLineMarkers)
        SetLabelText(marker, count);
}

void GamePanelController_Phone::OnBtn_MakeSureClick(GameObject*)
{
    if (ButtonEnabled(GameElement::GameUI_Btn_MakeSure))
        OnPayPress();
}

void GamePanelController_Phone::OnBtn_TipsSureClick(GameObject*)
{
    const std::string code = zrt::String::ToUTF8(gameClass.str_errorCause);
    const bool payment = code == "30" || code == "31" || code == "32" || code == "33" || code == "34";
    if (m_SignedInElsewhere)
    {
        LeaveForLogin();
        return;
    }
    if (PayState::isPayError())
        PayState::isPayError() = false;
    else if (code == "1")
    {
        if (SDKType::bShowShop())
            OnBtn_PropsGameClick(nullptr);
        gameClass.isAutoPay = false;
        // A refusal that came again while the next round plays (its board falling, a bet out
        // only once it is cleared) leaves that round's lock: its settlement frees the controls.
        // Under the bonus game's banner they stay locked, as GameBtnDisPlay keeps them; under the
        // slot win's panel its end frees them; the guide gets back its own step's bet.
        if (UserInfo::isNewbie())
            SetButtonEnabled(GameElement::GameUI_Btn_MakeSure, m_GuideBetBeforeRefusal);
        else if ((!gameClass.isMakeSure || pieceList->Count() == 0) &&
                 !Shown(GameElement::GameUI_Go_Sprite_enterLevel) && !Shown(GameElement::GameUI_Go_Slot))
        {
            gameClass.isMakeSure = false;
            SetButtonEnabled(GameElement::GameUI_Btn_MakeSure, true);
            SetButtonEnabled(GameElement::GameUI_Btn_Trusteeship, true);
            // The bet's lock goes too: a lower bet, the strongbox and the relief fund are the
            // ways on for a player short of points (and the shop's buy buttons no longer say
            // auto play holds them).
            GameBtnDisPlay();
        }
    }
    else if (code == "30")
    {
        (void)JsonEvent::SendJsonMsg(MsgID::Points);
        (void)JsonEvent::SendJsonMsg(MsgID::VipState);
    }
    else if (code == "101")
        (void)BuyTipsPanelBehaviour::BuyPendingProduct();
    else if (!payment)
    {
        // The lost connection's notice and the take-over notice lead back to the login.
        LeaveForLogin();
        return;
    }
    SetShown(GameElement::TipsUI_TipsPanel, false);
    gameClass.isshowTip = false;
}

void GamePanelController_Phone::ShowSuperBetGate()
{
    GameObject* notice = UI(GameElement::GameUI_Sprite_50W);
    if (UILabel* label = notice->GetComponentInChildren<UILabel>(); Object::Alive(label))
        label->set_text(Text("玩家现有点数大于等于\n\r" + HallClass::str_SuperBetCount + "才能使用。"));
    const bool may = BetRules::MaySuperBet(UserInfo::str_Game_lastTotalScore(), HallClass::str_SuperBetCount);
    for (GameElement toggle : kSuperBets)
        SetShown(toggle, may);
    notice->SetActive(!may);
}

zrt::Enumerator GamePanelController_Phone::DestroyInstruction()
{
    ShowSuperBetGate();
    co_yield zrt::New<ZemraEngine::WaitForSeconds>(0.01f);
    GameClass::f_SuperBetLocalPosition_x =
        UI(GameElement::GameUI_Btn_SuperBet)->transform()->localPosition().x;
}

void GamePanelController_Phone::OnPayPress()
{
    gameClass.isMakeSure = true;
    // A slot win still showing (auto play ended under it and started again, or a bet made
    // under it) is over with this bet: its end, due later, would bet again in this round.
    CancelInvoke("OnSlotEnd");
    gameClass.isSlot = false;
    SetShown(GameElement::GameUI_Go_Slot, false);
    if (pieceList->Count() > 0)
        ShowSpit();
    for (GameObject* label : *groupBallanceList)
        if (auto* body = Object::Alive(label) ? label->GetComponent<ZemraEngine::Rigidbody>() : nullptr;
            Object::Alive(body))
            body->set_velocity(Vector3(0, 1.2f, 0));
    SetShown(GameElement::GameUI_Label_WinningScore, false);
    gameClass.int_currentTurn = gameClass.int_currentGroup = gameClass.int_groupInRound = 0;
    if (gameClass.isFirstRound)
    {
        OnSplitEnd();
        gameClass.isFirstRound = false;
    }
    else
    {
        Invoke("OnSplitEnd", Speed::OnSplitEnd());
        gameClass.isremoveBallanceObj = true;
    }
    if (Shown(GameElement::GameUI_Btn_Trusteeship))
    {
        for (GameElement control : {GameElement::GameUI_Btn_Addcount, GameElement::GameUI_Btn_MakeSure,
                                    GameElement::GameUI_Btn_SuperBet, GameElement::GameUI_Btn_VedioGame,
                                    GameElement::GameUI_Btn_MyBank, GameElement::GameUI_Btn_ClubDole,
                                    GameElement::GameUI_Btn_Minuscount, GameElement::GameUI_Btn_Trusteeship,
                                    GameElement::GameUI_Btn_TrusteeshipCancel})
            SetButtonEnabled(control, false);
        SetCountSliderEnabled(false);
        SetShopBuyButtonsEnabled(false);
    }
    if (UserInfo::isNewbie())
        SetButtonEnabled(GameElement::GameUI_Btn_NewBieSkip, false);
}

void GamePanelController_Phone::OnSplitEnd()
{
    ClearList();
    gameClass.isremoveBallanceObj = false;
    if (!UserInfo::isNewbie())
    {
        if (JsonEvent::getInstance().SendJsonMsg("Count", "Line", LabelText(GameElement::GameUI_Label_Count),
                                                 LabelText(GameElement::GameUI_Label_Line), MsgID::Round))
            Invoke("RoundReplyTimeOut", kRoundReplyTimeOut);
        else
            RoundReplyTimeOut();
        return;
    }
    // The guided first game plays prepared rounds instead of asking the server.
    struct NewbieStep
    {
        GameElement hides[2];
        int hideCount;
    };
    static const NewbieStep kSteps[] = {
        {{GameElement::GameUI_Bg_NewBie, GameElement::GameUI_Bg_NewBie}, 1},
        {{GameElement::GameUI_Bg_NewBie, GameElement::GameUI_Go_Arrow_NewBie}, 2},
        {{GameElement::GameUI_Bg_NewBie, GameElement::GameUI_Go_Arrow_NewBie}, 2},
        {{GameElement::GameUI_Go_Arrow_NewBie, GameElement::GameUI_Go_Arrow_NewBie}, 1},
        {{GameElement::GameUI_Go_Arrow_NewBie, GameElement::GameUI_Go_Arrow_NewBie}, 1},
        {{GameElement::GameUI_Bg_NewBie, GameElement::GameUI_Bg_NewBie}, 1}};
    if (int_NewBitID >= 1 && int_NewBitID <= 6)
    {
        const size_t step = size_t(int_NewBitID - 1);
        if (step >= GameClass::str_Newbie_102Data.size())
        {
            ZemraEngine::Debug::LogError("main game: no prepared round for the guide's step " +
                                         std::to_string(int_NewBitID));
            return;
        }
        for (int i = 0; i < kSteps[step].hideCount; ++i)
            SetShown(kSteps[step].hides[i], false);
        std::string round = GameClass::str_Newbie_102Data[step];
        std::replace(round.begin(), round.end(), '&', '%');
        str_NewBit_102 = Text(round);
        ++int_NewBitID;
    }
    if (str_NewBit_102 == nullptr)
        return;
    PlayRoundText(zrt::String::ToUTF8(str_NewBit_102));
}

void GamePanelController_Phone::RoundReplyTimeOut()
{
    CancelInvoke("RoundReplyTimeOut");
    ZemraEngine::Debug::LogError("main game: the round request got no reply; the round is given up");
    gameClass.isMakeSure = false;
    // Automatic play ends wholly, as its cancel button ends it: the bet button and the
    // controls come back and its notice goes.
    OnBtn_TrusteeshipCancelClick(nullptr);
    ShowGivenUpNotice(kRoundGivenUpNotice);
    m_RoundGivenUpNoticeShown = !m_SignedInElsewhere;
}
