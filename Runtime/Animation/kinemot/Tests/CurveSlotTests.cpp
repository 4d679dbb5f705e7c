#include "Runtime/Animation/kinemot/CurveSlots.h"
#include "Runtime/Animation/kinemot/KinemotMath.h"
#include "testing/kinemot-blobs/BlobBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kinemot
{
namespace
{
using namespace kinemot::math;

TEST(RuntimeMath, AngleVectorsAndSafeReciprocals)
{
    const float4 zero = QuatToAngleVector(float4{0.f, 0.f, 0.f, 1.f});
    EXPECT_EQ(Dot4(zero, zero), 0.f);
    const float4 halfTurn = QuatToAngleVector(float4{1.f, 0.f, 0.f, 0.f});
    EXPECT_TRUE(std::isfinite(halfTurn.x)) << "w = 0 goes through the reciprocal of 1e-6";
    EXPECT_NEAR(halfTurn.x, 3.14159f, 1e-4f);
    EXPECT_EQ(SafeRcp(0.f), Rcp(1e-6f));
    EXPECT_EQ(Length4(float4{0.f, 0.f, 0.f, 0.f}), 0.f);
    EXPECT_FLOAT_EQ(Length4(float4{3.f, 0.f, 4.f, 0.f}), 5.f);

    const float4 identity = AngleVectorToQuat(float4{0.f, 0.f, 0.f, 0.f});
    EXPECT_EQ(identity.w, 1.f);
    EXPECT_EQ(identity.x, 0.f);
    const float4 pi = AngleVectorToQuat(float4{3.14159265f, 0.f, 0.f, 0.f});
    EXPECT_NEAR(pi.x, 1.f, 1e-5f);
    EXPECT_GT(pi.w, 0.f);
    EXPECT_LT(pi.w, 1e-3f);
    // A quarter turn about y comes back from its angle vector.
    const float4 quarter{0.f, std::sin(0.7853982f), 0.f, std::cos(0.7853982f)};
    const float4 back = AngleVectorToQuat(QuatToAngleVector(quarter));
    EXPECT_NEAR(back.y, quarter.y, 1e-4f);
    EXPECT_NEAR(back.w, quarter.w, 1e-4f);

    // The blend goes the short way: b and -b are the same rotation.
    const float4 b{0.f, 0.f, std::sin(0.5f), std::cos(0.5f)};
    const float4 viaNegated = QuatLerp(float4{0.f, 0.f, 0.f, 1.f}, b * -1.f, 0.5f);
    const float4 direct = QuatLerp(float4{0.f, 0.f, 0.f, 1.f}, b, 0.5f);
    EXPECT_FLOAT_EQ(viaNegated.z, direct.z);
    EXPECT_FLOAT_EQ(viaNegated.w, direct.w);
}

TEST(CurveSlots, NamesAreComposedAsTheTableSays)
{
    using animation::GetCurveSlotName;
    const std::pair<uint32_t, const char*> cases[] = {{0, "MotionT.x"},
                                                      {6, "MotionQ.w"},
                                                      {7, "RootT.x"},
                                                      {13, "RootQ.w"},
                                                      {14, "LeftFootT.x"},
                                                      {27, "RightFootQ.w"},
                                                      {41, "RightHandQ.w"},
                                                      {42, "Spine Front-Back"},
                                                      {93, "Right Hand In-Out"},
                                                      {94, "LeftHand.Thumb.1 Stretched"},
                                                      {95, "LeftHand.Thumb.Spread"},
                                                      {113, "LeftHand.Little.3 Stretched"},
                                                      {114, "RightHand.Thumb.1 Stretched"},
                                                      {133, "RightHand.Little.3 Stretched"}};
    for (const auto& [slot, name] : cases)
        EXPECT_STREQ(GetCurveSlotName(slot), name) << slot;
    EXPECT_STREQ(GetCurveSlotName(134), "");
}

TEST(CurveSlots, FramesReadTheirSevenSlots)
{
    testing::BlobBuilder blob;
    // Constant curves only: 0 = 0.5, 1 = 0.7.
    Clip* clip = blob.MakeClip({}, 0, {}, 30.f, 0.f, {0.5f, 0.7f});
    ClipMuscleConstant constant;
    constant.m_Clip = clip;
    memory::KinemotAllocator heap{kMemAnimation};
    ClipMemory* memory = CreateClipMemory(*clip, 2, heap);
    ASSERT_NE(memory, nullptr);

    const xform none = animation::ReadMotionFrame(constant, 0.f, *memory);
    EXPECT_EQ(none.q.w, 1.f);
    EXPECT_EQ(none.t.x, 0.f);

    // Only MotionQ.y: a rotation about y, normalised.
    constant.m_IndexArray[animation::kMotionFrameSlot + 4] = 0;
    const xform turned = animation::ReadMotionFrame(constant, 0.f, *memory);
    EXPECT_FLOAT_EQ(turned.q.y, 0.5f / std::sqrt(1.25f));
    EXPECT_FLOAT_EQ(turned.q.w, 1.f / std::sqrt(1.25f));
    EXPECT_EQ(turned.s.x, 1.f);

    constant.m_IndexArray[animation::kRootFrameSlot + 1] = 1;
    EXPECT_EQ(animation::ReadRootFrame(constant, 0.f, *memory).t.y, 0.7f);
    constant.m_IndexArray[animation::kGoalFrameSlot + 7 * 3] = 1;
    EXPECT_EQ(animation::ReadGoalFrame(constant, 0.f, *memory, 3).t.x, 0.7f);
    EXPECT_EQ(animation::ReadGoalFrame(constant, 0.f, *memory, 2).t.x, 0.f);
    constant.m_Clip = nullptr;
    DestroyClipMemory(memory, heap);
}
} // namespace
} // namespace kinemot
