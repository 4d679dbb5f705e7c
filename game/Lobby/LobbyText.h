#pragma once
// The lobby's readings of server text: a field list split on a separator with empty pieces
// removed, a whole decimal number (nothing else in the text), and JSON values read as text;
// and whether a typed text is blank.

#include <charconv>
#include <optional>
#include <string>
#include <vector>

namespace LobbyText
{
std::vector<std::string> SplitNonEmpty(const std::string& text, char separator);

// True for a text of blanks alone (spaces, tabs, line breaks, full-width spaces) or none: what
// a player typed that shows as nothing.
[[nodiscard]] bool IsBlank(const std::string& text);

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

// A JSON value's text: a string as it is, any other value in its JSON form.
template <class Json> std::string JsonText(const Json& value)
{
    return value.is_string() ? value.template get<std::string>() : value.dump();
}

// The text of `object`'s member `key`; none when `object` is no object or lacks the member.
template <class Json> std::optional<std::string> MemberText(const Json& object, const char* key)
{
    if (!object.is_object())
        return std::nullopt;
    const auto found = object.find(key);
    if (found == object.end())
        return std::nullopt;
    return JsonText(*found);
}
} // namespace LobbyText
