#include "Runtime/Animation/Clips/AnimationClipsStartup.h"

#include "Runtime/Animation/Clips/Animation.h"
#include "Runtime/Animation/Clips/AnimationBinding.h"
#include "Runtime/Animation/Clips/AnimationClipsState.h"
#include "Runtime/Animation/Clips/AnimationInternalCalls.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GfxDevice/GfxDeviceStartup.h"
#include "base/Utilities/StartupDriver.h"

namespace Zemra
{
void RegisterAnimationClipsStartup()
{
    RegisterGameCodeStartup();
    RegisterAnimationClipsStateStartup();
    // Material curves bind by property name, named in the graphics device area's state.
    RegisterGfxDeviceStateStartup();
    // Before any component class registers the custom binding of its values.
    StartupDriver::Register(StartupLevel::Objects, "animation binding cache", &CreateAnimationBindingCache,
                            &DestroyAnimationBindingCache);
    ProvideClassImplementation(ClassID(Motion), &Motion::RegisterClass);
    ProvideClassImplementation(ClassID(AnimationClip), &AnimationClip::RegisterClass,
                               &AnimationClip::InitializeClass);
    ProvideClassImplementation(ClassID(Animation), &Animation::RegisterClass, &Animation::InitializeClass,
                               nullptr, &Animation::CleanupClass);
    StartupDriver::Register(StartupLevel::GameCode, "animation scripting", &AddAnimationInternalCalls,
                            nullptr);
}
} // namespace Zemra
