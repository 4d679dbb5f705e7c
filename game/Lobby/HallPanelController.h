#pragma once
// The hall scene "2_Hall": asks the server for the player's hall data when it starts, takes
// every message the router hands to the hall, raises one-shot flags and consumes them once
// per frame in Update, where the widgets change and the next scene loads. Timed steps (the
// delayed second batch of requests, the experience bar's steps) run on the controller's own
// clock, advanced by Update(deltaTime). Main thread only.

#include "game/Net/AwaitedReplies.h"
#include "game/Net/Response.h"
#include "game/SceneState/SceneRecords.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// The hall's widgets as the controller writes them.
class IHallView
{
public:
    enum class Label
    {
        UserAccount,
        UserScore,
        UserLevel,
        UserID,
    };
    virtual void SetLabel(Label which, const std::string& text) = 0;
    // The experience bar, 0 to 1.
    virtual float LevelExp() const = 0;
    virtual void SetLevelExp(float value) = 0;
    // The sign-in row: one slot per day entry (prize type, value, amount).
    virtual void ShowSignInPrizes(const std::vector<std::string>& types,
                                  const std::vector<std::string>& prices,
                                  const std::vector<std::string>& amounts) = 0;
    // The player's state: signed in today ("1") or not, and the consecutive days.
    virtual void ShowMySignIn(const std::string& isSignIn, const std::string& days) = 0;
    virtual void ShowVIPLogo() = 0;
    // The membership ended (it ran out with the hall open): the level bar's VIP mark goes.
    virtual void HideVIPLogo() = 0;
    // The VIP panel's information tab again from TaskClass's VIP state, when it shows.
    virtual void RefreshVipInfo() {}
    // The VIP panel's prices and chosen plan again from TaskClass's offers, when it shows.
    virtual void RefreshVipOffers() {}
    // The tip panel with `text`, its confirm button shown or hidden.
    virtual void ShowTipsPanel(const std::string& text, bool showSure) = 0;
    // The tip panel showing takes every press beside its card until it hides, as a tip waiting
    // for its button does.
    virtual void HoldScreenUnderTips() = 0;
    // The tips panel above every window (the lost-connection notices).
    virtual void RaiseTipsPanel() = 0;
    virtual void HideTipsPanel() = 0;
    // The phone-binding offer's button.
    virtual void SetBindingButtonShown(bool) {}
    // The guest-upgrade form, once the account it named has been taken up.
    virtual void HideGuestUpgrade() {}
    // The arena's count beside the games (an empty or "0" count is never shown).
    virtual void ShowArenaCount(const std::string&) {}
    // The activity list from TaskClass's activity arrays, and the button that opens it.
    virtual void ShowActivities() {}
    // The bulletin titles from TaskClass's bulletin arrays.
    virtual void ShowBulletins() {}
    // A bulletin's text under its title ('#' already turned into line breaks).
    virtual void ShowBulletinText(const std::string& /*id*/, const std::string& /*text*/) {}
    // An activity's reward was received: its receive button is disabled.
    virtual void MarkActivityReceived(const std::string& /*id*/) {}
    // The red packet's effect: shown and emitting, or emitting no more.
    virtual void SetRedPacketEmitting(bool) {}

protected:
    ~IHallView() = default;
};

// What the hall asks of the engine and the device: scene loads, closing the game-server
// connection (the logout) and shell events (a platform's own logout). Empty ones do nothing.
struct HallServices
{
    std::function<void(const std::string&)> loadScene;
    std::function<void()> closeConnection;
    std::function<void(int32_t eventId, const std::string& text)> shellEvent;
    // The binding panel (another area's): refresh its texts after the hall's configuration,
    // and show it (the first visit's offer).
    std::function<void()> updateBindingInfo;
    std::function<void()> showBindingPanel;
    // The external platform's online-time page, made once per process and kept beyond the
    // hall.
    std::function<void()> openOnlineTimePage;
    // The window manager's windows (the strongbox's): closed as the hall leaves for the login.
    std::function<void()> closeAllWindows;
};

class HallPanelController_Phone final : public IExtensionResponse
{
public:
    // The running hall; null while none lives.
    static HallPanelController_Phone*& hallpanelcontroller();

    // `view` must outlive the controller.
    HallPanelController_Phone(IHallView& view, HallServices services);
    ~HallPanelController_Phone();
    HallPanelController_Phone(const HallPanelController_Phone&) = delete;
    HallPanelController_Phone& operator=(const HallPanelController_Phone&) = delete;

    // Publishes the instance and takes the hall's messages from the router.
    void Awake();
    // The labels that need no server data, then the entry requests.
    void Start();
    // One frame: the timed steps due by now, then the flags in their fixed order.
    void Update(float deltaTime);

