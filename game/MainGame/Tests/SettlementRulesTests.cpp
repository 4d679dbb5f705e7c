#include "game/MainGame/SettlementRules.h"

#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/scripting-api/ScriptingApiFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

namespace
{
using SettlementRulesTest = ScriptingRuntimeTest;

// Runs the count-up as the labels see it: a step for both every 0.05 s until both show their
// targets; answers the number of steps.
int CountUp(int64_t today, int64_t todayTarget, int64_t total, int64_t totalTarget)
{
    SettlementRules::CountUpSteps steps{};
    EXPECT_TRUE(SettlementRules::CountUpStepsFor(std::to_string(todayTarget), std::to_string(today),
                                                 std::to_string(totalTarget), std::to_string(total), steps));
    int runs = 0;
    while ((today != todayTarget || total != totalTarget) && runs < 10000)
    {
        today = SettlementRules::CountUpStep(today, todayTarget, steps.today);
        total = SettlementRules::CountUpStep(total, totalTarget, steps.total);
        ++runs;
    }
    return runs;
}

TEST_F(SettlementRulesTest, WinShownOnlyWhenTodayChanged)
{
    std::optional<std::string> win;
    ASSERT_TRUE(SettlementRules::WinAmount("1000", "1000", win));
    EXPECT_FALSE(win.has_value());
    // current, last, the win shown: exact also where the scores lie further apart than a
    // 64-bit number reaches (a wrapped difference would show a loss as a win of 1).
    const std::vector<std::array<std::string, 3>> cases = {
        {"1250", "1000", "250"},
        {"9000000000", "3000000000", "6000000000"},
        {"-20", "90", "-110"},
        {"9223372036854775807", "0", "9223372036854775807"},
        {"9223372036854775807", "-20", "9223372036854775827"},
        {"-9223372036854775808", "9223372036854775807", "-18446744073709551615"},
        // Scores as the servers may write them, read as the hall and the other games read them.
        {" 340", "300", "40"},
        {"+0350", " 300 ", "50"},
    };
    for (const auto& [current, last, shown] : cases)
    {
        ASSERT_TRUE(SettlementRules::WinAmount(current, last, win)) << current;
        EXPECT_EQ(win, shown) << current << " after " << last;
    }

    LogCapture log;
    EXPECT_FALSE(SettlementRules::WinAmount("12a", "1000", win));
    EXPECT_TRUE(log.Contains(LogModeScriptError, "score \"12a\" is no integer"));
    EXPECT_FALSE(SettlementRules::WinAmount("+-5", "1000", win));
}

TEST_F(SettlementRulesTest, CountUpReachesItsTargets)
{
    SettlementRules::CountUpSteps steps{};
    ASSERT_TRUE(SettlementRules::CountUpStepsFor("1250", "1000", "5250", "5000", steps));
    EXPECT_EQ(steps.today, 25);
    EXPECT_EQ(steps.total, 25);
    EXPECT_EQ(CountUp(1000, 1250, 5000, 5250), 10);
    EXPECT_EQ(CountUp(1000, 1005, 5000, 5005), 5);
    // A loss shows at once.
    EXPECT_EQ(CountUp(1000, 400, 5000, 4400), 1);
    // Today gained much, the total hardly moved or went down: the total still arrives.
    EXPECT_EQ(CountUp(1000, 1250, 5000, 5005), 10);
    EXPECT_EQ(CountUp(1000, 1250, 5000, 4000), 10);
    // 64-bit scores, up to the largest a score may be: the last step stops at the target
    // rather than running past the largest number.
    EXPECT_EQ(CountUp(0, 50000000000, 10000000000, 60000000000), 10);
    constexpr int64_t kLargest = std::numeric_limits<int64_t>::max();
    EXPECT_EQ(CountUp(0, kLargest, 0, kLargest), 11);
    EXPECT_EQ(CountUp(-20, kLargest, -60, kLargest), 11);
    EXPECT_EQ(CountUp(std::numeric_limits<int64_t>::min(), kLargest, 0, kLargest), 11);
}

TEST_F(SettlementRulesTest, LevelEventsRoundEndsAndBricks)
{
    struct Case
    {
        std::array<float, 3> walls;
        std::array<bool, 3> sent;
        int32_t event;
    };
    for (const Case& c : std::vector<Case>{
             {{15, 15, 15}, {false, false, false}, 1},
             {{15, 15, 15}, {true, false, false}, 0},
             {{0, 15, 15}, {true, false, false}, 2},
             {{0, 14, 15}, {true, true, false}, 0},
             {{0, 0, 15}, {true, true, false}, 3},
             {{0, 0, 0}, {true, true, false}, 0},
         })
        EXPECT_EQ(SettlementRules::LevelStartEvent(c.walls, c.sent), c.event)
            << c.walls[0] << "," << c.walls[1] << "," << c.walls[2];

    using SettlementRules::RoundEnd;
    EXPECT_EQ(SettlementRules::RoundEndFor(true, {0, 0, 0}), RoundEnd::EnterBonus);
    EXPECT_EQ(SettlementRules::RoundEndFor(false, {0, 0, 0}), RoundEnd::ClearingPanel);
    EXPECT_EQ(SettlementRules::RoundEndFor(false, {0, 0, 1}), RoundEnd::Play);

    std::array<float, 3> walls = {1, 15, 15};
    EXPECT_TRUE(SettlementRules::TakeBrick(walls, 0));
    EXPECT_TRUE(SettlementRules::TakeBrick(walls, 0));
    EXPECT_EQ(walls[0], 0.0f);
    EXPECT_TRUE(SettlementRules::TakeBrick(walls, 2));
    EXPECT_EQ(walls[2], 14.0f);
    EXPECT_FALSE(SettlementRules::TakeBrick(walls, 3));
}

TEST_F(SettlementRulesTest, EveryRoundGetsAFirstStep)
{
    const std::array<float, 3> newGroup = {1.4f, 2.0f, 3.4f};
    const std::array<float, 3> settle = {1.4f, 2.0f, 3.0f};
    SettlementRules::FirstStep step = SettlementRules::FirstStepFor(2, true, newGroup, settle);
    EXPECT_TRUE(step.clear);
    EXPECT_FLOAT_EQ(step.delay, 3.4f);
    step = SettlementRules::FirstStepFor(2, false, newGroup, settle);
    EXPECT_FALSE(step.clear);
    EXPECT_FLOAT_EQ(step.delay, 3.0f);

    LogCapture log;
    step = SettlementRules::FirstStepFor(3, true, newGroup, settle);
    EXPECT_FALSE(step.clear);
    EXPECT_EQ(step.delay, 0.0f);
    EXPECT_TRUE(log.Contains(LogModeScriptError, "level 3 is none of 0 to 2"));
}
} // namespace
