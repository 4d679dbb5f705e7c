#pragma once
// The five-suit card betting game "6_VURU": the server times the rounds (betting, then the
// draw and its settlement); the player stakes a chip on one of five suits while the betting
// countdown runs. Messages from the router are queued as '%' fields and handled one per frame
// in Update; the points count-up, the self-closing tips and the net-delay probe run on the
// controller's own clock, advanced by Update's game time, and the round's countdown on the real
// time Update is given. Main thread only.

#include "game/Net/AwaitedReplies.h"
#include "game/Net/Response.h"

#include <array>
#include <functional>
#include <random>
#include <string>
#include <vector>

// One received message: its non-empty '%' fields, field 0 being the MainID's decimal text.
struct ServerMsgParams
{
    std::vector<std::string> str_Param;
};

// The game screen's widgets as the controller writes them.
class IFiveView
{
public:
    enum class Label
    {
        Odds,     // five, "x" + odds + "倍"
        BetCount, // five, the player's stake per suit
        AllCount, // five, everyone's stake per suit
        Inning,   // six, the draw statistics
        Chip,     // three, the chip toggles' values
        MyCount,
        Time,
        WinCount,
    };
    virtual void SetLabel(Label which, int index, const std::string& text) = 0;
    virtual std::string GetLabel(Label which, int index) const = 0;
    // The player's stake labels: grey for suits that lost, white when a round opens.
    virtual void SetBetCountGrey(int suit, bool grey) = 0;
    // The chip toggle `chip` switched on (its group's others off).
    virtual void SetChipOn(int chip) = 0;
    virtual void SetBetButtonsEnabled(bool enabled) = 0;
    [[nodiscard]] virtual bool BetButtonsEnabled() const = 0;
    // The bank and guild fund buttons, usable during settlement only.
    virtual void SetBankButtonsEnabled(bool enabled) = 0;
    // The countdown's sprite: "Five_time_xzsj" betting, "Five_time_jssj" settlement.
    virtual void SetTimeSprite(const std::string& sprite) = 0;
    // A stake label "+chip" flying up at (x, y) under the game panel for 2 s.
    virtual void ShowAddCount(float x, float y, const std::string& text) = 0;
    // The record grid, rebuilt: one icon per entry at its place; the newest hidden or not.
    struct RecordIcon
    {
        std::string sprite;
        float x = 0, y = 0;
    };
    virtual void ShowRecords(const std::vector<RecordIcon>& icons, bool hideNewest) = 0;
    // The drawn card: its face sprite and both corners (number label hidden when empty).
    virtual void SetCard(const std::string& sprite) = 0;
    virtual void ShowCorners(const std::string& number, const std::string& suitSprite, bool numberRed,
                             bool numberShown) = 0;
    virtual void HideCorners() = 0;
    // The draw, in its steps: the card's opening animation and sound with the drawn suit's
    // marker shown; the marker's own animation; its flight to the newest record's place in one
    // second (the record's own place where the grid shows it, else (x, y)); the marker hidden
    // again and the newest record shown.
    virtual void OpenCard(int suit) = 0;
    virtual void AnimateMarker(int suit) = 0;
    virtual void PlayDraw(int suit, float markerX, float markerY) = 0;
    virtual void EndDraw(int suit) = 0;
    // Suit 4's marker in the colours of the drawn number ("2" silver, "1" gold).
    virtual void TintJoker(const std::string& number) = 0;
    // The card's closing animation and sound, when a new round opens.
    virtual void CloseCard() = 0;
    // The win burst's particle emission.
    virtual void SetWinEmission(bool on) = 0;
    virtual void ShowWinInfo(bool shown) = 0;
    // The draw's two borders: around the card, and under the drawn suit's stake (`suit`). A view
    // without them draws none.
    virtual void ShowBorders(bool /*shown*/, int /*suit*/) {}
    virtual void ShowNetDelay(bool shown) = 0;
    [[nodiscard]] virtual bool NetDelayShown() const = 0;
    // The statistics popup shows "比率" (ratios) rather than counts.
    [[nodiscard]] virtual bool RatioSelected() const = 0;
    virtual void ShowTipsPanel(const std::string& text, bool showSure) = 0;
    // The tips panel's text, the panel left as it is (a bet's success, which the stakes show).
    virtual void SetTipsText(const std::string& text) = 0;
    // The tips panel above every window (the lost-connection notice).
    virtual void RaiseTipsPanel() = 0;
    virtual void HideTipsPanel() = 0;
    virtual std::string TipsText() const = 0;
    // The loudspeaker marquee: a new label (behind the others) with its text in markup and
    // the VIP mark or not, answering its width; the first label placed at x; the first label
    // gone. The fire animation and the marquee's background.
    virtual int CreateMarqueeLabel(const std::string& markup, bool vip) = 0;
    virtual void PlaceMarqueeLabel(int x) = 0;
    virtual void DestroyMarqueeLabel() = 0;
    virtual void PlayFire() = 0;
    virtual void ShowLoudSpeakerBg(bool shown) = 0;
    [[nodiscard]] virtual bool LoudSpeakerBgShown() const = 0;
    // A row of ranklist `list` (0 to 2; its placeholder goes); `count` empty when the row
    // has none. The lists given rows laid out, once the reply's rows are in. The reward
    // button: enabled or not, "已领取" once received.
    virtual void AddRanklistRow(int list, const std::string& rank, const std::string& nickname,
                                const std::string& count) = 0;
    virtual void LayOutRanklists() = 0;
    virtual void SetReceiveButton(bool enabled, bool received) = 0;
    virtual void ShowRanklist(bool shown) = 0;
    // The ranklist's tabs (0 to 2): whether tab `tab`'s toggle is on, setting it on, its button
    // enabled or not; list `list`'s rows, its placeholder (shown while it has no row) and its
    // header shown or not; the reward button shown or not.
    [[nodiscard]] virtual bool RanklistTabOn(int tab) const = 0;
    virtual void SetRanklistTabOn(int tab) = 0;
    virtual void SetRanklistTabEnabled(int tab, bool enabled) = 0;
    virtual void ShowRanklistList(int list, bool rows, bool placeholder, bool header) = 0;
    virtual void ShowReceiveButton(bool shown) = 0;
    // The tips panel's VIP offer: its become-VIP and close buttons.
    virtual void ShowVipOffer(bool shown) = 0;
    virtual void ShowHelp(bool shown) = 0;
    // The render queue of the fire's or the win burst's particle material: 3100 draws them in
    // front of the game screen, 3000 behind a panel opened over it.
    enum class Particles
    {
        Fire,
        WinCount,
    };
    virtual void SetRenderQueue(Particles which, int32_t queue) = 0;

protected:
    ~IFiveView() = default;
};

