#pragma once
// Times in seconds split into hours, minutes, seconds and the fraction of the current second,
// and written as "01:02:05:5". Stateless.

#include <cstdint>
#include <ctime>
#include <string>

class TimeUtility
{
public:
    // deciSeconds, centiSeconds and milliSeconds each hold the fraction of the current second
    // at another resolution (tenths, hundredths, thousandths); they are not added up.
    struct Units
    {
        int32_t hours = 0;
        int32_t minutes = 0;
        int32_t seconds = 0;
        int32_t deciSeconds = 0;
        int32_t centiSeconds = 0;
        int32_t milliSeconds = 0;
    };
    // A local date and time with its milliseconds.
    struct SystemTime
    {
        int32_t hour = 0;
        int32_t minute = 0;
        int32_t second = 0;
        int32_t millisecond = 0;
        static SystemTime Now();
    };

    static Units TimeToUnits(float timeInSeconds);
    static float UnitsToSeconds(const Units& units);
    // The parts asked for, each after `delimiter`, with the leading delimiters removed:
    // 3725.5 with hours, minutes, seconds and tenths and ':' gives "01:02:05:5".
    static std::string TimeToString(float timeInSeconds, bool showHours, bool showMinutes, bool showSeconds,
                                    bool showTenths, bool showHundredths, bool showMilliSeconds,
                                    char delimiter);
    static Units SystemTimeToUnits(const SystemTime& systemTime);
    static Units SystemTimeToUnits() { return SystemTimeToUnits(SystemTime::Now()); }
    // Seconds since midnight, tenths resolution.
    static float SystemTimeToSeconds(const SystemTime& systemTime);
    static float SystemTimeToSeconds() { return SystemTimeToSeconds(SystemTime::Now()); }
    static std::string SystemTimeToString(const SystemTime& systemTime, bool showHours, bool showMinutes,
                                          bool showSeconds, bool showTenths, bool showHundredths,
                                          bool showMilliSeconds, char delimiter);
};
