#pragma once
// The board of one round as plain data: where every piece is and where it is headed, built
// from the round texts, cleared group by group and refilled from the supply. The scene's piece
// objects follow it; the rules that keep a round consistent (one piece for every cell after
// every refill, nothing cleared that is not there) are checked here.
//
// Rows and columns are numbers here; the scene names its objects from them.

#include "game/MainGame/RoundTexts.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

struct BoardPiece
{
    // The piece's number in the round: its place in Pieces() right after the build.
    int32_t id = 0;
    int32_t type = 0;
    int32_t targetX = 0;
    int32_t targetY = 0;
    // The row it last landed in; kNotLanded for a starting piece that has not fallen yet.
    int32_t currentY = 0;
    bool isSuppliment = false;
    bool isDigger = false;
};

// A piece started with its start delay (seconds from the step's start).
struct FallStart
{
    size_t piece;
    float delay;
};

class RoundBoard
{
public:
    static constexpr int32_t kDiggerType = 30;
    static constexpr int32_t kNotLanded = 10;

    // Builds the board of a round; false (logged) for a level outside 0 to 2, a text that does
    // not parse, a starting layout that is not a full square of known piece types or a supply
    // that is not one group per column of jewels.
    [[nodiscard]] bool Build(const std::string& init, const std::string& supply, int32_t level);

    int32_t Level() const { return m_Level; }
    int32_t Grid() const { return m_Grid; }
    // Starting layout in text order (bottom row first), then the supply column by column.
    const std::vector<BoardPiece>& Pieces() const { return m_Pieces; }
    [[nodiscard]] bool HasDigger() const;

    // The starting fall: every starting piece once, never before the pieces below it in its
    // column, spaced by `spacing` (the bottom rows favoured early), then the top row 0.1 s
    // apart from a random side. `soundStop` gets the delay after the last start.
    // The pieces count as landed afterwards.
    std::vector<FallStart> StartingFall(std::mt19937& random, float spacing, float& soundStop);

    // The digger explodes: the pieces above it in its column drop one row. False (logged)
    // without a digger.
    [[nodiscard]] bool ExplodeDigger();

    // One group clears: each cell's piece (found by column and landed row) goes, and every
    // piece above a cleared cell in its column drops one row per cell. False (logged) where a
    // cell holds no piece.
    [[nodiscard]] bool ClearGroup(const std::vector<PStruct>& cells);

    // The refill: every piece headed below where it landed starts, row by row from the bottom
    // (random within a row), `spacing` apart; `endDelay` gets the delay after the last start.
    // The pieces count as landed afterwards.
    std::vector<FallStart> Refill(std::mt19937& random, float spacing, float& endDelay);

    // Whether exactly one piece is headed for each cell of the board and its top row; the first
    // fault is logged.
    [[nodiscard]] bool EveryCellTargetedOnce() const;

    // The first piece headed for column x, row y; the first landed there. Null when none is.
    const BoardPiece* GetPieceByTargetXY(int32_t x, int32_t y) const;
    const BoardPiece* GetPieceByCurrentXY(int32_t x, int32_t y) const;

private:
    [[nodiscard]] static bool FindTargetXYSame(const BoardPiece& piece, int32_t x, int32_t y)
    {
        return piece.targetX == x && piece.targetY == y;
    }
    [[nodiscard]] static bool FindCurrentXYSame(const BoardPiece& piece, int32_t x, int32_t y)
    {
        return piece.targetX == x && piece.currentY == y;
    }

    std::vector<BoardPiece> m_Pieces;
    int32_t m_Level = 0;
    int32_t m_Grid = 0;
};
