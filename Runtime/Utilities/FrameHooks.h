#pragma once
// The player loop's per-frame hook table: named stages run in a fixed order once per
// frame; areas add their hooks when they start (usually from their start-up step) and
// remove them when they stop. A stage without hooks is skipped. Main thread only.
//
//   FrameHooks::Add(FrameStage::Update, "behaviour update", &UpdateBehaviours);
//   ...
//   FrameHooks::RunFrame();                  // the player, once per frame
//   FrameHooks::Remove(FrameStage::Update, "behaviour update");

#include <cstdint>

enum class FrameStage : int32_t
{
    Initialization = 0, // clocks, time
    EarlyUpdate = 1,    // input, loading integration, network receive
    FixedUpdate = 2,    // physics steps and fixed behaviours
    Update = 3,         // behaviours, coroutines, delayed calls
    LateUpdate = 4,     // late behaviours, animation, transforms
    Render = 5,         // cameras, canvases, the device
    PostRender = 6,     // end of frame, garbage, network send
    Count = 7,
};

const char* GetFrameStageName(FrameStage stage);

namespace FrameHooks
{
using Function = void (*)();

// Appends the hook to the stage; hooks of a stage run in the order added. False (and an
// error logged) for an invalid stage or a name the stage already holds.
bool Add(FrameStage stage, const char* name, Function function);
// False when the stage holds no hook of that name. A hook may remove itself or others
// while its stage runs.
bool Remove(FrameStage stage, const char* name);
int32_t GetHookCount(FrameStage stage);
// Runs the hooks of one stage; an empty stage does nothing.
void RunStage(FrameStage stage);
// Every stage in order.
void RunFrame();
// Empties every stage (shutdown, tests).
void Clear();
} // namespace FrameHooks
