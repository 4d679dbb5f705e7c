// One reply of each kind the guild reads, as the server sends them (the guild scenario's).

#include "fuzz/FuzzTarget.h"

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    const std::pair<char, const char*> replies[] = {
        {0,
         R"({"code":1001,"ret":"1","info":{"position":"2","leftTimes":"-1","details":{"id":"777","name":"Stars",)"
         R"("level":"3","num":"4","maxnum":"50","pool":"88000","DolelLimit":"100000","positionDefine":)"
         R"({"1":["1","P","1","1"],"2":["2","V","1","0"],"3":["3","E","0","0"]},"positionInfo":{"1":["1","1","-1",)"
         R"("0","0"],"2":["1","2","10","500","1000"],"3":["1","5","5","200","500"]},"VerifyType":"5",)"
         R"("applyNum":"3"},"members":[["1000","Ann","1","5000","0"],["1001","Me","2","1000","500"]]}})"},
        {0, R"({"code":1001,"ret":"0","info":{"config":{"cost":"100000","minLevel":"15"}}})"},
        {1, R"({"code":1002,"ret":"0","info":{"desc":"5082"}})"},
        {2, R"({"code":1003,"ret":"1","info":{"name":"Comets"}})"},
        {4, R"({"code":1005,"ret":"1","info":{"level":"4","maxnum":"80","cost":"200000","position_config":)"
            R"([["1","-1","0"],["2","12","600"]]}})"},
        {5, R"({"code":1006,"ret":"1","info":{"desc":"5024"}})"},
        {8, R"({"code":1009,"ret":"1","info":{"apply":[["31","Nova","0","0"],["32","Vega","1.5","2"]]}})"},
        {9, R"({"code":1010,"ret":"1","info":{"verifyType":"1","desc":"5042"}})"},
        {10, R"({"code":1011,"ret":"1","info":{"desc":"5054","totalDole":"89000","point":"2000"}})"},
        {static_cast<char>(0x80 | 11),
         R"({"code":1012,"ret":"1","info":{"desc":"5064","totalDole":"88500","remainTimes":"-1","point":"1"}})"},
        {12, R"({"code":1013,"ret":"1","info":{"desc":"5077","positionInfo":{"1":["1","1","-1","0","0"]},)"
             R"("members":[["1001","Me","1","1","1"]]}})"},
    };
    int index = 0;
    for (const auto& [pick, text] : replies)
        seeds.AddText("reply-" + std::to_string(index++), std::string(1, pick) + text);
}
