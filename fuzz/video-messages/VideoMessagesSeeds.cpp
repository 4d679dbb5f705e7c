// One reply of each kind the video panel reads, as the server sends them.

#include "fuzz/FuzzTarget.h"

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    const std::pair<char, const char*> replies[] = {
        {0, "182%1%v1#Alice#Round one#12;v2#Bob#Big win#7"},
        {0, "182%-1"},
        {1, "183%play%round-data"},
        {1, "183%play%-1"},
        {2, "184%upload%0%done"},
        {3, "185%taken"},
        {static_cast<char>(0x85), "187%comments%c1#Alice#Nice;c2#Bob#Wow"},
        {5, "187%end"},
    };
    int index = 0;
    for (const auto& [pick, text] : replies)
        seeds.AddText("reply-" + std::to_string(index++), std::string(1, pick) + text);
}
