#include "game/DiceGame/DiceGameController.h"
#include "game/DiceGame/DiceReplies.h"

#include "base/Utilities/Log.h"
#include "game/DiceGame/DiceScene.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Net/LabelText.h"
#include "game/SceneState/SceneRecords.h"

#include <algorithm>
#include <array>
#include <utility>

namespace DiceGame
{
namespace
{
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

bool DiceRoom::GivenUp(bool& asked, ReplyWait& wait, const std::string& what)
{
    if (!wait.GiveUp(asked, m_Clock))
        return false;
    WarningString("DiceRoom: " + what + " got no reply; it can be asked again");
    return true;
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
    // A readiness or an automatic play the server never answers is given up: the button asks
    // again, offering what the room last said of the player, and the player is told (not of a
    // readiness under a running round, which it did reach).
    if (GivenUp(m_ReadyAsked, m_ReadyWait, "the readiness") && !DiceGameClass::isRunning)
    {
        bReadyGame = LocalReady() == "1";
        m_View.ShowDialog(kNoReplyText, float(kNoReplyTipSeconds), 0, {});
    }
    if (GivenUp(m_AutoAsked, m_AutoWait, "the automatic play"))
    {
        bAutoGame = (DiceGameClass::isRoomOwner ? DiceGameClass::ownerPlayerDeposit
                                                : DiceGameClass::opponentPlayerDeposit) == "1";
        m_View.ShowDialog(kNoReplyText, float(kNoReplyTipSeconds), 0, {});
    }
    // The leave question still up when the round beneath starts or ends: asked again, so that
    // it names the stake exactly while leaving costs it.
    if (!m_LeaveQuestion.empty())
    {
        if (m_View.ShownDialogText() != m_LeaveQuestion)
            m_LeaveQuestion.clear();
        else if (m_LeaveWarned != RoundAtStake())
            BackBtnHandler();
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
    // A room starts with nothing asked (a reply lost with the last room frees the buttons).
    m_ReadyAsked = m_AutoAsked = false;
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
    m_View.SetEnabled(Widget::CallDiceBtn, !DiceGameClass::isRunning);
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
    // Whatever the last round left (a readiness refused after its start clears the flag but
    // not the word), the room starts not ready.
    bReadyGame = false;
    m_View.SetText(Widget::ReadyBtn, "准备");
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
        const LastBid other = OtherSidesBid();
        ShowPlayerPoint(Position::RightUp, other.count, other.face);
        m_View.ShowOrHideTimer(Position::LeftDown, true, ownLeft);
        ShowCallPanel(false);
        m_TurnOffer = {.call = true, .open = false};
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
    // Between rounds only: readiness the server takes back in the middle of one leaves the
    // round's stake alone.
    SetModiftBtnEnable(DiceGameClass::isRoomOwner && DiceGameClass::ownerIsReady != "1" &&
                       DiceGameClass::opponentIsReady != "1" && DiceGameClass::opponentIsJoin &&
                       !DiceGameClass::isRunning);
}

bool DiceRoom::CanStartGame()
{
    return DiceGameClass::ownerIsReady == "1" && DiceGameClass::opponentIsReady == "1";
}

bool DiceRoom::RoundAtStake() const
{
    return CanStartGame() && DiceGameClass::isRunning && !m_RoundDecided;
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
    if (DiceGameClass::isRunning || m_ReadyAsked)
        return;
    m_ReadyAsked = true;
    m_ReadyWait.Restart();
    const bool wasReady = bReadyGame;
    bReadyGame = !bReadyGame;
    Send(MsgID::DiceReady, {"rid", "id", "isReady"},
         {DiceGameClass::RoomNum, UserInfo::str_UserID(), wasReady ? "0" : "1"});
}

void DiceRoom::AutoBtnHandler()
{
    if (m_AutoAsked)
        return;
    m_AutoAsked = true;
    m_AutoWait.Restart();
    const bool wasAuto = bAutoGame;
    bAutoGame = !bAutoGame;
    Send(MsgID::DiceAuto, {"rid", "id", "auto"},
         {DiceGameClass::RoomNum, UserInfo::str_UserID(), wasAuto ? "0" : "1"});
}

void DiceRoom::OpenBtnHandler()
{
    // One move a turn: the open spends it, so no bid is offered while its answer is on the way.
    m_View.SetEnabled(Widget::OpenBtn, false);
    m_View.SetShown(Widget::CallPanel, false);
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
    const bool warned = RoundAtStake();
    const std::string question =
        warned ? "中途退出游戏，将被扣除分数：" + std::to_string(DiceGameClass::RoomScore) : "确定退出房间?";
    m_View.ShowDialog(question, 0, 2,
                      WhileAlive(
                          [this, warned]
                          {
                              m_LeaveQuestion.clear();
                              // A round that started while the dialog asked costs the stake to
                              // leave, and one that ended behind a warning costs nothing: ask
                              // again, saying which, once this dialog has closed.
                              if (warned != RoundAtStake())
                                  return After(0.0f, [this] { BackBtnHandler(); });
                              Send(MsgID::DiceRoomNumberClosed, {"rid", "userid"},
                                   {DiceGameClass::RoomNum, UserInfo::str_UserID()});
                          }));
    m_LeaveQuestion = question;
    m_LeaveWarned = warned;
}

void DiceRoom::CallDiceBtn()
{
    // A preset is the next round's first bid: pressed during a round it would arm a preset never
    // shown and send its choice as a bid, whoever's turn it is.
    if (DiceGameClass::isRunning)
        return;
    DiceGameClass::firstHandTag = true;
    isFirstSetCallDiceBtn = true;
    ShowCallPanel(true);
}

void DiceRoom::CloseFirstDiceBtn()
{
    DiceGameClass::firstHandTag = false;
    m_PresetBid.clear();
    m_View.SetShown(Widget::PresetBid, false);
    m_View.SetShown(Widget::CallDiceLabel, true);
}

void DiceRoom::BankBtn()
{
    if (m_Services.openBank)
        m_Services.openBank();
}

void DiceRoom::CopyRoomNum()
{
    // Without the number itself: it is the room's join password.
    LogString("CopyRoomBtnHandler");
    if (m_Services.shellEvent)
        m_Services.shellEvent(8001, DiceGameClass::RoomNum);
    m_View.ShowDialog("房间号复制成功", 1, 0, {});
}

void DiceRoom::ShowCallPanel(bool firstCall)
{
    const LastBid other = OtherSidesBid();
    m_Offer.SetInitData(DiceGameClass::isRoomOwner, other.count, other.face);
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
        // The button stays pressable: pressing it again chooses another preset.
        m_View.SetShown(Widget::CallDiceLabel, false);
        return;
    }
    // The bid spends the turn: the open goes with the call panel, not with the bid's answer.
    ShowOrHideOpenBtn(false);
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
        KeepAllIn();
        return;
    }
    LogString("++++++++++++++++ Length: " + std::to_string(m_Keys.Input().size()));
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
    KeepAllIn();
}

void DiceRoom::AllInBtnHandler()
{
    m_Keys.ToggleAllIn(AllInAmount());
    KeepAllIn();
}

void DiceRoom::KeepAllIn()
{
    // The mark beside the room's stake shows the keypad's all-in state as it changes.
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
    // Without the room's number, the join password.
    LogString("result: " + std::to_string(points) + " userID: " + UserInfo::str_UserID());
    SendDice(MsgID::DiceStake, {"rid", "id", "newP"},
             {DiceGameClass::RoomNum, UserInfo::str_UserID(), std::to_string(points)});
}

void DiceRoom::ShowPlayerPoint(Position side, int32_t count, int32_t face)
{
    // One die of face 1 is the bid of no call yet; a bid no cup can hold ("0 个" and no face
    // picture, or a face past 6) leaves the display as it was, as an unknown die face does.
    if ((count == 1 && face == 1) || !IsTableBid(count, face))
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
        m_View.SetText(Widget::OwnerName, LabelText::Escape(name));
}

void DiceRoom::ShowOrHideOpponentPlayerName(const std::string& name, bool show)
{
    m_View.SetShown(Widget::OpponentName, show);
    if (show)
        m_View.SetText(Widget::OpponentName, LabelText::Escape(name));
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
    m_View.PlayBannerSound(Widget::WinBanner);
}

void DiceRoom::ShowLostInfo(const std::string& text)
{
    m_View.SetShown(Widget::LostBanner, true);
    m_View.SetText(Widget::LostBanner, text);
    m_View.PlayBannerSound(Widget::LostBanner);
}

void DiceRoom::ShowOrHideIsReadyTitle(bool show, const std::string& text)
{
    m_View.SetText(Widget::ReadyTitle, text);
    m_View.SetShown(Widget::ReadyTitle, show);
}

void DiceRoom::SetModiftBtnEnable(bool enabled)
{
    m_View.SetEnabled(Widget::StakeBtn, enabled);
    // The keypad goes with its button: a stake typed into it once the button rests (the
    // challenger gone or ready) would change a room that may not change its stake.
    if (!enabled && std::exchange(m_KeypadOpen, false))
        m_View.SetShown(Widget::Keypad, false);
}

void DiceRoom::StartGame()
{
    LogString("StartGame...");
    DiceGameClass::isRunning = true;
    m_RoundDecided = false;
    m_TurnOffer = {};
    firstCallDice = true;
    m_View.SetEnabled(Widget::BankBtn, false);
    m_View.SetEnabled(Widget::ClubBtn, false);
    m_View.SetEnabled(Widget::CallDiceBtn, false);
    m_Shaking = true;
    m_View.ShakeDiceAnimation();
}

void DiceRoom::EndGame()
{
    DiceGameClass::isRunning = false;
    m_TurnOffer = {};
    ShowOrHideOpenBtn(false);
    isFirstSetCallDiceBtn = false;
    m_View.SetEnabled(Widget::BankBtn, true);
    m_View.SetEnabled(Widget::ClubBtn, true);
    m_View.SetEnabled(Widget::CallDiceBtn, true);
}

void DiceRoom::SakeDiceAnimationCallBack()
{
    LogString("SakeDiceAnimationCallBack oCanBid: " + m_OCanBid + " cCanBid: " + m_CCanBid +
              " isRoomOwner: " + (DiceGameClass::isRoomOwner ? "1" : "0"));
    // A round ended while the cups shook (the other player left): no turn starts at the shake's end.
    if (!DiceGameClass::isRunning)
        return;
    CupsShaken();
    if (m_BidThisRound || m_RoundDecided)
        return;
    if (DiceGameClass::isRoomOwner && m_OCanBid == "1")
    {
        if (DiceGameClass::firstHandTag && firstCallDice && !m_PresetBid.empty())
        {
            firstCallDice = false;
            LogString("起手叫骰 calldice_send：" + m_PresetBid);
            Send(MsgID::DiceCall, {"rid", "id", "bid"},
                 {DiceGameClass::RoomNum, UserInfo::str_UserID(), m_PresetBid});
        }
        else
            ShowCallPanel(false);
        m_TurnOffer = {.call = true, .open = false};
        m_View.ShowOrHideTimer(Position::RightUp, false, 0);
        m_View.ShowOrHideTimer(Position::LeftDown, true, DiceGameClass::waitTime);
    }
    else
    {
        m_View.ShowOrHideTimer(Position::LeftDown, false, 0);
        m_View.ShowOrHideTimer(Position::RightUp, true, DiceGameClass::waitTime);
    }
}

void DiceRoom::CupsShaken()
{
    m_Shaking = false;
    ShowOrHideOwnerResultDices(true);
    ShowOrHideReadyBtn(false);
}

std::string DiceRoom::BidsText(int32_t oBid, int32_t cBid)
{
    return "oPointCount: " + std::to_string(BidCount(oBid)) + " oPointNum: " + std::to_string(BidFace(oBid)) +
           " cPointCount: " + std::to_string(BidCount(cBid)) + " cPointNum: " + std::to_string(BidFace(cBid));
}

void DiceRoom::SetCallDiceFinishState(bool bidderIsOwner, int32_t oBid, int32_t cBid)
{
    LogString("+++++++++++++++++SetCallDiceFinishState, isOwner: " + std::string(bidderIsOwner ? "1" : "0") +
              " " + BidsText(oBid, cBid));
    // The turn now passes to the other role; it is short when that role plays automatically.
    const bool nextDeposit =
        (bidderIsOwner ? DiceGameClass::opponentPlayerDeposit : DiceGameClass::ownerPlayerDeposit) == "1";
    const int32_t turn = nextDeposit ? DiceGameClass::autoTime : DiceGameClass::waitTime;
    const int32_t bid = bidderIsOwner ? oBid : cBid;
    m_BidThisRound = true;
    // A bid no cup can hold has no voice.
    if (IsTableBid(BidCount(bid), BidFace(bid)))
        m_View.PlaySound(SoundFolder(), std::to_string(BidCount(bid)) + "个" + std::to_string(BidFace(bid)));
    if (bidderIsOwner != DiceGameClass::isRoomOwner)
    {
        ShowPlayerPoint(Position::RightUp, BidCount(bid), BidFace(bid));
        m_View.ShowOrHideTimer(Position::RightUp, false, 0);
        m_View.ShowOrHideTimer(Position::LeftDown, true, turn);
        m_TurnOffer = {.call = true, .open = true};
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
        m_TurnOffer = {};
        m_View.SetShown(Widget::CallPanel, false);
        ShowOrHideOpenBtn(false);
    }
}

void DiceRoom::ApplyReady(const std::string& oReady, const std::string& cReady)
{
    DiceGameClass::ownerIsReady = oReady;
    DiceGameClass::opponentIsReady = cReady;
    SetIsReadyTitleStatue();
    // Between rounds the ready button says what the server holds of the player, and the stake
    // follows both sides' readiness, whichever message brought it.
    SetModifyBtnStatue();
    if (!DiceGameClass::isRunning)
    {
        bReadyGame = LocalReady() == "1";
        m_View.SetText(Widget::ReadyBtn, bReadyGame ? "取消准备" : "准备");
    }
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
    // The room is left: a later leave for the hall names no room, and no round of it runs on
    // (a room dissolved in the middle of one).
    DiceGameClass::RoomNum.clear();
    DiceGameClass::isRunning = false;
    m_Pending.clear();
    m_View.OpenWindow("DiceGame.Win_Login");
}
} // namespace DiceGame
