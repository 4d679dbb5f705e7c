#include "game/DiceGame/DiceGameController.h"

#include "base/Utilities/Log.h"
#include "game/DiceGame/DiceScene.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/SceneState/SceneRecords.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>

namespace DiceGame
{
namespace
{
// A member read through its text form: strings as they stand, numbers in decimal.
std::string MemberText(const nlohmann::json& object, const char* key)
{
    if (!object.is_object())
        return {};
    const auto found = object.find(key);
    if (found == object.end())
        return {};
    if (found->is_string())
        return found->get<std::string>();
    if (found->is_number_integer())
        return found->dump();
    return {};
}

nlohmann::json ParseReply(const std::string& text)
{
    return nlohmann::json::parse(text, nullptr, false);
}

void SendDice(MsgID mainId, const std::vector<std::string>& names, const std::vector<std::string>& values)
{
    JsonEvent::getInstance().SendJsonMsg(names, values, mainId);
}

// The challenger of a push 457 ("cname", "cPoint") kept in the room's state; "cAuto" and "cReady"
// are not read.
void RecordChallenger(const nlohmann::json& push)
{
    DiceGameClass::opponentPlayerName = MemberText(push, "cname");
    DiceGameClass::opponentPoint = ParseInt64(MemberText(push, "cPoint"));
    DiceGameClass::opponentIsJoin = true;
}

// The room number may be pasted from anywhere: digits only, and not longer than any room's.
bool IsRoomNumber(const std::string& text)
{
    return !text.empty() && text.size() <= DiceEntry::kMaxRoomNumber &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
} // namespace

void ShowDiceHelp(IDiceView& view)
{
    view.SetText(Widget::HelpPanel, HelpText());
    view.SetShown(Widget::HelpPanel, true);
}

void OpenDiceClubDole(IDiceView& view, const DiceServices& services, bool askPoints)
{
    LogString("CubeDoleBtnHandler");
    if (ParseInt32(ClubClass::str_ClubMsgRet) <= 0)
        return view.ShowDialog("请先加入公会", 2, 0, {});
    if (askPoints)
        JsonEvent::SendJsonMsg(MsgID::Points);
    if (services.openClubDole)
        services.openClubDole(UserInfo::str_Hall_totalScore());
}

// ---- Event bus ----------------------------------------------------------------------------

void DiceMessageBus::Add(IDiceListener* listener, std::initializer_list<MsgID> ids)
{
    for (MsgID id : ids)
        m_Listeners.emplace_back(EventName(id), listener);
}

void DiceMessageBus::AddNamed(IDiceListener* listener, const std::string& name)
{
    m_Listeners.emplace_back(name, listener);
}

void DiceMessageBus::Remove(IDiceListener* listener)
{
    m_Listeners.erase(std::remove_if(m_Listeners.begin(), m_Listeners.end(),
                                     [listener](const auto& entry) { return entry.second == listener; }),
                      m_Listeners.end());
}

void DiceMessageBus::SendEvent(const std::string& eventName, const SocketClass::MessageStruct& message)
{
    Dispatch(eventName, ToMsgID(message.MainID),
             message.Data ? std::string(message.Data->begin(), message.Data->end()) : std::string());
}

bool DiceMessageBus::Raise(const std::string& eventName, const std::string& text)
{
    return Dispatch(eventName, MsgIDFromText(eventName), text);
}

bool DiceMessageBus::Dispatch(const std::string& eventName, std::optional<MsgID> id, const std::string& text)
{
    // A listener may remove itself or others while handling: walk a copy, skipping the gone.
    const auto listeners = m_Listeners;
    for (const auto& entry : listeners)
    {
        if (entry.first != eventName)
            continue;
        IDiceListener* listener = entry.second;
        const bool live = std::any_of(m_Listeners.begin(), m_Listeners.end(),
                                      [listener](const auto& other) { return other.second == listener; });
        if (live && (id ? listener->HandleMessage(*id, text) : listener->HandleNamedEvent(eventName)))
            return true;
    }
    return false;
}

// ---- Controller ---------------------------------------------------------------------------

DiceGameController::DiceGameController(IDiceView& view, DiceMessageBus& bus, DiceServices services)
    : m_View(view), m_Bus(bus), m_Services(std::move(services))
{
    if (DiceGameController** slot = RunningDiceControllerSlot())
        *slot = this;
    m_Bus.Add(this, {MsgID::LoggedInElsewhere});
    m_Bus.AddNamed(this, "QuitDiceGame");
}

DiceGameController::~DiceGameController()
{
    m_Bus.Remove(this);
    if (DiceGameController** slot = RunningDiceControllerSlot(); slot != nullptr && *slot == this)
        *slot = nullptr;
}

DiceGameController* DiceGameController::Instance()
{
    DiceGameController* const* slot = RunningDiceControllerSlot();
    return slot != nullptr ? *slot : nullptr;
}

void DiceGameController::Start()
{
    InitUI();
    StartHeartBeat();
}

void DiceGameController::InitUI()
{
    m_View.OpenWindow(DiceGameClass::offLine ? "DiceGame.Win_Main" : "DiceGame.Win_Login");
}

void DiceGameController::StartHeartBeat()
{
    m_HeartBeat = true;
    m_NextBeat = kHeartbeatDelay;
}

void DiceGameController::HeartBeatPackage()
{
    JsonEvent::SendJsonMsg(MsgID::DiceHeartBeat);
}

void DiceGameController::Update(float deltaTime)
{
    if (!m_HeartBeat)
        return;
    m_NextBeat -= deltaTime;
    while (m_HeartBeat && m_NextBeat <= 0.0f)
    {
        HeartBeatPackage();
        m_NextBeat += kHeartbeatPeriod;
    }
}

void DiceGameController::TestConnection()
{
    m_View.ShowDialog("您已断线，需要重新登陆!", 0, 1,
                      [this]
                      {
                          if (m_Services.loadScene)
                              m_Services.loadScene("1_Login");
                      });
}

void DiceGameController::CloseGame()
{
    LogString("关闭游戏");
    GameClass::isquitAtOnce = true;
    Bank::BankCode.reset();
    if (m_Services.quitApplication)
        m_Services.quitApplication();
}

void DiceGameController::GotoLoginScene()
{
    if (m_Services.loadScene)
        m_Services.loadScene("1_Login");
}

void DiceGameController::AnotherLocationLoginResponseMsg()
{
    if (!m_View.HasWindow())
        return GotoLoginScene();
    m_View.ShowDialog("本账号已在其他地方登录，如果不是本人操作，请及时修改密码并保护账号信息。", 0, 1,
                      [this] { GotoLoginScene(); });
}

bool DiceGameController::HandleMessage(MsgID id, const std::string&)
{
    if (id == MsgID::LoggedInElsewhere)
        AnotherLocationLoginResponseMsg();
    return false;
}

bool DiceGameController::HandleNamedEvent(const std::string& name)
{
    if (name == "QuitDiceGame")
        m_View.ShowDialog("确定退出游戏？", 0, 2, [this] { CloseGame(); });
    return false;
}

// ---- Entry --------------------------------------------------------------------------------

DiceEntry::DiceEntry(IDiceView& view, DiceMessageBus& bus, DiceServices services)
    : m_View(view), m_Bus(bus), m_Services(std::move(services))
{
    m_Bus.Add(this, {MsgID::DiceCreateRoom, MsgID::DiceLeave, MsgID::Points, MsgID::DiceJoinRoom,
                     MsgID::DiceOpponentJoined});
}

DiceEntry::~DiceEntry()
{
    m_Bus.Remove(this);
}

void DiceEntry::Show()
{
    m_View.SetText(Widget::LoginPoints, UserInfo::str_Hall_totalScore());
    JsonEvent::SendJsonMsg(MsgID::Points);
}

void DiceEntry::CreateRoomBtnHandler()
{
    SendDice(MsgID::DiceCreateRoom, {"id"}, {UserInfo::str_UserID()});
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
    if (m_Input.empty())
        return ShowErrorTip(true, "房间密码不能为空!");
    if (!IsRoomNumber(m_Input))
        return ShowErrorTip(true, "房间密码只能是数字!");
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
    TypeRoomNumber(text);
    EnterBtnHandler();
}

void DiceEntry::OKBtnHandler()
{
    LogString("复制密码进入房间");
    if (m_Services.shellEvent)
        m_Services.shellEvent(8001, DiceGameClass::RoomNum);
    m_View.OpenWindow("DiceGame.Win_Main");
}

void DiceEntry::CloseBtnHandler()
{
    SendDice(MsgID::DiceRoomNumberClosed, {"rid", "userid"},
             {DiceGameClass::RoomNum, UserInfo::str_UserID()});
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
        [] {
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
        DiceGameClass::RoomScore = ParseInt64(MemberText(info, "betP"));
        DiceGameClass::GuaranteePoint = ParseInt32(MemberText(info, "protectPoint"));
        DiceGameClass::isRoomOwner = true;
        DiceGameClass::ownerPoint = ParseInt64(UserInfo::str_Hall_totalScore());
        DiceGameClass::waitTime = ParseInt32(MemberText(info, "waitTime"));
        DiceGameClass::autoTime = ParseInt32(MemberText(info, "autoTime"));
        m_View.SetShown(Widget::RoomPassWord, true);
        m_View.SetText(Widget::RoomPassWord, DiceGameClass::RoomNum);
    }
    else if (ret == "0" && DiceGameController::Instance())
        m_View.ShowDialog(GetDescription(MemberText(reply, "reasonType")), 2, 0, {});
}

void DiceEntry::QuitGameMsg(const nlohmann::json& reply, const std::string& ret)
{
    if (ret == "1" && DiceGameController::Instance() && m_Services.loadScene)
        m_Services.loadScene("2_Hall");
    else if (ret == "0")
        m_View.ShowDialog(MemberText(reply, "desc"), 2, 0, {});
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
        }
        return false;
    }
    const auto reply = ParseReply(text);
    const MsgID code = ToMsgID(ParseInt32(MemberText(reply, "code")));
    // A challenger may join while the room's number is still shown, before the room screen
    // listens: the room keeps it and shows it when it opens.
    if (id == MsgID::DiceOpponentJoined && code == MsgID::DiceOpponentJoined && DiceGameClass::isRoomOwner)
        return RecordChallenger(reply), false;
    const std::string ret = MemberText(reply, "ret");
    const auto info = reply.is_object() && reply.contains("info") ? reply["info"] : nlohmann::json();
    // The join reply counts only under its own MainID; the creation and leaving replies come
    // under either of the two.
    const bool roomReply = id == MsgID::DiceCreateRoom || id == MsgID::DiceLeave;
    if (id == MsgID::DiceJoinRoom && code == MsgID::DiceJoinRoom)
        JoinPrivateRoomMsg(ret, info);
    else if (roomReply && code == MsgID::DiceCreateRoom)
        CreateRoomMsg(reply, ret, info);
    else if (roomReply && code == MsgID::DiceLeave)
        QuitGameMsg(reply, ret);
    return false;
}

