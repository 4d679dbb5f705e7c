#pragma once
// Tests on script strings that the toolkit's atlases, fonts, text layout and sprite animations
// share: emptiness, ordinal equality and prefix (unit by unit of the UTF-16 text, case
// counting), and the name order of sorted sprite lists.

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace TolkStrings
{
[[nodiscard]] inline bool IsNullOrEmpty(const zrt::String* s)
{
    return s == nullptr || s->Length() == 0;
}

// Two nulls are equal; null equals no text.
[[nodiscard]] inline bool Equals(const zrt::String* a, const zrt::String* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return a == b || (a->Length() == b->Length() &&
                      std::memcmp(a->Chars(), b->Chars(), size_t(a->Length()) * sizeof(uint16_t)) == 0);
}

// Whether the text begins with the prefix, unit by unit; every text begins with no text.
[[nodiscard]] inline bool StartsWith(const zrt::String* s, const zrt::String* prefix)
{
    if (IsNullOrEmpty(prefix))
        return true;
    return s != nullptr && s->Length() >= prefix->Length() &&
           std::memcmp(s->Chars(), prefix->Chars(), size_t(prefix->Length()) * sizeof(uint16_t)) == 0;
}

// Case folding of one UTF-16 unit for the case-insensitive comparisons (ASCII and Latin-1
// letters; others compare as they are).
inline uint16_t FoldCase(uint16_t c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return uint16_t(c + 32);
    return c;
}

// The order of sorted names: letters compared without case first, then lower case before upper
// case at the first difference, then ordinally. Digits compare as text ("run10" before "run2").
// Null first.
inline int32_t CompareNames(const zrt::String* a, const zrt::String* b)
{
    if (a == nullptr || b == nullptr)
        return a == b ? 0 : (a == nullptr ? -1 : 1);
    const int32_t common = std::min(a->Length(), b->Length());
    for (int32_t i = 0; i < common; ++i)
    {
        const uint16_t fa = FoldCase(a->Chars()[i]), fb = FoldCase(b->Chars()[i]);
        if (fa != fb)
            return fa < fb ? -1 : 1;
    }
    if (a->Length() != b->Length())
        return a->Length() < b->Length() ? -1 : 1;
    for (int32_t i = 0; i < common; ++i)
    {
        const uint16_t ca = a->Chars()[i], cb = b->Chars()[i];
        if (ca != cb)
            return FoldCase(ca) == ca ? -1 : 1; // the lower-case unit first
    }
    return 0;
}
} // namespace TolkStrings
