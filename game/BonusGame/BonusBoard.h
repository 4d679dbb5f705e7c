#pragma once
// The bonus game's peg board as rules: which pegs a ball ending in each slot can pass, the
// path chosen through them (row 3 from the target slot, then upwards), and the steering at
// each peg that carries the ball along that path. Ten pegs in four rows ("Cube00" at the top,
// "Cube30" to "Cube33" at the bottom, index 0 leftmost) over five slots "Cube0" to "Cube4";
// slot k lies under the row-3 pegs k - 1 and k. A peg in a path is its two digits ("21").

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace BonusBoard
{
constexpr int32_t kSlotCount = 5;
// The sideways speed the steering gives the ball (scene units per second).
constexpr float kSteerSpeed = 0.8f;

// The chosen pegs of rows 1, 2 and 3.
using Path = std::array<std::string, 3>;

// The pegs of rows 1, 2 and 3 (`row` 0, 1, 2) that a ball ending in slot `target` can pass;
// empty for a target or row outside the board.
const std::vector<std::string>& Available(int32_t target, int32_t row);

// A draw of the engine's random generator after seeding it: a value in [0, 1].
using SeededDraw = std::function<float(int32_t seed)>;

// The path to slot `target` (0 to 4; anything else is taken as 0). Each 50/50 choice seeds the
// generator with `counter`, adds 1 to it and takes the first candidate for a draw of at most
// 0.5, so the same counter gives the same path.
Path getPath(int32_t target, int32_t& counter, const SeededDraw& draw);

enum class Steer
{
    None,  // a peg where the ball keeps its sideways motion
    Left,  // velocity (-0.8, 0, 0)
    Right, // velocity (0.8, 0, 0)
    Land,  // not a peg: a slot, anything else the ball hit, or an empty name
};

// What the ball does when it leaves (or hits) the object named `colliderName`.
Steer Steering(const std::string& colliderName, const Path& path, int32_t target);

// The slot index of "Cube0" to "Cube4"; -1 for any other name.
int32_t SlotIndex(const std::string& name);

// The local x of the win mark over slot k (0 to 4).
float WinSpriteX(int32_t slot);

// The order of five options by their random keys: the option of the smallest key first
// (equal keys keep their order).
std::vector<std::string> ShuffleByKeys(const std::vector<std::string>& options,
                                       const std::array<uint8_t, kSlotCount>& keys);
} // namespace BonusBoard
