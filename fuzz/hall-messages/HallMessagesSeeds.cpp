// One reply of each kind the hall reads, as the server sends them.

#include "fuzz/FuzzTarget.h"

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    const std::pair<char, const char*> replies[] = {
        {0, "100%enter%5000%300%2%1.5,2.5,3.5%40%0"},
        {2, "113%score%123456"},
        {4, "125%prizes%1#100#1,1#200#1,2#1#1"},
        {5, "126%mine%0%2"},
        {6, "128%level%7%150%100%200"},
        {6, "128%level%7%150%100%100"},
        {7, "150%shop%1,100,1,喇叭,80;2,200,1,幸运卡,160%1,6,60000,1"},
        {8, "151%props%1,3;2,5;3,8"},
        {9, "152%buy%order%9%0"},
        {10, "158%vip%1%12"},
        {13, "174%config%10,0,0,2000,3,1,0,0,0,30,20,tip,500,10#50#100"},
        {15, "201%five%0"},
        {16, "301%stone%1"},
        {19, "176%act%7,春节,1.1,1.7,描述,1,1,0,30,2#8,签到,2.1,2.7,说明,0,0,1,100,3"},
        {20, "177%get%0%8%0%88"},
        {21, "178%list%31,维护公告#32,活动公告"},
        {22, "179%text%32%第一行#第二行"},
        {24, R"({"code":"401","ret":"1","info":{"ownP":"12000"}})"},
        {24,
         R"({"code":410,"ret":"1","info":{"pwd":"123456","betP":"500","protectPoint":"50","waitTime":"15",)"
         R"("autoTime":"10","oLeftTime":"8","cLeftTime":"9","isOwner":"1","oName":"a","cName":"b",)"
         R"("owner":"11","challenger":"22","oAuto":"0","cAuto":"1","oReady":"1","cReady":"0","oBid":"35",)"
         R"("cBid":"0","oPoint":"700","cPoint":"800","isRunning":"1","diceContent":"1-2-3-4-5-6-1-2-3-4",)"
         R"("oCanBid":"1","cCanBid":"0"}})"},
    };
    int index = 0;
    for (const auto& [pick, text] : replies)
        seeds.AddText("reply-" + std::to_string(index++), std::string(1, pick) + text);
}
