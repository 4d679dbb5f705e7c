#pragma once
// The real time between two frames of a behaviour, read from the platform's clock at each
// step. Countdowns that show the server's seconds follow it: a stalled frame's game time stops
// at the engine's largest step, and the engine's unscaled frame time comes a frame late after a
// pause or a level load, when a message handled in between may already have started the
// countdown. Main thread only.

#include "base/Utilities/PlatformClock.h"

class RealFrameClock
{
public:
    // Real seconds since the previous step; `firstFrame` on the first one.
    double Step(double firstFrame)
    {
        const double now = GetTimeSinceStartup();
        const double elapsed = m_Last < 0 ? firstFrame : now - m_Last;
        m_Last = now;
        return elapsed;
    }

private:
    double m_Last = -1;
};
