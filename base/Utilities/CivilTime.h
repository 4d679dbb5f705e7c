#pragma once
// Calendar fields of a moment given as seconds since 1970-01-01 00:00:00 UTC, for every moment
// of the years 1 to 9999 on every device: a 32-bit phone's time_t ends in January 2038, so the
// fields are worked out here instead of by gmtime_r/localtime_r on a time_t.

#include <cstdint>
#include <ctime>

// UTC fields (tm_year, tm_mon, tm_mday, tm_hour, tm_min, tm_sec, tm_wday, tm_yday); false
// outside the years 1 to 9999.
[[nodiscard]] bool UtcCalendarFields(int64_t seconds, std::tm& out);
// The fields in the device's time zone; false outside the years 1 to 9999, or when the zone
// cannot be read.
[[nodiscard]] bool LocalCalendarFields(int64_t seconds, std::tm& out);
