#pragma once
// The bonus game "4_VUZA": five option texts on five slots, a begin that asks the server for
// the won option (103), and a ball dropped through ten pegs and steered peg by peg into the
// slot that shows it; two seconds after landing the clearing panel opens, whose button
// returns to the hall (108). The server decides the outcome, the board only stages it.
//
// The controller is plain code behind `ISearchView` (widgets, the ball's body, sounds) and
// `SearchServices` (scene loads, random numbers, analytics); its timed steps (the clearing's
// delay, the tip's per-frame step) run on its own clock, advanced by Update(deltaTime). The
// ball's contacts reach it through `FireBall`. Main thread only.

#include "game/BonusGame/BonusBoard.h"
#include "game/Net/Response.h"
#include "game/SceneState/SceneRecords.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

// The bonus scene's widgets and objects as the controller drives them.
class ISearchView
{
public:
    enum class Label
    {
        Slot,               // the search panel's slot points
        TodayScore,         // the search panel's today points
        TotalScore,         // the search panel's total points
        QQ,                 // the customer-service line
        ClearingTodayScore, // the clearing panel's
        ClearingTotalScore,
    };
    virtual void SetLabel(Label which, const std::string& text) = 0;
    // The option shown on slot 0 to 4.
    virtual void SetWinSlotLabel(int32_t slot, const std::string& text) = 0;
    virtual void ShowBeginButton(bool shown) = 0;
    // The win mark; its local position is (x, -300, 0).
    virtual void ShowWinSprite(bool shown) = 0;
    virtual void MoveWinSprite(float x) = 0;
    virtual void ShowDragonBall(bool shown) = 0;
    // The dragon ball to the slot's x at height -2.4, depth -7, and its animation played.
    virtual void PlaceDragonBallAtSlot(int32_t slot) = 0;
    virtual void PlayLandingSound() = 0;
    // The decorative jewels spin or stop.
    virtual void SpinJewels(bool spinning) = 0;
    // The ball at rest at its start (local (1.6, 2.5, 2.0)), asleep so that it does not fall.
    virtual void ParkBall() = 0;
    // The ball wakes and falls under gravity.
    virtual void ReleaseBall() = 0;
    // The ball's velocity becomes (x, 0, 0).
    virtual void SetBallVelocity(float x) = 0;
    virtual void DestroyBall() = 0;
    virtual void ShowClearingPanel(bool shown) = 0;
    // The tip panel with `text`, its confirm button shown or hidden.
    virtual void ShowTipsPanel(const std::string& text, bool showSure) = 0;
    virtual void HideTipsPanel() = 0;

protected:
    ~ISearchView() = default;
};

// A view that shows nothing: a base for views that care about part of the scene (tests, fuzzing).
class NullSearchView : public ISearchView
{
public:
    void SetLabel(Label, const std::string&) override {}
    void SetWinSlotLabel(int32_t, const std::string&) override {}
    void ShowBeginButton(bool) override {}
    void ShowWinSprite(bool) override {}
    void MoveWinSprite(float) override {}
    void ShowDragonBall(bool) override {}
    void PlaceDragonBallAtSlot(int32_t) override {}
    void PlayLandingSound() override {}
    void SpinJewels(bool) override {}
    void ParkBall() override {}
    void ReleaseBall() override {}
    void SetBallVelocity(float) override {}
    void DestroyBall() override {}
    void ShowClearingPanel(bool) override {}
    void ShowTipsPanel(const std::string&, bool) override {}
    void HideTipsPanel() override {}
};

// What the bonus game asks of the engine and the device. An empty loader logs an error; an
// empty draw takes every first candidate; empty keys keep the options' order.
struct SearchServices
{
    std::function<void(const std::string&)> loadScene;
    // The engine's generator after seeding it: a value in [0, 1].
    BonusBoard::SeededDraw seededDraw;
    // Five random bytes, seeded from the clock: the options' shuffle keys.
    std::function<std::array<uint8_t, BonusBoard::kSlotCount>()> shuffleKeys;
    // Analytics: "start", "finish" or "fail" of a level.
    std::function<void(const std::string& event, const std::string& level)> levelEvent;
};

