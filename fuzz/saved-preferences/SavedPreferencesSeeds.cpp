// Stored values as the game writes them: texts, numbers and the empty value, under short and
// long names.

#include "fuzz/FuzzTarget.h"
#include "game/Framework/SaveDate.h"
#include "game/Net/PayloadCiphers.h"

namespace
{
std::string Entry(const std::string& name, const std::string& value)
{
    std::string key;
    const Expected<std::string> stored =
        SaveDate::CalculateKey(name, key) ? AES::EncryptBase64(value, key) : Failure("the name gives no key");
    if (!stored)
        __builtin_trap(); // a seed must hold a value that decodes
    return std::string(1, char(name.size())) + name + *stored;
}
} // namespace

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    seeds.AddText("videos", Entry("VideoList", "[\"a.mp4\",\"b.mp4\"]"));
    seeds.AddText("count", Entry("user.12345678901234", "-17"));
    seeds.AddText("float", Entry("a.b", "1.234568E+08"));
    seeds.AddText("empty", Entry("VideoList", ""));
    seeds.AddText("unicode", Entry("张三", "录像"));
    seeds.AddText("not-base64", std::string(1, char(9)) + "VideoListnot base64!");
}
