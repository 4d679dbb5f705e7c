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

struct CurveSlotNames
{
    char names[kMuscleCurveSlotCount][kCurveSlotNameSize];

    CurveSlotNames()
    {
        for (uint32_t i = 0; i < 7; ++i)
        {
            Set(kMotionFrameSlot + i, "Motion", kSlotFrameLanes[i]);
            Set(kRootFrameSlot + i, "Root", kSlotFrameLanes[i]);
            for (uint32_t g = 0; g < kHumanGoalCount; ++g)
                Set(kGoalFrameSlot + 7 * g + i, kSlotGoalBones[g], kSlotFrameLanes[i]);
        }
        for (uint32_t m = 0; m < kHumanDoFCount; ++m)
            Set(kMuscleSlot + m, HumanMuscleName(m));
        for (uint32_t f = 0; f < 5; ++f)
            for (uint32_t d = 0; d < 4; ++d)
            {
                Set(kLeftFingerSlot + 4 * f + d, "LeftHand.", FingerName(f), ".", FingerMuscleName(d));
                Set(kRightFingerSlot + 4 * f + d, "RightHand.", FingerName(f), ".", FingerMuscleName(d));
            }
    }

    void Set(uint32_t slot, const char* a, const char* b = "", const char* c = "", const char* d = "")
    {
        std::snprintf(names[slot], kCurveSlotNameSize, "%s%s%s%s", a, b, c, d);
    }
};

// A constant of the format, composed on first use.
const CurveSlotNames& SlotNames()
{
    static const CurveSlotNames s_Names;
    return s_Names;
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

const char* GetCurveSlotName(uint32_t slot)
{
    return slot < kMuscleCurveSlotCount ? SlotNames().names[slot] : "";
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
