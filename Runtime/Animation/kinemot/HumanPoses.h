#pragma once
// Arithmetic on human poses: reset, copies, composition, difference, scaling, mirroring,
// weighted and masked blends. Nothing here allocates.

#include "Runtime/Animation/kinemot/Controller.h"
#include "Runtime/Animation/kinemot/MuscleClip.h"

#include <cstdint>

namespace kinemot
{
void ResetHumanPose(HumanPose& pose);
// Muscles and finger muscles; without musclesOnly also the root and goal frames.
void CopyHumanPose(HumanPose& destination, const HumanPose& source, bool musclesOnly);
// The parts in mask copied, the others cleared.
void CopyHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask);
// destination = a then b.
void ComposeHumanPoses(HumanPose& destination, const HumanPose& a, const HumanPose& b);
// destination = a relative to b.
void DifferenceOfHumanPoses(HumanPose& destination, const HumanPose& a, const HumanPose& b);
void ScaleHumanPose(HumanPose& destination, const HumanPose& source, float w);
void MirrorHumanPose(HumanPose& pose);
void BlendHumanPoses(HumanPose& destination, const HumanPose* const* poses, const float* weights,
                     uint32_t count);
// The parts in mask moved toward source by w.
void LerpHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask, float w);
// The parts in mask get source added with weight w.
void AddHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask, float w);
} // namespace kinemot
