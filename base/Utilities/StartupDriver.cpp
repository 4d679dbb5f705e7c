#include "base/Utilities/StartupDriver.h"

#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/Seams.h"
#include "base/Utilities/StringUtilities.h"

#include <cstring>
#include <vector>

namespace
{
struct Step
{
    StartupLevel level;
    const char* name;
    StartupDriver::Function startUp;
    StartupDriver::Function cleanUp;
};

struct DriverState
{
    std::vector<Step> steps;
    // Indices into steps, in the order their start-ups ran.
    std::vector<size_t> started;
    int32_t reached = -1;
    bool failed = false;
};

DriverState& State()
{
    static DriverState state;
    return state;
}

const char* const kLevelNames[] = {"core",      "objects",  "serialization", "game code",
                                   "scripting", "graphics", "shell"};
static_assert(sizeof(kLevelNames) / sizeof(kLevelNames[0]) == static_cast<size_t>(StartupLevel::Count));

void StartStep(size_t index)
{
    DriverState& state = State();
    // Indices, not references: a start-up may register further steps.
    state.started.push_back(index);
    if (StartupDriver::Function startUp = state.steps[index].startUp)
        startUp();
}
} // namespace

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
    DriverState& state = State();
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
    DriverState& state = State();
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
    State().failed = true;
}

bool HasFailed()
{
    return State().failed;
}

void Shutdown()
{
    DriverState& state = State();
    while (!state.started.empty())
    {
        const size_t index = state.started.back();
        state.started.pop_back();
        if (Function cleanUp = state.steps[index].cleanUp)
            cleanUp();
    }
    // A hook left behind would call into an area that has stopped.
    FrameHooks::Clear();
    Seams::Clear();
    state.steps.clear();
    state.reached = -1;
    state.failed = false;
}

int32_t GetReachedLevel()
{
    return State().reached;
}

bool IsRegistered(const char* name)
{
    for (const Step& step : State().steps)
    {
        if (std::strcmp(step.name, name) == 0)
            return true;
    }
    return false;
}

int32_t GetRegisteredStepCount()
{
    return static_cast<int32_t>(State().steps.size());
}
} // namespace StartupDriver
