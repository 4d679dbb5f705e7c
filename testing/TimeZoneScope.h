#pragma once
// The device's time zone (TZ) for one test, put back as it was when the scope ends.

#include "testing/EnvironmentScope.h"

#include <ctime>
#include <optional>

class TimeZoneScope
{
public:
    explicit TimeZoneScope(const char* zone)
    {
        m_Zone.emplace("TZ", zone);
        tzset();
    }
    ~TimeZoneScope()
    {
        m_Zone.reset();
        tzset();
    }
    TimeZoneScope(const TimeZoneScope&) = delete;
    TimeZoneScope& operator=(const TimeZoneScope&) = delete;

private:
    std::optional<EnvironmentScope> m_Zone;
};
