#include "base/Utilities/Expected.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
Expected<int> ParseDigit(char c)
{
    if (c < '0' || c > '9')
        return Failure(std::string("not a digit: ") + c);
    return c - '0';
}
} // namespace

TEST(Expected, AskedResultsGiveTheirValueOrReason)
{
    Expected<int> seven = ParseDigit('7');
    ASSERT_TRUE(seven);
    EXPECT_EQ(*seven, 7);
    EXPECT_EQ(seven.Error(), "");

    Expected<int> letter = ParseDigit('x');
    ASSERT_FALSE(letter.HasValue());
    EXPECT_EQ(letter.Error(), "not a digit: x");

    // Moving hands the duty to ask on: the moved-from result is done, the new one is asked.
    Expected<std::unique_ptr<int>> owned = std::make_unique<int>(3);
    Expected<std::unique_ptr<int>> moved = std::move(owned);
    ASSERT_TRUE(moved);
    EXPECT_EQ(**moved, 3);
}

#if ZEMRA_DEBUG_CHECKS
TEST(ExpectedDeathTest, AnUncheckedResultAbortsInDebugBuilds)
{
    const struct
    {
        const char* name;
        void (*use)();
        const char* message;
    } cases[] = {
        {"destroyed unasked", [] { Expected<int> result = ParseDigit('x'); },
         "destroyed without asking whether it holds a value"},
        {"success destroyed unasked", [] { Expected<int> result = ParseDigit('1'); },
         "destroyed without asking whether it holds a value"},
        {"failure's value read", [] { (void)ParseDigit('x').Value(); },
         "the value of a failure was read: not a digit: x"},
        {"moved to an unasked result",
         []
         {
             Expected<int> first = ParseDigit('1');
             (void)first.HasValue();
             Expected<int> second = ParseDigit('2');
             first = std::move(second);
         },
         "destroyed without asking"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(c.use(), c.message);
    }
}
#endif
