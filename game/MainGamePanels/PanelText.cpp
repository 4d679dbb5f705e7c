#include "game/MainGamePanels/PanelText.h"

#include <cctype>

namespace PanelText
{
namespace
{
// U+200B in UTF-8.
constexpr const char* kZeroWidthSpace = "\xE2\x80\x8B";
constexpr const char* kDefaultColour = "FFFFFF";
} // namespace

std::string EscapeMarkup(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char ch : text)
    {
        escaped += ch;
        if (ch == '[')
            escaped += kZeroWidthSpace;
    }
    return escaped;
}

bool IsColourCode(const std::string& code)
{
    if (code.size() != 6)
        return false;
    for (unsigned char ch : code)
        if (!std::isxdigit(ch))
            return false;
    return true;
}

std::string Coloured(const std::string& code, const std::string& text)
{
    return "[" + (IsColourCode(code) ? code : std::string(kDefaultColour)) + "]" + EscapeMarkup(text) + "[-]";
}
} // namespace PanelText
