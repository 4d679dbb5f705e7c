// Round replies around consistent generated rounds of every level, with and without a digger,
// a slot win and a bonus entry.

#include "fuzz/FuzzTarget.h"
#include "game/MainGame/RoundCheck.h"

#include <random>

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    std::mt19937 random(73);
    for (int32_t level = 0; level < 3; ++level)
        for (int32_t turns = 0; turns < 3; turns += 2)
        {
            const RoundTextSet round = GenerateRound(random, level, turns, turns == 2);
            const std::string slot = level == 1 ? "1,800" : "0";
            const std::string bonus = level == 2 ? "1;20,50,100" : "0;";
            seeds.AddText("level" + std::to_string(level) + "_turns" + std::to_string(turns),
                          "102%0%5000%1000%0%5250%1250%0%" + std::to_string(level) + "%" + round.init + "%" +
                              round.supply + "%x%y%15,15,15%" + round.groupBallance + "%" + round.turnDes +
                              "%" + slot + "%" + bonus);
        }
}
