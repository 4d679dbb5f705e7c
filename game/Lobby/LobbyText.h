#pragma once
// The lobby's readings of server text: a field list split on a separator with empty pieces
// removed, and a whole decimal number (nothing else in the text).

#include <charconv>
#include <optional>
#include <string>
#include <vector>

namespace LobbyText
{
std::vector<std::string> SplitNonEmpty(const std::string& text, char separator);

// The number the whole text spells; none for an empty text, other characters or a value out
// of T's range.
template <typename T> std::optional<T> ParseNumber(const std::string& text)
{
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}
} // namespace LobbyText
