#pragma once
// Tests on script strings that the toolkit's atlases, fonts and text layout share: emptiness
// and ordinal equality (unit by unit of the UTF-16 text, case counting).

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstring>

namespace TolkStrings
{
inline bool IsNullOrEmpty(const zrt::String* s)
{
    return s == nullptr || s->Length() == 0;
}

// Two nulls are equal; null equals no text.
inline bool Equals(const zrt::String* a, const zrt::String* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return a == b || (a->Length() == b->Length() &&
                      std::memcmp(a->Chars(), b->Chars(), size_t(a->Length()) * sizeof(uint16_t)) == 0);
}
} // namespace TolkStrings
