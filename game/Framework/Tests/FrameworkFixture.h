#pragma once
// The player started from a small data folder with a recording device, the engine API's and
// the framework's script classes, and a fake clock: tests add behaviours through the engine
// API and drive frames with Frame(seconds). Every framework state is reset around each test.

#include "Runtime/Player/Tests/PlayerFixture.h"

class FrameworkTest : public PlayerTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // One player frame `seconds` (of the fake clock) after the last one.
    static void Frame(double seconds = 0.125);
    static void Frames(int count, double seconds = 0.125);
    // Scaled game time, seconds.
    static float Now();
};
