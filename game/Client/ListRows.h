#pragma once
// The behaviours of the rows and buttons that the game's screens create from templates: the
// guild's applicant, member and position rows, the shop's props (with its quantity selector),
// score-pack and VIP rows, the stone arena's challenge entries, the like and dislike buttons of
// a ranking row, and a test counter. (The hall's activity and bulletin rows are the lobby's
// "Btn_Activity_Bulletin", game/Lobby/HallActivities.h; the video panel's rows are in
// VedioPanel.h.)
//
// The creating screen fills a row's fields right after making it. A click records the choice
// in the game's shared records for the screen to pick up, opens a follow-up panel through
// ListRows::Hooks(), or sends a message to the game server; the shop's rows buy through the
// shop's own handlers (game/Lobby/ShopPanel.h). The row's widgets are reached by their child
// names through IRowWidgets. Main thread only.

#include <cstdint>
#include <functional>
#include <string>

// A row's widgets by child name; "" is the row's own object.
class IRowWidgets
{
public:
    virtual void SetActive(const std::string& child, bool active) = 0;
    // The child's UIButton.
    virtual void SetButtonEnabled(const std::string& child, bool enabled) = 0;
    virtual void SetDisabledSprite(const std::string& child, const std::string& sprite) = 0;
    // The child's UISprite.
    virtual void SetSpriteName(const std::string& child, const std::string& sprite) = 0;
    // The render queue of the shared material of the child's renderer.
    virtual void SetRenderQueue(const std::string& child, int32_t queue) = 0;
    // The child's UILabel.
    virtual void SetLabel(const std::string& child, const std::string& text) = 0;
    virtual std::string GetLabel(const std::string& child) = 0;
    // Destroys the row's own object.
    virtual void Destroy() = 0;

protected:
    ~IRowWidgets() = default;
};

// What the rows reach of the screens around them; an empty hook does nothing (and a missing
// bulletin look-up knows no bulletin).
struct ListRowHooks
{
    // The guild panel's position-setting panel.
    std::function<void()> showPositionSetting;
    // Destroys every object of the arena's button list and clears the list.
    std::function<void()> destroyArenaButtons;
    // Disables every like and dislike button of the main game's ranking list.
    std::function<void()> disableLikeButtons;
    // The main game's upload panel.
    std::function<void()> showUploadPanel;
    // The video panel's own-video grid lays its entries out again.
    std::function<void()> repositionMyVedioGrid;
};

namespace ListRows
{
// The running client's hooks (a part of its state, VedioBehaviours.h); null outside a run.
ListRowHooks* Hooks();
} // namespace ListRows

// A guild application: 0 pending, 1 approved, 2 rejected. A row answers once: its list is made
// anew when the decision's reply comes, and a second press before that (a double tap, or yes
// and then no) sends nothing.
class Btn_ApplicantionInfo
{
public:
    explicit Btn_ApplicantionInfo(IRowWidgets& widgets) : m_Widgets(widgets) {}
    void Start();
    void OnBtn_YesClick();
    void OnBtn_NoClick();
    // True once the row's decision went out.
    [[nodiscard]] bool Answered() const { return m_Answered; }

    std::string applyID;
    int32_t Validate = 0;
    int32_t isAgree = 0;

private:
    void Answer(int32_t agree);
    IRowWidgets& m_Widgets;
    bool m_Answered = false;
};

class Btn_ClubMemberInfo
{
public:
    void OnClick();
    std::string ID;
};

class Tg_PositionSetting
{
public:
    void OnClick();
    std::string positionID;
};

class BuyPropsController_Phone
{
public:
    void OnClick();

    int32_t int_index = 0;
    int32_t int_Account = 0;
    std::string str_PropsId;
    double double_PropsPrie = 0;
};

// The quantity selector of a props row: never below 1, no upper limit.
class AccountController
{
public:
    // `label` is the selector's own label; `buyButton` the row's "Btn_BuyProps_Score".
    void Awake(IRowWidgets& label, BuyPropsController_Phone& buyButton);
    void AddAccount();
    void MinusAccount();

    int32_t i = 0;

private:
    void Show();
    // The selector's label, and the row's buy button whose quantity it sets.
    IRowWidgets* this_label = nullptr;
    BuyPropsController_Phone* _transform = nullptr;
};

class BuyScoreController_Phone
{
public:
    void OnClick();

    int32_t int_index = 0;
    std::string str_prices;
    std::string str_PropsId;
    std::string str_Money;
};

class BuyVIPController_Phone
{
public:
    void OnClick();

    std::string str_VIPId;
    std::string str_VIPPrice;
};

// An entry of the stone arena's list, eight to a page.
class Arena_ChallengeController_Phone
{
public:
    void OnClick();

    int32_t int_type = 0;
    int32_t int_index = 0;
    std::string sssss;
    int32_t iiii = 0;
};

// The like and dislike buttons of a ranking row ("Btn_Like", "Btn_UnLike") with the "+10" /
// "-10" flash ("Label_ChangeCP") and the shown points ("Label_UserCP"). The flash goes after
// one second of game time on the row's own clock, advanced by Update(deltaTime).
class Ranklist_LikeOrUnLike
{
public:
    // Likes and dislikes a player gives a day; the last one turns every button of the list off.
    static constexpr int32_t kVotesPerDay = 3;

    explicit Ranklist_LikeOrUnLike(IRowWidgets& widgets) : m_Widgets(widgets) {}
    void OnBtn_LikeClick();
    void OnBtn_UnLikeClick();
    void Update(float deltaTime);

    std::string str_UserID;
    std::string str_UserCP;

private:
    void Vote(bool like);
    IRowWidgets& m_Widgets;
    // Seconds left of the flash; negative: none shown.
    float m_FlashLeft = -1;
};

// A test behaviour: counts from `a` to `a` + `b` in steps of `b` / 10, one step every 0.1 s of
// game time, then settles on the sum.
class CountController
{
public:
    void Start();
    void Update(float deltaTime);
    // What the GUI label at (10, 10) shows.
    std::string OnGUI() const { return std::to_string(a); }

    int32_t a = 10000;
    int32_t b = 2156;
    int32_t c = 0;
    int32_t _x = 0;

private:
    bool m_Computing = false;
    float m_NextStepIn = 0;
};
