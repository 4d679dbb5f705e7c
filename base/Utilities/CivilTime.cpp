#include "base/Utilities/CivilTime.h"

#include <chrono>
#include <limits>

namespace
{
constexpr int64_t kSecondsPerDay = 86400;
// 0001-01-01 00:00:00 and 9999-12-31 23:59:59 UTC.
constexpr int64_t kFirstSecond = -62135596800;
constexpr int64_t kLastSecond = 253402300799;

std::chrono::sys_days DayOf(int64_t seconds)
{
    const int64_t days = seconds / kSecondsPerDay - (seconds % kSecondsPerDay < 0 ? 1 : 0);
    return std::chrono::sys_days(std::chrono::days(static_cast<int32_t>(days)));
}

std::chrono::sys_days FirstDayOf(int year)
{
    return std::chrono::sys_days(std::chrono::year(year) / std::chrono::January / 1);
}

bool FitsTimeT(int64_t seconds)
{
    return seconds >= int64_t(std::numeric_limits<std::time_t>::min()) &&
           seconds <= int64_t(std::numeric_limits<std::time_t>::max());
}

// The same moment of the year in the latest year from 1902 to 2037 that has the same calendar (leap
// or not, and the same weekday on 1 January), where every time_t reaches: a zone's rules of summer
// time go by months, weekdays and days of the month, so they give it the same offset.
int64_t WithinTimeT(int64_t seconds)
{
    const std::chrono::year_month_day date(DayOf(seconds));
    const std::chrono::sys_days first = FirstDayOf(int(date.year()));
    const std::chrono::weekday weekday(first);
    for (int year = 2037; year >= 1902; --year)
    {
        const std::chrono::sys_days other = FirstDayOf(year);
        if (std::chrono::year(year).is_leap() == date.year().is_leap() &&
            std::chrono::weekday(other) == weekday)
            return seconds + int64_t((other - first).count()) * kSecondsPerDay;
    }
    return seconds;
}
} // namespace

bool UtcCalendarFields(int64_t seconds, std::tm& out)
{
    if (seconds < kFirstSecond || seconds > kLastSecond)
        return false;
    const std::chrono::sys_days day = DayOf(seconds);
    const std::chrono::year_month_day date(day);
    const int64_t within = seconds - int64_t(day.time_since_epoch().count()) * kSecondsPerDay;
    out = std::tm{};
    out.tm_year = int(date.year()) - 1900;
    out.tm_mon = int(unsigned(date.month())) - 1;
    out.tm_mday = int(unsigned(date.day()));
    out.tm_hour = int(within / 3600);
    out.tm_min = int(within / 60 % 60);
    out.tm_sec = int(within % 60);
    out.tm_wday = int(std::chrono::weekday(day).c_encoding());
    out.tm_yday = int((day - FirstDayOf(int(date.year()))).count());
    return true;
}

bool LocalCalendarFields(int64_t seconds, std::tm& out)
{
    if (seconds < kFirstSecond || seconds > kLastSecond)
        return false;
    const int64_t probe = FitsTimeT(seconds) ? seconds : WithinTimeT(seconds);
    if (!FitsTimeT(probe))
        return false;
    const std::time_t time = static_cast<std::time_t>(probe);
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr)
        return false;
    if (probe == seconds)
    {
        out = local;
        return local.tm_year + 1900 >= 1 && local.tm_year + 1900 <= 9999;
    }
    // The offset in force at the probe, on the moment's own day.
    if (!UtcCalendarFields(seconds + local.tm_gmtoff, out))
        return false;
    out.tm_isdst = local.tm_isdst;
    out.tm_gmtoff = local.tm_gmtoff;
    out.tm_zone = local.tm_zone;
    return true;
}
