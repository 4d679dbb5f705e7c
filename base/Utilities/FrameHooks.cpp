#include "base/Utilities/FrameHooks.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <cstring>
#include <vector>

namespace
{
struct Hook
{
    const char* name;
    FrameHooks::Function function;
};

constexpr int32_t kStageCount = static_cast<int32_t>(FrameStage::Count);

std::vector<Hook>* Stages()
{
    static std::vector<Hook> stages[kStageCount];
    return stages;
}

const char* const kStageNames[kStageCount] = {"Initialization",
                                              "CacheCleanup",
                                              "CanvasScreenFit",
                                              "EarlyUpdate",
                                              "PhysicsTimeStopped",
                                              "PhysicsBeforeFixedSteps",
                                              "AudioFixedUpdate",
                                              "FixedUpdate",
                                              "AnimatorFixedFirstPass",
                                              "LegacyAnimation",
                                              "PhysicsFixedStep",
                                              "Physics2DFixedStep",
                                              "AnimatorFixedSecondPass",
                                              "PhysicsInterpolation",
                                              "Physics2DInterpolation",
                                              "GUIEvents",
                                              "NavMeshUpdate",
                                              "Update",
                                              "AnimatorUpdateFirstPass",
                                              "AnimatorUpdateSecondPass",
                                              "Network",
                                              "ParticlesBeginUpdate",
                                              "LateUpdate",
                                              "Audio",
                                              "LegacyParticles",
                                              "Cloth",
                                              "ParticlesEndUpdate",
                                              "Skinning",
                                              "VideoTextures",
                                              "CanvasCameraUpdate",
                                              "CanvasWillRender",
                                              "CanvasWorldSpaceBatch",
                                              "CanvasCameraBatch",
                                              "Render",
                                              "CanvasRenderOverlays",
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
    std::vector<Hook>& hooks = Stages()[static_cast<int32_t>(stage)];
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
    if (!IsValid(stage) || name == nullptr)
        return false;
    std::vector<Hook>& hooks = Stages()[static_cast<int32_t>(stage)];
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
    return IsValid(stage) ? static_cast<int32_t>(Stages()[static_cast<int32_t>(stage)].size()) : 0;
}

void RunStage(FrameStage stage)
{
    if (!IsValid(stage))
        return;
    // A copy: a hook may add or remove hooks of its own stage while it runs.
    const std::vector<Hook> hooks = Stages()[static_cast<int32_t>(stage)];
    for (const Hook& hook : hooks)
    {
        // A hook removed by an earlier one this frame no longer runs.
        const std::vector<Hook>& current = Stages()[static_cast<int32_t>(stage)];
        for (const Hook& live : current)
        {
            if (live.function == hook.function && std::strcmp(live.name, hook.name) == 0)
            {
                hook.function();
                break;
            }
        }
    }
}

void RunFrame()
{
    for (int32_t stage = 0; stage < kStageCount; ++stage)
    {
        if (!Stages()[stage].empty())
            RunStage(static_cast<FrameStage>(stage));
    }
}

void Clear()
{
    for (int32_t stage = 0; stage < kStageCount; ++stage)
        Stages()[stage].clear();
}
} // namespace FrameHooks
