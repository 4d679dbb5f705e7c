// The main game's tips and notices (the tip codes the server's replies leave, the task info,
// the lost connection and the administrator's message) and the way server messages reach the
// scene: through GameMessages, whose scene is this controller.

#include "game/Bridge/PluginsSDK.h"
#include "game/Lobby/HallPanelController.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyWidgets.h"
#include "game/Lobby/PayChoicePanel.h"
#include "game/Lobby/PayResults.h"
#include "game/Lobby/ShopPanel.h"
#include "game/MainGame/GameMessages.h"
#include "game/MainGame/GamePanelController.h"
#include "game/MainGame/GameTips.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Services.h"

#include <utility>

using Element = GameElement;

// ---- Tips ---------------------------------------------------------------------------------------

void GamePanelController_Phone::ShowTaskInfo()
{
    if (TaskClass::str_TaskType == "0")
    {
        SetLabelText(Element::TaskUI_Label_ReceiveTimes,
                     TaskClass::str_ReceiveTimes != "0"
                         ? "今天还剩余 " + TaskClass::str_ReceiveTimes + " 次免费领取点数机会"
                         : std::string("今天免费领取次数已达上限"));
        if (HallClass::int_OpenBinding == 1)
            SetLabelText(Element::TaskUI_Label_ReceiveConditions,
                         "领取条件：绑定手机后总点数(包括保险箱点数)\n\r少于" +
                             TaskClass::str_ReceiveConditions + "并且没有摆擂台");
        else if (HallClass::int_OpenBinding == 0)
            SetLabelText(Element::TaskUI_Label_ReceiveConditions, "领取条件：总点数(包括保险箱点数)\n\r少于" +
                                                                      TaskClass::str_ReceiveConditions +
                                                                      "并且没有摆擂台");
        SetLabelText(Element::TaskUI_Label_ReceiveScore, TaskClass::str_ReceiveScore + "点数");
    }
    else if (TaskClass::str_TaskType == "1")
    {
        const std::string& result = TaskClass::str_TaskMssage;
        const bool known = result.size() == 1 && result[0] >= '0' && result[0] <= '7';
        StartTip(known ? "4" + result : std::string("43"), false);
    }
}

void GamePanelController_Phone::StartTip(const std::string& code, bool showSure, bool keepTime)
{
    // The signed-in-elsewhere notice stays until it is answered.
    if (m_SignedInElsewhere)
        return;
    m_RoundGivenUpNoticeShown = false;
    SetShown(Element::TipsUI_TipsPanel, true);
    SetShown(Element::TipsUI_Btn_TipsSure, showSure);
    gameClass.str_errorCause = zrt::String::New(code);
    // The panel opens on its own text: left to the next pass, its first frame would show the
    // text of the tip before it.
    (void)ShowTipText(code);
    const bool chainRunning = gameClass.isshowTip;
    gameClass.isshowTip = true;
    // A new tip shows for its own time: neither the time of the tip it replaces nor a payment
    // error's pending close cuts it short.
    if (!keepTime)
        gameClass.f_publicTime = 0;
    CancelInvoke("CloseTips");
    // One pass chain at a time: a running chain takes the new tip on its next pass instead of a
    // second chain that would count every frame twice. Restarting it instead would let a tip
    // raised in every frame (the lost connection's) never reach a pass, so never show its text.
    if (!chainRunning)
        StartCoroutine("ShowTip");
}

GameTips::Tip GamePanelController_Phone::ShowTipText(const std::string& code)
{
    const GameTips::Tip tip = GameTips::ForCode(code, SDKType::bShowShop());
    if (code == "7")
        SetLabelText(Element::TipsUI_Label_Tips, zrt::String::ToUTF8(gameClass.str_adminMessage));
    else if (code == "67")
        SetLabelText(Element::TipsUI_Label_Tips, GameClass::str_VedioReturn);
    else if (!tip.text.empty())
        SetLabelText(Element::TipsUI_Label_Tips, tip.text);
    return tip;
}

