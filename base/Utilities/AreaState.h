#pragma once
// The steps that make and end an area's state object. An area keeps one pointer to its running
// state (null outside a run) and names it here; the start-up step makes the object, its clean-up
// deletes it, so a second start of the area finds nothing of the first:
//
//   namespace { FontsState* gFontsState = nullptr; }
//   using FontsStateSteps = AreaStateSteps<FontsState, gFontsState>;
//   FontsStateSteps::Register(StartupLevel::Core, "fonts state");
//
// Main thread only.

#include "base/Utilities/StartupDriver.h"

#include <atomic>

template <class State, State*& Pointer> struct AreaStateSteps
{
    static void Create()
    {
        if (Pointer == nullptr)
            Pointer = new State;
    }
    static void Destroy()
    {
        delete Pointer;
        Pointer = nullptr;
    }
    static void Register(StartupLevel level, const char* name)
    {
        StartupDriver::Register(level, name, &Create, &Destroy);
    }
    // For class start-ups: the class registry keeps a class's start-up from one run of the
    // driver to the next, so a run that provides the classes without registering the area
    // registers the step here (it starts at once once its level has run). Null when it has not.
    static State* Ensure(StartupLevel level, const char* name)
    {
        if (Pointer == nullptr)
            Register(level, name);
        return Pointer;
    }
};

// The same steps for a state that other threads reach through the pointer (atomic: they read
// it to hand work over, and are done with it before the clean-up runs).
template <class State, std::atomic<State*>& Pointer> struct SharedAreaStateSteps
{
    static void Create()
    {
        if (Pointer.load(std::memory_order_acquire) == nullptr)
            Pointer.store(new State, std::memory_order_release);
    }
    static void Destroy() { delete Pointer.exchange(nullptr, std::memory_order_acq_rel); }
    static void Register(StartupLevel level, const char* name)
    {
        StartupDriver::Register(level, name, &Create, &Destroy);
    }
};
