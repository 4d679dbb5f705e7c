#pragma once
// The dice scene "DiceGame": the scene's controller (first window, heartbeat, login elsewhere,
// lost connection, back key), the entry window's room creation and join, and the room's play
// (readiness, deal, bids, open, result, automatic play, leaving and dissolution). Server
// messages arrive as events named after their MainID (DiceMessageBus, the router's event
// sink while the scene runs); requests leave through JsonEvent. Every delay runs on the
// owner's own clock, advanced by Update(deltaTime). The screen sits behind IDiceView.
// Main thread only.

#include "game/DiceGame/DiceRules.h"
#include "game/Net/AwaitedReplies.h"
#include "game/Net/Response.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace DiceGame
{
// A side of the room screen: the local player is always LeftDown.
enum class Position
{
    LeftDown = 0,
    RightUp = 1,
};

enum class Widget
{
    LoginPoints,   // Panel_Login's total
    JoinErrorLine, // Panel_JoinPrivateRoom's "Tips"
    JoinInput,     // Panel_JoinPrivateRoom's room number
    RoomPassWord,  // Panel_RoomPassWord's room number
    RoomStake,     // Panel_Main's stake
    RoomTotal,     // Panel_Main's local total
    AllInMark,
    ReadyBtn, // its text is the button's label
    AutoBtn,
    OpenBtn,
    NotOpenBtn,
    StakeBtn,
    RoomNumBlock,
    ReadyTitle,
    CallDiceBtn,
    CallDiceLabel, // the call button's own word, out of the way while a preset first bid shows
    BankBtn,
    ClubBtn,
    WinBanner,
    LostBanner,
    CallPanel,
    OwnerName, // the LeftDown block's name (text) and usable points (Point)
    OwnerUsable,
    OpponentName,
    OpponentUsable,
    OwnerBid,
    OpponentBid,
    OwnerDice,
    OpponentDice,
    PresetBid, // the preset first bid beside its button; its text is the bid (35: three fives)
    HelpPanel, // the rules; its text is the rules' label
    Keypad,    // the stake keypad, opened by the stake button
};

class IDiceView
{
public:
    virtual void SetText(Widget which, const std::string& text) = 0;
    virtual void SetShown(Widget which, bool shown) = 0;
    virtual void SetEnabled(Widget which, bool enabled) = 0;
    // The current window's dialog: duration 0 waits for a button; buttons 0 none, 1 confirm,
    // 2 confirm and cancel. `confirm` may be empty.
    virtual void ShowDialog(const std::string& text, float duration, int32_t buttons,
                            std::function<void()> confirm) = 0;
    // The back key on the dialog ShowDialog uses while it waits for an answer: a question is
    // cancelled, a notice stays. False when no dialog waits.
    [[nodiscard]] virtual bool AnswerBackOnDialog() = 0;
    // The text of the dialog ShowDialog uses while it is shown; empty while it is hidden.
    [[nodiscard]] virtual std::string ShownDialogText() = 0;
    // "DiceGame.Win_Login", "DiceGame.Win_Main" through the window manager.
    virtual void OpenWindow(const std::string& windowClass) = 0;
    virtual void SetSakeDicePoint(Position side, const std::vector<int32_t>& dice) = 0;
    // The cups' shake; the view calls DiceRoom::SakeDiceAnimationCallBack when it ends.
    virtual void ShakeDiceAnimation() = 0;
    // The open animation moving the dice of `face` to the centre; the view calls
    // DiceRoom::OpponentOpenDiceAnimationCallBack when it ends.
    virtual void OpponentOpenDiceAnimation(int32_t face) = 0;
    // Both cups at rest: the local one as a shaken cup when the room resumes a round after a
    // reconnection, else as an idle one.
    virtual void ShowCups(bool resumedRound) = 0;
    // The turn countdown of `seconds` started at the side, or hidden.
    virtual void ShowOrHideTimer(Position side, bool show, int32_t seconds) = 0;
    virtual void PlaySound(const std::string& folder, const std::string& clip) = 0;
    // The banner's own sound player (WinBanner, LostBanner) once.
    virtual void PlayBannerSound(Widget banner) = 0;
    // Whether the window manager has a window open (a dialog needs one).
    [[nodiscard]] virtual bool HasWindow() const = 0;

protected:
    ~IDiceView() = default;
};

// What the scene asks of the engine and the device; empty ones do nothing.
struct DiceServices
{
    std::function<void(const std::string&)> loadScene;
    std::function<void()> quitApplication;
    // The analytics report of a finished level ("DiceGame" as the player goes back to the hall).
    std::function<void(const std::string& level)> finishLevel;
    // Shell events: 8001 copies the text, 8002 asks for the clipboard (answered by PasteRoomNum).
    std::function<void(int32_t eventId, const std::string& text)> shellEvent;
    // The strongbox's draw panel beside the scene's windows.
    std::function<void()> openBank;
    // The guild's relief fund, showing the player's points.
    std::function<void(const std::string& points)> openClubDole;
    // The relief fund's points label, written with every points refresh of the scene.
    std::function<void(const std::string& points)> clubDolePoints;
    // The engine's generator: a number from 0 up to count - 1 (the open sound's pick); empty
    // picks 0.
    std::function<int32_t(int32_t count)> drawIndex;
    // The game-server connection is up (empty: taken as up).
    std::function<bool()> connected;
};

// The rules' panel: its text set, then shown.
void ShowDiceHelp(IDiceView& view);
// The guild's relief fund with the player's points, for a guild member ("请先加入公会"
// otherwise); `askPoints` also asks the server for the points (113).
void OpenDiceClubDole(IDiceView& view, const DiceServices& services, bool askPoints);

// A listener of the scene's events: answers true to consume the event. Server messages come
// by their MainID with the payload's text; the scene's own events (the back key's
// "QuitDiceGame") by name.
class IDiceListener
{
public:
    [[nodiscard]] virtual bool HandleMessage(MsgID id, const std::string& text) = 0;
    [[nodiscard]] virtual bool HandleNamedEvent(const std::string&) { return false; }
    // The panel's class name, which heads the log line of each message it is given.
    [[nodiscard]] virtual const char* LogName() const = 0;

protected:
    ~IDiceListener() = default;
};

// The scene's event bus: received messages under their MainID's event name (EventName), the
// scene's own events under theirs, each to its listeners in registration order.
class DiceMessageBus final : public IEventSink
{
public:
    void Add(IDiceListener* listener, std::initializer_list<MsgID> ids);
    void AddNamed(IDiceListener* listener, const std::string& name);
    void Remove(IDiceListener* listener);
    void SendEvent(const std::string& eventName, const SocketClass::MessageStruct& message) override;
    // An event name that is a decimal MainID reaches the listeners as that message.
    [[nodiscard]] bool Raise(const std::string& eventName, const std::string& text);

private:
    [[nodiscard]] bool Dispatch(const std::string& eventName, std::optional<MsgID> id,
                                const std::string& text);

private:
    std::vector<std::pair<std::string, IDiceListener*>> m_Listeners;
};

class DiceGameController final : public IDiceListener
{
public:
    static constexpr float kHeartbeatDelay = 2.0f;
    static constexpr float kHeartbeatPeriod = 5.0f;

    DiceGameController(IDiceView& view, DiceMessageBus& bus, DiceServices services);
    ~DiceGameController();
    static DiceGameController* Instance();

    // InitUI, then the heartbeat.
    void Start();
    // The first window: the room window while an interrupted room is resumed, else the entry.
    void InitUI();
    void Update(float deltaTime);
    void StopHeartBeat() { m_HeartBeat = false; }
    void StartHeartBeat();
    void TestConnection();
    // At the scene's start: the disconnect dialog when the connection was lost before the
    // scene could be told of it.
    void TestConnectionOnStart();
    [[nodiscard]] bool HandleMessage(MsgID id, const std::string& text) override;
    [[nodiscard]] const char* LogName() const override { return "DiceGame.DiceGameController"; }
    [[nodiscard]] bool HandleNamedEvent(const std::string& name) override;
    // The account was signed in elsewhere: its notice, whose confirm leads to the login, stays
    // the scene's dialog.
    [[nodiscard]] bool SignedInElsewhere() const { return m_SignedInElsewhere; }

private:
    // 499 to the server, every 5 s while the heartbeat runs.
    void HeartBeatPackage();
    // Signed in elsewhere: the login scene, after the notice when a window shows it.
    void AnotherLocationLoginResponseMsg();
    void GotoLoginScene();
    // The back key's confirmed quit: the application ends, the strongbox password forgotten.
    void CloseGame();

    IDiceView& m_View;
    DiceMessageBus& m_Bus;
    DiceServices m_Services;
    bool m_HeartBeat = false;
    float m_NextBeat = 0.0f;
    bool m_SignedInElsewhere = false;
};

// The entry window: create, join (typed or pasted), back to the hall.
class DiceEntry final : public IDiceListener
{
public:
    DiceEntry(IDiceView& view, DiceMessageBus& bus, DiceServices services);
    ~DiceEntry();

    void Show();
    void CreateRoomBtnHandler();
    void TypeRoomNumber(const std::string& text);
    void EnterBtnHandler();
    // Asks the device for the clipboard's text (shell event 8002).
    void PasteBtnHandler();
    // The clipboard's answer: a room number is written into the input and joined at once;
    // any other text is refused on the error line and the input keeps what was typed.
    void PasteRoomNum(const std::string& text);
    void CloseBtnHandler();
    void OKBtnHandler();
    void BackBtnHandler();
    // The strongbox's draw panel; the guild's relief fund (the points asked for again).
    void BankBtn();
    void ClubDoleBtn() { OpenDiceClubDole(m_View, m_Services, true); }
    [[nodiscard]] bool HandleMessage(MsgID id, const std::string& text) override;
    [[nodiscard]] const char* LogName() const override { return "DiceGame.Panel_Login"; }

private:
    // The replies: join (405), creation (403), leaving (412).
    void JoinPrivateRoomMsg(const std::string& ret, const nlohmann::json& info);
    void CreateRoomMsg(const nlohmann::json& reply, const std::string& ret, const nlohmann::json& info);
    // The room's end (453, 460) while its number shows, before the room screen listens.
    void RoomEndedBeforeEntry(MsgID code, const nlohmann::json& reply);
    void QuitGameMsg(const nlohmann::json& reply, const std::string& ret);
    void ShowErrorTip(bool show, const std::string& text);
    [[nodiscard]] bool RoomRequestOut();

    IDiceView& m_View;
    DiceMessageBus& m_Bus;
    DiceServices m_Services;
    std::string m_Input;
    // The creation (403) or the join (405) that is out: a second press before its reply would
    // ask for another room, and a reply that answers nothing asked (one sent again, one late)
    // would remake the room the player sits in.
    std::optional<MsgID> m_RoomAsked;
    // The number of the room just made shows: the room's pushes reach no room screen yet.
    bool m_NumberShown = false;
};

// The room screen's play.
class DiceRoom final : public IDiceListener
{
public:
    DiceRoom(IDiceView& view, DiceMessageBus& bus, DiceServices services);
    ~DiceRoom();

    void Init();
    void Update(float deltaTime);

    void ReadyBtnHandler();
    void AutoBtnHandler();
    void OpenBtnHandler();
    void BackBtnHandler();
    void CallDiceBtn();
    void CloseFirstDiceBtn();
    // Hands the room number to the device's clipboard (shell event 8001).
    void CopyRoomNum();
    // The strongbox's draw panel; the guild's relief fund for a guild member ("请先加入公会"
    // otherwise); the rules.
    void BankBtn();
    void ClubDoleBtn() { OpenDiceClubDole(m_View, m_Services, false); }
    void HelpBtn() { ShowDiceHelp(m_View); }
    // The call panel: count, then face completes the call (sent, or kept as the preset bid).
    void ChooseCount(int32_t count);
    void ChooseFace(int32_t face);
    // The stake keypad.
    void OpenKeypad();
    void Keypad(int32_t key);
    void KeypadDelete(float heldSeconds);
    void AllInBtnHandler();
    void CloseKeypad() { m_KeypadOpen = false; }
    void SetRoomPointALLIN();
    // The new stake to the server (404).
    static void SetNumPointInRoom(int64_t points);

    void SakeDiceAnimationCallBack();
    void OpponentOpenDiceAnimationCallBack();

    const CallOffer& Offer() const { return m_Offer; }
    // The call panel was opened for the preset first bid (its title and close button show).
    [[nodiscard]] bool FirstCallMode() const { return m_FirstCallMode; }
    const StakeKeypad& Keys() const { return m_Keys; }
    [[nodiscard]] bool KeypadOpen() const { return m_KeypadOpen; }
    // The preset first bid the owner chose ("35": three fives), sent on the first turn.
    const std::string& GetFirstHandPoint() const { return m_PresetBid; }
    [[nodiscard]] bool HandleMessage(MsgID id, const std::string& text) override;
    [[nodiscard]] const char* LogName() const override { return "DiceGame.Panel_Main"; }

private:
    struct Pending
    {
        double due;
        std::function<void()> action;
    };
    // The room's replies and pushes, one handler each.
    struct Reply;
    // The keypad's all-in state becomes the room's, with its mark beside the stake.
    void KeepAllIn();
    // The shake's end: the player's own dice show, the ready button goes.
    void CupsShaken();
    void GotoLoginWinSendMsg(const Reply& r);
    void ModifyRoomScoreSendMsg(const Reply& r);
    void ModifyRoomScoreResponseMsg(const Reply& r);
    void ReadyMsg(const Reply& r);
    void ReadyResponseMsg(const Reply& r);
    void OpponentJoinRoom_Response_Msg(const Reply& r);
    void DicePointResponseMsg(const Reply& r);
    void CallDiceMsg(const Reply& r);
    void CallDiceResponseMsg(const Reply& r);
    void OpenDiceSendMsg(const Reply& r);
    void OpenDiceResponseMsg(const Reply& r);
    void DepositSendMsg(const Reply& r);
    void DepositResponseMsg(const Reply& r);
    void GotoLoginWinResponseMsg(const Reply& r);
    void RelinkResponseMsg(const Reply& r);
    void RoomClosePrsponseMsg(const Reply& r);
    void OpponentOffLineResponseMsg(const Reply& r);
    void UpdataOwnerAndOpponentsPointsMsg(const Reply& r);
    void UpdatePoints(const std::string& text);
    using ReplyHandler = void (DiceRoom::*)(const Reply&);
    // The handler of a reply or push by its "code" (its MainID); null for any other.
    static ReplyHandler HandlerOf(MsgID code);
    void After(float seconds, std::function<void()> action);
    // A dialog's action that does nothing once the room is gone (its dialog may outlive it).
    std::function<void()> WhileAlive(std::function<void()> action);
    void Send(MsgID mainId, const std::vector<std::string>& names, const std::vector<std::string>& values);
    void Refused(MsgID code, const std::string& reason);
    // A bid or an open the server refused while the player's turn still runs: the moves it
    // offered come back, since pressing one put the other away.
    void MoveRefused(MsgID code, const std::string& reason);
    void ShowCallPanel(bool firstCall);
    // The room panel's presentation. A side's bid "count 个" + face (count and face both 1
    // leave it as it was), its usable points and the player's name, hidden or shown.
    void ShowPlayerPoint(Position side, int32_t count, int32_t face);
    void HidePlayerPoint(Position side);
    void UpDateUsablePoint(Position side, const std::string& text);
    void ShowOrHideOwnerPlayerName(const std::string& name, bool show);
    void ShowOrHideOpponentPlayerName(const std::string& name, bool show);
    // The stake (with the all-in mark when all-in is set), the local total, the room number.
    void SetRoomPoints(const std::string& text);
    void SetTotlePoints(const std::string& text);
    void SetRoomCode(const std::string& code, bool show);
    void ShowOrHideOwnerResultDices(bool show);
    void ShowOrHideOpponentResultDices(bool show);
    void ShowOrHideReadyBtn(bool show);
    // Shows the automatic-play button; false leaves it as it is.
    void ShowOrHideAutoBtn(bool show);
    // The open buttons, enabled when shown.
    void ShowOrHideOpenBtn(bool show);
    void ShowOrHideDotOpenBtn(bool show);
    void HideWinInfo();
    void HideLostInfo();
    void ShowWinInfo(const std::string& text);
    void ShowLostInfo(const std::string& text);
    void ShowOrHideIsReadyTitle(bool show, const std::string& text);
    void SetModiftBtnEnable(bool enabled);
    // Both roles are ready: the round starts.
    [[nodiscard]] static bool CanStartGame();
    // Leaving now costs the stake: both are ready and their round has not been decided. The
    // readiness outlasts the result until the room is set up again, and the round runs on through
    // the dice's reveal after the result came: leaving then costs nothing.
    [[nodiscard]] bool RoundAtStake() const;
    // The local player's usable points cover the guarantee and the stake; a tip otherwise.
    [[nodiscard]] bool CheckCanReady();
    // One of the open sounds, drawn through DiceServices::drawIndex, from the role's folder.
    void PlayOpenSound();
    void SetIsReadyTitleStatue();
    void SetModifyBtnStatue();
    void StartGame();
    void EndGame();
    void ShowWinOrLoseScore();
    void GotoLoginWin();
    void SetAutoBtnStatue(const std::string& ownerAuto, const std::string& opponentAuto, bool ownerRole);
    void SetCallDiceFinishState(bool bidderIsOwner, int32_t oBid, int32_t cBid);
    // Both roles' last bids as count and face, for the log.
    static std::string BidsText(int32_t oBid, int32_t cBid);
    void ApplyReady(const std::string& oReady, const std::string& cReady);
    void ShowTotals();
    // The stake, the local total and the room number (the owner's only).
    // The request `asked` guards has waited out `wait`: it is given up (true), `what` logged.
    [[nodiscard]] bool GivenUp(bool& asked, ReplyWait& wait, const std::string& what);
    void ShowRoomHeader();
    void InitFresh();
    // The room as the relink left it, after the player's own reconnection.
    void Rebuild();

    IDiceView& m_View;
    DiceMessageBus& m_Bus;
    DiceServices m_Services;
    CallOffer m_Offer;
    StakeKeypad m_Keys;
    bool m_KeypadOpen = false;
    // The call being built on the call panel.
    PlayerPoint playerPoint;
    bool m_FirstCallMode = false;
    std::string m_PresetBid;
    bool bReadyGame = false;
    bool bAutoGame = false;
    // The ready and auto buttons' requests out: their labels change only with the replies, so
    // a second press before then would take the first back unseen.
    bool m_ReadyAsked = false;
    bool m_AutoAsked = false;
    // Each waits kReplyWaitSeconds for its reply, then is given up (GivenUp).
    ReplyWait m_ReadyWait;
    ReplyWait m_AutoWait;
    bool firstCallDice = false;
    // A bid has come since the deal: the shake's end, when it comes later, leaves the turn the bid
    // gave.
    bool m_BidThisRound = false;
    // The cups shake for the deal and its end has not come yet.
    bool m_Shaking = false;
    // The round's one result (the 408 reply or the 456 push) is still to come: from the deal,
    // and from the room's creation for a round a relink brings back, until the result. One that
    // comes again after the round was decided is dropped: it would open the dice and show the
    // win or loss a second time over the next round's waiting.
    bool m_ResultOwed = true;
    // The running round's result came (from then on the server takes no stake for leaving it).
    bool m_RoundDecided = false;
    // The leave question while it is on the screen, and whether it names the stake.
    std::string m_LeaveQuestion;
    bool m_LeaveWarned = false;
    // The moves the player's running turn offers (the call panel, the open), from the turn's
    // start until the player's bid is recorded or the round is decided.
    struct TurnOffer
    {
        bool call = false;
        bool open = false;
    } m_TurnOffer;
    bool isFirstSetCallDiceBtn = false;
    std::string m_OCanBid, m_CCanBid;
    double m_Clock = 0.0;
    std::vector<Pending> m_Pending;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};
} // namespace DiceGame
