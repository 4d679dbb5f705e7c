#include "base/Utilities/CivilTime.h"
#include "testing/TimeZoneScope.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

namespace
{
std::string Shown(const std::tm& fields)
{
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d w%d d%d", fields.tm_year + 1900,
                  fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec,
                  fields.tm_wday, fields.tm_yday);
    return text;
}

std::optional<std::string> Utc(int64_t seconds)
{
    std::tm fields{};
    return UtcCalendarFields(seconds, fields) ? std::optional<std::string>(Shown(fields)) : std::nullopt;
}

std::optional<std::string> Local(int64_t seconds)
{
    std::tm fields{};
    return LocalCalendarFields(seconds, fields) ? std::optional<std::string>(Shown(fields)) : std::nullopt;
}
} // namespace

// Moments on both sides of the ends of a 32-bit time_t (a 32-bit phone's), and the years 1 and
// 9999, read the same on every device.
TEST(CivilTime, UtcFieldsOfEveryYearFromOneTo9999)
{
    EXPECT_EQ(Utc(0), "1970-01-01 00:00:00 w4 d0");
    EXPECT_EQ(Utc(-1), "1969-12-31 23:59:59 w3 d364");
    EXPECT_EQ(Utc(2147483647), "2038-01-19 03:14:07 w2 d18");
    EXPECT_EQ(Utc(2147483648), "2038-01-19 03:14:08 w2 d18");
    EXPECT_EQ(Utc(2224713600), "2040-07-01 00:00:00 w0 d182");
    EXPECT_EQ(Utc(4102444800), "2100-01-01 00:00:00 w5 d0");
    EXPECT_EQ(Utc(-2147483649), "1901-12-13 20:45:51 w5 d346");
    EXPECT_EQ(Utc(253402300799), "9999-12-31 23:59:59 w5 d364");
    EXPECT_EQ(Utc(-62135596800), "0001-01-01 00:00:00 w1 d0");
    EXPECT_EQ(Utc(253402300800), std::nullopt);
    EXPECT_EQ(Utc(-62135596801), std::nullopt);
}

// Past 2038 a moment takes the offset its zone's rules give it then, summer time included.
TEST(CivilTime, LocalFieldsPast2038KeepTheZonesRules)
{
    {
        TimeZoneScope east("UTC-8");
        EXPECT_EQ(Local(0), "1970-01-01 08:00:00 w4 d0");
        EXPECT_EQ(Local(2147483648), "2038-01-19 11:14:08 w2 d18");
        // The last second of 9999 in UTC is in the year 10000 here.
        EXPECT_EQ(Local(253402300799), std::nullopt);
        EXPECT_EQ(Local(253402271999), "9999-12-31 23:59:59 w5 d364");
    }
    TimeZoneScope pacific("PST8PDT");
    EXPECT_EQ(Local(2224713600), "2040-06-30 17:00:00 w6 d181");
    EXPECT_EQ(Local(2208988800), "2039-12-31 16:00:00 w6 d364");
    EXPECT_EQ(Local(13586443200), "2400-07-15 05:00:00 w6 d196");
}
