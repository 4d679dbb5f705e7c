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
    };
    int index = 0;
    for (const auto& [pick, text] : replies)
        seeds.AddText("reply-" + std::to_string(index++), std::string(1, pick) + text);
}
