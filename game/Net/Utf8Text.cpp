#include "game/Net/Utf8Text.h"

#include <cstring>

namespace Utf8Text
{
bool DecodeNext(const uint8_t* data, size_t length, size_t& i, uint32_t& codePoint)
{
    const uint8_t lead = data[i];
    if (lead < 0x80)
    {
        codePoint = lead;
        ++i;
        return true;
    }
    size_t extra;
    uint32_t value;
    uint32_t minimum;
    if ((lead & 0xE0) == 0xC0)
    {
        extra = 1;
        value = lead & 0x1F;
        minimum = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        extra = 2;
        value = lead & 0x0F;
        minimum = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        extra = 3;
        value = lead & 0x07;
        minimum = 0x10000;
    }
    else
    {
        ++i;
        return false;
    }
    if (i + extra >= length)
    {
        ++i;
        return false;
    }
    for (size_t k = 1; k <= extra; ++k)
    {
        if ((data[i + k] & 0xC0) != 0x80)
        {
            ++i;
            return false;
        }
        value = (value << 6) | (data[i + k] & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    {
        ++i;
        return false;
    }
    codePoint = value;
    i += extra + 1;
    return true;
}

bool IsValid(const uint8_t* data, size_t length)
{
    size_t i = 0;
    uint32_t codePoint;
    while (i < length)
    {
        // Payloads are mostly ASCII (the client's JSON is all ASCII): skip it fast, eight
        // bytes at a time while no byte has its high bit set.
        uint64_t word;
        if (i + sizeof(word) <= length)
        {
            std::memcpy(&word, data + i, sizeof(word));
            if ((word & 0x8080808080808080ull) == 0)
            {
                i += sizeof(word);
                continue;
            }
        }
        if (data[i] < 0x80)
        {
            ++i;
            continue;
        }
        if (!DecodeNext(data, length, i, codePoint))
            return false;
    }
    return true;
}

std::string Sanitize(const uint8_t* data, size_t length)
{
    std::string text;
    text.reserve(length);
    size_t i = 0;
    while (i < length)
    {
        const size_t start = i;
        uint32_t codePoint;
        if (DecodeNext(data, length, i, codePoint))
            text.append(reinterpret_cast<const char*>(data + start), i - start);
        else
            text += "\xEF\xBF\xBD";
    }
    return text;
}
} // namespace Utf8Text
