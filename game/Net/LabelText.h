#pragma once
// Other players' texts (names, titles, comments, arenas, loudspeaker lines) placed in a label
// that reads the toolkit's markup.

#include <cctype>
#include <string>

namespace LabelText
{
// `text` with every '[' followed by a zero-width space, so that no part of it can open a colour,
// style or link tag or close one of the label's own; it reads as it was written.
inline std::string Escape(const std::string& text)
{
    constexpr const char* kZeroWidthSpace = "\xE2\x80\x8B"; // U+200B in UTF-8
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

// Six hexadecimal digits, the form a label's colour tag takes.
[[nodiscard]] inline bool IsColourCode(const std::string& code)
{
    if (code.size() != 6)
        return false;
    for (unsigned char ch : code)
        if (!std::isxdigit(ch))
            return false;
    return true;
}

// The text in the colour `code` ("[RRGGBB]text[-]"), the text escaped; a code that is not six
// hexadecimal digits (the servers send it beside the text) is shown as white.
inline std::string Coloured(const std::string& code, const std::string& text)
{
    return "[" + (IsColourCode(code) ? code : std::string("FFFFFF")) + "]" + Escape(text) + "[-]";
}
} // namespace LabelText
