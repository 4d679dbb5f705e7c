// Replies of the shapes the game files into records: arrays of maps with every field kind,
// wrong kinds, unknown and private keys, and values that are not arrays at all.

#include "fuzz/FuzzTarget.h"

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    seeds.AddText("two_records",
                  R"([{"flag":true,"count":3,"gold":9007199254740993,"score":1.5,"ratio":0.25,"name":"Mo"},)"
                  R"({"count":-2147483648,"name":null}])");
    seeds.AddText("wrong_kinds", R"([{"count":"3","flag":1,"gold":1.5,"name":7,"cards":[1,2]}])");
    seeds.AddText("out_of_range", R"([{"count":2147483648,"score":1e300,"ratio":-0.0}])");
    seeds.AddText("private_static_unknown", R"([{"hidden":5,"s_Total":9,"other":{"a":[1]}}, 4, null])");
    seeds.AddText("text_escapes", R"([{"name":"\u0000\u4f60\ud83d\ude00 \"q\""}])");
    seeds.AddText("not_an_array", R"({"name":"x"})");
    seeds.AddText("empty", "[]");
}
