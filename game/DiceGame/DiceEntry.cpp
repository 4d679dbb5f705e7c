#include "game/DiceGame/DiceGameController.h"
#include "game/DiceGame/DiceReplies.h"

#include "base/Utilities/Log.h"
#include "game/DiceGame/DiceScene.h"
#include "game/Lobby/DiceRoom.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/SceneState/SceneRecords.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace DiceGame
{
namespace
{
// The room number may be pasted from anywhere: digits only, and not longer than any room's.
bool IsDigits(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Why the text cannot be joined, or nothing when it is a room number.
std::string RoomNumberRefusal(const std::string& text)
{
    if (text.empty())
        return "房间密码不能为空!";
    if (!IsDigits(text))
        return "房间密码只能是数字!";
    if (text.size() > kMaxRoomNumberDigits)
        return "房间密码不能超过" + std::to_string(kMaxRoomNumberDigits) + "位!";
    return {};
}
} // namespace

DiceEntry::DiceEntry(IDiceView& view, DiceMessageBus& bus, DiceServices services)
    : m_View(view), m_Bus(bus), m_Services(std::move(services))
{
    m_Bus.Add(this, {MsgID::DiceCreateRoom, MsgID::DiceLeave, MsgID::Points, MsgID::DiceJoinRoom,
                     MsgID::DiceOpponentJoined, MsgID::DiceBackToLogin, MsgID::DiceRoomClosed,
                     MsgID::DicePlayersPoints, MsgID::DiceOpponentAuto});
}

DiceEntry::~DiceEntry()
{
    m_Bus.Remove(this);
}

void DiceEntry::Show()
{
    m_View.SetText(Widget::LoginPoints, UserInfo::str_Hall_totalScore());
    (void)JsonEvent::SendJsonMsg(MsgID::Points);
}

void DiceEntry::CreateRoomBtnHandler()
{
    LogString("CreateRoomBtnHandler");
    if (RoomRequestOut())
        return;
    m_RoomAsked = MsgID::DiceCreateRoom;
    SendDice(MsgID::DiceCreateRoom, {"id"}, {UserInfo::str_UserID()});
}

// One room request at a time: a press while the last one waits sends nothing, and says so, or
// the entry would look dead for as long as the server keeps its answer.
bool DiceEntry::RoomRequestOut()
{
    if (!m_RoomAsked)
        return false;
    m_View.ShowDialog(kRoomRequestOutText, 2, 0, {});
    return true;
}

void DiceEntry::ShowErrorTip(bool show, const std::string& text)
{
    m_View.SetShown(Widget::JoinErrorLine, show);
    if (!text.empty())
        m_View.SetText(Widget::JoinErrorLine, text);
}

void DiceEntry::TypeRoomNumber(const std::string& text)
{
    m_Input = text;
    m_View.SetText(Widget::JoinInput, text);
    ShowErrorTip(false, {});
}

void DiceEntry::EnterBtnHandler()
{
    if (const std::string refusal = RoomNumberRefusal(m_Input); !refusal.empty())
        return ShowErrorTip(true, refusal);
    if (RoomRequestOut())
        return;
    m_RoomAsked = MsgID::DiceJoinRoom;
    SendDice(MsgID::DiceJoinRoom, {"rid", "id"}, {m_Input, UserInfo::str_UserID()});
}

void DiceEntry::PasteBtnHandler()
{
    LogString("PasteBtnHandler");
    if (m_Services.shellEvent)
        m_Services.shellEvent(8002, std::string());
}

void DiceEntry::PasteRoomNum(const std::string& text)
{
    // The clipboard may hold anything the device copied last: only a room number is shown.
    if (const std::string refusal = RoomNumberRefusal(text); !refusal.empty())
        return ShowErrorTip(true, refusal);
    TypeRoomNumber(text);
    EnterBtnHandler();
}

void DiceEntry::OKBtnHandler()
{
    LogString("复制密码进入房间");
    m_NumberShown = false;
    if (m_Services.shellEvent)
        m_Services.shellEvent(8001, DiceGameClass::RoomNum);
    m_View.OpenWindow("DiceGame.Win_Main");
}

void DiceEntry::CloseBtnHandler()
{
    // The room's number is its join password: the line names the player only.
    LogString("CloseBtnHandler, userID: " + UserInfo::str_UserID());
    SendDice(MsgID::DiceRoomNumberClosed, {"rid", "userid"},
             {DiceGameClass::RoomNum, UserInfo::str_UserID()});
    DiceGameClass::RoomNum.clear();
    m_NumberShown = false;
    m_View.SetShown(Widget::RoomPassWord, false);
}

void DiceEntry::BankBtn()
{
    if (m_Services.openBank)
        m_Services.openBank();
}

void DiceEntry::BackBtnHandler()
{
    m_View.ShowDialog(
        "确定退回到游戏大厅?", 0, 2,
        []
        {
            LogString("Quit Game");
            SendDice(MsgID::DiceLeave, {"rid", "userid"}, {DiceGameClass::RoomNum, UserInfo::str_UserID()});
        });
}

void DiceEntry::JoinPrivateRoomMsg(const std::string& ret, const nlohmann::json& info)
{
    if (ret == "1")
    {
        DiceGameClass::ownerPlayerName = MemberText(info, "oname");
        DiceGameClass::RoomScore = ParseInt64(MemberText(info, "betP"));
        UserInfo::str_Hall_totalScore() = MemberText(info, "cPoint");
        DiceGameClass::opponentPoint = ParseInt64(UserInfo::str_Hall_totalScore());
        DiceGameClass::ownerPoint = ParseInt64(MemberText(info, "oPoint"));
        DiceGameClass::GuaranteePoint = ParseInt32(MemberText(info, "protectPoint"));
        DiceGameClass::RoomNum = m_Input;
        DiceGameClass::opponentIsJoin = true;
        DiceGameClass::isRoomOwner = false;
        DiceGameClass::waitTime = ParseInt32(MemberText(info, "waitTime"));
        DiceGameClass::autoTime = ParseInt32(MemberText(info, "autoTime"));
        m_View.OpenWindow("DiceGame.Win_Main");
    }
    else if (ret == "0" && DiceGameController::Instance())
        ShowErrorTip(true, GetDescription(MemberText(info, "reasonType")));
}

// A refused creation's reason is at the top level of the reply, not in "info".
void DiceEntry::CreateRoomMsg(const nlohmann::json& reply, const std::string& ret, const nlohmann::json& info)
{
    if (ret == "1")
    {
        DiceGameClass::RoomNum = MemberText(info, "pwd");
        // Nobody has joined a room just made.
        DiceGameClass::opponentIsJoin = false;
        DiceGameClass::opponentPlayerName.clear();
        DiceGameClass::opponentPlayerDeposit = "0";
        DiceGameClass::RoomScore = ParseInt64(MemberText(info, "betP"));
        DiceGameClass::GuaranteePoint = ParseInt32(MemberText(info, "protectPoint"));
        DiceGameClass::isRoomOwner = true;
        DiceGameClass::ownerPoint = ParseInt64(UserInfo::str_Hall_totalScore());
        LogString("Owner point: ++++++++++++++++++++++++=: " + std::to_string(DiceGameClass::ownerPoint));
        DiceGameClass::waitTime = ParseInt32(MemberText(info, "waitTime"));
        DiceGameClass::autoTime = ParseInt32(MemberText(info, "autoTime"));
        // Without the room's number, the join password.
        LogString("userID: " + UserInfo::str_UserID() +
                  " waitTime: " + std::to_string(DiceGameClass::waitTime) +
                  " autoTime: " + std::to_string(DiceGameClass::autoTime));
        m_NumberShown = true;
        m_View.SetShown(Widget::RoomPassWord, true);
        m_View.SetText(Widget::RoomPassWord, DiceGameClass::RoomNum);
    }
    else if (ret == "0" && DiceGameController::Instance())
        m_View.ShowDialog(GetDescription(MemberText(reply, "reasonType")), 2, 0, {});
}

void DiceEntry::RoomEndedBeforeEntry(MsgID code, const nlohmann::json& reply)
{
    const std::string reason = MemberText(reply, "reason");
    if (code == MsgID::DiceBackToLogin && MemberText(reply, "isOwner") == "0")
    {
        // The challenger left: the room opens without him.
        DiceGameClass::opponentIsJoin = false;
        DiceGameClass::opponentPlayerName.clear();
        return;
    }
    const std::string closed = RoomClosedText(reason);
    if (code == MsgID::DiceRoomClosed && closed.empty())
        return;
    m_NumberShown = false;
    DiceGameClass::RoomNum.clear();
    DiceGameClass::isRoomOwner = false;
    DiceGameClass::opponentIsJoin = false;
    m_View.SetShown(Widget::RoomPassWord, false);
    m_View.ShowDialog(code == MsgID::DiceBackToLogin ? std::string(kRoomDissolvedText) : closed, 0, 1, {});
}

void DiceEntry::QuitGameMsg(const nlohmann::json& reply, const std::string& ret)
{
    if (ret == "1" && DiceGameController::Instance() && m_Services.loadScene)
    {
        if (m_Services.finishLevel)
            m_Services.finishLevel("DiceGame");
        m_Services.loadScene("2_Hall");
    }
    else if (ret == "0")
    {
        // The server's own text; a refusal without one says why through its reason code (at the
        // top level, or in "info" as the room's replies carry it) rather than in an empty dialog.
        std::string text = MemberText(reply, "desc");
        if (text.empty())
        {
            std::string reason = MemberText(reply, "reasonType");
            if (reason.empty() && reply.contains("info"))
                reason = MemberText(reply["info"], "reasonType");
            text = GetDescription(reason);
        }
        m_View.ShowDialog(text, 2, 0, {});
    }
}

bool DiceEntry::HandleMessage(MsgID id, const std::string& text)
{
    if (id == MsgID::Points)
    {
        if (text.find('%') == std::string::npos)
            return true;
        const auto fields = SplitFields(text, '%');
        if (fields.size() >= 3)
        {
            UserInfo::str_Hall_totalScore() = fields[2];
            m_View.SetText(Widget::LoginPoints, fields[2]);
            if (m_Services.clubDolePoints)
                m_Services.clubDolePoints(fields[2]);
        }
        return false;
    }
    const auto reply = ParseReply(text);
    const MsgID code = ToMsgID(ParseInt32(MemberText(reply, "code")));
    // A challenger may join while the room's number is still shown, before the room screen
    // listens: the room keeps it and shows it when it opens.
    if (id == MsgID::DiceOpponentJoined && code == MsgID::DiceOpponentJoined && DiceGameClass::isRoomOwner)
        return RecordChallenger(reply), false;
    // Nor what that challenger does meanwhile: his points topped up, his automatic play (whose
    // turns count the automatic wait). His readiness the room starts afresh, as ever.
    if (code == id && m_NumberShown && DiceGameClass::isRoomOwner && DiceGameClass::opponentIsJoin)
    {
        if (id == MsgID::DicePlayersPoints)
            return RecordTotals(MemberText(reply, "oPoint"), MemberText(reply, "cPoint")), false;
        if (id == MsgID::DiceOpponentAuto)
            return DiceGameClass::opponentPlayerDeposit = MemberText(reply, "cAuto"), false;
    }
    // Nor does the room hear its end then: the number goes with the room.
    if ((id == MsgID::DiceBackToLogin || id == MsgID::DiceRoomClosed) && code == id)
    {
        if (m_NumberShown)
            RoomEndedBeforeEntry(code, reply);
        return false;
    }
    const std::string ret = MemberText(reply, "ret");
    const auto info = reply.is_object() && reply.contains("info") ? reply["info"] : nlohmann::json();
    // The join reply counts only under its own MainID; the creation and leaving replies come
    // under either of the two.
    const bool roomReply = id == MsgID::DiceCreateRoom || id == MsgID::DiceLeave;
    const bool joinReply = id == MsgID::DiceJoinRoom && code == MsgID::DiceJoinRoom;
    const bool createReply = roomReply && code == MsgID::DiceCreateRoom;
    const bool answersAsked = (joinReply || createReply) && m_RoomAsked == code;
    if ((joinReply || createReply) && !answersAsked && ret == "1")
        WarningString("DiceEntry: a room granted that nothing asked for; dropped");
    else if (joinReply || createReply)
    {
        if (answersAsked)
            m_RoomAsked.reset();
        joinReply ? JoinPrivateRoomMsg(ret, info) : CreateRoomMsg(reply, ret, info);
    }
    else if (roomReply && code == MsgID::DiceLeave)
        QuitGameMsg(reply, ret);
    return false;
}
} // namespace DiceGame
