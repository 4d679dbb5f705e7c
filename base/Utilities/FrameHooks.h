#pragma once
// The player loop's per-frame hook table: named stages at fixed points of the frame; areas
// add their hooks when they start (usually from their start-up step) and remove them when
// they stop. A stage without hooks is skipped. Main thread only.
//
//   FrameHooks::Add(FrameStage::Update, "coroutines", &RunCoroutines);
//   ...
//   PlayerLoop(false, true, nullptr);        // the player: each stage at its place
//   FrameHooks::RunFrame();                  // without the player loop: every stage in order
//   FrameHooks::Remove(FrameStage::Update, "coroutines");
//
// The stages are listed in frame order. The player loop runs the engine core's own work
// (time, input, behaviour passes, delayed calls, rendering, presenting) itself and each
// stage at the place its comment names; stages marked "per fixed step" run once in every
// fixed step of the frame (0, 1 or many times), `LegacyAnimationUpdateHook` runs twice (in each
// fixed step and after the Update pass). `RunFrame` runs every stage once, in this order.

#include <cstdint>

enum class FrameStage : int32_t
{
    Initialization = 0,          // after the time update: web streams, preloading
    CacheCleanup,                // release of unused temporary render textures and text-mesh caches
    CanvasScreenFitHook,         // canvas screen fit
    EarlyUpdate,                 // after input processing: input consumers, network receive
    PhysicsTimeStoppedHook,      // before the fixed steps, only while the time scale is 0
    PhysicsBeforeFixedStepsHook, // before the first fixed step of a frame with fixed steps
    AudioFixedUpdate,            // per fixed step, before the fixed behaviours
    FixedUpdate,                 // per fixed step, right after the fixed behaviours (WaitForFixedUpdate)
    AnimatorFixedFirstPassHook,  // per fixed step
    LegacyAnimationUpdateHook, // per fixed step after the animator's first pass; again after the Update pass
    PhysicsFixedStepHook,      // per fixed step, 3D physics
    Physics2DFixedStepHook,    // per fixed step, 2D physics
    AnimatorFixedSecondPassHook,  // per fixed step, after physics
    PhysicsInterpolationHook,     // after the fixed steps
    Physics2DInterpolationHook,   // after the fixed steps
    GUIEvents,                    // queued immediate-GUI events
    NavMeshUpdateHook,            // before the Update pass
    Update,                       // right after the Update pass (coroutines resumed by yield null)
    AnimatorUpdateFirstPassHook,  // after the Update pass's delayed calls
    AnimatorUpdateSecondPassHook, // after the second legacy-animation pass
    Network,                      // legacy networking's per-frame update
    ParticlesBeginUpdate,         // starts the particle update (may run across LateUpdate)
    LateUpdate,                   // right after the LateUpdate pass
    Audio,                        // audio update
    LegacyParticles,              // legacy particle emitters
    ClothUpdateHook,              // cloth, only while playing with a valid device
    ParticlesEndUpdate,           // ends the particle update, before the renderer updates
    Skinning,                     // skinned meshes, only with a valid device
    VideoTextures,                // video textures, only with a valid device
    CanvasCameraUpdateHook,       // canvas passes before rendering, in these four stages
    CanvasWillRenderHook,         //
    CanvasWorldSpaceBatchHook,    //
    CanvasCameraBatchHook,        //
    Render,                       // inside the device frame: render every camera
    CanvasRenderOverlaysHook,     // inside the device frame: overlay canvases, after the cameras
    GUIRepaint,                   // inside the device frame: immediate-GUI repaint
    EndOfFrame,                   // after rendering, before the device frame ends (WaitForEndOfFrame)
    PostRender,                   // after the present: end of frame, intermediate renderers, network send
    InputEventQueueEnd,           // after the input reset: the GUI event queue's frame end
    ShaderReload,                 // shaders queued for reloading
    Count,
};

const char* GetFrameStageName(FrameStage stage);

namespace FrameHooks
{
using Function = void (*)();

// Appends the hook to the stage; hooks of a stage run in the order added. False (and an
// error logged) for an invalid stage or a name the stage already holds.
[[nodiscard]] bool Add(FrameStage stage, const char* name, Function function);
// False when the stage holds no hook of that name. A hook may remove itself or others
// while its stage runs.
[[nodiscard]] bool Remove(FrameStage stage, const char* name);
int32_t GetHookCount(FrameStage stage);
// Runs the hooks of one stage; an empty stage does nothing.
void RunStage(FrameStage stage);
// Every stage in order, each once.
void RunFrame();
} // namespace FrameHooks