// What the game asks of the engine and of the lobby's shared panels: scene loads; the shop
// (its catalogue from reply 150 while it has no rows, its props counts after reply 151,
// opened on its points page or its VIP page); the points shown by the shop and the guild's
// relief fund; the strongbox's draw panel; the relief fund opened with the points shown; the
// chosen points pack or VIP product ordered with the web service; the analytics' reports.
// Empty ones do nothing.
struct FiveServices
{
    std::function<void(const std::string&)> loadScene;
    std::function<void(const std::vector<std::string>&)> propsCatalogue;
    std::function<void()> propsCountsChanged;
    std::function<void(bool vipPage)> openShop;
    std::function<void(const std::string&)> showPoints;
    // The props shop's player name.
    std::function<void(const std::string&)> showShopNickname;
    std::function<void()> openBank;
    std::function<void(const std::string&)> openClubDole;
    std::function<void()> buyPendingProduct;
    std::function<void(double money, double points)> reportPay;
    std::function<void(const std::string& item, int32_t amount, double price)> reportBuy;
    std::function<void(const std::string& level)> reportFailLevel;
    // Every window of the window manager closed (leaving for the login scene).
    std::function<void()> closeAllWindows;
};

class FivePanelController_Phone final : public IExtensionResponse
{
public:
    // The running game; null while none lives.
    static FivePanelController_Phone*& fivepanelcontroller();

    // `view` must outlive the controller.
    FivePanelController_Phone(IFiveView& view, FiveServices services);
    ~FivePanelController_Phone();
    FivePanelController_Phone(const FivePanelController_Phone&) = delete;
    FivePanelController_Phone& operator=(const FivePanelController_Phone&) = delete;

    // Publishes the instance and takes the game's messages from the router.
    void Awake();
    // Enters the game: 202 to the server, the net-delay probe scheduled (3 s, then every 30 s).
    void Start();
    // One frame: the timed steps due by now, then at most one queued message. `realDeltaTime`
    // is the frame's real duration, which the round's countdown follows: it shows the server's
    // seconds, and a stalled frame's game time stops at the engine's largest step.
    void Update(float deltaTime, double realDeltaTime);
    void Update(float deltaTime) { Update(deltaTime, deltaTime); }

    void OnExtensionResponse(const SocketClass::MessageStruct& dataObj) override;

