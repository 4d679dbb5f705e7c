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
#include <string_view>

namespace FigureText
{
namespace Detail
{
// The figure's characters, without the blanks around it and the '+' before it; none for blanks
// alone, a '+' alone or "+-".
inline std::optional<std::string_view> Figure(const std::string& text)
{
    constexpr const char* kBlanks = " \t\r\n";
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return std::nullopt;
    std::string_view figure(text.data() + first, text.find_last_not_of(kBlanks) + 1 - first);
    if (figure.front() == '+')
    {
        figure.remove_prefix(1);
        if (figure.empty() || figure.front() == '-')
            return std::nullopt;
    }
    return figure;
}

// The decimal text of a 128-bit figure.
inline std::string Text(__int128 figure)
{
    unsigned __int128 magnitude =
        figure < 0 ? -static_cast<unsigned __int128>(figure) : static_cast<unsigned __int128>(figure);
    std::string digits;
    do
    {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    return figure < 0 ? "-" + digits : digits;
}
} // namespace Detail

template <typename Int> std::optional<Int> Parse(const std::string& text)
{
    const std::optional<std::string_view> figure = Detail::Figure(text);
    if (!figure)
        return std::nullopt;
    const char* end = figure->data() + figure->size();
    Int value = 0;
    const auto [ptr, ec] = std::from_chars(figure->data(), end, value);
    if (ec != std::errc() || ptr != end)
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
    return Detail::Text(sum);
}

// `total` plus `added`, exactly, as decimal text. `total` is a figure as Parse reads it, of up
// to 36 digits: so a total that Sum took past 64 bits still adds up. None for any other text.
inline std::optional<std::string> Plus(const std::string& total, int64_t added)
{
    std::optional<std::string_view> figure = Detail::Figure(total);
    if (!figure)
        return std::nullopt;
    const bool negative = figure->front() == '-';
    if (negative)
        figure->remove_prefix(1);
    // 36 digits and a 64-bit term stay well inside the 128-bit range.
    if (figure->empty() || figure->size() > 36)
        return std::nullopt;
    __int128 magnitude = 0;
    for (const char c : *figure)
    {
        if (c < '0' || c > '9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
    }
    return Detail::Text((negative ? -magnitude : magnitude) + added);
}
} // namespace FigureText
