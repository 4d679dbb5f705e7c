#pragma once
// An area's state started for a test that needs no player: `registerSteps` registers the
// area's state step (with the areas below it), the driver runs to `level`, and every step is
// shut down again when the object goes, so the next test starts from nothing.
//
// ExpectSlotsEndWithEachRun checks an area's slots against two such runs: each run finds every
// slot empty and can fill it, and outside a run a slot set is not kept.

#include "base/Utilities/StartupDriver.h"

#include <gtest/gtest.h>

#include <span>

class StateStepRun
{
public:
    explicit StateStepRun(void (*registerSteps)(), StartupLevel level = StartupLevel::Scripting)
    {
        registerSteps();
        EXPECT_TRUE(StartupDriver::Run(level));
    }
    ~StateStepRun() { StartupDriver::Shutdown(); }
    StateStepRun(const StateStepRun&) = delete;
    StateStepRun& operator=(const StateStepRun&) = delete;
};

struct StateSlot
{
    const char* name;
    void (*fill)();
    bool (*filled)();
};

inline void ExpectSlotsEndWithEachRun(void (*registerSteps)(), std::span<const StateSlot> slots)
{
    for (int run = 1; run <= 2; ++run)
    {
        StateStepRun running(registerSteps);
        for (const StateSlot& slot : slots)
        {
            EXPECT_FALSE(slot.filled()) << slot.name << " at the start of run " << run;
            slot.fill();
            EXPECT_TRUE(slot.filled()) << slot.name << " in run " << run;
        }
    }
    for (const StateSlot& slot : slots)
    {
        slot.fill();
        EXPECT_FALSE(slot.filled()) << slot.name << " outside a run";
    }
}
