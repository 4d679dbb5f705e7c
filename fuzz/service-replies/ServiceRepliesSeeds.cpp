// Seeds: the answers as the fake service and the shell give them in the game's flows.

#include "fuzz/FuzzTarget.h"

#include <string>

namespace
{
void AddChoice(FuzzSeeds& seeds, const std::string& name, uint8_t choice, const std::string& text)
{
    seeds.AddText(name, std::string(1, char(choice)) + text);
}

std::string Nul()
{
    return std::string(1, '\0');
}
} // namespace

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    AddChoice(seeds, "registration", 0, R"({"Code":"200","Msg":"注册成功","Value":{"UserID":1001}})");
    AddChoice(seeds, "registration-refused", 0, R"({"Code":201,"Msg":"账号已存在"})");
    AddChoice(seeds, "order", 1, "ORDER-20250101-7");
    AddChoice(seeds, "verification", 2, "6,ORDER-7#6#receipt-bytes" + Nul() + "0|验证成功");
    AddChoice(seeds, "verification-again", 2, "6,ORDER-8#6#r" + Nul() + "1|稍后再试");
    AddChoice(seeds, "pending", 3, R"({"ORDER-7":"6,ORDER-7#6#receipt","ORDER-9":"x"})");
    AddChoice(seeds, "pay-over", 4, R"({"Code":200,"message":"ok"})");
    AddChoice(seeds, "pay-over-failed", 4, R"({"Code":500,"message":"余额不足"})");
    AddChoice(seeds, "startup", 5, R"({"UniqueSerial":"serial-7","ServerName":"tavo11","AnySDK":"1"})");
    AddChoice(seeds, "startup-way", 5, "2");
    AddChoice(seeds, "sdk", 6, R"({"Code":"200","Value":{"OrderNo":"A-1"}})");
    AddChoice(seeds, "account", 7, "alice" + Nul() + "secret");
}
