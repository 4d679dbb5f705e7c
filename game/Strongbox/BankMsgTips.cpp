#include "game/Strongbox/BankMsgTips.h"

#include "game/Net/ComClass.h"

#include <cstdlib>

namespace
{
struct BankReason
{
    const char* code;
    const char* text;
};

constexpr BankReason kBankReasons[] = {
    {"1001", "链接失败，请稍后重试"},     {"1002", "密码错误"},
    {"1003", "密码不符合规则"},           {"1004", "密码错误"},
    {"1005", "转入银行点数超过可转上限"}, {"1006", "点数不足"},
    {"1007", "转入点数不符合规则"},       {"1008", "转出点数超过上限"},
    {"1009", "密码错误超上限"},           {"1010", "请前往星河聚彩放弃点数"},
};
} // namespace

std::string BankMsgTips::GetDescription(const std::optional<std::string>& reasonType)
{
    if (reasonType)
        for (const BankReason& reason : kBankReasons)
            if (*reasonType == reason.code)
                return reason.text;
    return "未知错误";
}

std::string BankPoints::Format(int64_t points)
{
    // The magnitude of the most negative value does not fit a signed 64-bit number.
    const uint64_t magnitude = points < 0 ? 0 - static_cast<uint64_t>(points) : static_cast<uint64_t>(points);
    const std::string grouped = ComClass::ConventCommaStr(std::to_string(magnitude));
    return points < 0 ? "-" + grouped : grouped;
}

std::string BankPoints::Digits(const std::string& shown)
{
    return ComClass::ConventNumStr(shown).value_or(std::string());
}