// ---- Room ---------------------------------------------------------------------------------

namespace
{

std::string LocalReady()
{
    return DiceGameClass::isRoomOwner ? DiceGameClass::ownerIsReady : DiceGameClass::opponentIsReady;
}

std::string SoundFolder()
{
    return DiceGameClass::isRoomOwner ? "Sound/putong/man/" : "Sound/putong/wom/";
}

const std::array<const char*, 4> kOpenSounds = {"disbelieve0", "disbelieve1", "disbelieve2", "disbelieve3"};
} // namespace

DiceRoom::DiceRoom(IDiceView& view, DiceMessageBus& bus, DiceServices services)
    : m_View(view), m_Bus(bus), m_Services(std::move(services))
{
    m_Bus.Add(this,
              {MsgID::DiceStake, MsgID::DiceStakeChanged, MsgID::DiceRoomNumberClosed, MsgID::DiceBackToLogin,
               MsgID::DiceOpponentJoined, MsgID::DiceReady, MsgID::DiceOpponentReady, MsgID::DicePoints,
               MsgID::DiceCall, MsgID::DiceOpponentCall, MsgID::DiceOpen, MsgID::DiceOpened, MsgID::DiceAuto,
               MsgID::DiceOpponentAuto, MsgID::DiceRelink, MsgID::DiceRoomClosed, MsgID::DiceOpponentOffline,
               MsgID::Points, MsgID::DicePlayersPoints});
    HidePlayerPoint(Position::LeftDown);
    HidePlayerPoint(Position::RightUp);
    m_View.SetShown(Widget::PresetBid, false);
    Init();
}

