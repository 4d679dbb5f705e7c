// One reply of each kind the binding panel reads, as the server sends them.

#include "fuzz/FuzzTarget.h"

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    const std::pair<char, const char*> replies[] = {
        {1, "0%验证码请求成功"}, {5, "0%验证码已发送"}, {5, "1%发送失败"},
        {2, "0%绑定成功"},       {4, "0%解绑成功"},     {0, "0%other"},
    };
    int index = 0;
    for (const auto& [pick, text] : replies)
        seeds.AddText("reply-" + std::to_string(index++), std::string(1, pick) + text);
}
