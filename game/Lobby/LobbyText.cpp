#include "game/Lobby/LobbyText.h"

#include <charconv>
#include <cmath>

namespace LobbyText
{
std::vector<std::string> SplitFields(const std::string& text, char separator)
{
    std::vector<std::string> fields;
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t end = std::min(text.find(separator, start), text.size());
        if (end > start)
            fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

bool ParseInt(const std::string& text, int64_t& value)
{
    const char* begin = text.data() + (!text.empty() && text[0] == '+' ? 1 : 0);
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(begin, end, value);
    return begin != end && error == std::errc() && last == end;
}

bool ParseNumber(const std::string& text, double& value)
{
    const char* begin = text.data() + (!text.empty() && text[0] == '+' ? 1 : 0);
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(begin, end, value);
    return begin != end && error == std::errc() && last == end && std::isfinite(value);
}
} // namespace LobbyText
