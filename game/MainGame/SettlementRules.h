#pragma once
// The arithmetic of a round's settlement: the win shown, the count-up of the score labels, the
// level-start events, where the round leads (the bonus game, the clearing panel), the walls'
// bricks and the first step of a round's schedule. Scores are 64-bit decimal texts; a text that
// is no number is logged and stops the step that reads it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace SettlementRules
{
// Today's win (current − last) as the label shows it, exact also where the two scores lie
// further apart than a 64-bit number reaches, or none when today's score did not change.
// False (logged) when a text is no number.
[[nodiscard]] bool WinAmount(const std::string& currentToday, const std::string& lastToday,
                             std::optional<std::string>& win);

// The count-up steps of the today and total labels towards their targets: a tenth of the
// difference when today gained more than 10, else 1.
struct CountUpSteps
{
    int64_t today;
    int64_t total;
};
[[nodiscard]] bool CountUpStepsFor(const std::string& currentToday, const std::string& shownToday,
                                   const std::string& currentTotal, const std::string& shownTotal,
                                   CountUpSteps& steps);

// One count-up step of a label: a label below its target climbs by the step, one above it
// shows the target at once. A step that does not move the label towards its target (0, when
// today's gain is large but the total barely moved) shows the target too, so the count-up
// always ends.
int64_t CountUpStep(int64_t shown, int64_t target, int64_t step);

// The level-start event a settlement reports (1, 2 or 3), or 0: the first of the levels whose
// walls show it started and whose event was not yet sent. walls: bricks of the right, left and
// bottom wall.
int32_t LevelStartEvent(const std::array<float, 3>& walls, const std::array<bool, 3>& sent);

// Where the settled round leads.
enum class RoundEnd
{
    Play,         // the game goes on
    EnterBonus,   // the bonus scene, 2 s later
    ClearingPanel // all three walls broken: the game is finished
};
RoundEnd RoundEndFor(bool enterDragon, const std::array<float, 3>& walls);

// A digger explosion takes one brick of the current level's wall, never below 0. False for a
// level outside 0 to 2 (no wall).
[[nodiscard]] bool TakeBrick(std::array<float, 3>& walls, int32_t level);

// The first step of a round's schedule after its board is built: the first clear ("NewGroup")
// when there is something to clear, else the settlement, after the level's delay. A level
// outside 0 to 2 has no delay: it logs an error and settles at once rather than leaving the
// round open.
struct FirstStep
{
    bool clear;  // "NewGroup"; otherwise "ShowRoundBallance"
    float delay; // seconds
};
FirstStep FirstStepFor(int32_t level, bool hasClearsOrDigger, const std::array<float, 3>& newGroupDelays,
                       const std::array<float, 3>& settleDelays);
} // namespace SettlementRules
