#include "base/Utilities/FrameHooks.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/StartupRun.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
using StartupRunDetail::Hook;
using StartupRunDetail::kStageCount;

// The stages of the driver's run; null when nothing has begun one.
std::vector<Hook>* FindStages()
{
    StartupRun* run = FindStartupRun();
    return run != nullptr ? run->stages : nullptr;
}

const char* const kStageNames[kStageCount] = {"Initialization",
                                              "CacheCleanup",
                                              "CanvasScreenFitHook",
                                              "EarlyUpdate",
                                              "PhysicsTimeStoppedHook",
                                              "PhysicsBeforeFixedStepsHook",
                                              "AudioFixedUpdate",
                                              "FixedUpdate",
                                              "AnimatorFixedFirstPassHook",
                                              "LegacyAnimationUpdateHook",
                                              "PhysicsFixedStepHook",
                                              "Physics2DFixedStepHook",
                                              "AnimatorFixedSecondPassHook",
                                              "PhysicsInterpolationHook",
                                              "Physics2DInterpolationHook",
                                              "GUIEvents",
                                              "NavMeshUpdateHook",
                                              "Update",
                                              "AnimatorUpdateFirstPassHook",
                                              "AnimatorUpdateSecondPassHook",
                                              "Network",
                                              "ParticlesBeginUpdate",
                                              "LateUpdate",
                                              "Audio",
                                              "LegacyParticles",
                                              "ClothUpdateHook",
                                              "ParticlesEndUpdate",
                                              "Skinning",
                                              "VideoTextures",
                                              "CanvasCameraUpdateHook",
                                              "CanvasWillRenderHook",
                                              "CanvasWorldSpaceBatchHook",
                                              "CanvasCameraBatchHook",
                                              "Render",
                                              "CanvasRenderOverlaysHook",
                                              "GUIRepaint",
                                              "EndOfFrame",
                                              "PostRender",
                                              "InputEventQueueEnd",
                                              "ShaderReload"};
static_assert(sizeof(kStageNames) / sizeof(kStageNames[0]) == kStageCount);

bool IsValid(FrameStage stage)
{
    return static_cast<int32_t>(stage) >= 0 && static_cast<int32_t>(stage) < kStageCount;
}
} // namespace

const char* GetFrameStageName(FrameStage stage)
{
    return IsValid(stage) ? kStageNames[static_cast<int32_t>(stage)] : "";
}

namespace FrameHooks
{
bool Add(FrameStage stage, const char* name, Function function)
{
    if (!IsValid(stage) || name == nullptr || function == nullptr)
    {
        ErrorString(FormatString("Frame hook '%s' refused: no such stage or no function",
                                 name != nullptr ? name : ""));
        return false;
    }
    std::vector<Hook>& hooks = GetOrBeginStartupRun().stages[static_cast<int32_t>(stage)];
    for (const Hook& hook : hooks)
    {
        if (std::strcmp(hook.name, name) == 0)
        {
            ErrorString(FormatString("Frame hook '%s' refused: stage %s already holds a hook of that name",
                                     name, GetFrameStageName(stage)));
            return false;
        }
    }
    hooks.push_back(Hook{name, function});
    return true;
}

bool Remove(FrameStage stage, const char* name)
{
    std::vector<Hook>* stages = FindStages();
    if (!IsValid(stage) || name == nullptr || stages == nullptr)
        return false;
    std::vector<Hook>& hooks = stages[static_cast<int32_t>(stage)];
    for (size_t i = 0; i < hooks.size(); ++i)
    {
        if (std::strcmp(hooks[i].name, name) == 0)
        {
            hooks.erase(hooks.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

int32_t GetHookCount(FrameStage stage)
{
    const std::vector<Hook>* stages = FindStages();
    return IsValid(stage) && stages != nullptr
               ? static_cast<int32_t>(stages[static_cast<int32_t>(stage)].size())
               : 0;
}

void RunStage(FrameStage stage)
{
    const std::vector<Hook>* stages = FindStages();
    if (!IsValid(stage) || stages == nullptr || stages[static_cast<int32_t>(stage)].empty())
        return;
    // A copy: a hook may add or remove hooks of its own stage while it runs. A stage's few
    // hooks are copied on the stack (this runs for every stage of every frame).
    const std::vector<Hook>& table = stages[static_cast<int32_t>(stage)];
    constexpr size_t kOnStack = 16;
    Hook onStack[kOnStack];
    std::vector<Hook> onHeap;
    const size_t count = table.size();
    const Hook* hooks = onStack;
    if (count <= kOnStack)
        std::copy(table.begin(), table.end(), onStack);
    else
    {
        onHeap = table;
        hooks = onHeap.data();
    }
    const auto same = [](const Hook& a, const Hook& b)
    { return a.function == b.function && (a.name == b.name || std::strcmp(a.name, b.name) == 0); };
    for (size_t i = 0; i < count; ++i)
    {
        const Hook& hook = hooks[i];
        // A hook removed by an earlier one this frame no longer runs (nor any once a hook
        // ended the run). One that kept its place is found there.
        const std::vector<Hook>* current = FindStages();
        if (current == nullptr)
            return;
        const std::vector<Hook>& live = current[static_cast<int32_t>(stage)];
        bool present = i < live.size() && same(live[i], hook);
        for (size_t j = 0; j < live.size() && !present; ++j)
            present = same(live[j], hook);
        if (present)
            hook.function();
    }
}

void RunFrame()
{
    for (int32_t stage = 0; stage < kStageCount; ++stage)
        RunStage(static_cast<FrameStage>(stage));
}
} // namespace FrameHooks