DiceRoom::~DiceRoom()
{
    m_Bus.Remove(this);
}

void DiceRoom::After(float seconds, std::function<void()> action)
{
    m_Pending.push_back({m_Clock + seconds, std::move(action)});
}

void DiceRoom::Update(float deltaTime)
{
    m_Clock += deltaTime;
    // Actions may schedule more; run the due ones in the order they fell due.
    for (;;)
    {
        auto due = std::min_element(m_Pending.begin(), m_Pending.end(),
                                    [](const Pending& a, const Pending& b) { return a.due < b.due; });
        if (due == m_Pending.end() || due->due > m_Clock)
            break;
        auto action = std::move(due->action);
        m_Pending.erase(due);
        action();
    }
}

std::function<void()> DiceRoom::WhileAlive(std::function<void()> action)
{
    return [alive = std::weak_ptr<bool>(m_Alive), action = std::move(action)]
    {
        if (alive.lock())
            action();
    };
}

void DiceRoom::Send(MsgID mainId, const std::vector<std::string>& names,
                    const std::vector<std::string>& values)
{
    SendDice(mainId, names, values);
}

void DiceRoom::ShowTotals()
{
    const bool owner = DiceGameClass::isRoomOwner;
    UpDateUsablePoint(Position::LeftDown,
                      std::to_string(owner ? GetOwnerUsedPoint() : GetOpponentUsedPoint()));
    UpDateUsablePoint(Position::RightUp,
                      std::to_string(owner ? GetOpponentUsedPoint() : GetOwnerUsedPoint()));
    SetTotlePoints(UserInfo::str_Hall_totalScore());
}

void DiceRoom::Init()
{
    const bool owner = DiceGameClass::isRoomOwner;
    // The room window outlives a room: the preset-bid button shows again for the next owner.
    m_View.SetShown(Widget::CallDiceBtn, owner);
    if (DiceGameClass::offLine)
        Rebuild();
    else
        InitFresh();
    SetIsReadyTitleStatue();
    SetModifyBtnStatue();
    m_View.SetEnabled(Widget::BankBtn, !DiceGameClass::isRunning);
    m_View.SetEnabled(Widget::ClubBtn, !DiceGameClass::isRunning);
}

void DiceRoom::ShowRoomHeader()
{
    const bool owner = DiceGameClass::isRoomOwner;
    ShowTotals();
    SetRoomPoints(std::to_string(DiceGameClass::RoomScore));
    SetRoomCode(DiceGameClass::RoomNum, owner);
}

void DiceRoom::InitFresh()
{
    const bool owner = DiceGameClass::isRoomOwner;
    DiceGameClass::ownerPlayerCallDiceCount = DiceGameClass::opponentPlayerCallDiceCount = 2;
    DiceGameClass::ownerPlayerCallDiceNumber = DiceGameClass::opponentPlayerCallDiceNumber = 1;
    DiceGameClass::ownerIsReady = DiceGameClass::opponentIsReady = "0";
    if (bReadyGame)
    {
        bReadyGame = false;
        m_View.SetText(Widget::ReadyBtn, "准备");
    }
    ShowOrHideReadyBtn(true);
    m_View.ShowCups(false);
    ShowOrHideOwnerResultDices(false);
    ShowOrHideOpponentResultDices(false);
    ShowOrHideOpenBtn(false);
    ShowOrHideDotOpenBtn(false);
    HideWinInfo();
    HideLostInfo();
    HidePlayerPoint(Position::LeftDown);
    HidePlayerPoint(Position::RightUp);
    if (owner)
    {
        ShowOrHideOwnerPlayerName("房主: " + UserInfo::str_UserNickname(), true);
        ShowOrHideOpponentPlayerName(DiceGameClass::opponentPlayerName, DiceGameClass::opponentIsJoin);
    }
    else
    {
        ShowOrHideOwnerPlayerName(UserInfo::str_UserNickname(), true);
        ShowOrHideOpponentPlayerName("房主：" + DiceGameClass::ownerPlayerName, true);
    }
    ShowRoomHeader();
    if (owner)
        m_View.SetEnabled(Widget::ReadyBtn, DiceGameClass::opponentIsJoin);
    m_View.ShowOrHideTimer(Position::LeftDown, false, 0);
    m_View.SetShown(Widget::CallPanel, false);
    DiceGameClass::ownerPlayerDeposit = "0";
    if (owner && DiceGameClass::firstHandTag)
    {
        if (DiceGameClass::allIn)
            SetRoomPointALLIN();
        else if (!isFirstSetCallDiceBtn)
            ReadyBtnHandler();
    }
    else if (owner)
        DiceGameClass::firstHandTag = false;
}

