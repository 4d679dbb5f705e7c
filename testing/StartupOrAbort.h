#pragma once
// Starts the engine's registered steps up to `level` for test support that runs outside a test
// body (fuzz targets, benchmarks, once-per-process worlds): a start-up that fails has printed its
// message, and nothing after it could mean anything, so the process ends.

#include "base/Utilities/StartupDriver.h"

#include <cstdio>
#include <cstdlib>

inline void RunStartupOrAbort(StartupLevel level)
{
    if (!StartupDriver::Run(level))
    {
        std::fprintf(stderr, "The engine's start-up up to level '%s' failed\n", GetStartupLevelName(level));
        std::abort();
    }
}
