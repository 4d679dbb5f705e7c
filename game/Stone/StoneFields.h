#pragma once
// Reading the stone game's message fields and records, shared by the controller's sources
// (library-internal).

#include "game/Net/FigureText.h"
#include "game/Stone/StoneController.h"

#include <optional>

namespace
{
// `text` split on `separator`, empty pieces kept: the arena records have fixed field places.
inline std::vector<std::string> SplitStoneFields(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;)
    {
        const size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return pieces;
        start = end + 1;
    }
}

// Points, stakes and fees are 64-bit figures on the wire, as every other points text.
inline std::optional<int64_t> ParseStoneNumber(const std::string& text)
{
    return FigureText::Parse<int64_t>(text);
}
} // namespace
