#pragma once
// What the audio area keeps while it runs: the engine's audio module behind the game code's slot
// and every live script filter bridge. One object that the "audio" step makes and its clean-up
// ends (after every filter went), so a second start finds nothing of the first. Main thread only.

#include "Runtime/GameCode/AudioModuleInterface.h"

#include <memory>
#include <vector>

class AudioCustomFilter;

// The area's start-up step; the player's choice of output is kept under its name with the run.
constexpr const char* kAudioStep = "audio";

struct AudioState
{
    std::unique_ptr<IAudio> module;
    std::vector<AudioCustomFilter*> liveFilters;
};

// Null while the area is not started.
AudioState* GetAudioState();
