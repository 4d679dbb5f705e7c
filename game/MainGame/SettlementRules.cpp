#include "game/MainGame/SettlementRules.h"

#include "game/MainGame/RoundTexts.h"
#include "game/Net/FigureText.h"
#include "scripting-api/ZemraEngine/Debug.h"

namespace
{
bool ParseScore(const std::string& text, int64_t& score)
{
    if (RoundTexts::ParseInt64(text, score))
        return true;
    ZemraEngine::Debug::LogError("main game settlement: score \"" + text + "\" is no integer");
    return false;
}

using FigureText::Distance;

// A tenth of current − shown, truncated towards zero.
int64_t TenthOfDifference(int64_t current, int64_t shown)
{
    return current >= shown ? static_cast<int64_t>(Distance(shown, current) / 10)
                            : -static_cast<int64_t>(Distance(current, shown) / 10);
}
} // namespace

namespace SettlementRules
{
bool WinAmount(const std::string& currentToday, const std::string& lastToday, std::optional<std::string>& win)
{
    int64_t current = 0;
    int64_t last = 0;
    win.reset();
    if (!ParseScore(currentToday, current) || !ParseScore(lastToday, last))
        return false;
    if (current != last)
        win = FigureText::Difference(current, last);
    return true;
}

bool CountUpStepsFor(const std::string& currentToday, const std::string& shownToday,
                     const std::string& currentTotal, const std::string& shownTotal, CountUpSteps& steps)
{
    int64_t today = 0;
    int64_t todayShown = 0;
    if (!ParseScore(currentToday, today) || !ParseScore(shownToday, todayShown))
        return false;
    steps = {1, 1};
    if (today <= todayShown || Distance(todayShown, today) <= 10)
        return true;
    int64_t total = 0;
    int64_t totalShown = 0;
    if (!ParseScore(currentTotal, total) || !ParseScore(shownTotal, totalShown))
        return false;
    steps = {TenthOfDifference(today, todayShown), TenthOfDifference(total, totalShown)};
    return true;
}

int64_t CountUpStep(int64_t shown, int64_t target, int64_t step)
{
    if (shown == target)
        return shown;
    if (shown > target || step <= 0 || static_cast<uint64_t>(step) >= Distance(shown, target))
        return target;
    return shown + step;
}

int32_t LevelStartEvent(const std::array<float, 3>& walls, const std::array<bool, 3>& sent)
{
    if (!sent[0] && walls[0] != 0.0f && walls[1] == 15.0f)
        return 1;
    if (!sent[1] && walls[0] == 0.0f && walls[1] != 0.0f && walls[2] == 15.0f)
        return 2;
    if (!sent[2] && walls[0] == 0.0f && walls[1] == 0.0f && walls[2] != 0.0f)
        return 3;
    return 0;
}

RoundEnd RoundEndFor(bool enterDragon, const std::array<float, 3>& walls)
{
    if (enterDragon)
        return RoundEnd::EnterBonus;
    return walls[2] == 0.0f ? RoundEnd::ClearingPanel : RoundEnd::Play;
}

bool TakeBrick(std::array<float, 3>& walls, int32_t level)
{
    if (level < 0 || level > 2)
        return false;
    if (walls[size_t(level)] > 0.0f)
        walls[size_t(level)] -= 1.0f;
    return true;
}

FirstStep FirstStepFor(int32_t level, bool hasClearsOrDigger, const std::array<float, 3>& newGroupDelays,
                       const std::array<float, 3>& settleDelays)
{
    if (level < 0 || level > 2)
    {
        ZemraEngine::Debug::LogError("main game round: level " + std::to_string(level) +
                                     " is none of 0 to 2; the round settles without its clears");
        return {false, 0.0f};
    }
    if (hasClearsOrDigger)
        return {true, newGroupDelays[size_t(level)]};
    return {false, settleDelays[size_t(level)]};
}
} // namespace SettlementRules
