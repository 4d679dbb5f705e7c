#pragma once
// Finger muscles: the names the animator builds its finger curves from, and the finger bones'
// rotations from a hand pose. Nothing here allocates.

#include "Runtime/Animation/kinemot/Avatar.h"
#include "Runtime/Animation/kinemot/MuscleClip.h"

#include <cstdint>

namespace kinemot
{
// finger 0-4, phalange 0-2, muscle 0-3; indices are not checked.
const char* FingerName(uint32_t finger);
const char* PhalangeName(uint32_t phalange);
const char* FingerMuscleName(uint32_t muscle);

// The 20 finger muscles only.
void CopyFingerMuscles(const HandPose& source, HandPose& destination);
// The local rotation of every mapped finger bone from the hand pose's muscles.
void ApplyFingerMuscles(const Hand& hand, const Skeleton& skeleton, SkeletonPose& local,
                        const HandPose& pose);
} // namespace kinemot
