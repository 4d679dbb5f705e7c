#include "game/MainGame/RoundCheck.h"

#include "game/MainGame/RoundBoard.h"
#include "game/MainGame/RoundTexts.h"
#include "scripting-api/ZemraEngine/Debug.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr float kCheckSpacing = 0.05f;

std::string JoinTypes(const std::vector<int32_t>& types, char separator)
{
    std::string text;
    for (size_t i = 0; i < types.size(); ++i)
        text += (i ? std::string(1, separator) : std::string()) + std::to_string(types[i]);
    return text;
}

int32_t RandomJewel(std::mt19937& random)
{
    const int32_t family = std::uniform_int_distribution<int32_t>(0, 2)(random);
    return family * 10 + std::uniform_int_distribution<int32_t>(1, 5)(random);
}

// The type of the piece landed at a cell, or 0.
int32_t LandedType(const RoundBoard& board, int32_t x, int32_t y)
{
    const BoardPiece* piece = board.GetPieceByCurrentXY(x, y);
    return piece != nullptr ? piece->type : 0;
}
} // namespace

RoundTextSet GenerateRound(std::mt19937& random, int32_t level, int32_t turns, bool digger)
{
    RoundTextSet round;
    round.level = level;
    const int32_t grid = RoundTexts::GridForLevel(level).value_or(4);

    std::vector<int32_t> layout(size_t(grid * grid));
    for (int32_t& type : layout)
        type = RandomJewel(random);
    std::vector<int32_t> needed(size_t(grid), 1); // every column's top-row piece
    if (digger)
    {
        const size_t cell = std::uniform_int_distribution<size_t>(0, layout.size() - 1)(random);
        layout[cell] = RoundBoard::kDiggerType;
        ++needed[cell % size_t(grid)];
    }
    for (int32_t y = 0; y < grid; ++y)
        round.init +=
            (y ? ";" : "") +
            JoinTypes(std::vector<int32_t>(layout.begin() + y * grid, layout.begin() + (y + 1) * grid), ',');

    // Each turn clears distinct cells of the board, one to three groups of one to four cells.
    std::vector<std::vector<std::vector<std::pair<int32_t, int32_t>>>> clears(size_t(std::max(turns, 0)));
    for (auto& turn : clears)
    {
        std::vector<std::pair<int32_t, int32_t>> cells;
        for (int32_t y = 0; y < grid; ++y)
            for (int32_t x = 0; x < grid; ++x)
                cells.emplace_back(x, y);
        std::shuffle(cells.begin(), cells.end(), random);
        const int32_t groups = std::uniform_int_distribution<int32_t>(1, 3)(random);
        size_t next = 0;
        for (int32_t g = 0; g < groups; ++g)
        {
            auto& group = turn.emplace_back();
            for (int32_t n = std::uniform_int_distribution<int32_t>(1, 4)(random); n > 0; --n, ++next)
            {
                group.push_back(cells[next]);
                ++needed[size_t(cells[next].first)];
            }
        }
    }
    for (int32_t x = 0; x < grid; ++x)
    {
        std::vector<int32_t> column(needed[size_t(x)]);
        for (int32_t& type : column)
            type = RandomJewel(random);
        round.supply += (x ? ";" : "") + JoinTypes(column, ',');
    }

    round.turnDes = clears.empty() ? "null$" : "";
    for (size_t t = 0; t < clears.size(); ++t)
    {
        round.turnDes += t ? "$" : "";
        for (size_t g = 0; g < clears[t].size(); ++g)
        {
            round.turnDes += g ? "#" : "";
            for (size_t c = 0; c < clears[t][g].size(); ++c)
                round.turnDes += (c ? ";" : "") + std::to_string(clears[t][g][c].second) + "," +
                                 std::to_string(clears[t][g][c].first);
        }
    }

    // The payments name the type of each group's first piece, as the board holds it then.
    RoundBoard board;
    std::mt19937 order(random());
    float delay = 0.0f;
    if (!board.Build(round.init, round.supply, level))
        return round;
    board.StartingFall(order, kCheckSpacing, delay);
    if (digger)
    {
        (void)board.ExplodeDigger();
        board.Refill(order, kCheckSpacing, delay);
    }
    round.groupBallance = clears.empty() ? "null" : "";
    for (const auto& turn : clears)
    {
        for (const auto& group : turn)
        {
            const int64_t score = std::uniform_int_distribution<int64_t>(0, int64_t(1) << 40)(random);
            round.groupBallance += (round.groupBallance.empty() ? "" : ";") +
                                   std::to_string(LandedType(board, group[0].first, group[0].second)) + "," +
                                   std::to_string(group.size()) + ",0," + std::to_string(score);
            std::vector<PStruct> cells;
            for (auto [x, y] : group)
                cells.emplace_back(std::to_string(x), std::to_string(y));
            (void)board.ClearGroup(cells);
        }
        board.Refill(order, kCheckSpacing, delay);
    }
    return round;
}

bool CheckRound(const RoundTextSet& round)
{
    RoundBoard board;
    if (!board.Build(round.init, round.supply, round.level))
        return false;
    std::optional<TurnDesData> turns;
    if (!RoundTexts::GetTurnDesData(round.turnDes, turns))
        return false;
    std::mt19937 order(1);
    float delay = 0.0f;
    board.StartingFall(order, kCheckSpacing, delay);
    if (board.HasDigger())
    {
        (void)board.ExplodeDigger();
        board.Refill(order, kCheckSpacing, delay);
        if (!board.EveryCellTargetedOnce())
            return false;
    }
    int32_t groupInRound = 0;
    for (const auto& turn : turns.value_or(TurnDesData()))
    {
        for (const auto& group : turn)
        {
            int32_t amount = 0;
            int64_t score = 0;
            if (!RoundTexts::GetGroupPieceAmount(round.groupBallance, groupInRound, amount) ||
                !RoundTexts::GetGroupTotalScore(round.groupBallance, groupInRound, score))
                return false;
            if (amount != int32_t(group.size()))
            {
                ZemraEngine::Debug::LogError("main game round: group " + std::to_string(groupInRound) +
                                             " pays for " + std::to_string(amount) + " pieces but clears " +
                                             std::to_string(group.size()));
                return false;
            }
            if (!board.ClearGroup(group))
                return false;
            ++groupInRound;
        }
        board.Refill(order, kCheckSpacing, delay);
        if (!board.EveryCellTargetedOnce())
            return false;
    }
    const size_t payments =
        round.groupBallance == "null" ? 0 : RoundTexts::SplitNonEmpty(round.groupBallance, ';').size();
    if (payments != size_t(groupInRound))
    {
        ZemraEngine::Debug::LogError("main game round: " + std::to_string(payments) + " group payments for " +
                                     std::to_string(groupInRound) + " groups");
        return false;
    }
    return true;
}
