#pragma once
// The stone arena scene "5_Stone": a player sets up an arena (a name, a hidden gesture, a stake
// and an optional password) or challenges an open one from the arena list. Server replies set
// flags; Update consumes them once a frame, switches the eight panels and runs the tip box and
// the refresh lock-out on the controller's own clock. Main thread only.

#include "game/Net/AwaitedReplies.h"
#include "game/Net/LoudSpeakerText.h"
#include "game/Net/Response.h"
#include "game/SceneState/SceneRecords.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// One split record of the arena list: id, name, owner, stake, password flag, challenger,
// challenger's gesture, result, owner's gesture, time, fee, fee ratio.
using ArenaRecord = std::vector<std::string>;

// How one gesture picture of a row or result panel shows: its sprite ("st_", "jd_", "b_" for
// stone, scissors, paper with form "01" or "02"; empty: the picture stays), greyed or in the
// colour it has, or hidden.
struct GestureSprite
{
    std::string sprite;
    bool grey = false;
    bool hidden = false;
    bool operator==(const GestureSprite&) const = default;
};

// The two gesture pictures of an arena: the owner's (or the player's own) and the
// challenger's. `shown`: the pictures (and a list row's "VS") are shown at all.
struct ArenaGestures
{
    bool shown = false;
    GestureSprite owner;
    GestureSprite challenger;
    bool operator==(const ArenaGestures&) const = default;
};

// A result panel (5: the player's challenge, 6: a finished arena of the list) as shown.
struct ArenaResultScreen
{
    std::string name, stake, time, owner, challenger;
    // "0" lost, "1" won, "2" draw, "3" expired; any other shows no result picture.
    std::string result;
    // The points label, shown for results "0" and "1" (empty: no number to show).
    std::string points;
    // The fee text, shown with the points.
    std::string fee;
    ArenaGestures gestures;
};

// The arena screens as the controller writes and reads them.
class IStoneView
{
public:
    // Panels 0 create, 1 created, 2 list, 3 password prompt, 4 challenge, 5 challenge result,
    // 6 finished arena, 7 own arenas.
    virtual void ShowPanel(int32_t panel, bool shown) = 0;
    // The rows of the list page on screen and their challenge buttons go away.
    virtual void ClearListPage() = 0;
    virtual void ClearChallengeButtons() = 0;
    // Row `row` of the page (0 to 7) shows `record` with its gesture pictures; a button
    // challenges it.
    virtual void AddListRow(int32_t row, const ArenaRecord& record, const ArenaGestures& gestures) = 0;
    virtual void AddChallengeButton(int32_t row) = 0;
    virtual void SetPageLabels(const std::string& pages, const std::string& current) = 0;
    // Page up and first page; page down and last page.
    virtual void SetPageButtons(bool backEnabled, bool forwardEnabled) = 0;
    // The refresh button and the challenge tab, locked while a list is on its way.
    virtual void SetRefreshEnabled(bool enabled) = 0;
    // The challenge tab switched on (the list's page is the one shown).
    virtual void SelectChallengeTab() = 0;
    // Panel 4: the arena about to be challenged.
    virtual void ShowChallenge(const ArenaRecord& record) = 0;
    // Panel 5 or 6 filled.
    virtual void ShowResult(int32_t panel, const ArenaResultScreen& screen) = 0;
    // Panel 7: the player's own arenas, each split at ',', with their gesture pictures.
    virtual void ShowMyArenas(const std::vector<ArenaRecord>& arenas,
                              const std::vector<ArenaGestures>& gestures) = 0;
    virtual void ShowTip(const std::string& text, bool showSure) = 0;
    virtual void HideTip() = 0;
    // The tip box above every window (the lost-connection notice).
    virtual void RaiseTip() = 0;
    // The create panel's inputs.
    virtual std::string ArenaName() const = 0;
    virtual void SetArenaName(const std::string& text) = 0;
    virtual std::string ArenaPassword() const = 0;
    virtual void SetArenaPassword(const std::string& text) = 0;
    virtual std::string Stake() const = 0;
    virtual void SetStake(const std::string& text) = 0;
    // The password typed in the prompt of panel 3.
    virtual std::string ChallengePassword() const = 0;
    virtual void SetChallengePassword(const std::string& text) = 0;
    // The gesture toggled on the create or the challenge panel: 0 stone, 1 scissors,
    // 2 paper, -1 none.
    virtual int32_t ArenaGestureToggle() const = 0;
    virtual int32_t ChallengeGestureToggle() const = 0;
    // The password strength hint and its colour (r, g, b).
    virtual void SetPasswordHint(const std::string& text, const std::array<float, 3>& colour) = 0;
    // The loudspeaker ticker: a new label (behind the others) with its text in markup and the
    // VIP mark or not, answering its width; the first label placed at x; the first label
    // gone; the ticker's background.
    virtual int32_t CreateTickerLabel(const std::string& markup, bool vip) = 0;
    virtual void PlaceTickerLabel(int32_t x) = 0;
    virtual void DestroyTickerLabel() = 0;
    virtual void ShowLoudSpeakerBg(bool shown) = 0;

protected:
    ~IStoneView() = default;
};

