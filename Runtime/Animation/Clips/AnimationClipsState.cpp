#include "Runtime/Animation/Clips/AnimationClipsState.h"

#include "Runtime/Serialize/TypeTree.h"
#include "base/Utilities/AreaState.h"

namespace Zemra
{
namespace
{
// The one pointer to the running area's state: set by the start-up step, cleared by its clean-up.
AnimationClipsState* gAnimationClipsState = nullptr;
using AnimationClipsStateSteps = AreaStateSteps<AnimationClipsState, gAnimationClipsState>;
constexpr const char* kAnimationClipsStateStep = "animation clips state";
} // namespace

AnimationClipsState* GetAnimationClipsState()
{
    return gAnimationClipsState;
}

AnimationClipsState* EnsureAnimationClipsState()
{
    return AnimationClipsStateSteps::Ensure(StartupLevel::Core, kAnimationClipsStateStep);
}

void RegisterAnimationClipsStateStartup()
{
    AnimationClipsStateSteps::Register(StartupLevel::Core, kAnimationClipsStateStep);
}
} // namespace Zemra
