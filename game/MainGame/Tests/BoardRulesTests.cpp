#include "game/MainGame/BoardRules.h"

#include <gtest/gtest.h>

namespace
{
TEST(BoardRulesTest, ColumnsAndRowsInTheWorld)
{
    EXPECT_FLOAT_EQ(BoardRules::ColumnX(0, 0), -0.3f);
    EXPECT_FLOAT_EQ(BoardRules::ColumnX(3, 1), 1.8f);
    EXPECT_FLOAT_EQ(BoardRules::ColumnX(0, 2), -1.0f);
    EXPECT_FLOAT_EQ(BoardRules::RowHeight(0, 4, 1.8f), -2.2f);
    EXPECT_FLOAT_EQ(BoardRules::RowHeight(3, 4, 1.8f), 0.7f * 3 - 2.2f);
}

TEST(BoardRulesTest, TopRowHeightByScreenProportions)
{
    struct Case
    {
        float scale;
        float height;
    };
    // A board of side 5: the general formula gives 1.3 for its top row.
    for (Case c : {Case{1.8f, 2.6f}, Case{1.7f, 2.6f}, Case{1.65f, 2.64f}, Case{1.6f, 2.56f},
                   Case{1.5f, 2.56f}, Case{1.3f, 2.46f}, Case{1.4f, 0.7f * 5 - 2.2f}})
        EXPECT_FLOAT_EQ(BoardRules::RowHeight(5, 5, c.scale), c.height) << c.scale;
}

TEST(BoardRulesTest, FallStepsLandJustBelowTheTarget)
{
    float height = 2.35f;
    int steps = 0;
    BoardRules::FallStep step{height, false};
    while (!step.landed && steps < 10)
    {
        step = BoardRules::StepFall(step.height, 0.0f, 1.0f);
        ++steps;
        if (steps < 3)
            EXPECT_FLOAT_EQ(step.height, height - float(steps));
    }
    EXPECT_EQ(steps, 3);
    EXPECT_NEAR(step.height, -0.01f, 1e-5f);

    // At slow speed the same distance takes five steps.
    step = {2.35f, false};
    for (steps = 0; !step.landed && steps < 10; ++steps)
        step = BoardRules::StepFall(step.height, 0.0f, 0.5f);
    EXPECT_EQ(steps, 5);
}

TEST(BoardRulesTest, WhoSpinsAndWallsThatStay)
{
    EXPECT_EQ(BoardRules::SpinFactor(true, false, false, 1), 1.0f);
    EXPECT_EQ(BoardRules::SpinFactor(false, false, false, 1), 0.0f);
    EXPECT_EQ(BoardRules::SpinFactor(true, false, false, 15), 0.0f);
    EXPECT_EQ(BoardRules::SpinFactor(true, false, true, 1), 0.0f);
    EXPECT_EQ(BoardRules::SpinFactor(false, true, false, 0), 5.0f); // after Stop too
    EXPECT_FLOAT_EQ(BoardRules::WallProgress(15.0f), 1.0f);
    EXPECT_FLOAT_EQ(BoardRules::WallProgress(0.0f), 0.0f);
    EXPECT_LT(BoardRules::WallProgress(-1.0f), 0.0f);
}
} // namespace
