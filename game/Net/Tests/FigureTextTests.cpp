#include "game/Net/FigureText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace
{
// A figure added to a total as the servers write it (blanks around it, a sign), exactly, also
// past 64 bits; anything that is no figure of up to 36 digits is none.
TEST(FigureTextTest, PlusAddsToATotalTextExactlyOrAnswersNone)
{
    const struct
    {
        std::string total;
        int64_t added;
        std::optional<std::string> sum;
    } cases[] = {
        {"100", 300, "400"},
        {" +7 \r\n", 1, "8"},
        {"-5", 3, "-2"},
        {"-5", -3, "-8"},
        {"0", INT64_MIN, "-9223372036854775808"},
        {"9223372036854775807", 1, "9223372036854775808"},
        {"9223372036854776107", 200, "9223372036854776307"},
        {"-9223372036854775808", -1, "-9223372036854775809"},
        {std::string(36, '9'), 1, "1" + std::string(36, '0')},
        {std::string(37, '1'), 1, std::nullopt},
        {"", 1, std::nullopt},
        {"  ", 1, std::nullopt},
        {"+", 1, std::nullopt},
        {"-", 1, std::nullopt},
        {"+-1", 1, std::nullopt},
        {"--1", 1, std::nullopt},
        {"1e3", 1, std::nullopt},
        {"1 2", 1, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FigureText::Plus(c.total, c.added), c.sum) << "'" << c.total << "' + " << c.added;
}

// Sums and differences of 64-bit figures run past either end exactly.
TEST(FigureTextTest, SumsAndDifferencesAreExactPastSixtyFourBits)
{
    EXPECT_EQ(FigureText::Sum({INT64_MAX, INT64_MAX}), "18446744073709551614");
    EXPECT_EQ(FigureText::Sum({INT64_MIN}, {INT64_MAX}), "-18446744073709551615");
    EXPECT_EQ(FigureText::Sum({}), "0");
    EXPECT_EQ(FigureText::Difference(INT64_MAX, INT64_MIN), "18446744073709551615");
    EXPECT_EQ(FigureText::Difference(INT64_MIN, INT64_MAX), "-18446744073709551615");
    EXPECT_EQ(FigureText::Difference(5, 5), "0");
}
} // namespace
