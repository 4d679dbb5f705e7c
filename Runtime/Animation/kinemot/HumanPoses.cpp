#include "Runtime/Animation/kinemot/HumanPoses.h"

#include "Runtime/Animation/kinemot/HumanBody.h"
#include "Runtime/Animation/kinemot/KinemotMath.h"
#include "Runtime/Animation/kinemot/Skeleton.h"

#include <algorithm>
#include <utility>

namespace kinemot
{
using namespace kinemot::math;

namespace
{
// frame(destination frame, source frames...) over the root and the four goal frames, then
// value(destination value, source values...) over the body muscles and both hands' fingers. The
// sources are read element by element, so the destination may be one of them.
template <class Frame, class Value, class... Sources>
void ForEachPosePart(HumanPose& d, Frame frame, Value value, const Sources&... s)
{
    frame(d.m_RootX, s.m_RootX...);
    for (uint32_t j = 0; j < kHumanGoalCount; ++j)
        frame(d.m_GoalArray[j].m_X, s.m_GoalArray[j].m_X...);
    for (uint32_t m = 0; m < kHumanDoFCount; ++m)
        value(d.m_DoFArray[m], s.m_DoFArray[m]...);
    for (uint32_t i = 0; i < kHandDoFCount; ++i)
    {
        value(d.m_LeftHandPose.m_DoFArray[i], s.m_LeftHandPose.m_DoFArray[i]...);
        value(d.m_RightHandPose.m_DoFArray[i], s.m_RightHandPose.m_DoFArray[i]...);
    }
}

// The same over destination and source with each part's mask bit as the first argument.
template <class Frame, class Value>
void ForEachMaskedPosePart(HumanPose& d, const HumanPose& s, const HumanPoseMask& mask, Frame frame,
                           Value value)
{
    frame(HumanMaskBit(mask, kHumanMaskRootBit), d.m_RootX, s.m_RootX);
    for (uint32_t j = 0; j < kHumanGoalCount; ++j)
        frame(HumanMaskBit(mask, kHumanMaskFirstGoalBit + j), d.m_GoalArray[j].m_X, s.m_GoalArray[j].m_X);
    for (uint32_t m = 0; m < kHumanDoFCount; ++m)
        value(HumanMaskBit(mask, kHumanMaskFirstMuscleBit + m), d.m_DoFArray[m], s.m_DoFArray[m]);
    const bool left = HumanMaskBit(mask, kHumanMaskLeftFingersBit);
    const bool right = HumanMaskBit(mask, kHumanMaskRightFingersBit);
    for (uint32_t i = 0; i < kHandDoFCount; ++i)
    {
        value(left, d.m_LeftHandPose.m_DoFArray[i], s.m_LeftHandPose.m_DoFArray[i]);
        value(right, d.m_RightHandPose.m_DoFArray[i], s.m_RightHandPose.m_DoFArray[i]);
    }
}

bool IsFullHumanPoseMask(const HumanPoseMask& mask)
{
    return mask.word0 == kFullHumanPoseMask.word0 && mask.word1 == kFullHumanPoseMask.word1;
}

// Mirror signs of the first 18 body muscles (spine, chest, neck, head, eyes, jaw): front-back
// and down-up keep their sign, left-right, twist, tilt, turn and in-out change it.
constexpr float kHumanMirrorSigns[18] = {1.f, -1.f, -1.f, 1.f, -1.f, -1.f, 1.f,  -1.f, -1.f,
                                         1.f, -1.f, -1.f, 1.f, -1.f, 1.f,  -1.f, 1.f,  -1.f};
constexpr uint32_t kLeftLegFirstMuscle = 18, kRightLegFirstMuscle = 26, kLegMuscleCount = 8;
constexpr uint32_t kLeftArmFirstMuscle = 34, kRightArmFirstMuscle = 43, kArmMuscleCount = 9;

// Across the x = 0 plane: t.x, q.y and q.z negated, scale kept.
void MirrorFrameAcrossX(xform& x)
{
    x.t.x = -x.t.x;
    x.q.y = -x.q.y;
    x.q.z = -x.q.z;
}
} // namespace

void ResetHumanPose(HumanPose& pose)
{
    ForEachPosePart(
        pose, [](xform& x) { x = xform(); }, [](float& v) { v = 0.f; });
}

void CopyHumanPose(HumanPose& d, const HumanPose& s, bool musclesOnly)
{
    if (musclesOnly)
    {
        d.m_DoFArray = s.m_DoFArray;
        d.m_LeftHandPose.m_DoFArray = s.m_LeftHandPose.m_DoFArray;
        d.m_RightHandPose.m_DoFArray = s.m_RightHandPose.m_DoFArray;
        return;
    }
    ForEachPosePart(
        d, [](xform& a, const xform& b) { a = b; }, [](float& a, float b) { a = b; }, s);
}

void CopyHumanPoseMasked(HumanPose& d, const HumanPose& s, const HumanPoseMask& mask)
{
    if (IsFullHumanPoseMask(mask))
    {
        CopyHumanPose(d, s, false);
        return;
    }
    ForEachMaskedPosePart(
        d, s, mask, [](bool selected, xform& a, const xform& b) { a = selected ? b : xform(); },
        [](bool selected, float& a, float b) { a = selected ? b : 0.f; });
}

void ComposeHumanPoses(HumanPose& d, const HumanPose& a, const HumanPose& b)
{
    ForEachPosePart(
        d, [](xform& r, const xform& x, const xform& y) { r = XformMul(x, y); },
        [](float& r, float x, float y) { r = x + y; }, a, b);
}

void DifferenceOfHumanPoses(HumanPose& d, const HumanPose& a, const HumanPose& b)
{
    // b's scale is left out: the translation is only turned back by b's rotation.
    ForEachPosePart(
        d,
        [](xform& r, const xform& x, const xform& y)
        {
            const float4 inverse = QuatConj(y.q);
            xform difference;
            difference.t = QuatRotate(inverse, x.t - y.t);
            difference.q = Normalize4(QuatMul(inverse, x.q));
            r = difference;
        },
        [](float& r, float x, float y) { r = x - y; }, a, b);
}

void ScaleHumanPose(HumanPose& d, const HumanPose& s, float w)
{
    const float4 weight{w, w, w, w};
    ForEachPosePart(
        d, [&](xform& r, const xform& x) { r = WeightXform(x, weight); },
        [w](float& r, float x) { r = x * w; }, s);
}

void MirrorHumanPose(HumanPose& pose)
{
    for (uint32_t m = 0; m < 18; ++m)
        pose.m_DoFArray[m] *= kHumanMirrorSigns[m];
    for (uint32_t m = 0; m < kArmMuscleCount; ++m)
        std::swap(pose.m_DoFArray[kLeftArmFirstMuscle + m], pose.m_DoFArray[kRightArmFirstMuscle + m]);
    for (uint32_t m = 0; m < kLegMuscleCount; ++m)
        std::swap(pose.m_DoFArray[kLeftLegFirstMuscle + m], pose.m_DoFArray[kRightLegFirstMuscle + m]);

    std::swap(pose.m_GoalArray[0].m_X, pose.m_GoalArray[1].m_X);
    std::swap(pose.m_GoalArray[2].m_X, pose.m_GoalArray[3].m_X);
    // A mirrored foot frame is turned half about y, a mirrored hand frame half about z, so that
    // its axes point as the other side's do.
    const float4 footTurn{0.f, 1.f, 0.f, 0.f};
    const float4 handTurn{0.f, 0.f, 1.f, 0.f};
    for (uint32_t j = 0; j < kHumanGoalCount; ++j)
    {
        xform& x = pose.m_GoalArray[j].m_X;
        MirrorFrameAcrossX(x);
        x.q = Normalize4(QuatMul(x.q, j < 2 ? footTurn : handTurn));
    }
    MirrorFrameAcrossX(pose.m_RootX);

    std::swap(pose.m_LeftHandPose.m_DoFArray, pose.m_RightHandPose.m_DoFArray);
}

void BlendHumanPoses(HumanPose& d, const HumanPose* const* poses, const float* weights, uint32_t count)
{
    const float4 zero{0.f, 0.f, 0.f, 0.f};
    ForEachPosePart(
        d,
        [&](xform& x) {
            x = xform{zero, zero, zero};
        },
        [](float& v) { v = 0.f; });
    float total = 0.f;
    for (uint32_t i = 0; i < count; ++i)
    {
        const float w = weights[i];
        total += w;
        ForEachPosePart(
            d,
            [w](xform& a, const xform& b)
            {
                a.t = a.t + b.t * w;
                // q and -q are one rotation: each is added on the side of the running sum.
                a.q = Dot4(a.q, b.q) < 0.f ? a.q - b.q * w : a.q + b.q * w;
                a.s = a.s + b.s * w;
            },
            [w](float& a, float b) { a += w * b; }, *poses[i]);
    }
    // The weight short of 1 goes to the identity rotation; translations and scales get no such
    // fill and shrink toward zero.
    const float rest = std::clamp(1.f - total, 0.f, 1.f);
    const float4 identityShare{0.f, 0.f, 0.f, rest};
    ForEachPosePart(
        d, [&](xform& x) { x.q = Normalize4(x.q + identityShare); }, [](float&) {});
}

void LerpHumanPoseMasked(HumanPose& d, const HumanPose& s, const HumanPoseMask& mask, float w)
{
    if (!(w > 0.f))
        return;
    const bool copy = w >= 1.f;
    const float4 weight{w, w, w, w};
    ForEachMaskedPosePart(
        d, s, mask,
        [&](bool selected, xform& a, const xform& b)
        {
            if (selected)
                a = copy ? b : BlendXforms(a, b, weight);
        },
        [&](bool selected, float& a, float b)
        {
            if (selected)
                a = copy ? b : (1.f - w) * a + w * b;
        });
}

void AddHumanPoseMasked(HumanPose& d, const HumanPose& s, const HumanPoseMask& mask, float w)
{
    if (!(w > 0.f))
        return;
    const float4 weight{w, w, w, w};
    ForEachMaskedPosePart(
        d, s, mask,
        [&](bool selected, xform& a, const xform& b)
        {
            if (selected)
                a = XformMul(a, WeightXform(b, weight));
        },
        [w](bool selected, float& a, float b)
        {
            if (selected)
                a += b * w;
        });
}
} // namespace kinemot
