#include "base/Utilities/FreeIndexList.h"
#include "base/Utilities/StringUtilities.h"
#include "base/Utilities/VersionString.h"

#include <gtest/gtest.h>

TEST(StringUtilities, Comparisons)
{
    EXPECT_EQ(StrICmp("ABC", "abc"), 0);
    EXPECT_LT(StrICmp("abc", "abd"), 0);
    EXPECT_GT(StrICmp("abcd", "ABC"), 0);
    // Bytes above 127 count as negative.
    EXPECT_LT(StrICmp("\xC3", "a"), 0);
    EXPECT_LT(StrCmp("\xC3", "a"), 0);
    EXPECT_EQ(StrCmp("same", "same"), 0);
    EXPECT_NE(StrCmp("Same", "same"), 0);
    EXPECT_TRUE(BeginsWith("Assets/x", "Assets/"));
    EXPECT_FALSE(BeginsWith("Asset", "Assets/"));
}

TEST(StringUtilities, StringToFloatCountsWhatItConsumed)
{
    struct Case
    {
        const char* text;
        float value;
        int consumed;
    };
    const Case cases[] = {
        {"-12.5x", -12.5f, 5}, {"7.", 7.0f, 2},  {".25", 0.25f, 3}, {"+3", 3.0f, 2},
        {"abc", 0.0f, 0},      {"1e3", 1.0f, 1}, {" 5", 0.0f, 0},   {"", 0.0f, 0},
    };
    for (const Case& c : cases)
    {
        int32_t consumed = -1;
        EXPECT_FLOAT_EQ(StringToFloat(c.text, &consumed), c.value) << c.text;
        EXPECT_EQ(consumed, c.consumed) << c.text;
    }
    EXPECT_FLOAT_EQ(StringToFloat("2.5", nullptr), 2.5f);
}

TEST(StringUtilities, IntegersAndFormatting)
{
    EXPECT_EQ(IntToString(-42), "-42");
    EXPECT_EQ(StringToInt("  -17abc"), -17);
    EXPECT_EQ(StringToInt("x"), 0);
    EXPECT_EQ(FormatString("%s-%03d", "a", 7), "a-007");
    const std::string huge(20000, 'y');
    EXPECT_EQ(FormatString("%s", huge.c_str()).size(), kFormatStringBufferSize - 1);
    EXPECT_EQ(ConcatCStrings("ab", "cd"), "abcd");
    EXPECT_EQ(ConcatStringAndCString(std::string("ab"), "c"), "abc");
}

TEST(StringUtilities, SplitStringKeepsNonEmptyPieces)
{
    EXPECT_EQ(SplitString(std::string("a//b"), '/'), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(SplitString(std::string("/x/"), '/'), (std::vector<std::string>{"x"}));
    EXPECT_TRUE(SplitString("", 0, '/').empty());
    EXPECT_EQ(SplitString("a,b,c", 3, ','), (std::vector<std::string>{"a", "b"}));
}

TEST(StringUtilities, TrimWhiteSpaceKeepsTheSpaceInside)
{
    EXPECT_EQ(TrimWhiteSpace(" \t\r\n a b\v\f\n"), "a b");
    EXPECT_EQ(TrimWhiteSpace("x"), "x");
    EXPECT_EQ(TrimWhiteSpace(" \r\n"), "");
    EXPECT_EQ(TrimWhiteSpace(""), "");
}

TEST(StringUtilities, HexConversionRoundTripsAndRejectsBadText)
{
    const uint8_t bytes[] = {0x0a, 0xff};
    EXPECT_EQ(BytesToHexString(bytes, 2), "0aff");
    char chars[4];
    BytesToHexChars(bytes, 2, chars);
    EXPECT_EQ(std::string(chars, 4), "0aff");

    uint8_t out[2] = {0, 0};
    ASSERT_TRUE(HexStringToBytes("0AfF", 2, out));
    EXPECT_EQ(out[0], 0x0a);
    EXPECT_EQ(out[1], 0xff);

    uint8_t untouched[2] = {1, 2};
    EXPECT_FALSE(HexStringToBytes("0A", 2, untouched)); // short: never reads past the terminator
    EXPECT_FALSE(HexStringToBytes("0g12", 2, untouched));
    EXPECT_FALSE(HexStringToBytes(nullptr, 1, untouched));
    EXPECT_EQ(untouched[0], 1);
    EXPECT_EQ(untouched[1], 2);
}

TEST(VersionString, PacksAsDocumented)
{
    EXPECT_EQ(PackVersionString("4.6.6f2"), 0x04668002u);
    EXPECT_EQ(PackVersionString("2.6.1f3"), 0x02618003u);
    EXPECT_EQ(PackVersionString(""), 0u);
    EXPECT_EQ(PackVersionString("4.6.6"), PackVersionString("4.6.6r0"));
    EXPECT_GT(PackVersionString("4.6.6"), PackVersionString("4.6.6b9"));
    EXPECT_EQ(PackVersionString("19.1.2a3") >> 24, 0x19u);
    EXPECT_EQ(PackVersionString("4.6."), PackVersionString("4.6.0"));
    EXPECT_EQ(PackVersionString("5.0.1p123") & 0xFFFFu, 0xA123u);
    EXPECT_EQ(PackVersionString("5.0.1c1") & 0xF000u, 0u);
    EXPECT_EQ(PackVersionString("5.0.1D1") & 0xF000u, 0x2000u);
}

TEST(FreeIndexList, HandsOutMostRecentlyReleasedFirst)
{
    FreeIndexList list;
    EXPECT_EQ(list.Allocate(), 1);
    EXPECT_EQ(list.Allocate(), 2);
    EXPECT_EQ(list.Allocate(), 3);
    list.Release(2);
    list.Release(1);
    EXPECT_EQ(list.Allocate(), 1);
    EXPECT_EQ(list.Allocate(), 2);
    EXPECT_EQ(list.Allocate(), 4);
}
