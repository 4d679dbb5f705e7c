#include "Runtime/Animation/kinemot/ClipEvaluation.h"
#include "Runtime/Animation/kinemot/CurveSlots.h"
#include "Runtime/Animation/kinemot/KinemotMath.h"
#include "testing/kinemot-blobs/BlobBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kinemot::animation
{
namespace
{
TEST(ClipEvaluation, MapClipTime)
{
    struct Case
    {
        bool loop, reverse;
        float time, cycleOffset, normalized;
    };
    const Case cases[] = {
        {true, false, 0.9f, 0.25f, 0.15f}, {false, false, 0.9f, 0.25f, 0.9f},
        {false, true, 1.2f, 0.f, 0.f},     {true, false, 2.25f, 0.f, 0.25f},
        {true, true, 0.25f, 0.f, 0.75f},   {true, false, -0.25f, 0.f, -0.25f},
        {false, false, -1.f, 0.f, 0.f},
    };
    for (const Case& k : cases)
    {
        float normalized = -9.f, cycles = -9.f;
        const float seconds =
            MapClipTime(k.loop, k.reverse, normalized, cycles, k.time, 1.f, 3.f, k.cycleOffset);
        EXPECT_NEAR(normalized, k.normalized, 1e-6f) << k.time;
        EXPECT_NEAR(seconds, 1.f + 2.f * k.normalized, 1e-5f) << k.time;
    }
    float normalized = 0.f, cycles = 0.f;
    MapClipTime(true, false, normalized, cycles, 2.25f, 0.f, 1.f, 0.f);
    EXPECT_EQ(cycles, 2.f);
}

// A one-second clip whose motion frame moves along x from 0 to 1 (a dense curve of two frames);
// its start and stop frames say the same.
class MotionDeltaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clip* clip = blob.MakeClip({}, 0, {{0.f}, {1.f}}, 1.f, 0.f, {});
        constant.m_Clip = clip;
        constant.m_IndexArray[kMotionFrameSlot] = 0;
        constant.m_LoopTime = true;
        constant.m_KeepOriginalPositionY = false;
        constant.m_MotionStopX.t.x = 1.f;
        memory = CreateClipMemory(*clip, 1, heap);
        ASSERT_NE(memory, nullptr);
    }
    void TearDown() override { DestroyClipMemory(memory, heap); }
    RootMotionOutput Evaluate(float previous, float time, bool reverse = false)
    {
        ClipEvalInput input;
        input.m_PreviousTime = previous;
        input.m_Time = time;
        input.m_Reverse = reverse;
        RootMotionOutput output;
        EvaluateClipMotionDelta(constant, input, output, *memory);
        return output;
    }

    testing::BlobBuilder blob;
    memory::KinemotAllocator heap{kMemAnimation};
    ClipMuscleConstant constant;
    ClipMemory* memory = nullptr;
};

TEST_F(MotionDeltaTest, DeltasThroughLoopWraps)
{
    struct Case
    {
        float previous, time, dx;
    };
    // Same time: no move. Forward across the end: through the stop frame. Backward across the
    // start: through the start frame. A jump of exactly half the clip is no wrap.
    for (const Case& k : {Case{0.4f, 0.4f, 0.f}, Case{0.9f, 0.1f, 0.2f}, Case{0.1f, 0.9f, -0.2f},
                          Case{0.2f, 0.7f, 0.5f}, Case{0.25f, 0.5f, 0.25f}})
    {
        const RootMotionOutput out = Evaluate(k.previous, k.time);
        EXPECT_NEAR(out.m_DX.t.x, k.dx, 1e-5f) << k.previous << " -> " << k.time;
        EXPECT_NEAR(out.m_DX.q.w, 1.f, 1e-6f);
        EXPECT_NEAR(out.m_MotionX.t.x, k.time, 1e-5f);
    }
}

TEST_F(MotionDeltaTest, ClampedReversedAndMissingCurves)
{
    constant.m_LoopTime = false;
    EXPECT_NEAR(Evaluate(1.0f, 1.3f).m_MotionX.t.x, 1.f, 1e-6f) << "past the end reads the stop frame";
    EXPECT_NEAR(Evaluate(1.0f, 1.3f, true).m_MotionX.t.x, 0.f, 1e-6f) << "reversed, the start frame";
    EXPECT_NEAR(Evaluate(0.2f, 0.6f).m_DX.t.x, 0.4f, 1e-5f);

    constant.m_IndexArray[kMotionFrameSlot] = -1;
    RootMotionOutput untouched;
    untouched.m_MotionStopX.t.x = 7.f;
    untouched.m_DX.t.x = 3.f;
    ClipEvalInput input;
    input.m_Time = 0.5f;
    EvaluateClipMotionDelta(constant, input, untouched, *memory);
    EXPECT_EQ(untouched.m_DX.t.x, 0.f);
    EXPECT_EQ(untouched.m_MotionStopX.t.x, 7.f) << "no motion curve: start and stop stay";
    EXPECT_FALSE(HasMotionCurves(constant));
}

