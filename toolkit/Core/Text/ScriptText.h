#pragma once
// Small text helpers of the toolkit's stored references and texts (event delegates, property
// bindings, localization): a class's short name, the constant hash every reference of a kind
// answers, and the text form of a number as script values print.

#include "platform/script-runtime/ScriptRuntime.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace ScriptText
{
// The class's full name cut after its last '.', when that lies beyond the first character.
inline std::string ShortClassName(const zrt::Class* klass)
{
    std::string name = klass->GetFullName();
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name = name.substr(dot + 1);
    return name;
}

// A fixed hash of a text (djb2). References hash alike and compare by target and member, which
// may change after a reference went into a hashed set.
inline int32_t TextHash(const char* text)
{
    uint32_t hash = 5381;
    for (; *text != 0; ++text)
        hash = hash * 33 + uint8_t(*text);
    return int32_t(hash);
}

// A float (7 significant digits) or double (15) as its ToString gives it: "2.5", "1E+10",
// "NaN", "-Infinity".
inline std::string FloatText(double value, int digits)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.*G", digits, value);
    return buffer;
}
} // namespace ScriptText
