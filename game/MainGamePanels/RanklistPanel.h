#pragma once
// The main game's ranklist panel: four tabs (the richest players, today's and yesterday's
// biggest winners, and the jackpot tab with its two sub-lists), each list fetched once per
// opening of the panel (170), its rows built from the reply, the player's own line and
// yesterday's award (172), and today's likes (171, three a day).
//
// List types 1 to 5: tab 0 (current points), tab 1 (today's winnings, with likes), tab 2
// (yesterday's winnings and awards), and the jackpot tab's sub-lists 4 (jackpot wins, page 3)
// and 5 (fixed awards, page 4). Page t - 1 shows list type t.
//
// The panel is plain code behind `IRanklistView`; the main game's message handler reads the
// replies (170, 172, 173) into the Ranklist record, and the controller runs the panel's loop
// steps on them (rows after a 170, the receive result after a 172) and its clock (Update).
// Today's rows vote through the game's ranking-row behaviour (game/Client's
// `Ranklist_LikeOrUnLike`) over their records. Main thread only.

#include "game/Net/AwaitedReplies.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct RanklistRow
{
    std::string rank;
    std::string userId;
    std::string nickName; // escaped for the label's markup
    std::string count;
    // Type 2 the like points, type 3 the award ("无奖励" for none), types 4 and 5 the time.
    std::string entry4;
    // Ranks "1" to "3" of types 1 to 3: bold, in the rank colour.
    bool topRank = false;
    // Type 2: the row's like and unlike buttons.
    bool likeEnabled = false;
    // Type 2: the "+10" / "-10" flash of the row's vote ("Label_ChangeCP"), shown for a second.
    std::string changeCP;
    bool changeShown = false;
};

class IRanklistView
{
public:
    enum class Widget
    {
        Panel,
        MyRanklistInfo_CFPH,
        MyRanklistInfo_JRXYX,
        MyRanklistInfo_JRXYX_Tips,
        MyRanklistInfo_ZRXYX,
        Btn_Receive,
        Btn_Pay,
        Toggle_JackPot,
        Toggle_AwardFixed,
    };
    virtual void Show(Widget which, bool shown) = 0;
    [[nodiscard]] virtual bool IsTabOn(int32_t tab) const = 0;
    // The tab toggles form one group: turning one on turns the others off.
    virtual void SetTabOn(int32_t tab) = 0;
    virtual void EnableTabButton(int32_t tab, bool enabled) = 0;
    [[nodiscard]] virtual bool IsTabButtonEnabled(int32_t tab) const = 0;
    // Pages 0 to 4 and the tab labels 0 to 3.
    virtual void ShowPage(int32_t page, bool shown) = 0;
    virtual void ShowTabLabel(int32_t tab, bool shown) = 0;
    // The jackpot tab's sub-list toggle (Toggle_JackPot or Toggle_AwardFixed) turns on.
    virtual void SetSubListOn(Widget toggle) = 0;
    // The rows of list `type` as they now stand, laid out on its page's grid (none: destroyed).
    virtual void ShowRows(int32_t type, const std::vector<RanklistRow>& rows) = 0;
    // The page of list `type` scrolled back to its first row (left as it is while out of sight).
    virtual void RewindRows(int32_t type) = 0;
    // The own-rank label of list type 1, 2 or 3.
    virtual void SetOwnRankText(int32_t type, const std::string& text) = 0;
    virtual void EnableReceive(bool enabled) = 0;

protected:
    ~IRanklistView() = default;
};

// What the panel asks of the main game. Empty ones do nothing.
struct RanklistServices
{
    // The props shop, as the main game's shop button opens it.
    std::function<void()> openShop;
    // Restores the trusteeship button's state after the panel closes.
    std::function<void()> restoreTrusteeship;
    // Opens the tip panel without its confirm button and starts the tip of `code`.
    std::function<void(const std::string& code)> showTip;
    // Tells the player that a request got no reply (kNoReplyText).
    std::function<void()> showNoReply;
    // Whether the shop is offered (the pay button of tab 0).
    std::function<bool()> shopOffered;
};

class RanklistPanel
{
public:
    static constexpr int32_t kTabCount = 4;
    static constexpr int32_t kListCount = 5;
    // A fetched tab's button comes back after this long (seconds).
    static constexpr float kTabButtonDelay = 0.8f;
    RanklistPanel(IRanklistView& view, RanklistServices services);
    ~RanklistPanel();

    // The main game's ranklist button: the panel, tab 0.
    void OnBtn_RanklistClick();
    // A tab toggle changed: every tab's page, labels and buttons, and a fetch of an empty list.
    void OnToggle_RanklistClick();
    void OnToggle_AwardFixedClick();
    void OnToggle_JackPotClick();
    void OnBtn_ReceiveClick();
    void OnRanklistBtn_PayClick();
    // Hides the panel and destroys every row: the next opening fetches again.
    void OnBtn_CloseRanklistClick();
    // The like (true) or unlike button of row `index` of today's list: the row's vote; a row
    // whose buttons are off takes none.
    void OnLikeOrUnLike(size_t index, bool like);

    // The loop's step after a 170: the rows of the list in the Ranklist record.
    void CreateRanklistInfo();
    // The loop's step after a 172; `errorCause` is the receipt result's tip code.
    void ApplyReceiveResult(const std::string& errorCause);
    // Tip "50" (award received) has closed.
    void OnReceivedTipClosed();
    // The panel's clock: the tab buttons' delayed return, the votes' flashes.
    void Update(float deltaTime);

    const std::vector<RanklistRow>& Rows(int32_t type) const;

    // The own-rank line of a list type (1 to 3) for rank `rank` (a decimal text) and the
    // player's values; none where the label keeps its text. `receive` is set to the receive
    // button's new state where the line decides it.
    static std::optional<std::string> OwnRankText(int32_t type, const std::string& rank,
                                                  const std::string& lessCount, const std::string& cp,
                                                  bool isReceive, std::optional<bool>& receive);

private:
    struct RowVote;

    void ShowTab(int32_t tab);
    void Fetch(int32_t type);
    // List `type` comes into sight: a look at another list, or the first since the panel
    // opened, starts from its first row; the list already in sight keeps its place.
    void LookAt(int32_t type);

    IRanklistView& m_View;
    RanklistServices m_Services;
    std::array<std::vector<RanklistRow>, kListCount> m_Rows;
    // The votes of today's rows, one a row in row order; made and dropped with the rows.
    std::vector<std::unique_ptr<RowVote>> m_Votes;
    // The list in sight (its type; 0: none since the panel opened).
    int32_t m_ListInSight = 0;
    // A vote's flash went out between frames: today's rows are shown again.
    bool m_FlashChanged = false;
    // When the disabled tab buttons come back (panel clock, seconds); negative: not pending.
    double m_TabButtonsAt = -1;
    double m_Clock = 0;
    // The award's receipt is out, or the award was received: a press claims nothing more until
    // the award's state comes again.
    bool m_AwardAsked = false;
    // A receipt out waits kReplyWaitSeconds for its reply, then is given up: the button claims
    // again and the player is told.
    ReplyWait m_AwardWait;
    // The award was received (m_AwardAsked stays set without a receipt out).
    bool m_AwardReceived = false;
    // Yesterday's own line (rank, winnings, award) as its list came: every list's reply writes the
    // Ranklist record's own line, and the claim and its closing line are yesterday's.
    struct OwnLine
    {
        std::string rank, lessCount, cp;
    };
    OwnLine m_Yesterday;
};
