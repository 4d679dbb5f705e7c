// One message of each kind the dice scene reads, as the server sends them.

#include "fuzz/FuzzTarget.h"

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    const std::pair<char, const char*> messages[] = {
        {0, "113%score%310000"},
        {1, "150%catalogue%1,500,1,LoudSpeaker,400;100,900,3,Hidden,800%1,6,60000,1;7,648,7000000,1"},
        {2, "151%props%1,3;2,5"},
        {3, "152%buy%1%2%0"},
        {4, "160%vip%1,Month,30,x,1;2,Season,80,x,2"},
        {6, R"({"code":403,"ret":"1","info":{"pwd":"123456","betP":"60000","protectPoint":"50000"}})"},
        {8, R"({"code":405,"ret":"0","info":{"desc":"full","reasonType":"1010"}})"},
        {9, R"({"code":406,"ret":"1","info":{"oReady":"1","cReady":"1"}})"},
        {10, R"({"code":407,"ret":"1","info":{"oBid":"35","cBid":"21","isOwner":"1"}})"},
        {11,
         R"({"code":408,"ret":"1","info":{"winner":"1001","prize":"60000","oPoint":"360000","isOwner":"1"}})"},
        {16, R"({"code":452,"oBid":"35","cBid":"106","isOwner":"0"})"},
        {17, R"({"code":453,"isOwner":"0","oPoint":"310000","cPoint":"90000"})"},
        {21, R"({"code":457,"cname":"Rival","cPoint":"200000"})"},
        {22, R"({"code":459,"result":"5-5-2-3-6-1-5-4-4-2","isOwnerDice":"1","oCanBid":"1"})"},
        {23, R"({"code":460,"reason":"1"})"},
    };
    int index = 0;
    for (const auto& [pick, text] : messages)
        for (char role : {char(0), char(7)})
            seeds.AddText("message-" + std::to_string(index++),
                          std::string(1, pick) + std::string(1, role) + text);
}
