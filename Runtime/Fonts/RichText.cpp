#include "Runtime/Fonts/RichText.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
// Tried in this order; the index is the tag's number.
constexpr const char* kTagNames[] = {"b",    "i", "color", "size",  "material",
                                     "quad", "x", "y",     "width", "height"};
enum TagNumber
{
    kTagBold,
    kTagItalic,
    kTagColor,
    kTagSize,
    kTagMaterial,
    kTagQuad,
    kTagX,
    kTagY,
    kTagWidth,
    kTagHeight,
    kTagCount
};
constexpr int32_t kTagFlags[kTagCount] = {
    kFormatBold, kFormatItalic, kFormatColor, kFormatSize, kFormatMaterial, kFormatImage, 0, 0, 0, 0};

struct NamedColor
{
    const char* name;
    ColorRGBA32 color;
};
const NamedColor kColorNames[] = {
    {"red", {255, 0, 0, 255}},       {"cyan", {0, 255, 255, 255}},        {"blue", {0, 0, 255, 255}},
    {"darkblue", {0, 0, 160, 255}},  {"lightblue", {173, 216, 230, 255}}, {"purple", {128, 0, 128, 255}},
    {"yellow", {255, 255, 0, 255}},  {"lime", {0, 255, 0, 255}},          {"fuchsia", {255, 0, 255, 255}},
    {"white", {255, 255, 255, 255}}, {"silver", {192, 192, 192, 255}},    {"grey", {128, 128, 128, 255}},
    {"black", {0, 0, 0, 255}},       {"orange", {255, 165, 0, 255}},      {"brown", {165, 42, 42, 255}},
    {"maroon", {128, 0, 0, 255}},    {"green", {0, 128, 0, 255}},         {"olive", {128, 128, 0, 255}},
    {"navy", {0, 0, 128, 255}},      {"teal", {0, 128, 128, 255}},        {"aqua", {0, 255, 255, 255}},
    {"magenta", {255, 0, 255, 255}},
};

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Does text at position start with name (ASCII case ignored, each unit by its low 8 bits)?
bool MatchName(std::u16string_view text, size_t position, const char* name)
{
    for (size_t k = 0; name[k] != 0; ++k)
    {
        if (position + k >= text.size())
            return false;
        if (LowerAscii(static_cast<char>(text[position + k] & 0xFF)) != name[k])
            return false;
    }
    return true;
}

// Reads "=value" at position, stopping at '>' (and at a space for quad attributes) or the
// end of the text; position ends on the stopping unit. Empty when no '=' stands there.
std::string ReadValue(std::u16string_view text, size_t& position, bool stopAtSpace)
{
    std::string value;
    if (position >= text.size() || text[position] != u'=')
        return value;
    ++position;
    while (position < text.size() && text[position] != u'>' && !(stopAtSpace && text[position] == u' '))
        value.push_back(static_cast<char>(text[position++] & 0xFF));
    if (value.size() >= 3 && value.front() == value.back() && (value.front() == '\'' || value.front() == '"'))
        value = value.substr(1, value.size() - 2);
    return value;
}

// Leading decimal digits; 0 when none. Stops growing at limit so that no value overflows.
int32_t ParseLeadingInteger(const std::string& value, int32_t limit)
{
    int64_t result = 0;
    for (char c : value)
    {
        if (c < '0' || c > '9')
            break;
        result = result * 10 + (c - '0');
        if (result > limit)
            return limit;
    }
    return static_cast<int32_t>(result);
}

void ApplyValue(TextFormatChange& change, int tag, const std::string& value)
{
    switch (tag)
    {
    case kTagColor:
        change.color = ParseColorValue(value);
        break;
    case kTagSize:
        change.size = ParseLeadingInteger(value, kMaxTextFontSize);
        break;
    case kTagMaterial:
        change.material = ParseLeadingInteger(value, INT32_MAX);
        break;
    default:
        break;
    }
}

bool ParseFloat(const std::string& value, float& out)
{
    if (value.empty())
        return false;
    char* end = nullptr;
    const float parsed = std::strtof(value.c_str(), &end);
    // Infinity and not-a-number (also a figure past the float range) place no image.
    if (end == value.c_str() || !std::isfinite(parsed))
        return false;
    out = parsed;
    return true;
}

// Quad attributes after "quad", until '>' or the end; position ends on the '>'.
void ReadQuadAttributes(std::u16string_view text, size_t& position, TextFormatChange& change)
{
    while (position < text.size() && text[position] != u'>')
    {
        int matched = -1;
        for (int tag = 0; tag < kTagCount && matched < 0; ++tag)
        {
            const size_t nameLength = std::char_traits<char>::length(kTagNames[tag]);
            if (MatchName(text, position, kTagNames[tag]) && position + nameLength < text.size() &&
                text[position + nameLength] == u'=')
                matched = tag;
        }
        if (matched < 0 || matched == kTagBold || matched == kTagItalic || matched == kTagQuad)
        {
            ++position;
            continue;
        }
        position += std::char_traits<char>::length(kTagNames[matched]);
        const std::string value = ReadValue(text, position, true);
        switch (matched)
        {
        case kTagColor:
        case kTagSize:
        case kTagMaterial:
            ApplyValue(change, matched, value);
            change.flags |= kTagFlags[matched];
            break;
        case kTagX:
            ParseFloat(value, change.imageX);
            break;
        case kTagY:
            ParseFloat(value, change.imageY);
            break;
        case kTagWidth:
            ParseFloat(value, change.imageWidth);
            break;
        case kTagHeight:
            ParseFloat(value, change.imageHeight);
            break;
        default:
            break;
        }
    }
}

