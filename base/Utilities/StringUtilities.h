#pragma once
// C-string comparison, number conversion, formatting, hexadecimal text and splitting.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

[[nodiscard]] bool BeginsWith(const char* text, const char* prefix);
// Byte-wise comparison; the difference of the first differing bytes taken as signed chars.
int StrCmp(const char* a, const char* b);
// As StrCmp after mapping 'A'..'Z' to 'a'..'z' (no other folding).
int StrICmp(const char* a, const char* b);

int64_t StringToInt(const char* text);
std::string IntToString(int32_t value);
// Optional sign, digits, optional '.' and fraction digits; no exponent, no white space.
// consumed (when not null) receives the number of characters used.
float StringToFloat(const char* text, int32_t* consumed = nullptr);

// printf formatting into a 10,240-byte buffer: at most 10,239 bytes of output.
constexpr size_t kFormatStringBufferSize = 10240;
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VFormatString(const char* format, va_list arguments);
int32_t VFormatToBuffer(char* buffer, size_t size, const char* format, va_list arguments);

std::string ConcatCStrings(const char* a, const char* b);
std::string ConcatStringAndCString(const std::string& text, const char* suffix);

// The text without the white space (space, tab, line feed, vertical tab, form feed, carriage
// return) at either end; empty when it holds nothing else.
std::string TrimWhiteSpace(const std::string& text);

// The non-empty pieces between separators, in order.
std::vector<std::string> SplitString(const char* characters, size_t length, char separator);
inline std::vector<std::string> SplitString(const std::string& text, char separator)
{
    return SplitString(text.data(), text.size(), separator);
}

// Reads 2 * byteCount hexadecimal characters (either case) into bytes. Answers false,
// leaving bytes untouched, when the text is shorter or holds a non-hexadecimal character.
[[nodiscard]] bool HexStringToBytes(const char* text, size_t byteCount, uint8_t* bytes);
// 2 * count lower-case digits, high nibble first.
std::string BytesToHexString(const void* bytes, size_t count);
// The same digits into a caller buffer of 2 * count characters, without a terminator.
void BytesToHexChars(const void* bytes, size_t count, char* characters);
