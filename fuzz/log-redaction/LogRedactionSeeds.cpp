// Lines of the kinds the game logs: key-value pairs, JSON replies and plain text.

#include "fuzz/FuzzTarget.h"

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    seeds.AddText("query", "login pwd=abc123&user=bob&sign=9f86d081");
    seeds.AddText("json", R"({"Code":"200","Msg":"10.0.0.1:8000","PassWord":"s3c\"ret","Token":null})");
    seeds.AddText("colon", "receipt: MIIBdG9rZW4= token = 'abc' key==v");
    seeds.AddText("plain", "MainID 2001 arrived, Password wrong");
}
