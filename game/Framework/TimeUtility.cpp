#include "game/Framework/TimeUtility.h"

#include <chrono>
#include <cmath>

namespace
{
std::string Padded(int32_t value, int32_t width)
{
    std::string text = std::to_string(value);
    while (int32_t(text.size()) < width)
        text.insert(text.begin(), '0');
    return text;
}
} // namespace

TimeUtility::SystemTime TimeUtility::SystemTime::Now()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    SystemTime time;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    time.second = local.tm_sec;
    time.millisecond =
        int32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    return time;
}

TimeUtility::Units TimeUtility::TimeToUnits(float timeInSeconds)
{
    Units units;
    const int32_t whole = int32_t(timeInSeconds);
    units.hours = whole / 3600;
    units.minutes = whole % 3600 / 60;
    units.seconds = whole % 60;
    // For times of a minute or more f keeps the whole minutes; the remainders below drop them.
    const float f = timeInSeconds - float(units.seconds);
    units.deciSeconds = int32_t(f * 10.0f) % 60;
    units.centiSeconds = int32_t(std::fmod(f * 100.0f, 600.0f));
    units.milliSeconds = int32_t(std::fmod(f * 1000.0f, 6000.0f));
    return units;
}

float TimeUtility::UnitsToSeconds(const Units& units)
{
    return float(units.hours * 3600) + float(units.minutes * 60) + float(units.seconds) +
           float(units.deciSeconds) * 0.1f + float(units.centiSeconds / 100) +
           float(units.milliSeconds / 1000);
}

std::string TimeUtility::TimeToString(float timeInSeconds, bool showHours, bool showMinutes, bool showSeconds,
                                      bool showTenths, bool showHundredths, bool showMilliSeconds,
                                      char delimiter)
{
    const Units units = TimeToUnits(timeInSeconds);
    std::string text;
    if (showHours)
        text += Padded(units.hours, 2);
    const std::string mark(1, delimiter);
    if (showMinutes)
        text += mark + Padded(units.minutes, 2);
    if (showSeconds)
        text += mark + Padded(units.seconds, 2);
    if (showTenths)
        text += mark + std::to_string(units.deciSeconds);
    if (showHundredths)
        text += mark + Padded(units.centiSeconds, 2);
    if (showMilliSeconds)
        text += mark + Padded(units.milliSeconds, 3);
    const size_t first = text.find_first_not_of(delimiter);
    return first == std::string::npos ? std::string() : text.substr(first);
}

TimeUtility::Units TimeUtility::SystemTimeToUnits(const SystemTime& systemTime)
{
    Units units;
    units.hours = systemTime.hour;
    units.minutes = systemTime.minute;
    units.seconds = systemTime.second;
    units.deciSeconds = int32_t(double(systemTime.millisecond) / 100.0);
    units.centiSeconds = systemTime.millisecond / 10;
    units.milliSeconds = systemTime.millisecond;
    return units;
}

float TimeUtility::SystemTimeToSeconds(const SystemTime& systemTime)
{
    return UnitsToSeconds(SystemTimeToUnits(systemTime));
}

std::string TimeUtility::SystemTimeToString(const SystemTime& systemTime, bool showHours, bool showMinutes,
                                            bool showSeconds, bool showTenths, bool showHundredths,
                                            bool showMilliSeconds, char delimiter)
{
    return TimeToString(SystemTimeToSeconds(systemTime), showHours, showMinutes, showSeconds, showTenths,
                        showHundredths, showMilliSeconds, delimiter);
}