    // A chip toggle: `chip` (0 to 2) becomes the chosen chip.
    void OnToggle_CountClick(int chip);
    // A bet button: 203 with the suit and the chosen chip; nothing before a chip is chosen.
    void OnBtn_betClick(int suit);
    void OnBtn_QuitFiveClick();
    // The statistics' popup chose counts or ratios: the six statistics shown again by it.
    void OnInningChoice() { UpdateLabel_Inning(); }
    // The ranklist button: the panel on its first tab; the lists are asked for once per visit.
    void OnBtn_RankingClick();
    // A ranklist tab: the list of the tab that is on shows (with its placeholder while it has
    // no row, and its header), the others hide; the first tab's first showing asks for the
    // lists and holds the tabs' buttons for 0.8 s; the reward button shows on the second tab.
    void OnToggle_RanklistClick();
    // The tabs' buttons enabled again.
    void Toggle_RanklistClick();
    // The reward button of list 2.
    void onReceiveClick();
    void onCloseRanklistClick();
    // The tips panel's confirm, the first that applies: a shown pay error only closes; under
    // maintenance it leaves the game; a pay result closes (after a success the points and the
    // VIP state are asked for); a purchase confirmation orders the chosen points pack or VIP
    // product; any other tip (connection lost, signed in elsewhere) goes back to the login
    // scene.
    void OnBtn_TipsSureClick();
    // The shop; the shop on its VIP page (the level refusal's offer); the offer's close button.
    void OnBtn_PayClick();
    void OnBtn_BecomeVIPClick();
    void OnBtn_CloseTipsPanelClick();
    void OnBtn_HelpClick();
    void OnBtn_CloseHelpClick();
    // The strongbox's draw panel; the guild's relief fund, for a player in a guild.
    void OnBtn_MyBankClick();
    void OnBtn_ClubDoleClick();
    // The net-delay probe: 175 to the server, the answer's delay measured in frames' time.
    void NetDelay();
    // The connection to the game server is gone.
    void TestConnection();
    // A payment's failure on the tips panel, without its confirm button and outside the tips'
    // own closing; CloseTips hides the panel 3 s later. Nothing in the game calls it.
    void ShowPayError(const std::string& str);
    // The lobby's lost-connection reaction for the loaded scene: this game's when it runs.
    static void OnLostConnection(const std::string& sceneName);

    size_t QueuedMessages() const { return serverMsg.size(); }
    // The marquee's labels on screen, the first one scrolling.
    size_t MarqueeLabels() const { return m_Marquee.size(); }

    // The '%' fields of a payload, empty pieces dropped; no fields without a '%'.
    static std::vector<std::string> PayloadFields(const std::string& text);
    // A draw record: suit (4 with number 2 becomes "5") and the number written in base 2.
    static std::pair<std::string, std::string> DecodeRecord(int32_t value);
    // Whether a record's suit is one of the grid's pictures ("0" to "5").
    [[nodiscard]] static bool IsRecordSuit(const std::string& suit);
    // Place of record entry `k` in the grid, and where the newest of `count` entries' suit
    // marker flies to.
    static std::array<float, 2> RecordPosition(size_t k);
    static std::array<float, 2> MarkerTarget(size_t count);
    // The statistics label `i` of `inning`: counts, or with `ratio` element i as a percent
    // of element 0 with one decimal ("0.0%" when element 0 is 0 or not a number).
    static std::string InningText(const std::vector<std::string>& inning, size_t i, bool ratio);
    // One step of the points count-up from `shown` towards `target`.
    static int64_t CountUpStep(int64_t shown, int64_t target);
    // The tip of a payment's result code (the shell's store or the channel's).
    static std::string PayResultText(const std::string& cause);

private:
    void Handle(const ServerMsgParams& message);
    void OnEnter(const std::vector<std::string>& f);
    void OnBetResult(const std::vector<std::string>& f);
    void OnDraw(const std::vector<std::string>& f);
    void OnNewRound(const std::vector<std::string>& f);
    void OnResult(const std::vector<std::string>& f);
    void OnDelayAnswer(const std::vector<std::string>& f);
    void OnQuitReply(const std::vector<std::string>& f);
    void OnSuitTotals(const std::vector<std::string>& f);
    void OnPoints(const std::vector<std::string>& f);
    void OnPropsCatalogue(const std::vector<std::string>& f);
    void OnOwnProps(const std::vector<std::string>& f);
    void OnVipStatus(const std::vector<std::string>& f);
    void OnLoudSpeaker(const std::vector<std::string>& f);
    void OnLoggedInElsewhere(const std::vector<std::string>& f);
    void Five_InitSet();
    // The chip toggles' labels from the entry's chip values (the toggles are found on wake-up,
    // so they are labelled at once).
    void GetToggleCountNum();
    void UpdateLotteryInfo();
    void UpdateLabel_Inning();
    void TimeRestart();
    // The countdown's ticks due by the real clock, all at once: the label steps down by as many
    // seconds as have passed, and the next tick is a second after the last one was due.
    void Timeinfo();
    void AddMyCount();
    void ShowCorners();
    void StepDraw(const std::function<bool(double&)>& due);
    void EndDraw();
    void GetRankingMsg(const std::vector<std::string>& f);
    void GetConvertgMsg(const std::vector<std::string>& f);
    void LoudSpeakerQueueStep();
    void LoudSpeaker(float deltaTime);
    void SetRecords(const std::vector<std::string>& records);
    void ShowTip(const std::string& text, bool showSure, float closeAfter);
    // The game's coroutines, each kept as its timed steps in Update: the tips panel hidden after
    // `_f_timer` seconds; the win burst (emission on after 0.2 s, off 1.2 s later); the fire
    // after 2 s and the marquee's background a second later; the marquee's first scroll after
    // 2.6 s.
    void Timer(float _f_timer);
    void CloseTips();
    void Emit_Play();
    void PlayFireAnim();
    void PlayLoudSpeaker();
    void CheckPayResults();
    void OnPurchaseResult(const std::vector<std::string>& f);
    // Both particle materials behind an opened panel, or in front again.
    void ParticlesBehind(bool behind);
    // The points the shop's and the relief fund's labels show.
    void ShowPoints(const std::string& points);
    // The tip confirm's way out of the game: back to the login scene.
    void LeaveForLogin();
    void LoadScene(const std::string& name);

