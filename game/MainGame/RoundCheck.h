#pragma once
// Consistent round texts for tests and the fake server's scenarios, and the checker that plays a
// round's texts out on a RoundBoard: the board builds, the digger and every group find their
// pieces, exactly one piece heads for every cell after each refill, and the group payments list
// one entry per group with the group's size.

#include <cstdint>
#include <random>
#include <string>

struct RoundTextSet
{
    int32_t level = 0;
    std::string init;
    std::string supply;
    std::string turnDes;
    std::string groupBallance;
};

// A round of `turns` turns (0: "null$") of one to three groups each, with a digger when asked.
RoundTextSet GenerateRound(std::mt19937& random, int32_t level, int32_t turns, bool digger);

// Plays the texts out; false with the first fault logged.
[[nodiscard]] bool CheckRound(const RoundTextSet& round);
