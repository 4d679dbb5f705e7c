#include "game/DiceGame/DiceGameController.h"
#include "game/DiceGame/DiceReplies.h"

#include "base/Utilities/Log.h"
#include "game/DiceGame/DiceScene.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/LabelText.h"
#include "game/SceneState/SceneRecords.h"

#include <nlohmann/json.hpp>
#include <utility>

namespace DiceGame
{
void DiceRoom::Refused(MsgID code, const std::string& reason)
{
    if (!DiceGameController::Instance())
        return;
    if (reason == "1000" && code != MsgID::DiceOpen && code != MsgID::DiceAuto)
        return m_View.ShowDialog(GetDescription(reason), 0, 1,
                                 WhileAlive(
                                     [this]
                                     {
                                         if (m_Services.loadScene)
                                             m_Services.loadScene("1_Login");
                                     }));
    m_View.ShowDialog(GetDescription(reason), 2, 0, {});
}

void DiceRoom::MoveRefused(MsgID code, const std::string& reason)
{
    // An open's refusal is always a tip, the account's trouble (1000) included.
    if (code == MsgID::DiceOpen)
    {
        if (DiceGameController::Instance())
            m_View.ShowDialog(GetDescription(reason), 2, 0, {});
    }
    else
    {
        Refused(code, reason);
        // The account's trouble takes the player to the login.
        if (reason == "1000")
            return;
    }
    // A refusal after the server moved for the player (the turn ran out, the round was decided)
    // finds no turn of his: nothing comes back over the other player's turn or the result.
    if (!DiceGameClass::isRunning || m_RoundDecided)
        return;
    if (m_TurnOffer.call)
        ShowCallPanel(false);
    if (m_TurnOffer.open)
    {
        const LastBid other = OtherSidesBid();
        ShowPlayerPoint(Position::RightUp, other.count, other.face);
        ShowOrHideOpenBtn(true);
    }
}

// A reply (its data in "info") or a push (its data at the top level) of the room.
struct DiceRoom::Reply
{
    MsgID code;
    bool ok;
    nlohmann::json data;
    std::string get(const char* key) const { return MemberText(data, key); }
};

void DiceRoom::GotoLoginWinSendMsg(const Reply& r)
{
    if (!r.ok)
        return Refused(r.code, r.get("reasonType"));
    RecordTotals(r.get("oPoint"), r.get("cPoint"));
    DiceGameClass::isRunning = false;
    DiceGameClass::isRoomOwner = false;
    DiceGameClass::opponentIsJoin = false;
    GotoLoginWin();
}

void DiceRoom::ModifyRoomScoreSendMsg(const Reply& r)
{
    if (!DiceGameClass::isRoomOwner)
        return;
    if (!r.ok)
        return Refused(r.code, r.get("reasonType"));
    DiceGameClass::RoomScore = ParseInt64(r.get("betP"));
    SetRoomPoints(std::to_string(DiceGameClass::RoomScore));
    if (DiceGameClass::firstHandTag && !isFirstSetCallDiceBtn)
        ReadyBtnHandler();
}

void DiceRoom::ModifyRoomScoreResponseMsg(const Reply& r)
{
    if (DiceGameClass::isCopyRoomNum)
        return;
    DiceGameClass::RoomScore = ParseInt64(r.get("betP"));
    SetRoomPoints(std::to_string(DiceGameClass::RoomScore));
    m_View.ShowDialog("对局点数修改为：" + std::to_string(DiceGameClass::RoomScore), 2, 0, {});
}

void DiceRoom::ReadyMsg(const Reply& r)
{
    m_ReadyAsked = false;
    if (!r.ok)
    {
        // Not ready as far as the room knows: the button offers what its next press asks for.
        bReadyGame = false;
        m_View.SetText(Widget::ReadyBtn, "准备");
        return Refused(r.code, r.get("reasonType"));
    }
    ReadyResponseMsg(r);
}

// The readiness of both sides: the push, and the reply to the own 406 (r.code) with its own
// steps for the local side.
void DiceRoom::ReadyResponseMsg(const Reply& r)
{
    const bool owner = DiceGameClass::isRoomOwner;
    ApplyReady(r.get("oReady"), r.get("cReady"));
    if (r.code == MsgID::DiceReady && (owner ? r.get("oReady") : r.get("cReady")) == "1")
    {
        ShowOrHideAutoBtn(true);
        if ((owner ? DiceGameClass::ownerPlayerDeposit : DiceGameClass::opponentPlayerDeposit) == "1")
            Send(MsgID::DiceAuto, {"rid", "id", "auto"},
                 {DiceGameClass::RoomNum, UserInfo::str_UserID(), "0"});
    }
    if (r.code == MsgID::DiceReady)
        LogString("ReadyMsg oReady: " + r.get("oReady") + " cReady:" + r.get("cReady"));
    // Both ready starts the round once: the same news again in the middle of it shakes nothing.
    if (CanStartGame() && !DiceGameClass::isRunning)
        StartGame();
}

void DiceRoom::OpponentJoinRoom_Response_Msg(const Reply& r)
{
    // A join is news to the owner: on the challenger's device it is its own arrival, told to the
    // whole room, and the other seat stays the owner's.
    if (!DiceGameClass::isRoomOwner)
        return;
    RecordChallenger(r.data);
    ShowOrHideOpponentPlayerName(DiceGameClass::opponentPlayerName, true);
    ShowTotals();
    m_View.SetEnabled(Widget::ReadyBtn, true);
    // The stake changes only between rounds with nobody ready, whenever the arrival comes.
    SetModifyBtnStatue();
}

void DiceRoom::DicePointResponseMsg(const Reply& r)
{
    LogString("DicePointResponseMsg: " + r.get("isOwnerDice") + " oCanBid: " + r.get("oCanBid") +
              "cCanBid: " + r.get("cCanBid"));
    const auto values = SplitFields(r.get("result"), '-');
    if (values.size() != 10)
        return;
    const bool owner = DiceGameClass::isRoomOwner;
    SceneState::Ints first, second;
    for (size_t i = 0; i < 10; ++i)
        (i < 5 ? first : second).push_back(ParseInt32(values[i]));
    const bool ownerFirst = r.get("isOwnerDice") == "1";
    DiceGameClass::ownerPlayerDice = ownerFirst ? first : second;
    DiceGameClass::opponentPlayerDice = ownerFirst ? second : first;
    m_OCanBid = r.get("oCanBid");
    m_CCanBid = r.get("cCanBid");
    m_BidThisRound = false;
    m_ResultOwed = true;
    m_View.SetSakeDicePoint(Position::LeftDown,
                            owner ? DiceGameClass::ownerPlayerDice : DiceGameClass::opponentPlayerDice);
    m_View.SetSakeDicePoint(Position::RightUp,
                            owner ? DiceGameClass::opponentPlayerDice : DiceGameClass::ownerPlayerDice);
    m_Shaking = true;
    m_View.ShakeDiceAnimation();
}

void DiceRoom::CallDiceMsg(const Reply& r)
{
    if (!r.ok)
        return MoveRefused(r.code, r.get("reasonType"));
    CallDiceResponseMsg(r);
}

void DiceRoom::CallDiceResponseMsg(const Reply& r)
{
    const int32_t oBid = ParseInt32(r.get("oBid")), cBid = ParseInt32(r.get("cBid"));
    LogString("CallDiceResponseMsg, " + BidsText(oBid, cBid) + " isOwner: " + r.get("isOwner"));
    // A bid belongs to a round: outside one it would offer calls, the open and a turn's
    // countdown that nothing can answer.
    if (!DiceGameClass::isRunning)
    {
        WarningString("DiceRoom: a bid while no round runs; dropped");
        return;
    }
    DiceGameClass::ownerPlayerCallDiceCount = BidCount(oBid);
    DiceGameClass::ownerPlayerCallDiceNumber = BidFace(oBid);
    DiceGameClass::opponentPlayerCallDiceCount = BidCount(cBid);
    DiceGameClass::opponentPlayerCallDiceNumber = BidFace(cBid);
    SetCallDiceFinishState(r.get("isOwner") == "1", oBid, cBid);
}

void DiceRoom::OpenDiceSendMsg(const Reply& r)
{
    if (!r.ok)
        return MoveRefused(r.code, r.get("reasonType"));
    LogString("+++++++++++++++++OpenDiceSendMsg, winner: " + r.get("winner") + " loser: " + r.get("loser") +
              " prize: " + r.get("prize") + " oPoint: " + r.get("oPoint") + " cPoint: " + r.get("cPoint") +
              " isOwner: " + r.get("isOwner"));
    OpenDiceResponseMsg(r);
}

void DiceRoom::OpenDiceResponseMsg(const Reply& r)
{
    if (!std::exchange(m_ResultOwed, false))
    {
        WarningString("DiceRoom: a round result after the round was decided; dropped");
        return;
    }
    m_RoundDecided = true;
    m_TurnOffer = {};
    DiceGameClass::Prize = r.get("prize");
    DiceGameClass::isWinner = r.get("winner") == UserInfo::str_UserID();
    DiceGameClass::ownerPoint = ParseInt64(r.get("oPoint"));
    DiceGameClass::opponentPoint = ParseInt64(r.get("cPoint"));
    DiceGameClass::openDiceIsOwner = r.get("isOwner") == "1";
    m_View.ShowOrHideTimer(Position::LeftDown, false, 0);
    m_View.ShowOrHideTimer(Position::RightUp, false, 0);
    // The round is decided, whoever opened it (the server too, for a turn run out): no call or
    // open is offered over the revealed dice.
    m_View.SetShown(Widget::CallPanel, false);
    ShowOrHideOpenBtn(false);
    // Opened while the cups still shake: the opening takes the cup over, and the shake's end,
    // which would show the player's own dice, never comes.
    if (m_Shaking)
        CupsShaken();
    m_View.OpponentOpenDiceAnimation(DiceGameClass::openDiceIsOwner
                                         ? DiceGameClass::opponentPlayerCallDiceNumber
                                         : DiceGameClass::ownerPlayerCallDiceNumber);
}

void DiceRoom::DepositSendMsg(const Reply& r)
{
    m_AutoAsked = false;
    if (!r.ok)
    {
        bAutoGame = false;
        m_View.SetText(Widget::AutoBtn, "自动游戏");
        if (DiceGameController::Instance())
            m_View.ShowDialog(GetDescription(r.get("reasonType")), 2, 0, {});
        return;
    }
    DepositResponseMsg(r);
}

// Automatic play of both sides: the push, and the reply to the own 409 (r.code), which may
// take back the local readiness.
void DiceRoom::DepositResponseMsg(const Reply& r)
{
    LogString("+++++++++++++++++++++++++++++++++++++++++===DepositResponseMsg,cAuto: " + r.get("cAuto") +
              " oAuto: " + r.get("oAuto") + " isOwner: " + r.get("isOwner"));
    const bool owner = DiceGameClass::isRoomOwner;
    DiceGameClass::ownerPlayerDeposit = r.get("oAuto");
    DiceGameClass::opponentPlayerDeposit = r.get("cAuto");
    if (r.code == MsgID::DiceOpponentAuto)
        ApplyReady(r.get("oReady"), r.get("cReady"));
    SetAutoBtnStatue(r.get("oAuto"), r.get("cAuto"),
                     r.code == MsgID::DiceAuto ? r.get("isOwner") == "1" : owner);
    if (r.code == MsgID::DiceAuto)
    {
        const bool ownerRole = r.get("isOwner") == "1";
        if ((ownerRole ? r.get("oAuto") : r.get("cAuto")) == "1" &&
            (ownerRole ? DiceGameClass::ownerIsReady : DiceGameClass::opponentIsReady) == "1" &&
            !DiceGameClass::isRunning)
            Send(MsgID::DiceReady, {"rid", "id", "isReady"},
                 {DiceGameClass::RoomNum, UserInfo::str_UserID(), "0"});
    }
    else if (owner && !DiceGameClass::isRunning && r.get("cAuto") == "1" && DiceGameClass::firstHandTag &&
             DiceGameClass::ownerIsReady == "1" && DiceGameClass::opponentIsReady == "1")
        StartGame();
}

void DiceRoom::GotoLoginWinResponseMsg(const Reply& r)
{
    const bool owner = DiceGameClass::isRoomOwner;
    RecordTotals(r.get("oPoint"), r.get("cPoint"));
    DiceGameClass::isRunning = false;
    ShowOrHideOpponentPlayerName({}, false);
    DiceGameClass::opponentIsJoin = false;
    if (owner && r.get("isOwner") == "1")
        m_View.ShowDialog(kRoomDissolvedText, 0, 1, WhileAlive([this] { GotoLoginWin(); }));
    else if (owner)
    {
        SetModiftBtnEnable(false);
        m_View.ShowDialog(
            "挑战者 " + LabelText::Escape(DiceGameClass::opponentPlayerName) + " 已经退出该房间", 0, 1, {});
        Init();
    }
    else
        m_View.ShowDialog(r.get("isOwner") == "0"
                              ? "超时未准备,您已被请出房间！"
                              : "房主 " + LabelText::Escape(DiceGameClass::ownerPlayerName) +
                                    " 已经退出该房间，房间解散！",
                          0, 1, WhileAlive([this] { GotoLoginWin(); }));
}

void DiceRoom::RelinkResponseMsg(const Reply& r)
{
    LogString("++++++++++++++RelinkResponseMsg+++++++++++++: " + r.get("player"));
    After(0.5f,
          [this]
          {
              m_View.SetShown(Widget::ReadyTitle, false);
              SetIsReadyTitleStatue();
          });
}

void DiceRoom::RoomClosePrsponseMsg(const Reply& r)
{
    DiceGameClass::isRoomOwner = false;
    SetModiftBtnEnable(false);
    DiceGameClass::opponentIsJoin = false;
    if (const std::string text = RoomClosedText(r.get("reason")); !text.empty())
        m_View.ShowDialog(text, 0, 1, WhileAlive([this] { GotoLoginWin(); }));
}

void DiceRoom::OpponentOffLineResponseMsg(const Reply& r)
{
    LogString("对手已经掉线：" + r.get("nickName"));
    ShowOrHideIsReadyTitle(true, "掉线");
}

void DiceRoom::UpdataOwnerAndOpponentsPointsMsg(const Reply& r)
{
    LogString("opoint: " + r.get("oPoint") + " cPoint: " + r.get("cPoint"));
    if (!DiceGameClass::opponentIsJoin)
        return;
    RecordTotals(r.get("oPoint"), r.get("cPoint"));
    ShowTotals();
}

void DiceRoom::UpdatePoints(const std::string& text)
{
    const auto fields = SplitFields(text, '%');
    if (fields.size() > 2)
    {
        UserInfo::str_Hall_totalScore() = fields[2];
        (DiceGameClass::isRoomOwner ? DiceGameClass::ownerPoint : DiceGameClass::opponentPoint) =
            ParseInt64(fields[2]);
        ShowTotals();
        if (m_Services.clubDolePoints)
            m_Services.clubDolePoints(fields[2]);
    }
}

DiceRoom::ReplyHandler DiceRoom::HandlerOf(MsgID code)
{
    static constexpr MsgHandler<DiceRoom, Reply> kHandlers[] = {
        {MsgID::DiceRoomNumberClosed, &DiceRoom::GotoLoginWinSendMsg},
        {MsgID::DiceStake, &DiceRoom::ModifyRoomScoreSendMsg},
        {MsgID::DiceStakeChanged, &DiceRoom::ModifyRoomScoreResponseMsg},
        {MsgID::DiceReady, &DiceRoom::ReadyMsg},
        {MsgID::DiceOpponentReady, &DiceRoom::ReadyResponseMsg},
        {MsgID::DiceOpponentJoined, &DiceRoom::OpponentJoinRoom_Response_Msg},
        {MsgID::DicePoints, &DiceRoom::DicePointResponseMsg},
        {MsgID::DiceCall, &DiceRoom::CallDiceMsg},
        {MsgID::DiceOpponentCall, &DiceRoom::CallDiceResponseMsg},
        {MsgID::DiceOpen, &DiceRoom::OpenDiceSendMsg},
        {MsgID::DiceOpened, &DiceRoom::OpenDiceResponseMsg},
        {MsgID::DiceAuto, &DiceRoom::DepositSendMsg},
        {MsgID::DiceOpponentAuto, &DiceRoom::DepositResponseMsg},
        {MsgID::DiceBackToLogin, &DiceRoom::GotoLoginWinResponseMsg},
        {MsgID::DiceRelink, &DiceRoom::RelinkResponseMsg},
        {MsgID::DiceRoomClosed, &DiceRoom::RoomClosePrsponseMsg},
        {MsgID::DiceOpponentOffline, &DiceRoom::OpponentOffLineResponseMsg},
        {MsgID::DicePlayersPoints, &DiceRoom::UpdataOwnerAndOpponentsPointsMsg},
    };
    const MsgHandler<DiceRoom, Reply>* row = FindByMsgID(kHandlers, code);
    return row != nullptr ? row->handle : nullptr;
}

// The points come as '%' fields; every other message of the room is a JSON reply whose
// "code" (its MainID) chooses the handler.
bool DiceRoom::HandleMessage(MsgID id, const std::string& text)
{
    if (id == MsgID::Points)
        return UpdatePoints(text), false;
    const auto message = ParseReply(text);
    const MsgID code = ToMsgID(ParseInt32(MemberText(message, "code")));
    const ReplyHandler handler = HandlerOf(code);
    if (handler == nullptr)
        return false;
    const auto info = message.is_object() && message.contains("info") ? message["info"] : nlohmann::json();
    // Replies carry their data in "info", pushes (MainIDs from 450) at the top level.
    const bool push = ToInt(code) >= ToInt(MsgID::DiceStakeChanged);
    (this->*handler)({code, MemberText(message, "ret") == "1", push ? message : info});
    return false;
}
} // namespace DiceGame
