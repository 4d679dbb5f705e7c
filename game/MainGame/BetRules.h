#pragma once
// The arithmetic of the bet controls: the count slider (0.05 stands for 10 points a line, 1.0
// for 200, in steps of 0.05), the line count (1 to 5) and the four fixed super bets.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace BetRules
{
constexpr float kSliderStep = 0.05f;
constexpr int32_t kMostLines = 5;

// The slider after a press of + (wraps from 200 to 10) or − (wraps from 10 to 200).
float AddCount(float sliderValue);
float MinusCount(float sliderValue);

// The count a slider value shows: value × 20 rounded half away from zero, × 10. Below 0.026
// the slider snaps back to 0.05 and the count to 10.
struct CountChoice
{
    float sliderValue;
    int32_t count;
};
CountChoice CountForSlider(float sliderValue);

// The line count after + (stays at 5) or − (stays at 1).
int32_t AddLine(int32_t lines);
int32_t MinusLine(int32_t lines);

// The count of the super-bet toggles that are on (500, 1000, 2000, 5000; the last one on
// wins), or none when none is on.
std::optional<std::string> SuperBetCount(const std::array<bool, 4>& togglesOn);

// Whether a player's points reach the super-bet threshold (both decimal texts, 64-bit); a text
// that is no number hides the super bets.
[[nodiscard]] bool MaySuperBet(const std::string& lastTotalScore, const std::string& threshold);
} // namespace BetRules
