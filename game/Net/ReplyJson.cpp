#include "game/Net/ReplyJson.h"

namespace ReplyJson
{
bool NestingWithin(std::string_view text, size_t depth)
{
    size_t level = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (inString)
        {
            if (c == '\\')
                ++i; // the escaped character, a quote or a backslash among them
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
        {
            if (++level > depth)
                return false;
        }
        else if ((c == ']' || c == '}') && level > 0)
            --level;
    }
    return true;
}
} // namespace ReplyJson
