#pragma once
// A figure in a server's reply as the servers may write it: the decimal digits of an integer
// with blanks around them and a sign before them ("0123456", " 123456", "+5" and "-0"
// read as their numbers); a fraction, an exponent, other characters or a value out of range
// read as none. And the difference of two figures as the screens show it.

#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

namespace FigureText
{
template <typename Int> std::optional<Int> Parse(const std::string& text)
{
    constexpr const char* kBlanks = " \t\r\n";
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return std::nullopt;
    const char* begin = text.data() + first;
    const char* end = text.data() + text.find_last_not_of(kBlanks) + 1;
    if (*begin == '+' && ++begin != end && *begin == '-')
        return std::nullopt;
    Int value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (begin == end || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// How far `to` lies above `from` (to >= from), exactly: two 64-bit figures can lie further
// apart than a signed 64-bit number reaches, never further than an unsigned one does.
inline uint64_t Distance(int64_t from, int64_t to)
{
    return static_cast<uint64_t>(to) - static_cast<uint64_t>(from);
}

// minuend − subtrahend as decimal text, exact for any two 64-bit figures.
inline std::string Difference(int64_t minuend, int64_t subtrahend)
{
    return minuend >= subtrahend ? std::to_string(Distance(subtrahend, minuend))
                                 : "-" + std::to_string(Distance(minuend, subtrahend));
}

// The figures `added` less the figures `taken`, as decimal text, exact however far the sum
// runs past 64 bits (the 128-bit sum holds a few dozen 64-bit terms).
inline std::string Sum(std::initializer_list<int64_t> added, std::initializer_list<int64_t> taken = {})
{
    __int128 sum = 0;
    for (const int64_t figure : added)
        sum += figure;
    for (const int64_t figure : taken)
        sum -= figure;
    unsigned __int128 magnitude =
        sum < 0 ? -static_cast<unsigned __int128>(sum) : static_cast<unsigned __int128>(sum);
    std::string digits;
    do
    {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    return sum < 0 ? "-" + digits : digits;
}
} // namespace FigureText
