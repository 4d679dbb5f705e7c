#pragma once
// The start-up of animation clips and the legacy Animation component: the classes Motion,
// AnimationClip and Animation (whose class start-up installs the clips' state callback, the
// legacy animation manager with its frame hook "legacy animation" and the network provider),
// and the internal calls of Animation, AnimationState, AnimationClip and AnimationEvent. Call
// before the driver runs.

namespace Zemra
{
void RegisterAnimationClipsStartup();
} // namespace Zemra