TEST_F(MotionDeltaTest, OffsetsAndBakes)
{
    // A 90 degree orientation offset turns the frames about Y (not their positions): the move
    // along x, seen from the turned frame, is a move along z.
    constant.m_OrientationOffsetY = 90.f;
    const RootMotionOutput turned = Evaluate(0.25f, 0.5f);
    EXPECT_NEAR(turned.m_MotionX.q.y, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(turned.m_MotionX.q.w, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(turned.m_DX.t.x, 0.f, 1e-5f);
    EXPECT_NEAR(turned.m_DX.t.z, 0.25f, 1e-5f);
    constant.m_OrientationOffsetY = 0.f;

    // Keeping the original height at level 0 puts the start frame at y 0.
    constant.m_MotionStartX.t.y = 0.3f;
    constant.m_KeepOriginalPositionY = true;
    const RootMotionOutput kept = Evaluate(0.25f, 0.5f);
    EXPECT_NEAR(kept.m_MotionStartX.t.y, 0.f, 1e-6f);
    EXPECT_NEAR(kept.m_MotionX.t.y, -0.3f, 1e-6f);

    // A baked orientation: every frame takes the start's turn, the move has none.
    constant.m_LoopBlendOrientation = true;
    constant.m_MotionStopX.q = float4{0.f, std::sin(0.3f), 0.f, std::cos(0.3f)};
    const RootMotionOutput baked = Evaluate(0.9f, 0.1f);
    EXPECT_EQ(baked.m_MotionStopX.q.y, baked.m_MotionStartX.q.y);
    EXPECT_EQ(baked.m_MotionX.q.y, baked.m_MotionStartX.q.y);
    EXPECT_EQ(baked.m_DX.q.y, 0.f);
    // A baked height keeps the move level.
    constant.m_LoopBlendPositionY = true;
    EXPECT_EQ(Evaluate(0.25f, 0.5f).m_DX.t.y, 0.f);
}

TEST(ClipEvaluation, HeadingKeepsOnlyTheTurnAboutY)
{
    // A turn about Y followed by a tilt about X: the heading is the turn alone.
    const float4 turn{0.f, std::sin(0.4f), 0.f, std::cos(0.4f)};
    const float4 tilt{std::sin(0.2f), 0.f, 0.f, std::cos(0.2f)};
    const float4 heading = Heading(kinemot::math::QuatMul(turn, tilt));
    EXPECT_NEAR(heading.y, turn.y, 1e-5f);
    EXPECT_NEAR(heading.w, turn.w, 1e-5f);
    EXPECT_EQ(heading.x, 0.f);
}

TEST(ClipEvaluation, SamplesBecomeValuesThroughTheBindingMaps)
{
    testing::BlobBuilder blob;
    ValueArrayConstant* constant = blob.Values(
        {{"p", kPositionType}, {"s", kScaleType}, {"f", kFloatType}, {"g", kFloatType}, {"i", kIntType}});
    ValueArray* defaults = CreateValueArray(*constant, blob.Allocator());
    defaults->m_FloatValues[1] = 9.f;
    ValueArray* values = CreateValueArray(*constant, blob.Allocator());
    ValueArrayMask* mask = CreateValueArrayMask(*constant, blob.Allocator());
    int16_t positions[] = {0}, scales[] = {3}, floats[] = {6, -1}, integers[] = {7};
    int32_t table[] = {10, 20, 30};
    AnimationSetClip clip;
    clip.m_Bindings[kBindPosition] = positions;
    clip.m_Bindings[kBindScale] = scales;
    clip.m_Bindings[kBindFloat] = floats;
    clip.m_Bindings[kBindInteger] = integers;
    clip.m_IntegerTable = table;
    clip.m_IntegerTableSize = sizeof(table);
    const float samples[] = {1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 0.5f, 2.f};
    SampleToValues(*defaults, samples, 8, clip, 4, *values, *mask);
    EXPECT_EQ(values->m_PositionValues[0].z, 3.f);
    EXPECT_EQ(values->m_PositionValues[0].w, 0.f);
    EXPECT_EQ(values->m_ScaleValues[0].w, 1.f);
    EXPECT_EQ(values->m_FloatValues[0], 0.5f);
    EXPECT_EQ(values->m_FloatValues[1], 9.f) << "an unanimated value takes its default";
    EXPECT_EQ(mask->m_FloatValues[1], 0);
    EXPECT_EQ(mask->m_FloatValues[0], 1);
    EXPECT_EQ(values->m_IntValues[0], 30) << "entry 2 of the integer table";

    // Offsets past the samples or the table read as unanimated or 0.
    const float outside[] = {1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 0.5f, 99.f};
    floats[0] = 7;
    SampleToValues(*defaults, outside, 8, clip, 4, *values, *mask);
    EXPECT_EQ(values->m_IntValues[0], 0);
    SampleToValues(*defaults, outside, 6, clip, 4, *values, *mask);
    EXPECT_EQ(mask->m_ScaleValues[0], 1) << "a scale at 3..5 fits six samples";
    EXPECT_EQ(mask->m_FloatValues[0], 0) << "a float at 7 does not";
    EXPECT_EQ(values->m_FloatValues[0], 0.f);
}
} // namespace
} // namespace kinemot::animation
