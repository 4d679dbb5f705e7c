#include "game/Framework/MarqueeText.h"

std::string MarqueeText(const std::string& text)
{
    std::string shown;
    shown.reserve(text.size());
    for (char ch : text)
        if (ch == '\n' || ch == ' ')
            shown += "\u00A0";
        else
            shown += ch;
    return shown;
}
