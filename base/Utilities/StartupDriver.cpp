#include "base/Utilities/StartupDriver.h"

#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/Seams.h"
#include "base/Utilities/StartupRun.h"
#include "base/Utilities/StringUtilities.h"

#include <cstring>

namespace
{
using StartupRunDetail::Step;

// The one pointer to the driver's run: made by the first registration, ended by Shutdown.
StartupRun* gRun = nullptr;

const char* const kLevelNames[] = {"core",      "objects",  "serialization", "game code",
                                   "scripting", "graphics", "shell"};
static_assert(sizeof(kLevelNames) / sizeof(kLevelNames[0]) == static_cast<size_t>(StartupLevel::Count));

void StartStep(size_t index)
{
    StartupRun& state = *gRun;
    // Indices, not references: a start-up may register further steps.
    state.started.push_back(index);
    if (StartupDriver::Function startUp = state.steps[index].startUp)
        startUp();
}
} // namespace

StartupRun* FindStartupRun()
{
    return gRun;
}

StartupRun& GetOrBeginStartupRun()
{
    if (gRun == nullptr)
        gRun = new StartupRun();
    return *gRun;
}

void EndStartupRun()
{
    delete gRun;
    gRun = nullptr;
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
    return gRun != nullptr && gRun->failed;
}

void Shutdown()
{
    if (gRun == nullptr)
        return;
    // Re-read each time: a clean-up may look at the run (its hooks, its seams).
    while (!gRun->started.empty())
    {
        const size_t index = gRun->started.back();
        gRun->started.pop_back();
        if (Function cleanUp = gRun->steps[index].cleanUp)
            cleanUp();
    }
    // With the run go every registration, every seam and every frame hook: a hook left
    // behind would call into an area that has stopped.
    EndStartupRun();
}

int32_t GetReachedLevel()
{
    return gRun != nullptr ? gRun->reached : -1;
}

bool IsRegistered(const char* name)
{
    if (gRun == nullptr)
        return false;
    for (const Step& step : gRun->steps)
    {
        if (std::strcmp(step.name, name) == 0)
            return true;
    }
    return false;
}

int32_t GetRegisteredStepCount()
{
    return gRun != nullptr ? static_cast<int32_t>(gRun->steps.size()) : 0;
}

std::string Describe()
{
    std::string text;
    if (gRun == nullptr)
        return text;
    std::vector<bool> started(gRun->steps.size(), false);
    for (const size_t index : gRun->started)
    {
        started[index] = true;
        const Step& step = gRun->steps[index];
        text += FormatString("%s | %s\n", GetStartupLevelName(step.level), step.name);
    }
    for (size_t i = 0; i < gRun->steps.size(); ++i)
    {
        if (!started[i])
            text += FormatString("%s | %s | not started\n", GetStartupLevelName(gRun->steps[i].level),
                                 gRun->steps[i].name);
    }
    return text;
}
} // namespace StartupDriver
