#pragma once
// What one run of the start-up driver holds between its first registration and Shutdown: the
// registered steps, the declared seams and the frame hook table. The driver makes it when the
// first step, seam or hook arrives and ends it at Shutdown, so a second start in the same
// process begins from nothing. Private to base/Utilities. Main thread only.

#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/Seams.h"
#include "base/Utilities/StartupDriver.h"

#include <cstddef>
#include <vector>

namespace StartupRunDetail
{
struct Step
{
    StartupLevel level;
    const char* name;
    StartupDriver::Function startUp;
    StartupDriver::Function cleanUp;
};

struct Hook
{
    const char* name;
    FrameHooks::Function function;
};

constexpr int32_t kStageCount = static_cast<int32_t>(FrameStage::Count);
} // namespace StartupRunDetail

struct StartupRun
{
    std::vector<StartupRunDetail::Step> steps;
    // Indices into steps, in the order their start-ups ran.
    std::vector<size_t> started;
    int32_t reached = -1;
    bool failed = false;
    std::vector<Seams::Declaration> seams;
    std::vector<StartupRunDetail::Hook> stages[StartupRunDetail::kStageCount];
};

// The run now, or null before the first registration and after Shutdown.
StartupRun* FindStartupRun();
// The run now, made when there is none.
StartupRun& GetOrBeginStartupRun();
// Forgets the run (Shutdown).
void EndStartupRun();