void DiceRoom::Rebuild()
{
    LogString("掉线重连 ++++++++++++++++++++++++===");
    DiceGameClass::offLine = false;
    const bool owner = DiceGameClass::isRoomOwner;
    // The relink names the local total only; the local role's total follows it.
    (owner ? DiceGameClass::ownerPoint : DiceGameClass::opponentPoint) =
        ParseInt64(UserInfo::str_Hall_totalScore());
    ShowOrHideDotOpenBtn(false);
    ShowRoomHeader();
    HideWinInfo();
    HideLostInfo();
    HidePlayerPoint(Position::LeftDown);
    HidePlayerPoint(Position::RightUp);
    m_View.ShowOrHideTimer(Position::LeftDown, false, 0);
    if (!owner && !DiceGameClass::opponentIsJoin)
        return;
    // The other player's block: its name and usable points.
    ShowOrHideOwnerPlayerName(
        owner ? "房主：" + DiceGameClass::ownerPlayerName : UserInfo::str_UserNickname(), true);
    ShowOrHideOpponentPlayerName(owner ? DiceGameClass::opponentPlayerName
                                       : "房主: " + DiceGameClass::ownerPlayerName,
                                 DiceGameClass::opponentIsJoin);
    const std::string& deposit =
        owner ? DiceGameClass::ownerPlayerDeposit : DiceGameClass::opponentPlayerDeposit;
    if (LocalReady() != "1")
    {
        SetAutoBtnStatue(DiceGameClass::ownerPlayerDeposit, DiceGameClass::opponentPlayerDeposit, owner);
        ShowOrHideOpenBtn(false);
        ShowOrHideReadyBtn(true);
        m_View.SetEnabled(Widget::ReadyBtn, DiceGameClass::opponentIsJoin);
        ShowOrHideOwnerResultDices(false);
        ShowOrHideOpponentResultDices(false);
        return;
    }
    if (deposit == "1")
        SetAutoBtnStatue(DiceGameClass::ownerPlayerDeposit, DiceGameClass::opponentPlayerDeposit, owner);
    ShowOrHideAutoBtn(true);
    if (!DiceGameClass::isRunning)
    {
        // Ready, waiting for the other player.
        bReadyGame = true;
        ShowOrHideReadyBtn(true);
        m_View.SetText(Widget::ReadyBtn, "取消准备");
        ShowOrHideOpenBtn(false);
        ShowOrHideOwnerResultDices(false);
        ShowOrHideOpponentResultDices(false);
        return;
    }
    // In the middle of a round: the own dice shown, the other's hidden, the turn where it was.
    ShowOrHideReadyBtn(false);
    m_View.ShowCups(true);
    m_View.SetSakeDicePoint(Position::LeftDown,
                            owner ? DiceGameClass::ownerPlayerDice : DiceGameClass::opponentPlayerDice);
    m_View.SetSakeDicePoint(Position::RightUp,
                            owner ? DiceGameClass::opponentPlayerDice : DiceGameClass::ownerPlayerDice);
    ShowOrHideOwnerResultDices(true);
    ShowOrHideOpponentResultDices(false);
    const bool localTurn = owner ? DiceGameClass::ownerCanBid : DiceGameClass::opponentCanBid;
    const int32_t ownLeft = owner ? DiceGameClass::ownerLeftTime : DiceGameClass::opponentLeftTime;
    const int32_t otherLeft = owner ? DiceGameClass::opponentLeftTime : DiceGameClass::ownerLeftTime;
    if (localTurn)
    {
        ShowPlayerPoint(
            Position::RightUp,
            owner ? DiceGameClass::opponentPlayerCallDiceCount : DiceGameClass::ownerPlayerCallDiceCount,
            owner ? DiceGameClass::opponentPlayerCallDiceNumber : DiceGameClass::ownerPlayerCallDiceNumber);
        m_View.ShowOrHideTimer(Position::LeftDown, true, ownLeft);
        ShowCallPanel(false);
    }
    else
    {
        ShowPlayerPoint(
            Position::LeftDown,
            owner ? DiceGameClass::ownerPlayerCallDiceCount : DiceGameClass::opponentPlayerCallDiceCount,
            owner ? DiceGameClass::ownerPlayerCallDiceNumber : DiceGameClass::opponentPlayerCallDiceNumber);
        m_View.ShowOrHideTimer(Position::RightUp, true, otherLeft);
        ShowOrHideOpenBtn(false);
        m_View.SetShown(Widget::CallPanel, false);
    }
}

void DiceRoom::SetIsReadyTitleStatue()
{
    const std::string other =
        DiceGameClass::isRoomOwner ? DiceGameClass::opponentIsReady : DiceGameClass::ownerIsReady;
    ShowOrHideIsReadyTitle(other == "1" && !CanStartGame(), "准备");
}

void DiceRoom::SetModifyBtnStatue()
{
    SetModiftBtnEnable(DiceGameClass::isRoomOwner && DiceGameClass::ownerIsReady != "1" &&
                       DiceGameClass::opponentIsReady != "1" && DiceGameClass::opponentIsJoin);
}

