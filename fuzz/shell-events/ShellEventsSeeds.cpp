// Events the game sends: start-up, an order reply for each store answer, the clipboard pair,
// an unhandled one, and a payment.

#include "fuzz/FuzzTarget.h"

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    const std::string order = R"({"Code":"200","Message":"A123_6.00_com.game.points_60"})";
    seeds.AddText("startup", std::string(1, '\0') + "3000#");
    for (char store : {'\0', '\2', '\4'})
        seeds.AddText(std::string("order-") + char('0' + store), std::string(1, store) + "1001#" + order);
    seeds.AddText("copy", std::string(1, '\0') + "8001#room 42");
    seeds.AddText("paste", std::string(1, '\0') + "8002#");
    seeds.AddText("logout", std::string(1, '\0') + "4000#2");
    seeds.AddText("pay", std::string(1, '\1') + order);
}
