// One reply of each kind the stone arena game reads, as the server sends them, each with a
// click that reads the stored list.

#include "fuzz/FuzzTarget.h"

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    const std::pair<char, const char*> replies[] = {
        {0, "113%score%25000"},
        {1, "154%speaker%0%hello%FF0000%3%1"},
        {3, "306%arena%0%11"},
        {3, "306%arena%1"},
        {4, "307%password%0"},
        {5, "308%bet%1%0%2%1000%50"},
        {5, "308%bet%4%0%0%0%0"},
        {6,
         "309%list%11,Dragon,Alice,1000,0,null,-1,-1,0,12:00,0,5%12,Tiger,Bob,2000,1,null,-1,-1,1,12:01,0,5"},
        {6, "309%list%13,Old,Carl,500,0,Dan,2,1,0,11:00,25,5%%,%1"},
        {7, "310%mine%Rock,1000,0,2,1,0,x,Dan,12:10,0#Hill,500,1,-1,-1,1,x,-1,12:11,0"},
        {8, "10002%elsewhere"},
    };
    int index = 0;
    for (const auto& [pick, text] : replies)
    {
        const std::string click(1, static_cast<char>(index));
        seeds.AddText("reply-" + std::to_string(index), std::string(1, pick) + click + text);
        ++index;
    }
}
