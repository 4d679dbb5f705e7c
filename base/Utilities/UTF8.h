#pragma once
// Conversions between UTF-8 (engine strings) and UTF-16 (script strings).

#include <cstddef>
#include <cstdint>
#include <vector>

// Converts `length` bytes into `target` (room for `length` units). Answers false with
// count 0 on an ill-formed sequence; a sequence cut off by the end of the source is
// dropped and the rest converted.
[[nodiscard]] bool ConvertUTF8ToUTF16(const char* source, int32_t length, uint16_t* target, int32_t& count);
// Converts `count` units into `target` (room for 4 * `count` bytes). Unpaired surrogates
// are encoded as their own value, so every input converts.
[[nodiscard]] bool ConvertUTF16ToUTF8(const uint16_t* source, int32_t count, char* target, int32_t& length);
// Resizes the array to the string's byte length, converts and sets the size to the
// number of units written (0 on an error).
[[nodiscard]] bool ConvertUTF8ToUTF16Array(const char* text, int32_t length, std::vector<uint16_t>& array);
