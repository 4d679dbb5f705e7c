#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

bool BeginsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

int StrCmp(const char* a, const char* b)
{
    while (*a != '\0' && *a == *b)
    {
        ++a;
        ++b;
    }
    return static_cast<signed char>(*a) - static_cast<signed char>(*b);
}

namespace
{
inline signed char ToLowerAscii(char c)
{
    if (c >= 'A' && c <= 'Z')
        c = static_cast<char>(c - 'A' + 'a');
    return static_cast<signed char>(c);
}
} // namespace

int StrICmp(const char* a, const char* b)
{
    while (*a != '\0' && ToLowerAscii(*a) == ToLowerAscii(*b))
    {
        ++a;
        ++b;
    }
    return ToLowerAscii(*a) - ToLowerAscii(*b);
}

int64_t StringToInt(const char* text)
{
    return std::strtoll(text, nullptr, 10);
}

std::string IntToString(int32_t value)
{
    return FormatString("%i", value);
}

float StringToFloat(const char* text, int32_t* consumed)
{
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }
    double value = 0.0;
    while (*p >= '0' && *p <= '9')
    {
        value = value * 10.0 + (*p - '0');
        ++p;
    }
    if (*p == '.')
    {
        ++p;
        double weight = 0.1;
        while (*p >= '0' && *p <= '9')
        {
            value += (*p - '0') * weight;
            weight *= 0.1;
            ++p;
        }
    }
    float result = static_cast<float>(value);
    if (negative)
        result = -result;
    if (consumed != nullptr)
        *consumed = static_cast<int32_t>(p - text);
    return result;
}

std::string FormatString(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string result = VFormatString(format, arguments);
    va_end(arguments);
    return result;
}

std::string VFormatString(const char* format, va_list arguments)
{
    char buffer[kFormatStringBufferSize];
    const int written = std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    if (written < 0)
        return std::string();
    return std::string(buffer, std::min<size_t>(static_cast<size_t>(written), sizeof(buffer) - 1));
}

int32_t VFormatToBuffer(char* buffer, size_t size, const char* format, va_list arguments)
{
    return std::vsnprintf(buffer, size, format, arguments);
}

std::string ConcatCStrings(const char* a, const char* b)
{
    std::string result(a);
    result.append(b);
    return result;
}

std::string ConcatStringAndCString(const std::string& text, const char* suffix)
{
    std::string result(text);
    result.append(suffix);
    return result;
}

std::string TrimWhiteSpace(const std::string& text)
{
    const char* const space = " \t\n\v\f\r";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

std::vector<std::string> SplitString(const char* characters, size_t length, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t i = 0; i <= length; ++i)
    {
        if (i == length || characters[i] == separator)
        {
            if (i > start)
                pieces.emplace_back(characters + start, i - start);
            start = i + 1;
        }
    }
    return pieces;
}

namespace
{
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

constexpr char kHexDigits[] = "0123456789abcdef";
} // namespace

bool HexStringToBytes(const char* text, size_t byteCount, uint8_t* bytes)
{
    if (text == nullptr)
        return false;
    // Validate everything first: a short or malformed text writes nothing.
    for (size_t i = 0; i < byteCount * 2; ++i)
    {
        if (text[i] == '\0' || HexDigitValue(text[i]) < 0)
            return false;
    }
    for (size_t i = 0; i < byteCount; ++i)
        bytes[i] = static_cast<uint8_t>((HexDigitValue(text[2 * i]) << 4) | HexDigitValue(text[2 * i + 1]));
    return true;
}

void BytesToHexChars(const void* bytes, size_t count, char* characters)
{
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < count; ++i)
    {
        characters[2 * i] = kHexDigits[b[i] >> 4];
        characters[2 * i + 1] = kHexDigits[b[i] & 0xF];
    }
}

std::string BytesToHexString(const void* bytes, size_t count)
{
    std::string result(count * 2, '\0');
    BytesToHexChars(bytes, count, result.data());
    return result;
}
