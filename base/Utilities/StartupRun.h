#pragma once
// What one run of the start-up driver holds between its first registration and Shutdown: the
// registered steps and the values registrations hand them, the declared seams, the frame hook
// table and the log's slots areas fill while they run. The driver makes it when the first step, seam or hook
// arrives and ends it at Shutdown, so a second start in the same process begins from nothing. Private to
// base/Utilities. Main thread only, except the log's slots: atomics the log reads from any
// thread (the run is made before and ended after the engine's threads run).

#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/Seams.h"
#include "base/Utilities/StartupDriver.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <typeinfo>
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

// StartupDriver::RunValue.
struct Value
{
    const char* key;
    const std::type_info* type;
    std::shared_ptr<void> object;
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
    std::vector<StartupRunDetail::Value> values;
    // SetLogMessageCallback and SetScriptLogCallback (Log.h).
    std::atomic<LogMessagePreprocessor> logPreprocessor{nullptr};
    std::atomic<ScriptLogCallback> scriptLogCallback{nullptr};
    std::atomic<bool> scriptLogCallbackOffMainThread{false};
};

// The run now, or null before the first registration and after Shutdown.
StartupRun* FindStartupRun();
// The run now, made when there is none.
StartupRun& GetOrBeginStartupRun();
// Forgets the run (Shutdown).
void EndStartupRun();
