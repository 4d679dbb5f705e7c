#pragma once
// What the animation clips area keeps while it runs: the binding cache with the custom bindings
// it hands out (a behaviour's enabled state, the renderers' values), the clips' change callback,
// the legacy animation manager and its network provider, and the type trees the legacy curve
// binding reads component fields by. One object that the area's first start-up step ("animation
// clips state") makes and its last clean-up ends, so a second start finds nothing of the first.
// The steps that used to make each part still do (at their levels); they fill and empty the
// object's members. Main thread only.

#include "Runtime/Animation/Clips/AnimationBinding.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Clips/LegacyAnimationManager.h"
#include "Runtime/Animation/Clips/LegacyCurveBinding.h"

#include <memory>
#include <vector>

namespace Zemra
{
struct AnimationClipsState
{
    std::unique_ptr<AnimationBindingCache> bindingCache;
    // The bindings the cache was given; the cache holds them by address.
    std::vector<std::unique_ptr<IAnimationBinding>> customBindings;
    AnimationClip::ClipChangedCallback clipChangedCallback = nullptr;
    std::unique_ptr<LegacyAnimationManager> legacyManager;
    std::unique_ptr<AnimationStateNetworkProvider> networkProvider;
    std::unique_ptr<LegacyTypeTreeCache> typeTreeCache;
};

// Null while the area is not started.
AnimationClipsState* GetAnimationClipsState();
void RegisterAnimationClipsStateStartup();
// For the class start-ups: the class registry keeps a class's start-up from one run of the
// driver to the next, so a run that provides the classes without registering the area registers
// the state step here (it starts at once once the core level has run).
AnimationClipsState* EnsureAnimationClipsState();
} // namespace Zemra
