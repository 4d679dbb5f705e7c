#pragma once
// The strongbox's texts: the server's reason codes as messages, and points as the panels
// show them (groups of three digits joined by ',').

#include <cstdint>
#include <optional>
#include <string>

class BankMsgTips
{
public:
    // The message of a reason code ("1001" to "1010"); "未知错误" for any other text or none.
    static std::string GetDescription(const std::optional<std::string>& reasonType);
};

namespace BankPoints
{
// "-1,234,567" for -1234567: the sign stays in front of the first group.
std::string Format(int64_t points);
// An amount as typed or shown (separators allowed) as its digits alone; empty for an empty
// text or one of nothing but separators.
std::string Digits(const std::string& shown);
} // namespace BankPoints