    IFiveView& m_View;
    FiveServices m_Services;
    // Picks the card's girl picture.
    std::minstd_rand m_Girls{std::random_device{}()};
    std::vector<ServerMsgParams> serverMsg;
    // Loudspeaker texts waiting, and the widths of the marquee labels on screen.
    std::vector<std::string> LoudSpeakerList_StrFive;
    std::vector<int> m_Marquee;
    bool bGetRankingMsg = true;
    // The ranklist asked for and not answered yet: its rows are only added, so a second reply
    // (sent twice) would show every row twice; one nobody waits for is dropped.
    bool m_RanklistAsked = false;
    // The reward's receipt, or the leaving, is out: a second press before its reply sends
    // nothing more.
    bool m_RewardAsked = false;
    bool m_QuitAsked = false;
    // A leaving whose reply has not come within kReplyWaitSeconds is given up: the player is
    // told, and the leave button asks again, so a reply the server never sends cannot keep the
    // player in the room for good. The same for the reward's receipt and its button.
    ReplyWait m_QuitWait;
    ReplyWait m_RewardWait;
    // A reward result came since the last claim: another one is the same reply sent twice.
    bool m_RewardAnswered = false;
    // The bets of this round sent on each suit and not answered yet: a result no bet waits for
    // (sent twice, or for a bet of the round before) is dropped, so a stake is counted once.
    std::array<int32_t, 5> m_BetsOut{}; // one a suit
    // This round's card is drawn (a draw since the round opened, or the state found on entering
    // a settlement): a result shows its win only then, not over the next round's stakes.
    bool m_RoundDrawn = false;
    // The account was signed in elsewhere (10002): its notice holds the tip panel until its
    // confirm leads to the login.
    bool m_SignedInElsewhere = false;
    // Whether each ranklist still has no row (its placeholder shows), and when the tabs'
    // buttons come back after the lists were asked for.
    std::array<bool, 3> bMyRankingInfo{true, true, true};
    double m_TabsBackAt = -1;
    // The marquee scrolls one step a frame while running, unless paused until m_MarqueeAt.
    bool m_MarqueeRunning = false;
    bool m_MarqueePaused = false;
    double m_MarqueeAt = -1;
    int m_MarqueeX = 0;
    double m_FireAt = -1;
    double m_LoudSpeakerBgAt = -1;
    // The controller's clock (seconds) and when its timed steps are due; negative: none. In
    // double: a float clock grows too coarse over hours in the room for a frame's 0.02 s to add
    // up (already past 64 s each frame lost a little, so the draw's steps came a frame late).
    double m_Clock = 0;
    // The real clock, which times the countdown's ticks (m_TickAt).
    double m_RealClock = 0;
    double m_TickAt = -1;
    double m_CountUpAt = -1;
    double m_TimerAt = -1;
    double m_CloseTipsAt = -1;
    // The text the tips panel was given last.
    std::string m_TipText;
    double m_ProbeAt = -1;
    double m_ExtraProbeAt = -1;
    // The draw's steps after the card starts opening (the corners, the marker's animation,
    // its flight, the end), the card put away a second after a new round, the win burst's
    // emission on and off; the drawn suit and where its marker flies.
    double m_CornersAt = -1;
    double m_MarkerAnimAt = -1;
    double m_FlightAt = -1;
    double m_DrawEndAt = -1;
    double m_CardAwayAt = -1;
    double m_EmitOnAt = -1;
    double m_EmitOffAt = -1;
    int m_DrawnSuit = -1;
    std::array<float, 2> m_MarkerTarget{};
};
