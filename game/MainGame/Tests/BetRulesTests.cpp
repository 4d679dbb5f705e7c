#include "game/MainGame/BetRules.h"

#include <gtest/gtest.h>

namespace
{
TEST(BetRulesTest, SliderCounts)
{
    EXPECT_EQ(BetRules::CountForSlider(0.975f).count, 200); // 19.5 rounds away from zero
    EXPECT_EQ(BetRules::CountForSlider(1.0f).count, 200);
    EXPECT_EQ(BetRules::CountForSlider(0.05f).count, 10);
    EXPECT_EQ(BetRules::CountForSlider(0.5f).count, 100);
    const BetRules::CountChoice snapped = BetRules::CountForSlider(0.02f);
    EXPECT_EQ(snapped.count, 10);
    EXPECT_FLOAT_EQ(snapped.sliderValue, 0.05f);
}

TEST(BetRulesTest, CountButtonsWrapAndLinesStayInRange)
{
    EXPECT_EQ(BetRules::CountForSlider(BetRules::AddCount(1.0f)).count, 10);
    EXPECT_EQ(BetRules::CountForSlider(BetRules::MinusCount(0.05f)).count, 200);
    // Twenty presses of + from 10 walk every step once and wrap back to 10.
    float value = 0.05f;
    for (int expected = 20; expected <= 200; expected += 10)
    {
        value = BetRules::AddCount(value);
        EXPECT_EQ(BetRules::CountForSlider(value).count, expected);
    }
    EXPECT_EQ(BetRules::CountForSlider(BetRules::AddCount(value)).count, 10);

    EXPECT_EQ(BetRules::AddLine(5), 5);
    EXPECT_EQ(BetRules::AddLine(4), 5);
    EXPECT_EQ(BetRules::MinusLine(1), 1);
    EXPECT_EQ(BetRules::MinusLine(3), 2);
}

TEST(BetRulesTest, SuperBets)
{
    EXPECT_EQ(BetRules::SuperBetCount({false, true, false, true}), "5000");
    EXPECT_EQ(BetRules::SuperBetCount({true, false, false, false}), "500");
    EXPECT_FALSE(BetRules::SuperBetCount({false, false, false, false}).has_value());
    EXPECT_TRUE(BetRules::MaySuperBet("500000", "500000"));
    EXPECT_FALSE(BetRules::MaySuperBet("499999", "500000"));
    EXPECT_TRUE(BetRules::MaySuperBet("9000000000", "500000"));
    EXPECT_FALSE(BetRules::MaySuperBet("", "500000"));
}
} // namespace