// What the game asks of the engine: scene loads, the state of the game-server connection,
// the strongbox's draw panel, the guild's relief fund (opened, and told the points), the
// analytics' level reports and the window manager.
// Empty ones do nothing (and a missing connection test reports the connection up).
struct StoneServices
{
    std::function<void(const std::string&)> loadScene;
    std::function<bool()> connected;
    std::function<void()> openBank;
    std::function<void()> openClubDole;
    std::function<void(const std::string&)> clubDolePoints;
    // The analytics' level reports: started, finished, failed.
    std::function<void(const std::string&)> startLevel;
    std::function<void(const std::string&)> finishLevel;
    std::function<void(const std::string&)> failLevel;
    // Every window of the window manager closed (leaving for the login scene).
    std::function<void()> closeAllWindows;
};

class StoneController_Phone final : public IExtensionResponse
{
public:
    // The running game; null while none lives.
    static StoneController_Phone*& stonecontroller();

    // Arenas on one list page.
    static constexpr int32_t kPageSize = 8;

    // `view` must outlive the controller.
    StoneController_Phone(IStoneView& view, StoneServices services);
    ~StoneController_Phone();
    StoneController_Phone(const StoneController_Phone&) = delete;
    StoneController_Phone& operator=(const StoneController_Phone&) = delete;

    // Publishes the instance and takes the scene's messages from the router.
    void Awake();
    // Resets the per-visit state, asks for the points and the arena list.
    void Start();
    // One frame: the pending panel change, the tip box, the refresh lock-out.
    void Update(float deltaTime);

    void OnExtensionResponse(const SocketClass::MessageStruct& dataObj) override;

