#include "base/Utilities/UTF8.h"

namespace
{
int TrailingBytes(uint8_t lead)
{
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    if (lead < 0xFC)
        return 4;
    return 5;
}

// The Unicode standard's well-formedness rule for one sequence of 1 to 4 bytes.
bool IsWellFormed(const uint8_t* s, int length)
{
    if (length > 4)
        return false;
    const uint8_t lead = s[0];
    if (lead >= 0x80 && lead < 0xC2)
        return false;
    if (lead > 0xF4)
        return false;
    for (int i = 1; i < length; ++i)
    {
        if (s[i] < 0x80 || s[i] > 0xBF)
            return false;
    }
    if (length >= 2)
    {
        switch (lead)
        {
        case 0xE0:
            if (s[1] < 0xA0)
                return false;
            break;
        case 0xED:
            if (s[1] > 0x9F)
                return false;
            break;
        case 0xF0:
            if (s[1] < 0x90)
                return false;
            break;
        case 0xF4:
            if (s[1] > 0x8F)
                return false;
            break;
        default:
            break;
        }
    }
    return true;
}
} // namespace

bool ConvertUTF8ToUTF16(const char* source, int32_t length, uint16_t* target, int32_t& count)
{
    const uint8_t* s = reinterpret_cast<const uint8_t*>(source);
    const uint8_t* end = s + length;
    int32_t written = 0;
    const int32_t capacity = length;
    while (s < end)
    {
        const int extra = TrailingBytes(*s);
        if (extra >= end - s)
            break; // a truncated last character is dropped
        if (!IsWellFormed(s, extra + 1))
        {
            count = 0;
            return false;
        }
        uint32_t c = 0;
        switch (extra)
        {
        case 0:
            c = s[0];
            break;
        case 1:
            c = ((s[0] & 0x1Fu) << 6) | (s[1] & 0x3Fu);
            break;
        case 2:
            c = ((s[0] & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
            break;
        default:
            c = ((s[0] & 0x07u) << 18) | ((s[1] & 0x3Fu) << 12) | ((s[2] & 0x3Fu) << 6) | (s[3] & 0x3Fu);
            break;
        }
        if (c < 0x10000)
        {
            if (written + 1 > capacity)
                break;
            target[written++] = static_cast<uint16_t>(c);
        }
        else
        {
            if (written + 2 > capacity)
                break;
            c -= 0x10000;
            target[written++] = static_cast<uint16_t>(0xD800 + (c >> 10));
            target[written++] = static_cast<uint16_t>(0xDC00 + (c & 0x3FF));
        }
        s += extra + 1;
    }
    count = written;
    return true;
}

bool ConvertUTF16ToUTF8(const uint16_t* source, int32_t count, char* target, int32_t& length)
{
    uint8_t* t = reinterpret_cast<uint8_t*>(target);
    const int64_t capacity = int64_t(count) * 4;
    int64_t written = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        uint32_t c = source[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && source[i + 1] >= 0xDC00 && source[i + 1] <= 0xDFFF)
        {
            c = ((c - 0xD800) << 10) + (source[i + 1] - 0xDC00u) + 0x10000;
            ++i;
        }
        const int bytes = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (written + bytes > capacity)
            break;
        switch (bytes)
        {
        case 1:
            t[written++] = static_cast<uint8_t>(c);
            break;
        case 2:
            t[written++] = static_cast<uint8_t>(0xC0 | (c >> 6));
            t[written++] = static_cast<uint8_t>(0x80 | (c & 0x3F));
            break;
        case 3:
            t[written++] = static_cast<uint8_t>(0xE0 | (c >> 12));
            t[written++] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
            t[written++] = static_cast<uint8_t>(0x80 | (c & 0x3F));
            break;
        default:
            t[written++] = static_cast<uint8_t>(0xF0 | (c >> 18));
            t[written++] = static_cast<uint8_t>(0x80 | ((c >> 12) & 0x3F));
            t[written++] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
            t[written++] = static_cast<uint8_t>(0x80 | (c & 0x3F));
            break;
        }
    }
    length = static_cast<int32_t>(written);
    return true;
}

bool ConvertUTF8ToUTF16Array(const char* text, int32_t length, std::vector<uint16_t>& array)
{
    array.resize(static_cast<size_t>(length));
    int32_t count = 0;
    const bool ok = ConvertUTF8ToUTF16(text, length, array.data(), count);
    array.resize(static_cast<size_t>(count));
    return ok;
}
