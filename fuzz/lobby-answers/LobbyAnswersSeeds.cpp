// One text of each kind the lobby reads, as the application's data and the services give them.

#include "fuzz/FuzzTarget.h"

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    const std::string pick0("\0\0\0\1\2", 5);
    seeds.AddText(
        "login-buttons",
        pick0 +
            R"({"ButtonNum":[{"showBtnNum":3,"showBtn0":0,"showBtn1":1,"showBtn2":2}],)"
            R"("ButtonSetting":[{"type":2,"BtnColor":"Rounded","BtnName":"账号登录","BtnIcom":"None",)"
            R"("BtnAction":"OnBtn_AccountLoginClick"},{"type":3,"BtnColor":"Rounded","BtnName":"游客登录",)"
            R"("BtnIcom":"Icon_Person","BtnAction":"OnBtn_AnonymousLoginClick"},{"type":1,)"
            R"("BtnColor":"Rounded","BtnName":"None","BtnIcom":"Icon","BtnAction":"OnBtn_3001LoginClick"}]})");
    seeds.AddText("pay-buttons",
                  std::string("\0\0\1\2\0", 5) +
                      R"({"ButtonNum":[{"showBtnNum":"2","showBtn0":"0","showBtn1":"2"}],)"
                      R"("ButtonSetting":[{"BtnName":"a","BtnIcom":"b"},{"BtnName":"c","BtnIcom":"None"},)"
                      R"({"BtnName":"e","BtnIcom":"f"}]})");
    seeds.AddText("third-login-refused", std::string("\1\0\0\0\0", 5) +
                                             R"({"Code":"500","Msg":"no","UserName":"","Ts":"","Data":""})");
    seeds.AddText("platform-answer", std::string("\2\0\0\0\0", 5) + R"({"Code":"1","Message":"no"})");
    seeds.AddText("qq-answer",
                  std::string("\3\0\0\0\0", 5) +
                      R"({"Code":"200","openId":"o","wxToken":"t","loginType":"2","ErrorStr":""})");
    seeds.AddText("guest-answer", std::string("\4\0\0\0\0", 5) + "0|guest_http");
    seeds.AddText("user-info",
                  std::string("\5\0\0\0\0", 5) + R"({"id":8501,"name":"玩家","avatar":"a.png"})");
    seeds.AddText(
        "channel-order",
        std::string("\6\0\0\0\0", 5) +
            R"({"Code":"200","Value":{"ProID":"p7","OrderNo":"N-9","ProName":"VIP","OrderMoney":30}})");
}
