// One reply of each kind the panels and the bonus game read, as the server sends them.

#include "fuzz/FuzzTarget.h"

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    const std::pair<char, const char*> replies[] = {
        {0, "103%bonus%0%500%12500"},
        {0, "103%bonus%0%999"},
        {1, "10002%kick%"},
        {2, "170%rank%1%1,1001,Ann,90000,0;2,1002,Bob,80000,0;3,1003,Cy,70000,0%2,10000,80000"},
        {2, "170%rank%2%1,1001,Ann,9000,30;2,1002,Bob,8000,20%0,0,0"},
        {2, "170%rank%3%1,1001,Ann,5000,800;2,1002,Bob,4000,0%5,3000,200"},
        {2, "170%rank%5%1,1006,Fay,100000,12-17 21:00%0,0,0"},
        {3, "172%receive%1%0"},
        {3, "172%receive%0%2"},
        {4, "154%speaker%ann%hello [b]world%00FF00%3%1"},
        {5, "154%speaker%player1%mine%FF0000%2%0"},
    };
    int index = 0;
    for (const auto& [pick, text] : replies)
        seeds.AddText("reply-" + std::to_string(index++), std::string(1, pick) + text);
}
