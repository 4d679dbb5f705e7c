#include "game/MainGame/BetRules.h"

#include "game/MainGame/RoundTexts.h"

#include <cmath>

namespace BetRules
{
float AddCount(float sliderValue)
{
    return sliderValue < 1.0f ? sliderValue + kSliderStep : kSliderStep;
}

float MinusCount(float sliderValue)
{
    // 0.074 rather than 0.05 so that a value a rounding error above the first step wraps too.
    return sliderValue > 0.074f ? sliderValue - kSliderStep : 1.0f;
}

CountChoice CountForSlider(float sliderValue)
{
    if (double(sliderValue) < 0.026)
        return {kSliderStep, 10};
    const float steps = sliderValue * 20.0f;
    return {sliderValue, int32_t(std::round(double(steps))) * 10};
}

int32_t AddLine(int32_t lines)
{
    return lines <= kMostLines - 1 ? lines + 1 : lines;
}

int32_t MinusLine(int32_t lines)
{
    return lines > 1 ? lines - 1 : lines;
}

std::optional<std::string> SuperBetCount(const std::array<bool, 4>& togglesOn)
{
    static constexpr std::array<const char*, 4> kCounts = {"500", "1000", "2000", "5000"};
    std::optional<std::string> count;
    for (size_t i = 0; i < togglesOn.size(); ++i)
        if (togglesOn[i])
            count = kCounts[i];
    return count;
}

bool MaySuperBet(const std::string& lastTotalScore, const std::string& threshold)
{
    int64_t points = 0;
    int64_t needed = 0;
    if (!RoundTexts::ParseInt64(lastTotalScore, points) || !RoundTexts::ParseInt64(threshold, needed))
        return false;
    return points >= needed;
}
} // namespace BetRules
