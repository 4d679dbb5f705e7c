#include "Runtime/Animation/kinemot/CurveSlots.h"

#include "Runtime/Animation/kinemot/HandPoses.h"
#include "Runtime/Animation/kinemot/HumanBody.h"
#include "Runtime/Animation/kinemot/KinemotMath.h"

#include <cstdio>

namespace kinemot::animation
{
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
        SetSlotName(kMuscleSlot + m, HumanMuscleName(m));
    for (uint32_t f = 0; f < 5; ++f)
        for (uint32_t d = 0; d < 4; ++d)
        {
            SetSlotName(kLeftFingerSlot + 4 * f + d, "LeftHand.", FingerName(f), ".", FingerMuscleName(d));
            SetSlotName(kRightFingerSlot + 4 * f + d, "RightHand.", FingerName(f), ".", FingerMuscleName(d));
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
