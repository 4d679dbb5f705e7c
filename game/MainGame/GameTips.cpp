#include "game/MainGame/GameTips.h"

#include <string_view>

namespace
{
struct CodeTip
{
    std::string_view code;
    const char* text;
    GameTips::Group group;
};

using G = GameTips::Group;
const CodeTip kTips[] = {
    {"3", "您已断线，请重新登录！", G::Disconnect},
    {"19", "使用道具成功！", G::Prop},
    {"20", "使用道具失败！", G::Prop},
    {"21", "该道具每局只能使用一次！", G::Prop},
    {"22", "道具数量为0, 请购买！", G::Prop},
    {"23", "购买成功！", G::Receipt},
    {"24", "购买失败！", G::Receipt},
    {"25", "点数不足！", G::Receipt},
    {"26", "道具必须是下注状态\r\n或游戏状态中才能使用！", G::Prop},
    {"27", "大喇叭消息发送过快,\r\n请您稍后再发！", G::Prop},
    {"28", "喇叭消息不能为空！", G::Short},
    {"29", "您发的消息存在非法字符！", G::Short},
    {"30", "订单支付成功！\r\n稍后到账！", G::Payment},
    {"31", "正在处理中..", G::Payment},
    {"32", "订单支付失败！", G::Payment},
    {"33", "用户中途取消！", G::Payment},
    {"34", "网络连接出错！", G::Payment},
    {"35", "请勿重复提交订单！", G::Default},
    {"36", "手气道具暂时停止开放...", G::Receipt},
    {"40", "领取成功！", G::Receipt},
    {"41", "玩家ID不存在！", G::Receipt},
    {"42", "不属于活动时间！", G::Receipt},
    {"43", "不符合赠送点数的条件！", G::Receipt},
    {"44", "达到领取次数上限！", G::Receipt},
    {"45", "今天免费领取次数已达上限!", G::Receipt},
    {"46", "未绑定手机不能领取低保!", G::Receipt},
    {"47", "同个手机号只能有一个账号可以领取低保!", G::Receipt},
    {"50", "成功领取！", G::Receipt},
    {"51", "不存在此记录！", G::Receipt},
    {"52", "已领取，不可重复领取！", G::Receipt},
    {"53", "未知错误...", G::Receipt},
    {"65", "视频加载失败", G::Short},
    {"1001", "请先加入公会", G::Short},
};
} // namespace

GameTips::Tip GameTips::ForCode(const std::string& code, bool showShop)
{
    if (code == "1")
        return {showShop ? "您余额不足，请充值！" : "您余额不足！", Group::Balance};
    // The administrator's message and the video panel's answer are texts of their own.
    if (code == "7")
        return {"", Group::Admin};
    if (code == "67")
        return {"", Group::Brief};
    for (const CodeTip& tip : kTips)
        if (tip.code == code)
            return {tip.text, tip.group};
    return {"", Group::Default};
}

float GameTips::Limit(Group group)
{
    switch (group)
    {
    case Group::Admin:
        return 8.0f;
    case Group::Prop:
    case Group::Short:
    case Group::Receipt:
        return 2.0f;
    case Group::Brief:
        return 1.0f;
    case Group::Payment:
        return 0.0f;
    case Group::Balance:
    case Group::Disconnect:
    case Group::Default:
        return 3.0f;
    }
    return 3.0f;
}

bool GameTips::EndsAutoPlay(Group group)
{
    return group == Group::Balance || group == Group::Disconnect || group == Group::Admin ||
           group == Group::Prop || group == Group::Receipt;
}
