#pragma once

#include <cstdint>

// The crowd's instrumentation: two flags, the second of which (timers enabled) gates the timer
// calls the crowd makes around its phases, and timers by label.
class dtContext
{
public:
    virtual ~dtContext() = default;
    virtual void resetLog() {}
    virtual void log(int /*category*/, const char* /*message*/) {}
    virtual void resetTimers() {}
    virtual void startTimer(int /*label*/) {}
    virtual void stopTimer(int /*label*/) {}
    virtual int32_t accumulatedTime(int /*label*/) const { return -1; }

    uint8_t logEnabled = 1;
    uint8_t timersEnabled = 1;
};

// Crowd phase timers: move requests and topology, and the neighbour grid.
constexpr int kCrowdTimerRequests = 6;
constexpr int kCrowdTimerGrid = 4;
