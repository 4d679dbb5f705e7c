#include "game/MainGame/RoundBoard.h"
#include "game/MainGame/RoundCheck.h"
#include "game/MainGame/RoundReply.h"

#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/scripting-api/ScriptingApiFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>

namespace
{
using RoundBoardTest = ScriptingRuntimeTest;

// Level 0: a 4 × 4 board of whites with a digger at column 1, row 0, and a supply of
// `perColumn` pieces over each column.
std::string SupplyOf(int32_t columns, int32_t perColumn)
{
    std::string text;
    for (int32_t x = 0; x < columns; ++x)
    {
        text += x ? ";" : "";
        for (int32_t n = 0; n < perColumn; ++n)
            text += std::string(n ? "," : "") + "2";
    }
    return text;
}
const std::string kInitWithDigger = "1,30,1,1;1,1,1,1;1,1,1,1;1,1,1,1";

int32_t TargetOf(const RoundBoard& board, int32_t x, int32_t currentY)
{
    for (const BoardPiece& piece : board.Pieces())
        if (piece.targetX == x && piece.currentY == currentY)
            return piece.targetY;
    return -1;
}

TEST_F(RoundBoardTest, StartingFallFillsEachColumnFromTheBottom)
{
    for (uint32_t seed = 1; seed <= 20; ++seed)
    {
        RoundBoard board;
        ASSERT_TRUE(board.Build(kInitWithDigger, SupplyOf(4, 3), 0));
        std::mt19937 random(seed);
        float soundStop = 0.0f;
        const std::vector<FallStart> starts = board.StartingFall(random, 0.05f, soundStop);
        ASSERT_EQ(starts.size(), 20u);
        EXPECT_LT(starts[0].piece, 4u) << "the first pick is a bottom-row piece";
        std::vector<bool> started(16, false);
        for (size_t i = 0; i < 16; ++i)
        {
            EXPECT_NEAR(starts[i].delay, 0.05f * float(i), 1e-5f);
            const size_t piece = starts[i].piece;
            ASSERT_LT(piece, 16u);
            EXPECT_FALSE(started[piece]);
            EXPECT_TRUE(piece < 4 || started[piece - 4]) << "piece " << piece << " before the one below it";
            started[piece] = true;
        }
        for (size_t i = 16; i < 20; ++i)
        {
            EXPECT_NEAR(starts[i].delay, 0.8f + 0.1f * float(i - 16), 1e-5f);
            EXPECT_EQ(board.Pieces()[starts[i].piece].targetY, 4);
        }
        EXPECT_NEAR(soundStop, 1.2f, 1e-5f);
    }
}

TEST_F(RoundBoardTest, TheStartingFallPicksHaveEvenOdds)
{
    // Counted over boards built anew from one fixed-seed generator: the first pick is each of the
    // four bottom-row pieces as often, and the top row starts from the left as often as from the
    // right (chi-square against the 0.1 % bounds of three and one degrees of freedom).
    std::mt19937 random(7);
    constexpr int kFalls = 4000;
    std::vector<double> firstPicks(4, 0.0), topRowFrom(2, 0.0);
    for (int fall = 0; fall < kFalls; ++fall)
    {
        RoundBoard board;
        ASSERT_TRUE(board.Build(kInitWithDigger, SupplyOf(4, 3), 0));
        float soundStop = 0.0f;
        const std::vector<FallStart> starts = board.StartingFall(random, 0.05f, soundStop);
        ASSERT_EQ(starts.size(), 20u);
        ASSERT_LT(starts[0].piece, 4u);
        ++firstPicks[starts[0].piece];
        ++topRowFrom[board.Pieces()[starts[16].piece].targetX == 0 ? 0 : 1];
    }
    const auto chiSquare = [](const std::vector<double>& counts)
    {
        double total = 0.0, sum = 0.0;
        for (double count : counts)
            total += count;
        for (double count : counts)
            sum += (count - total / double(counts.size())) * (count - total / double(counts.size())) /
                   (total / double(counts.size()));
        return sum;
    };
    EXPECT_LT(chiSquare(firstPicks), 16.27);
    EXPECT_LT(chiSquare(topRowFrom), 10.83);
}

TEST_F(RoundBoardTest, ClearsLowerThePiecesAboveAndTheRefillGoesRowByRow)
{
    RoundBoard board;
    ASSERT_TRUE(board.Build(kInitWithDigger, SupplyOf(4, 4), 0));
    std::mt19937 random(7);
    float delay = 0.0f;
    board.StartingFall(random, 0.05f, delay);

    // The digger at column 1, row 0: its column drops one row, the supply included.
    ASSERT_TRUE(board.ExplodeDigger());
    EXPECT_FALSE(board.HasDigger());
    EXPECT_EQ(TargetOf(board, 1, 1), 0);
    EXPECT_EQ(TargetOf(board, 1, 4), 3);
    EXPECT_EQ(TargetOf(board, 1, 5), 4);
    board.Refill(random, 0.05f, delay);
    EXPECT_TRUE(board.EveryCellTargetedOnce());

    // Three cells of column 0 (rows 0 to 2): the piece above drops three rows, the supply too.
    std::optional<TurnDesData> turns;
    ASSERT_TRUE(RoundTexts::GetTurnDesData("0,0;1,0;2,0#3,2", turns));
    ASSERT_TRUE(board.ClearGroup((*turns)[0][0]));
    EXPECT_EQ(TargetOf(board, 0, 3), 0);
    EXPECT_EQ(TargetOf(board, 0, 4), 1);
    EXPECT_EQ(TargetOf(board, 0, 6), 3);
    ASSERT_TRUE(board.ClearGroup((*turns)[0][1]));

    // Slow speed: column 0 moves the piece above and its four supply pieces, column 2 its
    // top-row piece and the next supply piece.
    const std::vector<FallStart> starts = board.Refill(random, 0.1f, delay);
    ASSERT_EQ(starts.size(), 7u);
    EXPECT_NEAR(delay, 0.7f, 1e-5f);
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_LE(board.Pieces()[starts[i - 1].piece].targetY, board.Pieces()[starts[i].piece].targetY);
    EXPECT_TRUE(board.EveryCellTargetedOnce());

    // Nothing left to move.
    EXPECT_TRUE(board.Refill(random, 0.1f, delay).empty());
    EXPECT_EQ(delay, 0.0f);
}

TEST_F(RoundBoardTest, BoardsThatCannotBeBuiltOrClearedAreRefused)
{
    LogCapture log;
    RoundBoard board;
    struct Case
    {
        std::string init;
        std::string supply;
        int32_t level;
        const char* error;
    };
    const std::string whole = "1,1,1,1;1,1,1,1;1,1,1,1;1,1,1,1";
    for (const Case& c : {
             Case{whole, SupplyOf(4, 1), 3, "level 3 is none of 0 to 2"},
             Case{"1,1,1,1;1,1,1;1,1,1,1;1,1,1,1", SupplyOf(4, 1), 0, "holds 15 pieces, not 16"},
             Case{"1,1,1,1;1,1,1,1,1;1,1,1;1,1,1,1", SupplyOf(4, 1), 0, "row 1 is not 4 pieces wide"},
             Case{"1,1,1,1;1,7,1,1;1,1,1,1;1,1,1,1", SupplyOf(4, 1), 0, "no piece of type 7 for x1y1"},
             Case{"30,1,1,1;1,1,1,1;1,1,1,1;1,1,1,30", SupplyOf(4, 1), 0, "holds 2 diggers"},
             Case{whole, "2;2;30;2", 0, "supply piece x2y4 of type 30"},
             Case{whole, SupplyOf(5, 1), 0, "supply piece x4y4"},
             Case{whole, SupplyOf(3, 1), 0, "0 pieces headed for column 3, row 4"},
         })
    {
        EXPECT_FALSE(board.Build(c.init, c.supply, c.level)) << c.error;
        EXPECT_TRUE(log.Contains(LogModeScriptError, c.error)) << c.error;
    }

    ASSERT_TRUE(board.Build(whole, SupplyOf(4, 3), 0));
    EXPECT_FALSE(board.ExplodeDigger());
    std::mt19937 random(3);
    float delay = 0.0f;
    board.StartingFall(random, 0.05f, delay);
    // The same cell twice in one group, and a cell of the top row.
    EXPECT_FALSE(board.ClearGroup({PStruct("1", "2"), PStruct("1", "2")}));
    EXPECT_FALSE(board.ClearGroup({PStruct("0", "4")}));
    EXPECT_TRUE(log.Contains(LogModeScriptError, "no digger to explode"));
    EXPECT_TRUE(log.Contains(LogModeScriptError, "no piece to clear in column 1, row 2"));
    EXPECT_TRUE(log.Contains(LogModeScriptError, "no piece to clear in column 0, row 4"));
}

TEST_F(RoundBoardTest, GeneratedRoundsPlayOutConsistently)
{
    std::mt19937 random(2026);
    for (int round = 0; round < 1000; ++round)
    {
        const int32_t level = round % 3;
        const RoundTextSet texts = GenerateRound(random, level, round % 4, round % 2 == 1);
        ASSERT_TRUE(CheckRound(texts))
            << texts.init << " | " << texts.supply << " | " << texts.turnDes << " | " << texts.groupBallance;
    }
}

TEST_F(RoundBoardTest, TheCheckerFindsInconsistentRounds)
{
    std::mt19937 random(5);
    const RoundTextSet good = GenerateRound(random, 1, 2, true);
    ASSERT_TRUE(CheckRound(good));

    LogCapture log;
    RoundTextSet shortSupply = good;
    shortSupply.supply.erase(shortSupply.supply.rfind(','));
    EXPECT_FALSE(CheckRound(shortSupply));
    EXPECT_TRUE(log.Contains(LogModeScriptError, "0 pieces headed for column 4"));

    RoundTextSet extraPayment = good;
    extraPayment.groupBallance += ";1,1,0,5";
    EXPECT_FALSE(CheckRound(extraPayment));
    EXPECT_TRUE(log.Contains(LogModeScriptError, "group payments for"));

    RoundTextSet wrongAmount = good;
    wrongAmount.groupBallance =
        "1,99,0,5" + wrongAmount.groupBallance.substr(wrongAmount.groupBallance.find(';'));
    EXPECT_FALSE(CheckRound(wrongAmount));
    EXPECT_TRUE(log.Contains(LogModeScriptError, "group 0 pays for 99 pieces"));
}

// Every round the hand-play server answers (its bets, the public video's replay and the newbie
// guide's prepared rounds) plays out on the board: every cell has its piece after each refill, and
// the payments list one entry a group.
TEST_F(RoundBoardTest, EveryRoundTheHandPlayServerAnswersPlaysOut)
{
    std::ifstream file(MAINGAME_SCENARIOS "/play.scenario");
    ASSERT_TRUE(file);
    const auto recorded = [](std::string text)
    {
        std::replace(text.begin(), text.end(), '&', '%');
        return text;
    };
    std::vector<std::string> rounds;
    for (std::string line; std::getline(file, line);)
    {
        if (const size_t at = line.find("send 102 102%round%"); at != std::string::npos)
            rounds.push_back(line.substr(at + 9));
        else if (const size_t play = line.find("send 183 183%play%"); play != std::string::npos)
        {
            // "-1": a video that no longer loads, no round.
            if (line.substr(play + 18) != "-1")
                rounds.push_back(recorded(line.substr(play + 18)));
        }
        else if (const size_t guide = line.find("send 188 188%newbie%"); guide != std::string::npos)
            for (const std::string& prepared : RoundReplies::Fields(line.substr(guide + 20)))
                rounds.push_back(recorded(prepared));
    }
    EXPECT_GE(rounds.size(), 14u);
    // The server's figures ({points} and the like) stand for numbers.
    const std::regex figure("\\{[^}]*\\}");
    for (const std::string& text : rounds)
    {
        const std::string round = std::regex_replace(text, figure, "15");
        const Expected<RoundReply> reply = RoundReplies::Read(round);
        ASSERT_TRUE(reply) << round;
        EXPECT_TRUE(CheckRound(
            {reply->level, reply->init, reply->suppliment, reply->turnDesData, reply->groupBallanceData}))
            << round;
    }
}
} // namespace
