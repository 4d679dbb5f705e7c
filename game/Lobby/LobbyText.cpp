#include "game/Lobby/LobbyText.h"

#include <algorithm>
#include <string_view>

namespace LobbyText
{
std::vector<std::string> SplitNonEmpty(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t end = std::min(text.find(separator, start), text.size());
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

bool IsBlank(const std::string& text)
{
    constexpr std::string_view kWideSpace = "\xE3\x80\x80";
    for (size_t at = 0; at < text.size();)
    {
        if (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')
            ++at;
        else if (text.compare(at, kWideSpace.size(), kWideSpace) == 0)
            at += kWideSpace.size();
        else
            return false;
    }
    return true;
}
} // namespace LobbyText
