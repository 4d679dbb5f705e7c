// Seeds: the replies of the project's scenario files for the login and the main game, as the
// codec's own frame writer makes them, plain and encrypted.

#include "fuzz/FuzzTarget.h"
#include "game/Net/SocketCalculate.h"

#include <string>

using namespace SocketClass;

namespace
{
void AddFrame(FuzzSeeds& seeds, const std::string& name, bool login, int32_t mainId, const std::string& text)
{
    for (const bool encrypt : {false, true})
    {
        const Expected<ByteArray> frame =
            SocketCalculate::PackageMyMessage(mainId, NullableBytes(ByteArray(text.begin(), text.end())),
                                              encrypt, SocketCalculate::PayloadKey());
        if (!frame)
            continue;
        std::vector<uint8_t> bytes{uint8_t((encrypt ? 1 : 0) | (login ? 2 : 0))};
        bytes.insert(bytes.end(), frame->begin(), frame->end());
        seeds.Add(name + (encrypt ? "-encrypted" : ""), std::move(bytes));
    }
}
} // namespace

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    AddFrame(seeds, "login-serial", true, 10009, "10009%serial%");
    AddFrame(
        seeds, "login-configuration", true, 91,
        R"({"IsRelease":"False","UpdateType":1,"UpdateContent":"","UpdateURL":"https://update.b.example:8443/u","ServiceQQ":"10000","IsDebug":"False","LoginWay":0,"ButtonType":131328,"PayWay":65537,"QuitGameType":0,"SDKType":0})");
    AddFrame(
        seeds, "login-configuration-update", true, 91,
        R"({"IsRelease":"True","UpdateType":4,"UpdateContent":"新版本","UpdateURL":"https://a.example/app","ServiceQQ":"1","IsDebug":"False","LoginWay":1,"ButtonType":1,"PayWay":1,"QuitGameType":0,"SDKType":0})");
    AddFrame(seeds, "login-result", true, 90, "90%0%1001%Player%0%0%0%0%");
    AddFrame(seeds, "login-maintenance", true, 449, "449%服务器维护中%");
    AddFrame(seeds, "login-elsewhere", true, 10002, "10002%");
    // Rounds as the main game's scenario plays them: a board with clears and their turns, one
    // winning the bonus game, one without walls.
    AddFrame(
        seeds, "round", false, 102,
        "102%round%5000%300%10%5040%340%10%0%1,1,1,1;2,3,4,5;3,4,5,2;4,5,2,3%2,3;3,4;4,5;5,1%-%-%15,15,15%"
        "1,4,0,40%0,0;0,1;0,2;0,3%0%0");
    AddFrame(
        seeds, "round-bonus", false, 102,
        "102%round%5040%340%10%5040%340%10%0%30,1,2,3;2,3,4,5;3,4,5,1;4,5,1,2%1,2;3;4;5%-%-%15,15,15%null%"
        "null$%0%1;100,200,300,400,500");
    AddFrame(seeds, "round-no-walls", false, 102,
             "102%round%5040%340%10%5040%340%10%0%1,2,3,4;2,3,4,5;3,4,5,1;4,5,1,2%1;2;3;4%-%-%0,0,0%null%"
             "null$%0%0");
    AddFrame(seeds, "points", false, 113, "113%5000%300%");
    AddFrame(seeds, "notice", false, 10002, "10002%");
    AddFrame(seeds, "loudspeaker", false, 170, "170%Player%大奖%");
    AddFrame(seeds, "video-list", false, 182, R"(182%[{"VedioKey":"k1","UserName":"a"}]%)");
    AddFrame(seeds, "binding", false, 191, "191%0%");
}