bool DiceRoom::CanStartGame()
{
    return DiceGameClass::ownerIsReady == "1" && DiceGameClass::opponentIsReady == "1";
}

bool DiceRoom::CheckCanReady()
{
    const int64_t usable = DiceGameClass::isRoomOwner ? GetOwnerUsedPoint() : GetOpponentUsedPoint();
    if (usable >= std::max<int64_t>(DiceGameClass::GuaranteePoint, DiceGameClass::RoomScore))
        return true;
    m_View.ShowDialog(
        DiceGameClass::isRoomOwner ? "房主可用点数不足，请检查！" : "挑战者可用点数不足，请检查！", 2, 0, {});
    return false;
}

void DiceRoom::ReadyBtnHandler()
{
    if (!CheckCanReady())
        return;
    if (DiceGameClass::isRunning)
        return;
    const bool wasReady = bReadyGame;
    bReadyGame = !bReadyGame;
    Send(MsgID::DiceReady, {"rid", "id", "isReady"},
         {DiceGameClass::RoomNum, UserInfo::str_UserID(), wasReady ? "0" : "1"});
}

void DiceRoom::AutoBtnHandler()
{
    const bool wasAuto = bAutoGame;
    bAutoGame = !bAutoGame;
    Send(MsgID::DiceAuto, {"rid", "id", "auto"},
         {DiceGameClass::RoomNum, UserInfo::str_UserID(), wasAuto ? "0" : "1"});
}

void DiceRoom::OpenBtnHandler()
{
    m_View.SetEnabled(Widget::OpenBtn, false);
    HidePlayerPoint(Position::LeftDown);
    HidePlayerPoint(Position::RightUp);
    PlayOpenSound();
    Send(MsgID::DiceOpen, {"rid", "id"}, {DiceGameClass::RoomNum, UserInfo::str_UserID()});
}

void DiceRoom::PlayOpenSound()
{
    const int32_t count = static_cast<int32_t>(kOpenSounds.size());
    const int32_t drawn = m_Services.drawIndex ? m_Services.drawIndex(count) : 0;
    // A generator answering out of range still plays one of the four.
    m_View.PlaySound(SoundFolder(), kOpenSounds[static_cast<size_t>(std::clamp(drawn, 0, count - 1))]);
}

void DiceRoom::BackBtnHandler()
{
    m_View.ShowDialog(CanStartGame()
                          ? "中途退出游戏，将被扣除分数：" + std::to_string(DiceGameClass::RoomScore)
                          : "确定退出房间?",
                      0, 2,
                      WhileAlive(
                          [this] {
                              Send(MsgID::DiceRoomNumberClosed, {"rid", "userid"},
                                   {DiceGameClass::RoomNum, UserInfo::str_UserID()});
                          }));
}

void DiceRoom::CallDiceBtn()
{
    DiceGameClass::firstHandTag = true;
    isFirstSetCallDiceBtn = true;
    ShowCallPanel(true);
}

void DiceRoom::CloseFirstDiceBtn()
{
    DiceGameClass::firstHandTag = false;
    m_PresetBid.clear();
    m_View.SetShown(Widget::PresetBid, false);
    m_View.SetEnabled(Widget::CallDiceBtn, true);
}

void DiceRoom::BankBtn()
{
    if (m_Services.openBank)
        m_Services.openBank();
}

void DiceRoom::CopyRoomNum()
{
    if (m_Services.shellEvent)
        m_Services.shellEvent(8001, DiceGameClass::RoomNum);
    m_View.ShowDialog("房间号复制成功", 1, 0, {});
}

void DiceRoom::ShowCallPanel(bool firstCall)
{
    const bool owner = DiceGameClass::isRoomOwner;
    m_Offer.SetInitData(
        owner, owner ? DiceGameClass::opponentPlayerCallDiceCount : DiceGameClass::ownerPlayerCallDiceCount,
        owner ? DiceGameClass::opponentPlayerCallDiceNumber : DiceGameClass::ownerPlayerCallDiceNumber);
    m_FirstCallMode = firstCall;
    playerPoint = {};
    m_View.SetShown(Widget::CallPanel, !m_Offer.Unbeatable());
}

void DiceRoom::ChooseCount(int32_t count)
{
    playerPoint.diceCount = m_Offer.Faces(count).empty() ? std::string() : std::to_string(count);
}

void DiceRoom::ChooseFace(int32_t face)
{
    const int32_t count = ParseInt32(playerPoint.diceCount);
    if (count == 0)
        return;
    const auto faces = m_Offer.Faces(count);
    if (std::find(faces.begin(), faces.end(), face) == faces.end())
        return;
    playerPoint.dicePoint = std::to_string(face);
    const std::string bid = CallOffer::BidText(count, face);
    m_View.SetShown(Widget::CallPanel, false);
    if (m_FirstCallMode && !DiceGameClass::isRunning)
    {
        // The preset first bid: shown beside its button, sent when the owner's first turn comes.
        m_PresetBid = bid;
        m_View.SetText(Widget::PresetBid, bid);
        m_View.SetShown(Widget::PresetBid, true);
        m_View.SetEnabled(Widget::CallDiceBtn, false);
        return;
    }
    Send(MsgID::DiceCall, {"rid", "id", "bid"}, {DiceGameClass::RoomNum, UserInfo::str_UserID(), bid});
}

void DiceRoom::OpenKeypad()
{
    m_KeypadOpen = true;
    m_Keys.Open(DiceGameClass::RoomScore, DiceGameClass::allIn);
}