    void OnExtensionResponse(const SocketClass::MessageStruct& dataObj) override;

    void OnBtn_StartClick();
    void OnBtn_FiveClick();
    void OnBtn_StoneClick();
    void OnBtn_ClubClick();
    // The dice game's entry: 401 with the player's id; the reply (or a relink) loads "DiceGame".
    void OnBtn_DiceClick();
    // The sign-in panel opens: the player's sign-in state again (126), as the server has it
    // now, so that a hall left open over the server's midnight offers the new day.
    void OnBtn_SigninClick();
    // The activity panel opens: the activities again (176), so that one that ended, or a
    // daily reward the new day offers again, shows as the server has it now.
    void OnBtn_Activity_BulletinClick();
    // The VIP panel opens: the membership's state again (158), so that the days left, or a
    // membership that ran out, show as the server has them now and not as at the hall's start.
    void OnBtn_VIPHallClick();
    // The sign-in panel's receive button: the day's sign-in (122).
    void OnBtn_ReceiveHallClick();
    // The tip panel's confirm button: the take-over notice (10002) goes back to the login
    // scene whatever tip came before it; a payment error or a payment or sign-in tip only
    // closes the panel; any other (the lost connection) goes back to the login scene.
    void OnBtn_TipsSureClick();
    // The settings' logout: by the server's LogOutType, the platform's logout (shell event
    // 4000) and/or the game's own (LogoutGame).
    void OnBtn_LogOutClick();
    // Back to the login scene: 10001 to the server, the connection closed, the login's
    // fields cleared and the strongbox password forgotten.
    void LogoutGame();
    // The connection to the game server is gone: tip "3".
    void TestConnection();
    // An administrator's message: tip "7" shows it (nothing for an empty one or the server's
    // "player invaild").
    void OnAdminMessage(const std::string& message);
    // A payment error's text on the tip panel without its confirm button, hidden 3 s later.
    void ShowPayError(const std::string& text);
    // A text on the tip panel without its confirm button in place of the tip in progress,
    // hidden `seconds` later.
    void ShowTimedTip(const std::string& text, float seconds);
    // A text on the tip panel with its confirm button, kept until it is answered: the tip in
    // progress and a timed close end. Nothing replaces the take-over notice (10002) once shown.
    void ShowNotice(const std::string& text);
    // The hall's timed tip when a hall runs; otherwise the text is only logged (the hall's
    // tip for the panels that stand in the hall).
    static void ShowHallTip(const std::string& text, float seconds);
    // An activity's receive button: 177 with its id.
    void OnReceiveActivityClick(const std::string& activityId);
    // A bulletin's title: its text when the hall holds it, else 179 asks for it.
    void OnBulletinClick(const std::string& bulletinId);
    // The online time the server reported (162): the platform's anti-addiction hook, then the
    // online-time page.
    void OnLineTime();
    // A tip by its code (or a ready text), shown from the next frame on in place of the one
    // showing, for its own time.
    void RequestTip(const std::string& code, bool showPanel);
    // The connection test's reaction for the loaded scene: the hall's tip when the hall runs.
    static void OnLostConnection(const std::string& sceneName);
    // In the hall: the stored music and sound switches applied and shown on its settings toggles.
    static void ShowStoredSwitches(const std::string& sceneName);
    // A purchase has ended with PayInfo::str_Pay_errorCause(): its tip (30 to 34).
    void OnPayResult();
    // The payment tip of a store's result code: success "30", pending "31", failed "32",
    // cancelled "33", network error "34"; an unknown code is a failure.
    static std::string PayTipCode(const std::string& cause);

    // The last tip requested ("4" waiting for the main game, "12" refused...), empty if none.
    const std::string& TipCode() const { return m_ErrorCause; }
    const HallClass& State() const { return hallClass; }
    const GameClass& GameState() const { return gameClass; }
    // The experience bar's target and step.
    float LevelExpTarget() const { return f_LevelExp; }

    // One step of the experience bar from `value` towards `target` by `step`: the next value
    // and whether the bar has arrived. It never passes the target, a step that cannot carry
    // it there (0, negative, not a number) or a target at 1 or more ends at the target at
    // once, and a target below the value (or not a number) leaves the value as it is.
    static std::pair<float, bool> StepTowards(float value, float target, float step);

private:
    // The text in place of any tip in progress and its timed close; false (nothing shown) over
    // the take-over notice.
    [[nodiscard]] bool ShowOverAnyTip(const std::string& text, bool showSure);
    // The analytics levels: the hall's own visit, and the hall scene left for the dice game or
    // back to the login.
    static constexpr const char* kHallLevel = "Hall_Phone";
    static constexpr const char* kHallSceneLevel = "2_Hall";

