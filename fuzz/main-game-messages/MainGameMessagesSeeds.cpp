// One message of each kind the main game reads, as the server sends them.

#include "fuzz/FuzzTarget.h"

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    const std::pair<char, const char*> messages[] = {
        {0,
         "102%round%5000%300%10%5040%340%10%0%1,1,1,1;2,3,4,5;3,4,5,2;4,5,2,3%2,3;3,4;4,5;5,1%-%-%15,15,15%"
         "1,4,0,40%0,0;0,1;0,2;0,3%0%0"},
        {0,
         "102%round%5040%340%10%5040%340%10%0%30,1,2,3;2,3,4,5;3,4,5,1;4,5,1,2%1,2;3;4;5%-%-%15,15,15%null%"
         "null$%1,800%1;100,200,300,400,500"},
        {2, "113%score%123456"},
        {3, "127%task%0%0%3%x%5000%800"},
        {4, "150%shop%1,10,1,Horn,8;2,20,2,Luck,16%1,6,100 points,1;2,30,600 points,1"},
        {5, "151%props%1,3;2,5"},
        {6, "152%buy%order%9%0"},
        {7, "153%use%9%0"},
        {8, "154%alice%hello%FF0000%2%1"},
        {9, "158%vip%1%12"},
        {10, "160%offers%1,Month,30;2,Year,300"},
        {11, "170%list%1%1,alice,9000;2,bob,8000%3,20,1"},
        {12, "172%award%1%0"},
        {13, "173%likes%7,1;9,0"},
        {16, "188%newbie%102&a&b%102&c&d"},
        {17, "10002%elsewhere%"},
    };
    int index = 0;
    for (const auto& [pick, text] : messages)
        seeds.AddText("message-" + std::to_string(index++), std::string(1, pick) + text);
}
