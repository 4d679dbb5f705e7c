#pragma once
// What the animation-clips target reads: byte 0 of an input picks the stored object (bit 0:
// a clip or an Animation component) and, for a clip, how it is cut when added a second time
// (bits 2..7: the first frame, the last one 8 frames later; bit 1: closed into a loop); the
// rest is the object's stored bytes. The object model with the game-code classes and the
// animation clips area starts once per process.

#include "Runtime/Animation/Clips/Animation.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Clips/AnimationClipsStartup.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "base/Utilities/StartupDriver.h"

#include <cstdint>

inline void StartAnimationClipsOnce()
{
    static const bool s_Started = []
    {
        Zemra::RegisterAnimationClipsStartup();
        return StartupDriver::Run(StartupLevel::GameCode);
    }();
    (void)s_Started;
}

inline Object* CreateFuzzAnimationObject(bool component)
{
    StartAnimationClipsOnce();
    return CreateObjectByClassId(component ? ClassID(Animation) : ClassID(AnimationClip), 0, kMemAnimation,
                                 CreateDefault);
}