zrt::Enumerator GamePanelController_Phone::ShowTip()
{
    bool refreshed = false;
    for (;;)
    {
        co_yield nullptr;
        if (!gameClass.isshowTip)
            co_return;
        if (gameClass.f_publicTime == 0 && gameClass.isAutoPay)
            OnBtn_TrusteeshipCancelClick(nullptr);
        const std::string code = zrt::String::ToUTF8(gameClass.str_errorCause);
        const GameTips::Tip tip = ShowTipText(code);
        if (code == "1")
        {
            SetShown(Element::TipsUI_Btn_TipsSure, true);
            SetButtonEnabled(Element::GameUI_Btn_MakeSure, false);
            SetButtonEnabled(Element::GameUI_Btn_Trusteeship, false);
        }
        else if (code == "3")
        {
            // Each pass takes a new top layer: the notice stays above windows opened after it.
            LobbyWidgets::RaiseAboveEveryWindow(UI(Element::TipsUI_TipsPanel));
            SetShown(Element::TipsUI_Btn_TipsSure, true);
        }
        gameClass.f_publicTime += ZemraEngine::Time::deltaTime();
        if (tip.group == GameTips::Group::Payment)
        {
            if (code == "30")
            {
                (void)JsonEvent::SendJsonMsg(MsgID::Points);
                (void)JsonEvent::SendJsonMsg(MsgID::VipState);
            }
            gameClass.isshowTip = false;
            gameClass.f_publicTime = 0;
            co_return;
        }
        // The points are refreshed once a receipt shows, not in every frame of it.
        if (tip.group == GameTips::Group::Receipt && !refreshed)
        {
            (void)JsonEvent::SendJsonMsg(MsgID::Points);
            refreshed = true;
        }
        if (gameClass.f_publicTime <= GameTips::Limit(tip.group))
            continue;
        if (tip.group == GameTips::Group::Disconnect)
            GameBtnDisPlay();
        if (tip.group != GameTips::Group::Balance && tip.group != GameTips::Group::Disconnect)
            SetShown(Element::TipsUI_TipsPanel, false);
        gameClass.isshowTip = false;
        // Auto play switched on while the tip showed ends with it, its marker and notice too.
        if (GameTips::EndsAutoPlay(tip.group) && gameClass.isAutoPay)
            OnBtn_TrusteeshipCancelClick(nullptr);
        gameClass.f_publicTime = 0;
        if (tip.group == GameTips::Group::Prop)
        {
            isshowPropsBtn();
            isTrusteeship();
        }
        else if (code == "23")
            PropsPanelBehaviour::ReportPackBought();
        else if (code == "40")
            (void)JsonEvent::getInstance().SendJsonMsg("KEY", "0", MsgID::FreePointsTask);
        else if (code == "50")
            OnReceivedTipClosed();
        co_return;
    }
}

void GamePanelController_Phone::TestConnection()
{
    // Handed on in every frame of the loss: the notice's clock runs from the first of them, so
    // that after its 3 s the controls come back (the notice stays), and then starts again.
    const bool showing = gameClass.isshowTip && zrt::String::ToUTF8(gameClass.str_errorCause) == "3";
    StartTip("3", Shown(Element::TipsUI_Btn_TipsSure), showing);
}

void GamePanelController_Phone::OnAdminMessage(zrt::String* message)
{
    const std::string text = zrt::String::ToUTF8(message);
    ZemraEngine::Debug::Log("adminMessage:" + text);
    if (text.empty() || text == "player invaild")
        return;
    gameClass.str_adminMessage = message;
    StartTip("7", Shown(Element::TipsUI_Btn_TipsSure));
}

void GamePanelController_Phone::ShowPayError(zrt::String* str)
{
    m_RoundGivenUpNoticeShown = false;
    SetShown(Element::TipsUI_TipsPanel, true);
    SetShown(Element::TipsUI_Btn_TipsSure, false);
    SetLabelText(Element::TipsUI_Label_Tips, zrt::String::ToUTF8(str));
    CancelInvoke("CloseTips");
    Invoke("CloseTips", kCloseTipsSeconds);
}

void GamePanelController_Phone::CloseTips()
{
    SetShown(Element::TipsUI_TipsPanel, false);
}

// ---- What the server's messages change in the scene ----------------------------------------------

namespace
{
class ControllerScene final : public IGameMessageScene
{
public:
    explicit ControllerScene(GamePanelController_Phone& game) : m_Game(game) {}
    void NewRoundArrived() override
    {
        m_Game.NewRoundArrived();
        roundAccepted = true;
    }
    void ShowVedioTip() override { m_Game.SetShown(Element::GameUI_Go_VedioTip1, true); }
    void ShowNotice(const std::string& text) override { m_Game.ShowSignedInElsewhere(text); }
    void PointsArrived() override { m_Game.PointsArrived(); }

    bool roundAccepted = false;

private:
    GamePanelController_Phone& m_Game;
};
} // namespace

