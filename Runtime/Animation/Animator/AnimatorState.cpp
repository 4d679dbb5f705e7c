#include "Runtime/Animation/Animator/AnimatorState.h"

#include "base/Utilities/AreaState.h"

namespace Zemra
{
namespace
{
// The one pointer to the running area's state: set by the start-up step, cleared by its clean-up.
AnimatorState* gAnimatorState = nullptr;
using AnimatorStateSteps = AreaStateSteps<AnimatorState, gAnimatorState>;
constexpr const char* kAnimatorStateStep = "animator state";
} // namespace

AnimatorState* GetAnimatorState()
{
    return gAnimatorState;
}

AnimatorState* EnsureAnimatorState()
{
    return AnimatorStateSteps::Ensure(StartupLevel::Core, kAnimatorStateStep);
}

void RegisterAnimatorStateStartup()
{
    AnimatorStateSteps::Register(StartupLevel::Core, kAnimatorStateStep);
}
} // namespace Zemra
