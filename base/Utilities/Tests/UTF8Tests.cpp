#include "base/Utilities/PlatformClock.h"
#include "base/Utilities/RuntimePlatform.h"
#include "base/Utilities/UTF8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<uint16_t> ToUTF16(const std::string& bytes, bool* ok = nullptr)
{
    std::vector<uint16_t> units(bytes.size() + 1);
    int32_t count = -1;
    const bool result =
        ConvertUTF8ToUTF16(bytes.data(), static_cast<int32_t>(bytes.size()), units.data(), count);
    if (ok != nullptr)
        *ok = result;
    units.resize(static_cast<size_t>(count));
    return units;
}

std::string ToUTF8(const std::vector<uint16_t>& units)
{
    std::string bytes(units.size() * 4, '\0');
    int32_t length = -1;
    EXPECT_TRUE(ConvertUTF16ToUTF8(units.data(), static_cast<int32_t>(units.size()), bytes.data(), length));
    bytes.resize(static_cast<size_t>(length));
    return bytes;
}
} // namespace

TEST(UTF8, WellFormedInput)
{
    EXPECT_EQ(ToUTF16("abc"), (std::vector<uint16_t>{'a', 'b', 'c'}));
    EXPECT_EQ(ToUTF16("\xE2\x82\xAC"), (std::vector<uint16_t>{0x20AC}));
    EXPECT_EQ(ToUTF16("\xF0\x9F\x98\x80"), (std::vector<uint16_t>{0xD83D, 0xDE00}));
    EXPECT_EQ(ToUTF16("\xF4\x8F\xBF\xBF"), (std::vector<uint16_t>{0xDBFF, 0xDFFF}));
}

TEST(UTF8, IllFormedSequencesFailTheWholeConversion)
{
    const char* bad[] = {"\xC0\xAF",     "\xED\xA0\x80",     "\xF5\x80\x80\x80", "a\x80",
                         "\xE0\x80\x80", "\xF0\x80\x80\x80", "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80",
                         "\xE2\x28\xAC"};
    for (const char* text : bad)
    {
        bool ok = true;
        EXPECT_TRUE(ToUTF16(text, &ok).empty()) << text;
        EXPECT_FALSE(ok);
    }
}

TEST(UTF8, TruncatedLastCharacterIsDropped)
{
    bool ok = false;
    EXPECT_EQ(ToUTF16("ab\xE2\x82", &ok), (std::vector<uint16_t>{'a', 'b'}));
    EXPECT_TRUE(ok);
}

TEST(UTF8, UTF16ToUTF8IsLenientWithSurrogates)
{
    EXPECT_EQ(ToUTF8({0xD83D, 0xDE00}), "\xF0\x9F\x98\x80");
    EXPECT_EQ(ToUTF8({0xD83D}), "\xED\xA0\xBD");
    EXPECT_EQ(ToUTF8({0xDE00, 'x'}), "\xED\xB8\x80x");
    EXPECT_EQ(ToUTF8({'a', 0x7FF, 0x800, 0xFFFF}), "a\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF");
}

TEST(UTF8, ArrayFormSizesToTheUnitsWritten)
{
    std::vector<uint16_t> array;
    EXPECT_TRUE(ConvertUTF8ToUTF16Array("h\xC3\xA9", 3, array));
    EXPECT_EQ(array, (std::vector<uint16_t>{'h', 0xE9}));
    EXPECT_FALSE(ConvertUTF8ToUTF16Array("\xC0\xAF", 2, array));
    EXPECT_TRUE(array.empty());
}

TEST(Platform, RuntimePlatformCode)
{
    EXPECT_EQ(GetRuntimePlatform(), 8);
}

namespace
{
uint64_t gFakeNow = 0;
uint64_t FakeClock()
{
    return gFakeNow;
}
} // namespace

TEST(Platform, TimeSinceStartupFollowsTheInjectedClock)
{
    gFakeNow = 5'000'000'000ull;
    SetMonotonicClockSource(&FakeClock);
    EXPECT_DOUBLE_EQ(GetTimeSinceStartup(), 0.0); // the first call fixes the origin
    gFakeNow += 1'500'000'000ull;
    EXPECT_DOUBLE_EQ(GetTimeSinceStartup(), 1.5);
    SetMonotonicClockSource(nullptr);
    const double a = GetTimeSinceStartup();
    const double b = GetTimeSinceStartup();
    EXPECT_LE(a, b);
}