    void OnToggle_ArenaClick();
    void OnToggle_ChallengeClick();
    void OnToggle_MyArenaClick();
    // A gesture toggle of the create panel or of the challenge panel: the panel's gesture is
    // read again from its toggles.
    void OnToggle_Arena_StoneClick() { getsture_ArenaChoice(); }
    void OnToggle_Arena_ScissorClick() { getsture_ArenaChoice(); }
    void OnToggle_Arena_PaperClick() { getsture_ArenaChoice(); }
    void OnToggle_Challenge_StoneClick() { getsture_ChallengeChoice(); }
    void OnToggle_Challenge_ScissorClick() { getsture_ChallengeChoice(); }
    void OnToggle_Challenge_PaperClick() { getsture_ChallengeChoice(); }
    void OnBtn_CloseStoneClick();
    void OnBtn_ArenaSureClick();
    void OnBtn_MyArenaClick();
    // The same as OnBtn_MyArenaClick; no button is wired to it.
    void OnBtn_CancelArenaClick() { OnBtn_MyArenaClick(); }
    // Stake step `index` (0 to 2) of the hall's bet steps.
    void OnBtn_CountClick(int32_t index);
    void OnBtn_FirstPageClick();
    void OnBtn_PageUpeClick();
    void OnBtn_PageDownClick();
    void OnBtn_EndPageClick();
    void OnBtn_RefreshListClick();
    // The password prompt's cancel: the arena list again.
    void OnBtn_Cancel_ArenaPasswordClick();
    void OnBtn_Sure_ArenaPasswordClick();
    void OnBtn_CancelChallengeClick();
    void OnBtn_ChallengeSureClick();
    void OnBtn_Back5Click();
    void OnBtn_Back6Click();
    // The notice's confirm button: back to the login scene.
    void OnBtn_TipsSureClick();
    // The strongbox's draw panel; the guild's relief fund, for a player in a guild.
    void OnBtn_MyBankClick();
    void OnBtn_ClubDoleClick();
    // The challenge button of page row `row`.
    void OnChallengeButtonClick(int32_t row);
    // Rates the arena password as it is typed.
    void RegexPassword(const std::string& _password);
    // The connection to the game server is gone: tip "2", which waits for its confirm.
    void TestConnection();

    // Pages of a list of `records` arenas: at least 1.
    static int32_t PageCount(size_t records);
    // The tip box's text for `code` and the seconds after which it closes (0: it stays).
    static std::pair<std::string, float> TipText(const std::string& code);
    // The tip a refused challenge (reply 308) raises; empty for a result.
    static std::string ChallengeRefusalTip(const std::string& result);
    // Sprite of gesture `code` ("0" to "2") in `form` (1 plain, 2 second); empty for another code.
    static std::string GestureSpriteName(const std::string& code, int32_t form);
    // The gesture pictures of a list row: result R[7], owner's gesture R[8], challenger's R[6].
    static ArenaGestures ListRowGestures(const ArenaRecord& record);
    // Those of an own-arena row: result M[4], the player's gesture M[2], challenger's M[3].
    static ArenaGestures MyArenaGestures(const ArenaRecord& record);
    // The create panel's labels of the hall's arena settings: the smallest stake ([2]), the
    // points a player must keep ([3]) and the fee line of ordinary and VIP players ([6], [7],
    // in red); a setting the hall has not sent is empty.
    static std::array<std::string, 3> CreatePanelSettings();
    // The points a result panel shows: the stake for a loss, the stake less the fee for a win;
    // empty for other results, or when either is not a number.
    static std::string ResultPoints(const std::string& result, const std::string& stake,
                                    const std::string& fee);

