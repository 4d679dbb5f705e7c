#pragma once
// Where the board's columns and rows lie in the world, and one step of a piece's fall.
// World units; every piece and effect lies at depth kPieceDepth.

#include <cstdint>

namespace BoardRules
{
constexpr float kPieceDepth = -0.2f;
// New pieces appear at this height above their column and fall from there.
constexpr float kSpawnHeight = 5.0f;
// Bricks of a whole wall.
constexpr float kWholeWall = 15.0f;

// World x of column x: 0.7·x − 0.3 on levels 0 and 1, 0.7·x − 1.0 on the largest board.
float ColumnX(int32_t x, int32_t level);

// World height of row y on a board of side grid; the top row (y = grid) holds the next piece
// of every column at a height chosen by the screen's width over height.
float RowHeight(int32_t y, int32_t grid, float screenScale);

// One step of the fall towards targetHeight with the game speed's step: a full step while
// more than a step away, otherwise onto the target and 0.01 past it. Landed once at or below.
struct FallStep
{
    float height;
    bool landed;
};
FallStep StepFall(float height, float targetHeight, float fallSpeed);

// Whether a piece spins in this frame, and how many times its speed: type-15 pieces and
// "tmpGo" never spin, the digger always spins five times as fast.
float SpinFactor(bool isRotate, bool isDigger, bool isTmpGo, int32_t type);

// A wall's progress bar value, or a negative value where the bar stays as it is (the count
// is negative).
float WallProgress(float bricks);
} // namespace BoardRules
