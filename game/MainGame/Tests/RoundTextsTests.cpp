#include "game/MainGame/RoundTexts.h"

#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/scripting-api/ScriptingApiFixture.h"

#include <gtest/gtest.h>

namespace
{
// The parse errors go to the engine log through the engine API.
using RoundTextErrorsTest = ScriptingRuntimeTest;

TEST(RoundTextsTest, StartingLayoutRowsFromTheBottom)
{
    std::vector<PStruct> pieces;
    ASSERT_TRUE(RoundTexts::GetInitPieces("1,2;;11,30;", pieces));
    // The empty row between the separators takes no index.
    const std::vector<PStruct> expected = {
        {"x0y0", 1, "0", "0"}, {"x1y0", 2, "1", "0"}, {"x0y1", 11, "0", "1"}, {"x1y1", 30, "1", "1"}};
    EXPECT_EQ(pieces, expected);
}

TEST(RoundTextsTest, SupplyRowsStartAboveTheBoardOfTheLevel)
{
    std::vector<PStruct> pieces;
    ASSERT_TRUE(RoundTexts::GetSuppliment("1;2;3;4;5,12,23", 1, pieces));
    ASSERT_EQ(pieces.size(), 7u);
    // Level 1: the third type of group 4 is column 4, row 7.
    EXPECT_EQ(pieces[6], PStruct("x4y7", 23, "4", "7"));
    EXPECT_EQ(pieces[4], PStruct("x4y5", 5, "4", "5"));

    struct Case
    {
        int32_t level;
        const char* firstRow;
    };
    for (Case c : {Case{0, "4"}, Case{1, "5"}, Case{2, "6"}, Case{7, "6"}})
    {
        ASSERT_TRUE(RoundTexts::GetSuppliment("3,4", c.level, pieces));
        EXPECT_EQ(pieces[0].y, c.firstRow) << "level " << c.level;
    }
}

TEST(RoundTextsTest, ClearDescriptionCellsAreRowThenColumn)
{
    std::optional<TurnDesData> turns;
    ASSERT_TRUE(RoundTexts::GetTurnDesData("2,0;3,1#0,0$1,2;", turns));
    ASSERT_TRUE(turns.has_value());
    ASSERT_EQ(turns->size(), 2u);
    ASSERT_EQ((*turns)[0].size(), 2u);
    EXPECT_EQ((*turns)[0][0][0], PStruct("0", "2")); // column 0, row 2
    EXPECT_EQ((*turns)[0][0][1], PStruct("1", "3"));
    EXPECT_EQ((*turns)[1][0], std::vector<PStruct>{PStruct("2", "1")});

    for (const char* none : {"null$", ""})
    {
        ASSERT_TRUE(RoundTexts::GetTurnDesData(none, turns));
        EXPECT_FALSE(turns.has_value()) << '"' << none << '"';
    }
}

TEST_F(RoundTextErrorsTest, MalformedTextsStopTheParse)
{
    LogCapture log;
    std::vector<PStruct> pieces;
    EXPECT_FALSE(RoundTexts::GetInitPieces("1,2;3,x", pieces));
    EXPECT_TRUE(pieces.empty());
    EXPECT_FALSE(RoundTexts::GetSuppliment("1,2.5", 0, pieces));
    std::optional<TurnDesData> turns;
    EXPECT_FALSE(RoundTexts::GetTurnDesData("2,0;3", turns));
    EXPECT_FALSE(turns.has_value());
    EXPECT_FALSE(RoundTexts::GetTurnDesData("a,1", turns));
    EXPECT_TRUE(log.Contains(LogModeScriptError, "piece type \"x\" is no integer"));
    EXPECT_TRUE(log.Contains(LogModeScriptError, "supply type \"2.5\""));
    EXPECT_TRUE(log.Contains(LogModeScriptError, "clear cell \"3\" is not row,column"));
    EXPECT_TRUE(log.Contains(LogModeScriptError, "clear cell \"a,1\""));
}

TEST_F(RoundTextErrorsTest, GroupPaymentsByIndexWith64BitScores)
{
    const std::string payments = "3,4,0,120;21,5,1,8000000000";
    int32_t type = 0;
    int32_t amount = 0;
    int64_t score = 0;
    ASSERT_TRUE(RoundTexts::GetGroupType(payments, 1, type));
    ASSERT_TRUE(RoundTexts::GetGroupPieceAmount(payments, 1, amount));
    ASSERT_TRUE(RoundTexts::GetGroupTotalScore(payments, 1, score));
    EXPECT_EQ(type, 21);
    EXPECT_EQ(amount, 5);
    EXPECT_EQ(score, 8000000000);
    ASSERT_TRUE(RoundTexts::GetGroupTotalScore(payments, 0, score));
    EXPECT_EQ(score, 120);

    LogCapture log;
    EXPECT_FALSE(RoundTexts::GetGroupType(payments, 2, type));
    EXPECT_FALSE(RoundTexts::GetGroupTotalScore("3,4,0", 0, score));
    EXPECT_FALSE(RoundTexts::GetGroupType("null", 0, type));
    EXPECT_FALSE(RoundTexts::GetGroupPieceAmount("3,9999999999,0,1", 0, amount));
    EXPECT_TRUE(log.Contains(LogModeScriptError, "no group 2"));
    EXPECT_TRUE(log.Contains(LogModeScriptError, "group 0 lacks field 3"));
    EXPECT_TRUE(log.Contains(LogModeScriptError, "no group payments"));
    EXPECT_TRUE(log.Contains(LogModeScriptError, "\"9999999999\" is no integer"));
}

TEST(RoundTextsTest, PieceTypesAndTheirGroupSprites)
{
    struct Case
    {
        int32_t type;
        const char* sprite;
        bool piece;
    };
    for (Case c : {Case{1, "1", true}, Case{5, "5", true}, Case{11, "6", true}, Case{15, "10", true},
                   Case{21, "11", true}, Case{25, "15", true}, Case{30, "", true}, Case{0, "", false},
                   Case{6, "", false}, Case{20, "", false}, Case{26, "", false}, Case{31, "", false},
                   Case{-1, "", false}})
    {
        EXPECT_EQ(RoundTexts::GroupSprite(c.type), c.sprite) << c.type;
        EXPECT_EQ(RoundTexts::IsPieceType(c.type), c.piece) << c.type;
    }
    EXPECT_EQ(RoundTexts::GridForLevel(0), 4);
    EXPECT_EQ(RoundTexts::GridForLevel(2), 6);
    EXPECT_FALSE(RoundTexts::GridForLevel(3).has_value());
    EXPECT_FALSE(RoundTexts::GridForLevel(-1).has_value());
}
} // namespace
