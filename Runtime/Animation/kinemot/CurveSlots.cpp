#include "Runtime/Animation/kinemot/CurveSlots.h"

#include "Runtime/Animation/kinemot/KinemotMath.h"

#include <cstdio>

namespace kinemot::animation
{
const char* const kHumanMuscleNames[kHumanDoFCount] = {"Spine Front-Back",
                                                       "Spine Left-Right",
                                                       "Spine Twist Left-Right",
                                                       "Chest Front-Back",
                                                       "Chest Left-Right",
                                                       "Chest Twist Left-Right",
                                                       "Neck Nod Down-Up",
                                                       "Neck Tilt Left-Right",
                                                       "Neck Turn Left-Right",
                                                       "Head Nod Down-Up",
                                                       "Head Tilt Left-Right",
                                                       "Head Turn Left-Right",
                                                       "Left Eye Down-Up",
                                                       "Left Eye In-Out",
                                                       "Right Eye Down-Up",
                                                       "Right Eye In-Out",
                                                       "Jaw Close",
                                                       "Jaw Left-Right",
                                                       "Left Upper Leg Front-Back",
                                                       "Left Upper Leg In-Out",
                                                       "Left Upper Leg Twist In-Out",
                                                       "Left Lower Leg Stretch",
                                                       "Left Lower Leg Twist In-Out",
                                                       "Left Foot Up-Down",
                                                       "Left Foot Twist In-Out",
                                                       "Left Toes Up-Down",
                                                       "Right Upper Leg Front-Back",
                                                       "Right Upper Leg In-Out",
                                                       "Right Upper Leg Twist In-Out",
                                                       "Right Lower Leg Stretch",
                                                       "Right Lower Leg Twist In-Out",
                                                       "Right Foot Up-Down",
                                                       "Right Foot Twist In-Out",
                                                       "Right Toes Up-Down",
                                                       "Left Shoulder Down-Up",
                                                       "Left Shoulder Front-Back",
                                                       "Left Arm Down-Up",
                                                       "Left Arm Front-Back",
                                                       "Left Arm Twist In-Out",
                                                       "Left Forearm Stretch",
                                                       "Left Forearm Twist In-Out",
                                                       "Left Hand Down-Up",
                                                       "Left Hand In-Out",
                                                       "Right Shoulder Down-Up",
                                                       "Right Shoulder Front-Back",
                                                       "Right Arm Down-Up",
                                                       "Right Arm Front-Back",
                                                       "Right Arm Twist In-Out",
                                                       "Right Forearm Stretch",
                                                       "Right Forearm Twist In-Out",
                                                       "Right Hand Down-Up",
                                                       "Right Hand In-Out"};
const char* const kHumanBoneNames[24] = {
    "Hips",          "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot",
    "RightFoot",     "Spine",        "Chest",         "Neck",         "Head",          "LeftShoulder",
    "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm", "RightLowerArm", "LeftHand",
    "RightHand",     "LeftToes",     "RightToes",     "LeftEye",      "RightEye",      "Jaw"};
const char* const kFingerNames[5] = {"Thumb", "Index", "Middle", "Ring", "Little"};
const char* const kPhalanxNames[3] = {"Proximal", "Intermediate", "Distal"};
const char* const kFingerDoFNames[4] = {"1 Stretched", "Spread", "2 Stretched", "3 Stretched"};

namespace
{
const char* const kSlotGoalBones[kHumanGoalCount] = {"LeftFoot", "RightFoot", "LeftHand", "RightHand"};
const char* const kSlotFrameLanes[7] = {"T.x", "T.y", "T.z", "Q.x", "Q.y", "Q.z", "Q.w"};

char gSlotNames[kMuscleCurveSlotCount][kCurveSlotNameSize];
bool gSlotNamesReady = false;

void SetSlotName(uint32_t slot, const char* a, const char* b = "", const char* c = "", const char* d = "")
{
    std::snprintf(gSlotNames[slot], kCurveSlotNameSize, "%s%s%s%s", a, b, c, d);
}

xform ReadFrame(const ClipMuscleConstant& constant, float time, ClipMemory& memory, int32_t first)
{
    float lanes[7];
    for (int32_t i = 0; i < 7; ++i)
    {
        const int32_t curve = constant.m_IndexArray[static_cast<uint32_t>(first + i)];
        if (curve < 0 || constant.m_Clip.IsNull())
            lanes[i] = i == 6 ? 1.f : 0.f;
        else
            lanes[i] = EvaluateClipAtIndex(*constant.m_Clip, time, memory, static_cast<uint32_t>(curve));
    }
    xform frame;
    frame.t = float4{lanes[0], lanes[1], lanes[2], 0.f};
    frame.q = math::Normalize4(float4{lanes[3], lanes[4], lanes[5], lanes[6]});
    return frame;
}
} // namespace

void InitCurveSlotNames()
{
    if (gSlotNamesReady)
        return;
    for (uint32_t i = 0; i < 7; ++i)
    {
        SetSlotName(kMotionFrameSlot + i, "Motion", kSlotFrameLanes[i]);
        SetSlotName(kRootFrameSlot + i, "Root", kSlotFrameLanes[i]);
        for (uint32_t g = 0; g < kHumanGoalCount; ++g)
            SetSlotName(kGoalFrameSlot + 7 * g + i, kSlotGoalBones[g], kSlotFrameLanes[i]);
    }
    for (uint32_t m = 0; m < kHumanDoFCount; ++m)
        SetSlotName(kMuscleSlot + m, kHumanMuscleNames[m]);
    for (uint32_t f = 0; f < 5; ++f)
        for (uint32_t d = 0; d < 4; ++d)
        {
            SetSlotName(kLeftFingerSlot + 4 * f + d, "LeftHand.", kFingerNames[f], ".", kFingerDoFNames[d]);
            SetSlotName(kRightFingerSlot + 4 * f + d, "RightHand.", kFingerNames[f], ".", kFingerDoFNames[d]);
        }
    gSlotNamesReady = true;
}

const char* GetCurveSlotName(uint32_t slot)
{
    return gSlotNamesReady && slot < kMuscleCurveSlotCount ? gSlotNames[slot] : "";
}

xform ReadMotionFrame(const ClipMuscleConstant& constant, float time, ClipMemory& memory)
{
    return ReadFrame(constant, time, memory, kMotionFrameSlot);
}

xform ReadRootFrame(const ClipMuscleConstant& constant, float time, ClipMemory& memory)
{
    return ReadFrame(constant, time, memory, kRootFrameSlot);
}

xform ReadGoalFrame(const ClipMuscleConstant& constant, float time, ClipMemory& memory, uint32_t goal)
{
    if (goal >= kHumanGoalCount)
        return xform();
    return ReadFrame(constant, time, memory, kGoalFrameSlot + 7 * static_cast<int32_t>(goal));
}
} // namespace kinemot::animation
