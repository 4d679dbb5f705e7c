#include "base/Utilities/VersionString.h"

namespace
{
inline uint32_t DigitValue(char c)
{
    return static_cast<uint32_t>(c - '0') & 0xF;
}

inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

uint32_t StageCode(char stage)
{
    switch (stage)
    {
    case 'd':
    case 'D':
        return 2;
    case 'a':
    case 'A':
        return 4;
    case 'b':
    case 'B':
        return 6;
    case 'f':
    case 'F':
    case 'r':
    case 'R':
        return 8;
    case 'p':
    case 'P':
        return 10;
    default:
        return 0;
    }
}
} // namespace

uint32_t PackVersionString(const char* text)
{
    if (text == nullptr || *text == '\0')
        return 0;
    const char* p = text;
    uint32_t major = DigitValue(*p++);
    if (IsDigit(*p))
        major = major * 10 + DigitValue(*p++);

    uint32_t minor = 0;
    uint32_t fix = 0;
    if (*p == '.' && p[1] != '\0')
    {
        minor = DigitValue(p[1]);
        p += 2;
        if (*p == '.' && p[1] != '\0')
        {
            fix = DigitValue(p[1]);
            p += 2;
        }
    }

    // A text that ends before a stage letter (also right after a '.') counts as a release.
    uint32_t stage = 8;
    uint32_t build[3] = {0, 0, 0};
    if (*p == '.' && p[1] == '\0')
        ++p;
    if (*p != '\0')
    {
        stage = StageCode(*p++);
        int digits = 0;
        uint32_t collected[3] = {0, 0, 0};
        while (digits < 3 && *p != '\0')
            collected[digits++] = DigitValue(*p++);
        // The digits read are the low digits of the build number.
        for (int i = 0; i < digits; ++i)
            build[3 - digits + i] = collected[i];
    }

    const uint32_t majorLow = major % 100;
    return ((majorLow / 10) << 28) | ((majorLow % 10) << 24) | ((minor & 0xF) << 20) | ((fix & 0xF) << 16) |
           ((stage & 0xF) << 12) | ((build[0] & 0xF) << 8) | ((build[1] & 0xF) << 4) | (build[2] & 0xF);
}