void DiceRoom::Keypad(int32_t key)
{
    if (key != 12)
    {
        m_Keys.Key(key);
        DiceGameClass::allIn = m_Keys.AllIn();
        return;
    }
    if (m_Keys.Input().empty())
        return;
    const int64_t stake = ParseInt64(m_Keys.Input());
    const std::string refusal = CheckTransPointEnabled(stake);
    if (!refusal.empty())
        return m_View.ShowDialog(refusal, 2, 0, {});
    SetNumPointInRoom(stake);
    m_KeypadOpen = false;
}

void DiceRoom::KeypadDelete(float heldSeconds)
{
    // A press held 0.8 s empties the input; a shorter one removes the last digit.
    if (heldSeconds >= 0.8f)
        m_Keys.Clear();
    else
        m_Keys.Delete();
    DiceGameClass::allIn = m_Keys.AllIn();
}

void DiceRoom::AllInBtnHandler()
{
    m_Keys.ToggleAllIn(AllInAmount());
    DiceGameClass::allIn = m_Keys.AllIn();
    m_View.SetShown(Widget::AllInMark, DiceGameClass::allIn);
}

void DiceRoom::SetRoomPointALLIN()
{
    const int64_t amount = AllInAmount();
    const std::string refusal = CheckTransPointEnabled(amount);
    if (!refusal.empty())
        return m_View.ShowDialog(refusal, 2, 0, {});
    SetNumPointInRoom(amount);
}

void DiceRoom::SetNumPointInRoom(int64_t points)
{
    SendDice(MsgID::DiceStake, {"rid", "id", "newP"},
             {DiceGameClass::RoomNum, UserInfo::str_UserID(), std::to_string(points)});
}

void DiceRoom::ShowPlayerPoint(Position side, int32_t count, int32_t face)
{
    if (count == 1 && face == 1)
        return;
    const Widget widget = side == Position::LeftDown ? Widget::OwnerBid : Widget::OpponentBid;
    m_View.SetShown(widget, true);
    m_View.SetText(widget, std::to_string(count) + " 个" + std::to_string(face));
}

void DiceRoom::HidePlayerPoint(Position side)
{
    m_View.SetShown(side == Position::LeftDown ? Widget::OwnerBid : Widget::OpponentBid, false);
}

void DiceRoom::SetRoomPoints(const std::string& text)
{
    m_View.SetText(Widget::RoomStake, text);
    m_View.SetShown(Widget::AllInMark, DiceGameClass::allIn);
}

void DiceRoom::SetTotlePoints(const std::string& text)
{
    m_View.SetText(Widget::RoomTotal, text);
}

void DiceRoom::SetRoomCode(const std::string& code, bool show)
{
    m_View.SetShown(Widget::RoomNumBlock, show);
    if (show)
        m_View.SetText(Widget::RoomNumBlock, code);
}

void DiceRoom::ShowOrHideOwnerPlayerName(const std::string& name, bool show)
{
    m_View.SetShown(Widget::OwnerName, show);
    if (show)
        m_View.SetText(Widget::OwnerName, name);
}

void DiceRoom::ShowOrHideOpponentPlayerName(const std::string& name, bool show)
{
    m_View.SetShown(Widget::OpponentName, show);
    if (show)
        m_View.SetText(Widget::OpponentName, name);
}

void DiceRoom::UpDateUsablePoint(Position side, const std::string& text)
{
    m_View.SetText(side == Position::LeftDown ? Widget::OwnerUsable : Widget::OpponentUsable, text);
}

void DiceRoom::ShowOrHideOwnerResultDices(bool show)
{
    m_View.SetShown(Widget::OwnerDice, show);
}

void DiceRoom::ShowOrHideOpponentResultDices(bool show)
{
    m_View.SetShown(Widget::OpponentDice, show);
}

void DiceRoom::ShowOrHideReadyBtn(bool show)
{
    m_View.SetShown(Widget::ReadyBtn, show);
}

void DiceRoom::ShowOrHideAutoBtn(bool show)
{
    if (show)
        m_View.SetShown(Widget::AutoBtn, true);
}

void DiceRoom::ShowOrHideOpenBtn(bool show)
{
    m_View.SetShown(Widget::OpenBtn, show);
    if (show)
        m_View.SetEnabled(Widget::OpenBtn, true);
}

void DiceRoom::ShowOrHideDotOpenBtn(bool show)
{
    m_View.SetShown(Widget::NotOpenBtn, show);
    if (show)
        m_View.SetEnabled(Widget::NotOpenBtn, true);
}

void DiceRoom::HideWinInfo()
{
    m_View.SetShown(Widget::WinBanner, false);
}

void DiceRoom::HideLostInfo()
{
    m_View.SetShown(Widget::LostBanner, false);
}

void DiceRoom::ShowWinInfo(const std::string& text)
{
    m_View.SetShown(Widget::WinBanner, true);
    m_View.SetText(Widget::WinBanner, text);
}

void DiceRoom::ShowLostInfo(const std::string& text)
{
    m_View.SetShown(Widget::LostBanner, true);
    m_View.SetText(Widget::LostBanner, text);
}

void DiceRoom::ShowOrHideIsReadyTitle(bool show, const std::string& text)
{
    m_View.SetText(Widget::ReadyTitle, text);
    m_View.SetShown(Widget::ReadyTitle, show);
}

void DiceRoom::SetModiftBtnEnable(bool enabled)
{
    m_View.SetEnabled(Widget::StakeBtn, enabled);
}

