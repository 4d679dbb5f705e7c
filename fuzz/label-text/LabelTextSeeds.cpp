// Seeds: labels as the game's server texts and lists make them (colours, styles, symbols, line
// feeds, Chinese), under each group of settings, and localized formats with their arguments.

#include "fuzz/FuzzTarget.h"

#include <string>

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    const std::string labels[] = {
        "[ff0000]红色[-] plain [b]bold[/b] [i]it[/i] [u]u[/u] [s]s[/s] [sub]2[/sub] [sup]3[/sup]",
        "[c][00ff00cc]ignored colour[/c] [80]alpha [url=http://a]link[/url] [-][-]",
        "你好世界\n中文 and a long line of words that will not fit into the narrow region at all",
        "\\n escaped, tab\there, [zz]not a tag, [ffffff",
        "",
    };
    int index = 0;
    for (const std::string& label : labels)
        for (uint8_t settings : {uint8_t(0x01), uint8_t(0x83), uint8_t(0x4D), uint8_t(0xF0)})
        {
            std::string bytes(1, char(0));
            bytes += char(settings);
            seeds.AddText("label-" + std::to_string(index++), bytes + label);
        }
    const std::string formats[] = {
        "欢迎{0}，你有{1}个金币\nPlayer" + std::string(1, '\0') + "1200",
        "{0,6}|{1,-4}|{{literal}}\na" + std::string(1, '\0') + "b",
        "{2} beyond\nonly one",
        "{0 unclosed\nx",
    };
    for (const std::string& format : formats)
        seeds.AddText("format-" + std::to_string(index++), std::string(1, char(1)) + format);
}
