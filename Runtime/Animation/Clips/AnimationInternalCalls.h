#pragma once
// The internal calls of the scripting API's Animation, AnimationState, AnimationClip and
// AnimationEvent. Conventions as the other engine calls: booleans as int32, engine objects as
// their script wrappers; AnimationState and AnimationEvent objects keep their native record in
// their first field ("GetRef" and "Animation Event is out of scope" without one).

namespace Zemra
{
// Hands the list to AddEngineInternalCallList (before the script runtime starts).
void AddAnimationInternalCalls();
} // namespace Zemra