void DiceRoom::StartGame()
{
    DiceGameClass::isRunning = true;
    firstCallDice = true;
    m_View.SetEnabled(Widget::BankBtn, false);
    m_View.SetEnabled(Widget::ClubBtn, false);
    m_View.ShakeDiceAnimation();
}

void DiceRoom::EndGame()
{
    DiceGameClass::isRunning = false;
    ShowOrHideOpenBtn(false);
    isFirstSetCallDiceBtn = false;
    m_View.SetEnabled(Widget::BankBtn, true);
    m_View.SetEnabled(Widget::ClubBtn, true);
}

void DiceRoom::SakeDiceAnimationCallBack()
{
    ShowOrHideOwnerResultDices(true);
    ShowOrHideReadyBtn(false);
    if (DiceGameClass::isRoomOwner && m_OCanBid == "1")
    {
        if (DiceGameClass::firstHandTag && firstCallDice && !m_PresetBid.empty())
        {
            firstCallDice = false;
            Send(MsgID::DiceCall, {"rid", "id", "bid"},
                 {DiceGameClass::RoomNum, UserInfo::str_UserID(), m_PresetBid});
        }
        else
            ShowCallPanel(false);
        m_View.ShowOrHideTimer(Position::RightUp, false, 0);
        m_View.ShowOrHideTimer(Position::LeftDown, true, DiceGameClass::waitTime);
    }
    else
    {
        m_View.ShowOrHideTimer(Position::LeftDown, false, 0);
        m_View.ShowOrHideTimer(Position::RightUp, true, DiceGameClass::waitTime);
    }
}

void DiceRoom::SetCallDiceFinishState(bool bidderIsOwner, int32_t oBid, int32_t cBid)
{
    const bool localDeposit = (DiceGameClass::isRoomOwner ? DiceGameClass::ownerPlayerDeposit
                                                          : DiceGameClass::opponentPlayerDeposit) == "1";
    const int32_t turn = localDeposit ? DiceGameClass::autoTime : DiceGameClass::waitTime;
    const int32_t bid = bidderIsOwner ? oBid : cBid;
    m_View.PlaySound(SoundFolder(), std::to_string(BidCount(bid)) + "个" + std::to_string(BidFace(bid)));
    if (bidderIsOwner != DiceGameClass::isRoomOwner)
    {
        ShowPlayerPoint(Position::RightUp, BidCount(bid), BidFace(bid));
        m_View.ShowOrHideTimer(Position::RightUp, false, 0);
        m_View.ShowOrHideTimer(Position::LeftDown, true, turn);
        if (BidCount(bid) == 10 && BidFace(bid) == 6 && !bAutoGame)
            return OpenBtnHandler();
        ShowCallPanel(false);
        ShowOrHideOpenBtn(true);
    }
    else
    {
        ShowPlayerPoint(Position::LeftDown, BidCount(bid), BidFace(bid));
        m_View.ShowOrHideTimer(Position::LeftDown, false, 0);
        m_View.ShowOrHideTimer(Position::RightUp, true, turn);
        m_View.SetShown(Widget::CallPanel, false);
        ShowOrHideOpenBtn(false);
    }
}

void DiceRoom::ApplyReady(const std::string& oReady, const std::string& cReady)
{
    DiceGameClass::ownerIsReady = oReady;
    DiceGameClass::opponentIsReady = cReady;
    SetIsReadyTitleStatue();
}

void DiceRoom::SetAutoBtnStatue(const std::string& ownerAuto, const std::string& opponentAuto, bool ownerRole)
{
    if (ownerRole != DiceGameClass::isRoomOwner)
        return;
    bAutoGame = (ownerRole ? ownerAuto : opponentAuto) == "1";
    m_View.SetText(Widget::AutoBtn, bAutoGame ? "取消自动游戏" : "自动游戏");
}

void DiceRoom::OpponentOpenDiceAnimationCallBack()
{
    ShowOrHideOpponentResultDices(true);
    After(1.5f, [this] { ShowWinOrLoseScore(); });
}

void DiceRoom::ShowWinOrLoseScore()
{
    m_View.SetShown(Widget::CallPanel, false);
    if (DiceGameClass::isWinner)
        ShowWinInfo("+" + DiceGameClass::Prize);
    else
        ShowLostInfo("-" + DiceGameClass::Prize);
    UserInfo::str_Hall_totalScore() =
        std::to_string(DiceGameClass::isRoomOwner ? DiceGameClass::ownerPoint : DiceGameClass::opponentPoint);
    ShowTotals();
    EndGame();
    After(2.5f, [this] { Init(); });
}

void DiceRoom::GotoLoginWin()
{
    DiceGameClass::firstHandTag = false;
    DiceGameClass::allIn = false;
    m_Pending.clear();
    m_View.OpenWindow("DiceGame.Win_Login");
}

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
    const bool owner = DiceGameClass::isRoomOwner;
    DiceGameClass::ownerPoint = ParseInt64(r.get("oPoint"));
    DiceGameClass::opponentPoint = ParseInt64(r.get("cPoint"));
    DiceGameClass::isRunning = false;
    UserInfo::str_Hall_totalScore() = owner ? r.get("oPoint") : r.get("cPoint");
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
    if (!r.ok)
    {
        bReadyGame = false;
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
    SetModifyBtnStatue();
    if (r.code == MsgID::DiceReady && (owner ? r.get("oReady") : r.get("cReady")) == "1")
    {
        ShowOrHideAutoBtn(true);
        if ((owner ? DiceGameClass::ownerPlayerDeposit : DiceGameClass::opponentPlayerDeposit) == "1")
            Send(MsgID::DiceAuto, {"rid", "id", "auto"},
                 {DiceGameClass::RoomNum, UserInfo::str_UserID(), "0"});
    }
    if (CanStartGame())
    {
        bReadyGame = true;
        m_View.SetText(Widget::ReadyBtn, "取消准备");
        StartGame();
    }
    else if (r.code == MsgID::DiceReady)
    {
        bReadyGame = LocalReady() == "1";
        m_View.SetText(Widget::ReadyBtn, bReadyGame ? "取消准备" : "准备");
    }
}

