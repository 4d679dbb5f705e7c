#pragma once
// The 134 curve slots of a muscle clip (its m_IndexArray): the motion frame, the body root
// frame, the four IK goals, the 52 muscles and the 20 finger degrees of freedom of each hand,
// with the curve name of each slot, and the readers that build a frame from its seven slots.

#include "Runtime/Animation/kinemot/Blob.h"
#include "Runtime/Animation/kinemot/Clip.h"
#include "Runtime/Animation/kinemot/MuscleClip.h"

#include <cstdint>

namespace kinemot::animation
{
constexpr int32_t kMotionFrameSlot = 0;
constexpr int32_t kRootFrameSlot = 7;
constexpr int32_t kGoalFrameSlot = 14;    // goal g at 14 + 7g: left foot, right foot, left hand, right hand
constexpr int32_t kMuscleSlot = 42;       // muscle m at 42 + m
constexpr int32_t kLeftFingerSlot = 94;   // finger f, degree d at 94 + 4f + d
constexpr int32_t kRightFingerSlot = 114; // the same for the right hand
constexpr uint32_t kCurveSlotNameSize = 128;

// "MotionT.x", "LeftFootQ.w", "Spine Front-Back", "LeftHand.Thumb.Spread", ...; empty for a slot
// outside the table.
const char* GetCurveSlotName(uint32_t slot);

// A frame read from seven slots at the time (seconds): T.x, T.y, T.z, Q.x, Q.y, Q.z, Q.w. A slot
// without a curve reads 0 (Q.w 1); the rotation is normalised, the scale 1.
xform ReadMotionFrame(const ClipMuscleConstant& constant, float time, ClipMemory& memory);
xform ReadRootFrame(const ClipMuscleConstant& constant, float time, ClipMemory& memory);
xform ReadGoalFrame(const ClipMuscleConstant& constant, float time, ClipMemory& memory, uint32_t goal);
} // namespace kinemot::animation
