#pragma once
// The main game's two props used from the game screen, the loudspeaker (a line of text to every
// player) and the lucky card, and the bar across the top of the screen where the broadcast
// lines (154) scroll one after another; touching the bar folds it away or unfolds it.
//
// Plain code behind `ILoudSpeakerView` over the main game's working record: the main game's
// message handler queues the broadcasts' texts, each with its own colour, type and VIP mark
// (Queue), and stores the latest one's sender and fields in the record; the controller runs its loop
// step (TakeQueuedLine) and its frames (Update: the scrolling pass and the fold's steps), and
// tells it when a round has settled. Main thread only.

#include "game/Net/LoudSpeakerText.h"
#include "game/SceneState/SceneRecords.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class ILoudSpeakerView
{
public:
    enum class Form
    {
        LoudSpeaker,
        Lucky,
    };
    virtual void ShowForm(Form which, bool shown) = 0;
    // The loudspeaker form's input.
    virtual std::string InputText() const = 0;

    // A scrolling line: a clone of the line template, at the template's position, with the text
    // (colour markup included) and the VIP mark shown or hidden. Answers the line's handle.
    virtual int32_t CreateLine(const std::string& markup, bool vipMark) = 0;
    virtual void DestroyLine(int32_t line) = 0;
    // The line's local position (panel units) and its label's width.
    virtual void MoveLine(int32_t line, float x, float y) = 0;
    virtual float LineX(int32_t line) const = 0;
    virtual float LineWidth(int32_t line) const = 0;
    // The bar's background, and the slot sprite that a type-"3" line shows.
    virtual void ShowBar(bool shown) = 0;
    [[nodiscard]] virtual bool IsBarShown() const = 0;
    virtual void ShowSlotSprite(bool shown) = 0;
    [[nodiscard]] virtual bool IsSlotSpriteShown() const = 0;
    // The fold: the bar's slider (0 folded, 1 unfolded), the area the lines scroll in, and the
    // bar's touch box (size x and centre x; height 76, depth 1).
    virtual float SliderValue() const = 0;
    virtual void SetSliderValue(float value) = 0;
    virtual void ShowLinePanel(bool shown) = 0;
    virtual void SetBarCollider(float sizeX, float centreX) = 0;

protected:
    ~ILoudSpeakerView() = default;
};

// What the bar asks of the main game. Empty ones do nothing.
struct LoudSpeakerServices
{
    // Opens the tip panel without its confirm button and starts the tip of `code`.
    std::function<void(const std::string& code)> showTip;
    // Restores the trusteeship button's state after a form closes.
    std::function<void()> restoreTrusteeship;
    // Analytics: one use of a prop at its price.
    std::function<void(const std::string& item, int32_t amount, double price)> use;
};

class LoudSpeakerBar
{
public:
    // The line's start and height, and where it turns back or leaves (panel units, left of 0 by
    // the label's width more).
    static constexpr int32_t kLineStartX = 156;
    static constexpr float kLineY = 170;
    static constexpr float kRepeatX = -190;
    static constexpr float kLeaveX = -230;
    static constexpr float kStopX = -280;
    // A line runs until its pass count reaches this.
    static constexpr int32_t kRuns = 3;

    // `gameClass` (the controller's working record) must outlive the bar.
    LoudSpeakerBar(ILoudSpeakerView& view, GameClass& gameClass, LoudSpeakerServices services);

    // The broadcasts' texts waiting for the bar, oldest first (the message handler appends).
    std::deque<LoudSpeakerText>& Queue() { return LoudSpeakerList_StrGame; }
    // The round has settled: a held line of the player's own may show.
    void OnRoundSettled();

    void OnBtn_LoudSpeakerClick();
    void OnBtn_LuckyClick();
    void OnBtn_LoudSpeakerCancelClick();
    void OnBtn_LuckyCancelClick();
    // Sends the input's text (153); an empty one, or one of blanks alone, shows tip "28" and
    // sends nothing.
    void OnBtn_LoudSpeakerSureClick();
    void OnBtn_LuckySureClick();
    // Folds or unfolds the bar; while it moves, a touch does nothing.
    void OnLoudSpeakerBgClick();

    // The loop's step: at most one queued text becomes a line (none during the newbie guide).
    void TakeQueuedLine(bool isNewbie);
    // One frame: a scrolling pass, then the fold steps due.
    void Update(float deltaTime);

    [[nodiscard]] bool IsScrolling() const { return m_Scrolling; }
    [[nodiscard]] bool IsLoudSpeaker() const { return m_Game.isLoudSpeaker; }
    size_t QueuedTexts() const { return LoudSpeakerList_StrGame.size(); }
    const std::vector<int32_t>& Lines() const { return LoudSpeakerList_Game; }

    // A queued text as the bar shows it: every line feed and space becomes a no-break space.
    static std::string BarText(const std::string& text);

private:
    void ScrollPass(float deltaTime);
    // One step of the fold's repeated call: the bar a hundredth more open (shown in full at 1),
    // or a hundredth more closed (down to its folded value).
    void SpeakerOpen();
    void SpeakerClose();
    void UseProp(size_t slot, const std::string& speakerText);

    ILoudSpeakerView& m_View;
    GameClass& m_Game;
    LoudSpeakerServices m_Services;
    std::deque<LoudSpeakerText> LoudSpeakerList_StrGame;
    // The lines on the bar, and the type of each (the runs it makes).
    std::vector<int32_t> LoudSpeakerList_Game;
    std::vector<std::string> m_LineTypes;
    bool m_Scrolling = false;
    // The fold's repeated step: +1 opening, -1 closing, 0 none; time not yet stepped (seconds).
    int32_t m_Fold = 0;
    float m_FoldTime = 0;
};