    const StoneClass& State() const { return stoneClass; }
    // The tip requested last ("-1" none).
    const std::string& TipCode() const { return m_ErrorCause; }
    [[nodiscard]] bool PanelShown(int32_t panel) const { return m_Shown.at(static_cast<size_t>(panel)); }
    // Ticker labels on screen, the first one running; texts waiting for a label.
    size_t TickerLabels() const { return LoudSpeakerList_Stone.size(); }
    size_t TickerTextsWaiting() const { return LoudSpeakerList_StrStone.size(); }
    // The arena the prompt's password was typed for; empty when none was typed.
    const std::string& PasswordArena() const { return m_PasswordArena; }

private:
    void Handle(MsgID mainId, const std::vector<std::string>& fields);
    // The messages it handles, one each (Handle finds them by MainID).
    void OnStoneExit(const std::vector<std::string>& fields);
    void OnArenaCreate(const std::vector<std::string>& fields);
    void OnArenaPassword(const std::vector<std::string>& fields);
    void OnArenaChallenge(const std::vector<std::string>& fields);
    void OnArenaList(const std::vector<std::string>& fields);
    void OnMyArenas(const std::vector<std::string>& fields);
    [[nodiscard]] bool ListAwaited(int32_t& out, int32_t page, const char* what);
    [[nodiscard]] bool PanelReplyAwaited(const char* what) const;
    [[nodiscard]] bool StillOnPanel(int32_t panel, const char* what) const;
    void OnPoints(const std::vector<std::string>& fields);
    void OnLoudSpeakerBroadcast(const std::vector<std::string>& fields);
    void OnLoggedInElsewhere(const std::vector<std::string>& fields);
    void RefreshList();
    // 309 for the list, the refresh controls locked for a moment.
    void ToggleChallengeButton();
    void ChangeInputCount();
    void RaiseTip(const std::string& code);
    void SetPanel(int32_t panel, bool shown);
    void HideAllPanels();
    void ChangePanel();
    void DrawListPage();
    void PageLabelsAndButtons();
    // The page buttons enabled where there is a page to go to.
    void ButtonColorControl();
    void CreateCurrentPageButton();
    // Page `page` of the list, drawn by the next Update.
    void GoToPage(int32_t page);
    void getsture_ArenaChoice();
    void getsture_ChallengeChoice();
    void StepTip(float deltaTime);
    void FeedTicker();
    void LoudSpeaker_Stone(float deltaTime);
    void ShowResultPanel(int32_t panel);
    void LoadScene(const std::string& name);
    const ArenaRecord* ChosenArena() const;
    // Sends the arena request `id` unless one is out; the JSON members by name.
    void AskArena(MsgID id, const std::vector<std::string>& names, const std::vector<std::string>& values);

    IStoneView& m_View;
    StoneServices m_Services;
    StoneClass stoneClass;
    std::string m_ErrorCause = "-1";
    std::string m_Nickname;
    std::array<bool, 8> m_Shown{};
    // Seconds left of the refresh lock-out; 0: the buttons are free.
    float m_RefreshLock = 0;
    // The id of the arena the prompt's password was typed for.
    std::string m_PasswordArena;
    // The arena request out (creation, password or challenge): until its reply comes, another
    // press of those buttons sends nothing (a hurried second press would stake twice).
    std::optional<MsgID> m_ArenaAsked;
    // The prompt's 确定 was pressed while the password of a prompt given up was out: it is
    // pressed again when that reply has come, if the prompt still shows.
    bool m_PasswordHeldBack = false;
    // The reply being handled answers the arena request that was out. A set-up, password or
    // challenge success no request waits for (sent twice) opens no panel: it would take the player
    // back from where they went, a password's inviting a second challenge.
    bool m_ReplyAwaited = false;
    // Leaving is asked: the close button waits for its reply, for kReplyWaitSeconds at most;
    // then the leaving is given up, the player is told and the button asks again, so a reply the
    // server never sends cannot keep the player in the game for good.
    bool m_ExitAsked = false;
    ReplyWait m_ExitWait;
    double m_FrameClock = 0;
    // The arena lists (309) and own-arena lists (310) asked for and not answered yet. A list is
    // shown only while it is awaited and its page is the one shown: one that comes twice, or
    // after the player moved to another tab or panel, is dropped.
    int32_t m_ListsOut = 0;
    int32_t m_OwnListsOut = 0;
    // The account was signed in elsewhere (10002): its notice holds the tip box until its
    // confirm button is pressed; no other tip shows over it.
    bool m_SignedInElsewhere = false;
    // The loudspeaker: texts waiting, the labels on screen and the running ticker, which first
    // moves in the frame after it was started. Each text keeps the colour, type and VIP flag of
    // its own message, so that texts that come together each show and run as sent; a message
    // that lacks one of them takes the last message's.
    struct TickerLine
    {
        int32_t width = 0;
        std::string type;
    };
    std::vector<LoudSpeakerText> LoudSpeakerList_StrStone;
    std::vector<TickerLine> LoudSpeakerList_Stone;
    bool m_TickerRunning = false;
    std::string m_LoudSpeakerColor;
    std::string m_LoudSpeakerType;
    std::string m_LoudSpeakerVip;
};
