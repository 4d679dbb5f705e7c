#pragma once
// Strict UTF-8 decoding shared by the payload checks, the JSON writer and the text
// helpers: no overlong forms, no surrogates, nothing above U+10FFFF.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Utf8Text
{
// Decodes the sequence at data[i]. On success sets codePoint, advances i past it and
// answers true; on an ill-formed sequence advances i by one byte and answers false.
[[nodiscard]] bool DecodeNext(const uint8_t* data, size_t length, size_t& i, uint32_t& codePoint);
[[nodiscard]] bool IsValid(const uint8_t* data, size_t length);
// The text with every ill-formed byte replaced by U+FFFD.
std::string Sanitize(const uint8_t* data, size_t length);
} // namespace Utf8Text
