#pragma once
// The graphics device area started for a test that drives a device it made itself (device unit
// tests, a test's own device type): registers the area's state step (and the state step of the
// device area given, e.g. RegisterMetalStateStartup) and, when no run is going on, starts the
// core level; the run it started ends with the scope. Inside a fixture's run the steps join that
// run and end with it. Only the states start: the test then sets its device with SetGfxDevice
// and clears it before the scope ends.

#include "Runtime/GfxDevice/GfxDeviceState.h"
#include "base/Utilities/StartupDriver.h"

class GfxDeviceAreaScope
{
public:
    explicit GfxDeviceAreaScope(void (*registerDeviceState)() = nullptr)
        : m_OwnsRun(StartupDriver::GetReachedLevel() < 0)
    {
        Zemra::RegisterGfxDeviceStateStartup();
        if (registerDeviceState != nullptr)
            registerDeviceState();
        if (m_OwnsRun)
            (void)StartupDriver::Run(StartupLevel::Core);
    }
    ~GfxDeviceAreaScope()
    {
        if (m_OwnsRun)
            StartupDriver::Shutdown();
    }
    GfxDeviceAreaScope(const GfxDeviceAreaScope&) = delete;
    GfxDeviceAreaScope& operator=(const GfxDeviceAreaScope&) = delete;

private:
    bool m_OwnsRun;
};