    void isinitHall();
    void Sign_Vip_Info();
    void ChangeLevelExp();
    void LoadScene(const std::string& name);
    // A game's scene, and the end of the analytics level `analyticsLevel` once it is asked for.
    void LoadGame(const std::string& name, const char* analyticsLevel);
    // The tip confirm's way back to the login: its fields cleared, the hall's level failed.
    void LeaveForTheLogin();
    // One step of the tip in progress: shown on its first step, ended by its code's rule.
    void ShowTip(float deltaTime);
    // The parts of Update, in their order.
    void RunDueSteps();
    void ShowRepliesAndTips();
    void ShowPlayerState();
    void LoadRequestedScene();
    // The sign-in panel's prize row from the prizes the server sent (125).
    void CreateSignInInfo();
    void Handle(MsgID mainId, const std::vector<std::string>& fields);
    void HandleResume(const std::vector<std::string>& fields);
    void HandleDiceReply(const std::string& text);
    void HandleActivities(const std::vector<std::string>& fields);
    void HandleActivityReceipt(const std::vector<std::string>& fields);
    void HandleBulletins(const std::vector<std::string>& fields);
    // The messages the hall handles, one each (Handle finds them by MainID).
    void OnPropsCatalogue(const std::vector<std::string>& fields);
    void OnMainGameEntry(const std::vector<std::string>& fields);
    void OnPoints(const std::vector<std::string>& fields);
    void OnSignIn(const std::vector<std::string>& fields);
    void OnSignInPrizes(const std::vector<std::string>& fields);
    void OnSignInState(const std::vector<std::string>& fields);
    void OnLevelAndExperience(const std::vector<std::string>& fields);
    void OnPropCounts(const std::vector<std::string>& fields);
    void OnPropsPurchase(const std::vector<std::string>& fields);
    void OnVipState(const std::vector<std::string>& fields);
    void OnVipOffers(const std::vector<std::string>& fields);
    void OnOnlineTime(const std::vector<std::string>& fields);
    void OnBulletinText(const std::vector<std::string>& fields);
    void OnNewbieGuideEnd(const std::vector<std::string>& fields);
    void OnGuestUpgrade(const std::vector<std::string>& fields);
    void OnHallConfiguration(const std::vector<std::string>& fields);
    void OnFiveSuitEntry(const std::vector<std::string>& fields);
    void OnStoneEntry(const std::vector<std::string>& fields);
    void OnLoggedInElsewhere(const std::vector<std::string>& fields);
    void AfterHallConfiguration();
    // The tip's ending actions of the activity receipts ("40", "45").
    void EndActivityTip(const std::string& code);

    IHallView& m_View;
    HallServices m_Services;
    HallClass hallClass;
    GameClass gameClass;
    std::string m_ErrorCause;
    // The administrator's message (tip "7") and the red packet's points (tip "45").
    std::string m_AdminMessage;
    std::string str_177ActivityRedPacket;
    float f_LevelExp = 0;
    float f_LevelExp5 = 0;
    // The controller's clock (seconds) and when its timed steps are due; negative: none.
    double m_Clock = 0;
    double m_SignVipInfoAt = -1;
    double m_ArenaCountAt = -1;
    double m_LevelExpStepAt = -1;
    double m_CloseTipsAt = -1;
    // The last activity receipt, for its tip's ending.
    std::string str_177ActivityID;
    // The bulletin texts fetched during this hall visit, by bulletin id.
    std::map<std::string, std::string> LabelBulletinDictionary;
    // The account was signed in elsewhere (10002): its notice holds the tip panel.
    bool m_SignedInElsewhere = false;
    // The sign-in request, an activity's receipt, or a game's entry request, is out: a second
    // press before its reply sends nothing (one game is entered at a time; a receipt asked twice
    // was refused as received already, and that tip replaced the receipt's).
    bool m_SignInAsked = false;
    bool m_ReceiptAsked = false;
    bool m_EntryAsked = false;
    // How long each has been out. A table game's entry, the sign-in and a receipt are given up
    // when no reply comes, so the buttons work again; the main game's entry ends with its loading
    // tip.
    ReplyWait m_SignInWait;
    ReplyWait m_ReceiptWait;
    ReplyWait m_EntryWait;
    bool m_EntryHasLoadingTip = false;
    // Gives up the requests above that waited too long for their replies, saying so.
    void GiveUpUnansweredRequests();
    // Sends the entry request `id` (the JSON members by name) unless an entry is out.
    void AskEntry(MsgID id, const std::vector<std::string>& names = {},
                  const std::vector<std::string>& values = {});
};
