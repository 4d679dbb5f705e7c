#include "base/Utilities/StartupDriver.h"

#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/Seams.h"
#include "base/Utilities/StartupRun.h"
#include "base/Utilities/StringUtilities.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace
{
using StartupRunDetail::Step;

// The one pointer to the driver's run: made by the first registration, ended by Shutdown. Atomic
// because the log reads its slots from any thread (StartupRun.h); every other use is the main
// thread's.
std::atomic<StartupRun*> gRun{nullptr};

const char* const kLevelNames[] = {"core",      "objects",  "serialization", "game code",
                                   "scripting", "graphics", "shell"};
static_assert(sizeof(kLevelNames) / sizeof(kLevelNames[0]) == static_cast<size_t>(StartupLevel::Count));

void StartStep(size_t index)
{
    StartupRun& state = *gRun.load(std::memory_order_relaxed);
    // Indices, not references: a start-up may register further steps.
    state.started.push_back(index);
    if (StartupDriver::Function startUp = state.steps[index].startUp)
        startUp();
}
} // namespace

StartupRun* FindStartupRun()
{
    return gRun.load(std::memory_order_acquire);
}

StartupRun& GetOrBeginStartupRun()
{
    StartupRun* run = gRun.load(std::memory_order_relaxed);
    if (run == nullptr)
    {
        run = new StartupRun();
        gRun.store(run, std::memory_order_release);
    }
    return *run;
}

void EndStartupRun()
{
    delete gRun.exchange(nullptr, std::memory_order_acq_rel);
}

const char* GetStartupLevelName(StartupLevel level)
{
    const int32_t index = static_cast<int32_t>(level);
    return index >= 0 && index < static_cast<int32_t>(StartupLevel::Count) ? kLevelNames[index] : "";
}

namespace StartupDriver
{
void Register(StartupLevel level, const char* name, Function startUp, Function cleanUp)
{
    const int32_t index = static_cast<int32_t>(level);
    StartupRun& state = GetOrBeginStartupRun();
    if (index < 0 || index >= static_cast<int32_t>(StartupLevel::Count) || name == nullptr)
    {
        ErrorString(FormatString("Start-up step '%s' refused: level %d does not exist",
                                 name != nullptr ? name : "", index));
        state.failed = true;
        return;
    }
    for (const Step& step : state.steps)
    {
        if (std::strcmp(step.name, name) != 0)
            continue;
        if (step.level == level && step.startUp == startUp && step.cleanUp == cleanUp)
            return;
        ErrorString(FormatString("Start-up step '%s' refused: the name is already registered at level '%s' "
                                 "with other functions",
                                 name, GetStartupLevelName(step.level)));
        state.failed = true;
        return;
    }
    state.steps.push_back(Step{level, name, startUp, cleanUp});
    if (index <= state.reached)
        StartStep(state.steps.size() - 1);
}

bool Run(StartupLevel upTo)
{
    StartupRun& state = GetOrBeginStartupRun();
    const int32_t last = static_cast<int32_t>(upTo);
    for (int32_t level = state.reached + 1;
         level <= last && level < static_cast<int32_t>(StartupLevel::Count) && !state.failed; ++level)
    {
        // Steps registered while this level runs join it (the loop re-reads the size).
        for (size_t i = 0; i < state.steps.size() && !state.failed; ++i)
        {
            if (static_cast<int32_t>(state.steps[i].level) == level)
                StartStep(i);
        }
        if (!state.failed)
        {
            state.reached = level;
#if ZEMRA_DEBUG_CHECKS
            Seams::ReportEmptyRequired(static_cast<StartupLevel>(level));
#endif
        }
    }
    return !state.failed;
}

void Fail()
{
    GetOrBeginStartupRun().failed = true;
}

bool HasFailed()
{
    const StartupRun* run = FindStartupRun();
    return run != nullptr && run->failed;
}

void Shutdown()
{
    StartupRun* run = FindStartupRun();
    if (run == nullptr)
        return;
    // A clean-up may look at the run (its hooks, its seams) and register nothing new: the run
    // stays the same object until EndStartupRun.
    while (!run->started.empty())
    {
        const size_t index = run->started.back();
        run->started.pop_back();
        if (Function cleanUp = run->steps[index].cleanUp)
            cleanUp();
    }
    // With the run go every registration, every seam and every frame hook: a hook left
    // behind would call into an area that has stopped.
    EndStartupRun();
}

void* Detail::RunValue(const char* key, const std::type_info& type, std::shared_ptr<void> (*make)())
{
    StartupRun& run = GetOrBeginStartupRun();
    for (StartupRunDetail::Value& value : run.values)
    {
        if (std::strcmp(value.key, key) != 0)
            continue;
        if (*value.type != type)
        {
            ErrorString(FormatString("Start-up value '%s' asked for as another type", key));
            std::abort();
        }
        return value.object.get();
    }
    run.values.push_back({key, &type, make()});
    return run.values.back().object.get();
}

int32_t GetReachedLevel()
{
    const StartupRun* run = FindStartupRun();
    return run != nullptr ? run->reached : -1;
}

bool IsRegistered(const char* name)
{
    const StartupRun* run = FindStartupRun();
    if (run == nullptr)
        return false;
    for (const Step& step : run->steps)
    {
        if (std::strcmp(step.name, name) == 0)
            return true;
    }
    return false;
}

int32_t GetRegisteredStepCount()
{
    const StartupRun* run = FindStartupRun();
    return run != nullptr ? static_cast<int32_t>(run->steps.size()) : 0;
}

std::string Describe()
{
    std::string text;
    const StartupRun* run = FindStartupRun();
    if (run == nullptr)
        return text;
    std::vector<bool> started(run->steps.size(), false);
    for (const size_t index : run->started)
    {
        started[index] = true;
        const Step& step = run->steps[index];
        text += FormatString("%s | %s\n", GetStartupLevelName(step.level), step.name);
    }
    for (size_t i = 0; i < run->steps.size(); ++i)
    {
        if (!started[i])
            text += FormatString("%s | %s | not started\n", GetStartupLevelName(run->steps[i].level),
                                 run->steps[i].name);
    }
    return text;
}
} // namespace StartupDriver