// A tag at the '<' at position: its number and whether it closes, with position moved to
// the unit after the name. -1 when no tag stands there.
int MatchTag(std::u16string_view text, size_t& position, bool& closing)
{
    if (position + 1 >= text.size())
        return -1;
    size_t nameStart = position + 1;
    closing = text[nameStart] == u'/';
    if (closing)
        ++nameStart;
    for (int tag = 0; tag < kTagCount; ++tag)
    {
        if (!MatchName(text, nameStart, kTagNames[tag]))
            continue;
        const size_t after = nameStart + std::char_traits<char>::length(kTagNames[tag]);
        if (after >= text.size())
            continue;
        const char16_t next = text[after];
        const bool accepted = (next == u'=' && !closing) || (next == u' ' && tag == kTagQuad) || next == u'>';
        if (accepted)
        {
            position = after;
            return tag;
        }
    }
    return -1;
}

bool ValidateNesting(const std::vector<TextFormatChange>& changes)
{
    std::vector<int32_t> open;
    for (const TextFormatChange& change : changes)
    {
        if ((change.flags & kFormatPop) == 0)
        {
            open.push_back(change.flags);
            continue;
        }
        if (open.empty() || open.back() != (change.flags & ~kFormatPop))
            return false;
        open.pop_back();
    }
    return open.empty();
}
} // namespace

void TextFormatStack::Init(ColorRGBA32 color, int32_t size, int32_t style)
{
    m_Stack.clear();
    TextFormat format;
    format.style = style;
    format.color = color;
    format.size = size;
    m_Stack.push_back(format);
}

void TextFormatStack::Apply(const TextFormatChange& change)
{
    if (change.flags & kFormatPop)
    {
        // The base entry stays: a caller's stray closing record must not empty the stack.
        if (m_Stack.size() > 1)
            m_Stack.pop_back();
        return;
    }
    TextFormat format = m_Stack.back();
    if (change.flags & kFormatBold)
        format.style |= 1;
    if (change.flags & kFormatItalic)
        format.style |= 2;
    if (change.flags & kFormatColor)
        format.color = change.color;
    if (change.flags & kFormatSize)
        format.size = change.size;
    if (change.flags & kFormatMaterial)
        format.material = change.material;
    m_Stack.push_back(format);
}

ColorRGBA32 ParseColorValue(std::string_view value)
{
    const ColorRGBA32 white(255, 255, 255, 255);
    if (value.empty() || value[0] != '#')
    {
        for (const NamedColor& entry : kColorNames)
        {
            const std::string_view name(entry.name);
            if (name.size() != value.size())
                continue;
            bool same = true;
            for (size_t k = 0; k < name.size() && same; ++k)
                same = LowerAscii(value[k]) == name[k];
            if (same)
                return entry.color;
        }
        return white;
    }
    std::string digits(value.substr(1));
    if (digits.size() == 3 || digits.size() == 4)
    {
        std::string widened;
        for (char c : digits)
            widened += std::string(2, c);
        digits = widened;
    }
    if (digits.size() != 6 && digits.size() != 8)
        return white;
    auto hex = [](char c) -> int
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        c = LowerAscii(c);
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return 0;
    };
    uint8_t bytes[4] = {255, 255, 255, 255};
    for (size_t k = 0; k < digits.size() / 2; ++k)
        bytes[k] = static_cast<uint8_t>(hex(digits[2 * k]) * 16 + hex(digits[2 * k + 1]));
    return ColorRGBA32(bytes[0], bytes[1], bytes[2], bytes[3]);
}

void ParseRichText(std::u16string_view text, std::vector<TextFormatChange>& changes)
{
    changes.clear();
    for (size_t position = 0; position < text.size(); ++position)
    {
        if (text[position] != u'<')
            continue;
        const size_t start = position;
        size_t reading = position;
        bool closing = false;
        const int tag = MatchTag(text, reading, closing);
        if (tag < 0)
            continue;
        TextFormatChange change;
        change.startPosition = static_cast<int32_t>(start);
        change.flags = closing ? (kFormatPop | kTagFlags[tag]) : kTagFlags[tag];
        if (tag >= kTagX)
            change.flags = kFormatPop;
        if (!closing)
        {
            if (tag == kTagQuad)
                ReadQuadAttributes(text, reading, change);
            else if (tag == kTagColor || tag == kTagSize || tag == kTagMaterial)
                ApplyValue(change, tag, ReadValue(text, reading, false));
        }
        // The stopping unit belongs to the tag; reading that ran to the end of the text
        // stopped one past its last unit.
        change.skipCharacters = static_cast<int32_t>(reading - start + 1);
        changes.push_back(change);
        if (tag == kTagQuad && !closing)
        {
            TextFormatChange end = change;
            end.flags |= kFormatPop;
            end.skipCharacters = 0;
            changes.push_back(end);
        }
        position = reading;
    }
    if (!ValidateNesting(changes))
        changes.clear();
}