void GamePanelController_Phone::OnExtensionResponse(const SocketClass::MessageStruct& dataObj)
{
    if (ToMsgID(dataObj.MainID) == MsgID::FreePointsTask)
        m_TaskReceiveAsked = false;
    ControllerScene scene(*this);
    std::deque<LoudSpeakerText> unheard;
    std::deque<LoudSpeakerText>* queue = LoudSpeakerQueue();
    GameMessages::Handle(dataObj, gameClass, queue != nullptr ? *queue : unheard, scene);
    if (scene.roundAccepted)
        KeepRoundThroughVideo();
}

void GamePanelController_Phone::PlayRoundText(const std::string& text)
{
    SocketClass::MessageStruct message;
    message.MainID = ToInt(MsgID::Round);
    message.Data = ByteArray(text.begin(), text.end());
    OnExtensionResponse(message);
}

void GamePanelController_Phone::NewRoundArrived()
{
    // What the last round still had scheduled belongs to a board that is gone now. Its score
    // count-up too: left running, it would count this round's winnings up before they fall.
    CancelRoundSteps();
    StopCoroutine("UpdateCurrentToday_TotalScore");
    m_ScoresCountingUp = false;
    ClearList();
    // The request this reply answers was given up: the notice saying no reply came goes, or it
    // would stand over the round the server did play.
    if (std::exchange(m_RoundGivenUpNoticeShown, false) && !m_SignedInElsewhere &&
        LabelText(Element::TipsUI_Label_Tips) == kRoundGivenUpNotice)
        SetShown(Element::TipsUI_TipsPanel, false);
    if (Shown(Element::GameUI_Go_Slot))
        SetShown(Element::GameUI_Go_Slot, false);
    // A reply that no bet awaits (sent again after its round settled, or after its request was
    // given up) plays out as a bet's does: the controls lock until it settles, and what was due
    // after the last round (auto play's next bet, the slot win's end) waits for this one's
    // settlement, so no bet goes out while its board still falls.
    if (!gameClass.isMakeSure && !gameClass.isPlayVedio && !UserInfo::isNewbie())
    {
        gameClass.isMakeSure = true;
        CancelInvoke("OnPayPress");
        CancelInvoke("OnSlotEnd");
        gameClass.isSlot = false;
        if (!gameClass.isAutoPay)
            GameBtnCancelDisPlay();
    }
}

void GamePanelController_Phone::ShowNotice(const std::string& text)
{
    if (m_SignedInElsewhere)
        return;
    m_RoundGivenUpNoticeShown = false;
    SetShown(Element::TipsUI_TipsPanel, true);
    SetLabelText(Element::TipsUI_Label_Tips, text);
    SetShown(Element::TipsUI_Btn_TipsSure, true);
}

void GamePanelController_Phone::ShowGivenUpNotice(const std::string& text)
{
    // The network error's code: its confirm button only closes the panel.
    gameClass.str_errorCause = zrt::String::New("34");
    ShowNotice(text);
}

void GamePanelController_Phone::ShowPayResults()
{
    if (PayChoicePanelBehaviour::isOpenPayShowError())
    {
        PayChoicePanelBehaviour::isOpenPayShowError() = false;
        StartTip("35", false);
    }
    if (const std::optional<std::string> answer = PayResults::TakeVerificationAnswer();
        answer && !m_SignedInElsewhere)
    {
        // The signed-in-elsewhere notice keeps the panel; its confirm leaves for the login.
        ShowNotice(*answer);
        PayState::isPayError() = true;
    }
    if (const std::optional<std::string> cause = PayResults::TakePayOutcome())
    {
        const std::string code = HallPanelController_Phone::PayTipCode(*cause);
        if (code == "30")
            PluginsSDK::Pay(PayInfo::double_PayMoney(), PayInfo::double_PayScore());
        ZemraEngine::Debug::Log("GlobalClass.PayInfo.str_Pay_errorCause:" + *cause +
                                "____str_errorCause:" + code);
        StartTip(code, true);
    }
}

void GamePanelController_Phone::ShowSignedInElsewhere(const std::string& text)
{
    // The tip showing ends: its pass chain would write its own text again and close the panel.
    StopCoroutine("ShowTip");
    gameClass.isshowTip = false;
    gameClass.f_publicTime = 0;
    // A payment error the notice replaces is no longer the open tip.
    PayState::isPayError() = false;
    // Auto play would go on betting, unseen behind the notice, for an account signed in elsewhere.
    if (gameClass.isAutoPay)
        OnBtn_TrusteeshipCancelClick(nullptr);
    // Above a window open over the game (the strongbox's, the shop's), as the lost connection's.
    if (!m_SignedInElsewhere)
        LobbyWidgets::RaiseAboveEveryWindow(UI(Element::TipsUI_TipsPanel));
    ShowNotice(text);
    m_SignedInElsewhere = true;
}
