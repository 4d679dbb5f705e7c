// Localization texts of the shapes the game ships: a table with a byte-order mark and an 'ID'
// header, CR LF and LF line ends, quoted texts over several lines, escaped line feeds, a
// duplicate key; and key = value files with comments and empty parts.

#include "fuzz/FuzzTarget.h"

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    seeds.AddText("table_crlf", "\xEF\xBB\xBFID,English,Deutsch\r\n"
                                "Play,Play,Spielen\r\n"
                                "Play Mobile,Tap,Tippen\r\n"
                                "Greeting,\"Hello,\r\nfriend\",\"Hallo \"\"Freund\"\"\"\r\n"
                                "Quit,Quit\r\n"
                                "Quit,Again,Nochmal\r\n");
    seeds.AddText("table_lf", "KEY,English,Fran\xC3\xA7"
                              "ais\n"
                              "Coins,{0} coins,{0} pi\xC3\xA8"
                              "ces\n"
                              "Lines,Line one\\nLine two,\"a\"b,c\n"
                              "Open,\"never closed\n");
    seeds.AddText("key_value", "// comment\n"
                               "=x\n"
                               "key=\n"
                               " name = Value \r\n"
                               "multi=Line one\\nLine two\n"
                               "sum=a==b\n");
}
