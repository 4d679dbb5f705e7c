// One reply of each kind the strongbox reads, as the server sends them (the strongbox
// scenario's, and its refusals).

#include "fuzz/FuzzTarget.h"

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    const std::pair<char, const char*> replies[] = {
        {0, R"({"code":2001,"ret":"1","info":{"bPoint":"1234567","aPoint":"12345","isLock":"0"}})"},
        {0, R"({"code":2001,"ret":"0","info":{"reasonType":"1001"}})"},
        {1, R"({"ret":"0","info":{"reasonType":"1009"}})"},
        {1, R"({"ret":"1","info":{}})"},
        {2, R"({"code":2003,"ret":"1","info":{"bPoint":"1234912","aPoint":"12000"}})"},
        {2, R"({"code":2003,"ret":"0","info":{"reasonType":"1005"}})"},
        {3, R"({"ret":"1","info":{"bPoint":"-234567","aPoint":"1012345"}})"},
        {3, R"({"ret":"0","info":{"reasonType":"1006"}})"},
    };
    int index = 0;
    for (const auto& [pick, text] : replies)
        seeds.AddText("reply-" + std::to_string(index++), std::string(1, pick) + text);
}
