// The peg board's rules: the paths chosen for each slot, and a ball steered along them.
#include "game/BonusGame/BonusBoard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace
{
// A draw that answers from a table by seed (0.0 for seeds not listed) and keeps the seeds.
struct TableDraw
{
    std::map<int32_t, float> values;
    std::vector<int32_t> seeds;
    BonusBoard::SeededDraw Function()
    {
        return [this](int32_t seed)
        {
            seeds.push_back(seed);
            const auto it = values.find(seed);
            return it == values.end() ? 0.0f : it->second;
        };
    }
};

// Walks a ball from the top peg down, as the board's geometry carries it: leaving a peg of
// row r at index i it meets the peg of row r + 1 at index i (going left) or i + 1 (going
// right); under row 3 it falls into slot i or i + 1. Returns the slot, or -1 when the ball is
// left without a direction; `passed` receives the pegs it met.
int32_t WalkBall(const BonusBoard::Path& path, int32_t target, std::vector<std::string>& passed)
{
    BonusBoard::Steer heading = BonusBoard::Steer::None;
    int32_t index = 0;
    for (int32_t row = 0; row < 4; ++row)
    {
        const std::string peg = std::to_string(row) + std::to_string(index);
        passed.push_back(peg);
        const BonusBoard::Steer steer = BonusBoard::Steering("Cube" + peg, path, target);
        EXPECT_NE(steer, BonusBoard::Steer::Land) << peg;
        if (steer != BonusBoard::Steer::None)
            heading = steer;
        if (heading == BonusBoard::Steer::None)
            return -1;
        index += heading == BonusBoard::Steer::Right ? 1 : 0;
    }
    return index;
}
} // namespace

TEST(BonusBoardTest, PathsOfTheEdgeCases)
{
    struct Case
    {
        int32_t target;
        std::map<int32_t, float> draws;
        BonusBoard::Path path;
        int32_t seedsUsed;
    };
    const Case cases[] = {
        {0, {}, {"10", "20", "30"}, 0},
        // Both choices take their first candidate.
        {2, {}, {"10", "20", "31"}, 2},
        {2, {{0, 0.9f}, {1, 0.9f}}, {"11", "22", "32"}, 2},
        // "32" then "21": the row-1 choice needs a third seed.
        {2, {{0, 0.9f}, {1, 0.5f}, {2, 0.51f}}, {"11", "21", "32"}, 3},
        {4, {}, {"11", "22", "33"}, 0},
        // A target outside the board is slot 0.
        {7, {}, {"10", "20", "30"}, 0},
    };
    for (const Case& c : cases)
    {
        TableDraw draw{c.draws, {}};
        int32_t counter = 0;
        EXPECT_EQ(BonusBoard::getPath(c.target, counter, draw.Function()), c.path) << c.target;
        EXPECT_EQ(counter, c.seedsUsed);
        std::vector<int32_t> expectedSeeds(c.seedsUsed);
        for (int32_t i = 0; i < c.seedsUsed; ++i)
            expectedSeeds[i] = i;
        EXPECT_EQ(draw.seeds, expectedSeeds);
    }
}

// Every path that any draws can give stays within the slot's candidates, and the steering
// carries the ball along exactly those pegs into the target slot.
TEST(BonusBoardTest, EveryChosenPathIsACandidateAndSteersTheBallIntoItsSlot)
{
    for (int32_t target = 0; target < BonusBoard::kSlotCount; ++target)
        for (int32_t choices = 0; choices < 8; ++choices)
        {
            TableDraw draw;
            for (int32_t bit = 0; bit < 3; ++bit)
                draw.values[bit] = (choices >> bit) & 1 ? 1.0f : 0.0f;
            int32_t counter = 0;
            const BonusBoard::Path path = BonusBoard::getPath(target, counter, draw.Function());
            for (int32_t row = 0; row < 3; ++row)
            {
                const std::vector<std::string>& candidates = BonusBoard::Available(target, row);
                EXPECT_NE(std::find(candidates.begin(), candidates.end(), path[row]), candidates.end())
                    << "slot " << target << " row " << row + 1 << " peg " << path[row];
            }
            std::vector<std::string> passed;
            EXPECT_EQ(WalkBall(path, target, passed), target) << path[0] << path[1] << path[2];
            ASSERT_EQ(passed.size(), 4u);
            EXPECT_EQ((BonusBoard::Path{passed[1], passed[2], passed[3]}), path);
        }
}

TEST(BonusBoardTest, SteeringAtThePegsOfTheSlotTwoPath)
{
    const BonusBoard::Path path = {"10", "20", "31"};
    const std::pair<const char*, BonusBoard::Steer> steps[] = {
        {"Cube00", BonusBoard::Steer::Left},  {"Cube10", BonusBoard::Steer::None},
        {"Cube20", BonusBoard::Steer::Right}, {"Cube31", BonusBoard::Steer::Right},
        {"Cube2", BonusBoard::Steer::Land},   {"Wall", BonusBoard::Steer::Land},
        {"", BonusBoard::Steer::Land},
    };
    for (const auto& [name, steer] : steps)
        EXPECT_EQ(BonusBoard::Steering(name, path, 2), steer) << name;
}

TEST(BonusBoardTest, SlotsWinMarksAndShuffle)
{
    EXPECT_EQ(BonusBoard::SlotIndex("Cube0"), 0);
    EXPECT_EQ(BonusBoard::SlotIndex("Cube4"), 4);
    for (const char* other : {"Cube5", "Cube00", "cube1", "Cube", ""})
        EXPECT_EQ(BonusBoard::SlotIndex(other), -1) << other;
    EXPECT_EQ(BonusBoard::WinSpriteX(0), -110);
    EXPECT_EQ(BonusBoard::WinSpriteX(4), 320);

    const std::vector<std::string> options = {"a", "b", "c", "d", "e"};
    EXPECT_EQ(BonusBoard::ShuffleByKeys(options, {9, 3, 200, 0, 7}),
              (std::vector<std::string>{"d", "b", "e", "a", "c"}));
    // Equal keys keep the options' order.
    EXPECT_EQ(BonusBoard::ShuffleByKeys(options, {1, 1, 1, 1, 1}), options);
}