class SearchPanelController_Phone final : public IExtensionResponse
{
public:
    // The running bonus game; null while none lives.
    static SearchPanelController_Phone*& searchpanelcontroller();

    // Seconds the result of a begin may take: a server that stays silent longer is taken for a
    // lost connection, since the hidden begin button leaves the player no other way on.
    static constexpr float kBeginReplyTimeOut = 15.0f;

    // `view` must outlive the controller.
    SearchPanelController_Phone(ISearchView& view, SearchServices services);
    ~SearchPanelController_Phone();
    SearchPanelController_Phone(const SearchPanelController_Phone&) = delete;
    SearchPanelController_Phone& operator=(const SearchPanelController_Phone&) = delete;

    // Publishes the instance, takes the scene's messages from the router, hides the panels.
    void Awake();
    // The board at rest: options shuffled onto the slots, ball parked, jewels spinning, the
    // entry scores shown.
    void Start();
    // One frame: the tip's step, the ball's release once the result is in, the Return key
    // (`beginKeyDown`: Return or keypad Enter went down this frame, no shared dialog over the
    // board; the controller's own tip panel also keeps it from the begin), then the timed steps due
    // (the clearing, or the lost-connection tip for a result overdue).
    void Update(float deltaTime, bool beginKeyDown = false);

    void OnExtensionResponse(const SocketClass::MessageStruct& dataObj) override;

    // The begin button or the Return key: 103 is sent once per scene; a later press, or one
    // while the tip panel is open, does nothing.
    void OnBeginPress();
    void OnBtn_BeginSearchClick() { OnBeginPress(); }
    // The clearing panel's button: 108 and back to the hall.
    void OnBtn_BackHallClick();
    // The tip panel's button: back to the login scene.
    void OnBtn_TipsSureClick();
    // The ball left or hit the object named SearchClass::str_colliderName: steer or land.
    void NextFloor();
    // The clearing panel with the bonus's scores.
    void Clearing();
    // The connection to the game server is gone: tip "3".
    void TestConnection();
    // The connection test's reaction for the loaded scene: the bonus's tip when it runs.
    static void OnLostConnection(const std::string& sceneName);

    // The shuffled options as shown on slots 0 to 4.
    const SceneState::Texts& Options() const { return SearchClass::str_dragonOption; }
    int32_t TargetSlot() const { return searchClass.int_targetPos; }
    const BonusBoard::Path& Path() const { return m_Path; }
    [[nodiscard]] bool BeginSent() const { return m_BeginSent; }

private:
    void LoadScene(const std::string& name);
    void LevelEvent(const char* event);
    void ShowTip(float deltaTime);
    void Land(const std::string& name);
    // The tip panel with its confirm button, and hidden again.
    void ShowTipsPanel(const std::string& text);
    void HideTipsPanel();

    ISearchView& m_View;
    SearchServices m_Services;
    SearchClass searchClass;
    BonusBoard::Path m_Path;
    std::string m_ErrorCause;
    bool m_BeginSent = false;
    // The controller's clock (seconds) and when the clearing is due; negative: not pending.
    double m_Clock = 0;
    double m_ClearingAt = -1;
    // When the begin's result is overdue; negative: none is awaited.
    double m_BeginReplyBy = -1;
    // The begin's time-out took the connection for lost; a result that comes after it shows the
    // connection is there, and takes the lost-connection notice away again.
    bool m_BeginTimedOut = false;
    // The result that plays the bonus out came; later ones are dropped.
    bool m_ResultTaken = false;
    // The account was signed in elsewhere (10002): its notice stays until its button is pressed.
    bool m_SignedInElsewhere = false;
    // The tip panel is open over the board.
    bool m_TipsShown = false;
};

// The ball's contacts, as its physics reports them.
namespace FireBall
{
// The ball left a trigger volume: only a peg or slot ("Cube...") counts.
void OnTriggerExit(const std::string& otherName);
// The ball hit a collider: any name counts (a slot, a wall, or an unnamed object lands it).
void OnCollisionEnter(const std::string& otherName);
} // namespace FireBall
