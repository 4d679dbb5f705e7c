#include "Runtime/Animation/Animator/AnimatorStartup.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorController.h"
#include "Runtime/Animation/Animator/AnimatorInternalCalls.h"
#include "Runtime/Animation/Animator/AnimatorOverrideController.h"
#include "Runtime/Animation/Animator/AnimatorState.h"
#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Clips/AnimationClipsStartup.h"
#include "Runtime/Animation/kinemot/Avatar.h"
#include "Runtime/Animation/kinemot/Controller.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "base/Utilities/StartupDriver.h"

namespace Zemra
{
namespace
{
void StartAnimatorData()
{
    kinemot::RegisterAvatarConstantRenames();
    kinemot::RegisterControllerConstantRenames();
    InitializeHumanNames();
}
} // namespace

void RegisterAnimatorStartup()
{
    RegisterAnimationClipsStartup();
    RegisterAnimatorStateStartup();
    ProvideClassImplementation(ClassID(Avatar), &Avatar::RegisterClass);
    ProvideClassImplementation(ClassID(Animator), &Animator::RegisterClass, &Animator::InitializeClass,
                               nullptr, &Animator::CleanupClass);
    ProvideClassImplementation(ClassID(RuntimeAnimatorController), &RuntimeAnimatorController::RegisterClass);
    ProvideClassImplementation(ClassID(AnimatorController), &AnimatorController::RegisterClass,
                               &AnimatorController::InitializeClass);
    ProvideClassImplementation(ClassID(AnimatorOverrideController),
                               &AnimatorOverrideController::RegisterClass,
                               &AnimatorOverrideController::InitializeClass);
    StartupDriver::Register(StartupLevel::Objects, "animator data", &StartAnimatorData, &CleanupHumanNames);
    StartupDriver::Register(StartupLevel::GameCode, "animator scripting", &AddAnimatorInternalCalls, nullptr);
}
} // namespace Zemra
