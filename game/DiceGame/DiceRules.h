#pragma once
// The dice room's rules that need no screen: the reason texts of refused requests, usable
// points, bids as count x 10 + face, the calls that beat the last one, the stake keypad's
// input and the turn countdown. Stakes and totals are 64-bit throughout.

#include <cstdint>
#include <string>
#include <vector>

namespace DiceGame
{
// The text for a refused request's "reasonType": an exact match, "未知错误" for anything else.
std::string GetDescription(const std::string& reasonType);

// The notice of a room the server closed (460) for its "reason": "0" the owner not ready in
// time, "1" the owner gone and not back in time; empty for any other reason, which says nothing.
std::string RoomClosedText(const std::string& reason);
// The notice of the room dissolved as its owner was not ready in time (453 to the owner).
inline constexpr const char* kRoomDissolvedText = "超时未准备,房间解散！";
// The notice of a room press while the last room request (a creation or a joining) still waits
// for its answer.
inline constexpr const char* kRoomRequestOutText = "正在等待服务器回应，请稍候";

// The rules as the help panel shows them: five numbered paragraphs.
const std::string& HelpText();

// Decimal text to a number, blanks around it and a leading sign allowed; 0 for anything that is
// not a whole decimal number in range.
int64_t ParseInt64(const std::string& text);
int32_t ParseInt32(const std::string& text);

// `text` cut at every `separator` (an empty text is one empty field).
std::vector<std::string> SplitFields(const std::string& text, char separator);

// A role's total minus the room's guarantee, never below 0.
int64_t UsablePoints(int64_t total, int32_t guarantee);
// The all-in stake: the smaller of the two roles' usable points.
int64_t AllInAmount();
int64_t GetOwnerUsedPoint();
int64_t GetOpponentUsedPoint();

// The stake checks of the keypad and the all-in path, in order; empty when `stake` passes.
std::string CheckTransPointEnabled(int64_t stake);

// A bid: count x 10 + face (35 is three fives, 102 ten twos).
inline int32_t BidCount(int32_t bid)
{
    return bid / 10;
}
inline int32_t BidFace(int32_t bid)
{
    return bid % 10;
}
// Whether a bid is one the table can hold: 1 to 10 dice (both cups) of a face 1 to 6.
[[nodiscard]] inline bool IsTableBid(int32_t count, int32_t face)
{
    return count >= 1 && count <= 10 && face >= 1 && face <= 6;
}

// A call on the call panel: the chosen count and face as their buttons name them.
struct PlayerPoint
{
    std::string diceCount;
    std::string dicePoint;
};

// The calls the call panel offers against the call to beat.
class CallOffer
{
public:
    // `isOwner`: the local player owns the room; the call to beat is the other role's last.
    void SetInitData(bool isOwner, int32_t lastCount, int32_t lastFace);
    // Nothing beats ten sixes.
    [[nodiscard]] bool Unbeatable() const { return startFromNum >= 10 && startFromPoint >= 6; }
    int32_t LowestCount() const { return startFromNum + (startFromPoint == 6 ? 1 : 0); }
    // The count buttons of `page` (0 or 1) and whether the page buttons show.
    std::vector<int32_t> Counts(int32_t page, bool& showUp, bool& showDown) const;
    // The faces offered once `count` is chosen (empty for a count below the lowest).
    std::vector<int32_t> Faces(int32_t count) const;
    // The bid text sent for a call: the count's text followed by the face's.
    static std::string BidText(int32_t count, int32_t face);

private:
    bool m_IsOwner = false;
    int32_t startFromNum = 2;
    int32_t startFromPoint = 1;
};

// The stake keypad's input: keys 1-9 and 11 ("0") type digits, 10 ("万") appends "0000".
class StakeKeypad
{
public:
    // Digits beyond this are refused: 18 digits always fit a 64-bit stake.
    static constexpr size_t kMaxDigits = 18;

    // The keypad opens showing the stake; the first digit replaces it.
    void Open(int64_t stake, bool allIn);
    void Key(int32_t key);
    void Delete();
    void Clear() { m_Input.clear(); }
    // Flips all-in; the input shows the all-in amount either way.
    void ToggleAllIn(int64_t amount);

    const std::string& Input() const { return m_Input; }
    [[nodiscard]] bool AllIn() const { return m_AllIn; }

private:
    void ClearAllInStatus();
    void Append(const std::string& digits);

    std::string m_Input;
    bool isFirstInput = true;
    bool m_AllIn = false;
};

// The turn countdown: n seconds tick n times, one a second.
class TurnCountdown
{
public:
    void Start(int32_t seconds);
    void Stop() { m_Running = false; }
    [[nodiscard]] bool Running() const { return m_Running; }
    // One tick: the seconds left (the label), the fill amount and whether the tween plays.
    struct Tick
    {
        int32_t remaining;
        float fill;
        bool tween;
        bool finished;
    };
    // Advances the clock; the ticks that fell due, in order.
    std::vector<Tick> Advance(float seconds);

private:
    bool m_Running = false;
    int32_t mCount = 60;
    int32_t mInterval = 1;
    float m_Clock = 0.0f;
};
} // namespace DiceGame