void DiceRoom::OpponentJoinRoom_Response_Msg(const Reply& r)
{
    RecordChallenger(r.data);
    ShowOrHideOpponentPlayerName(DiceGameClass::opponentPlayerName, true);
    ShowTotals();
    m_View.SetEnabled(Widget::ReadyBtn, true);
    SetModiftBtnEnable(true);
}

void DiceRoom::DicePointResponseMsg(const Reply& r)
{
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
    m_View.SetSakeDicePoint(Position::LeftDown,
                            owner ? DiceGameClass::ownerPlayerDice : DiceGameClass::opponentPlayerDice);
    m_View.SetSakeDicePoint(Position::RightUp,
                            owner ? DiceGameClass::opponentPlayerDice : DiceGameClass::ownerPlayerDice);
    m_View.ShakeDiceAnimation();
}

void DiceRoom::CallDiceMsg(const Reply& r)
{
    if (!r.ok)
        return Refused(r.code, r.get("reasonType"));
    CallDiceResponseMsg(r);
}

void DiceRoom::CallDiceResponseMsg(const Reply& r)
{
    const int32_t oBid = ParseInt32(r.get("oBid")), cBid = ParseInt32(r.get("cBid"));
    DiceGameClass::ownerPlayerCallDiceCount = BidCount(oBid);
    DiceGameClass::ownerPlayerCallDiceNumber = BidFace(oBid);
    DiceGameClass::opponentPlayerCallDiceCount = BidCount(cBid);
    DiceGameClass::opponentPlayerCallDiceNumber = BidFace(cBid);
    SetCallDiceFinishState(r.get("isOwner") == "1", oBid, cBid);
}

void DiceRoom::OpenDiceSendMsg(const Reply& r)
{
    if (!r.ok)
    {
        if (DiceGameController::Instance())
            m_View.ShowDialog(GetDescription(r.get("reasonType")), 2, 0, {});
        return;
    }
    OpenDiceResponseMsg(r);
}

void DiceRoom::OpenDiceResponseMsg(const Reply& r)
{
    DiceGameClass::Prize = r.get("prize");
    DiceGameClass::isWinner = r.get("winner") == UserInfo::str_UserID();
    DiceGameClass::ownerPoint = ParseInt64(r.get("oPoint"));
    DiceGameClass::opponentPoint = ParseInt64(r.get("cPoint"));
    DiceGameClass::openDiceIsOwner = r.get("isOwner") == "1";
    m_View.ShowOrHideTimer(Position::LeftDown, false, 0);
    m_View.ShowOrHideTimer(Position::RightUp, false, 0);
    m_View.OpponentOpenDiceAnimation(DiceGameClass::openDiceIsOwner
                                         ? DiceGameClass::opponentPlayerCallDiceNumber
                                         : DiceGameClass::ownerPlayerCallDiceNumber);
}

void DiceRoom::DepositSendMsg(const Reply& r)
{
    if (!r.ok)
    {
        bAutoGame = false;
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
    DiceGameClass::ownerPoint = ParseInt64(r.get("oPoint"));
    DiceGameClass::opponentPoint = ParseInt64(r.get("cPoint"));
    DiceGameClass::isRunning = false;
    ShowOrHideOpponentPlayerName({}, false);
    DiceGameClass::opponentIsJoin = false;
    UserInfo::str_Hall_totalScore() = owner ? r.get("oPoint") : r.get("cPoint");
    if (owner && r.get("isOwner") == "1")
        m_View.ShowDialog("超时未准备,房间解散！", 0, 1, WhileAlive([this] { GotoLoginWin(); }));
    else if (owner)
    {
        SetModiftBtnEnable(false);
        m_View.ShowDialog("挑战者 " + DiceGameClass::opponentPlayerName + " 已经退出该房间", 0, 1, {});
        Init();
    }
    else
        m_View.ShowDialog(r.get("isOwner") == "0"
                              ? "超时未准备,您已被请出房间！"
                              : "房主 " + DiceGameClass::ownerPlayerName + " 已经退出该房间，房间解散！",
                          0, 1, WhileAlive([this] { GotoLoginWin(); }));
}

void DiceRoom::RelinkResponseMsg(const Reply&)
{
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
    if (r.get("reason") == "0" || r.get("reason") == "1")
        m_View.ShowDialog(r.get("reason") == "0" ? "房主超时未准备,房间解散" : "房主掉线超时未重连,房间解散",
                          0, 1, WhileAlive([this] { GotoLoginWin(); }));
}

void DiceRoom::OpponentOffLineResponseMsg(const Reply& r)
{
    LogString("对手已经掉线：" + r.get("nickName"));
    ShowOrHideIsReadyTitle(true, "掉线");
}

void DiceRoom::UpdataOwnerAndOpponentsPointsMsg(const Reply& r)
{
    if (!DiceGameClass::opponentIsJoin)
        return;
    DiceGameClass::ownerPoint = ParseInt64(r.get("oPoint"));
    DiceGameClass::opponentPoint = ParseInt64(r.get("cPoint"));
    UserInfo::str_Hall_totalScore() = DiceGameClass::isRoomOwner ? r.get("oPoint") : r.get("cPoint");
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
