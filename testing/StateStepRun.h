#pragma once
// An area's state started for a test that needs no player: `registerSteps` registers the
// area's state step (with the areas below it), the driver runs to `level`, and every step is
// shut down again when the object goes, so the next test starts from nothing.
//
// ExpectSlotsEndWithEachRun checks an area's slots against two such runs: each run finds every
// slot empty and can fill it, and outside a run a slot set is not kept. ExpectFieldsEndWithEachRun
// does the first half for the fields an area's static accessors answer (outside a run an access
// aborts): each run finds every field as a fresh state has it, and can change it.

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

// An address that stands for a live object in a field a test fills: never followed.
template <class T> T* StateFieldMarker()
{
    alignas(64) static char object[64];
    return reinterpret_cast<T*>(object);
}

struct StateSlot
{
    const char* name;
    void (*fill)();
    bool (*filled)();
};

inline void ExpectFieldsEndWithEachRun(void (*registerSteps)(), std::span<const StateSlot> fields)
{
    for (int run = 1; run <= 2; ++run)
    {
        StateStepRun running(registerSteps);
        for (const StateSlot& field : fields)
        {
            EXPECT_FALSE(field.filled()) << field.name << " at the start of run " << run;
            field.fill();
            EXPECT_TRUE(field.filled()) << field.name << " in run " << run;
        }
    }
}

inline void ExpectSlotsEndWithEachRun(void (*registerSteps)(), std::span<const StateSlot> slots)
{
    ExpectFieldsEndWithEachRun(registerSteps, slots);
    for (const StateSlot& slot : slots)
    {
        slot.fill();
        EXPECT_FALSE(slot.filled()) << slot.name << " outside a run";
    }
}
