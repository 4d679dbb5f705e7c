// Merging component curves and copying time ranges of curves and clips.

#include "Runtime/Animation/Clips/ClipCurveEditing.h"
#include "testing/animation-clips/AnimationClipsFixture.h"

#include <gtest/gtest.h>

using namespace AnimationTesting;

namespace
{
std::vector<float> Times(const AnimationCurve& curve)
{
    std::vector<float> times;
    for (const auto& key : curve.GetKeys())
        times.push_back(key.time);
    return times;
}

TEST(ClipCurveEditing, MergingComponentsBuildsOneVectorCurve)
{
    AnimationCurveVector3 position;
    Zemra::MergeComponentCurve(Ramp(0, 1, 1, 2), 0, position);
    Zemra::MergeComponentCurve(Ramp(0, 3, 1, 4), 1, position);
    ASSERT_EQ(position.GetKeyCount(), 2);
    EXPECT_EQ(position.GetKey(0).value, Vector3f(1, 3, 0));
    EXPECT_EQ(position.GetKey(1).value, Vector3f(2, 4, 0));

    // A z curve with an extra key adds a key whose x and y come from the existing segment.
    Zemra::MergeComponentCurve(Curve({{0, 5}, {0.5f, 6}, {1, 7}}), 2, position);
    ASSERT_EQ(position.GetKeyCount(), 3);
    EXPECT_EQ(position.GetKey(1).time, 0.5f);
    EXPECT_FLOAT_EQ(position.GetKey(1).value.x, Hermite(0, 1, 0, 1, 2, 0, 0.5f));
    EXPECT_FLOAT_EQ(position.GetKey(1).value.y, 3.5f);
    EXPECT_EQ(position.GetKey(1).value.z, 6.0f);

    // A key within 0.000002 s of a key of the target adds none.
    Zemra::MergeComponentCurve(Curve({{0.0000015f, 9}, {1, 9}}), 0, position);
    EXPECT_EQ(position.GetKeyCount(), 3);

    // Only the x of a rotation: y, z and w stay 0.
    AnimationCurveQuaternion rotation;
    Zemra::MergeComponentCurve(Ramp(0, 0.5f, 1, 1), 0, rotation);
    EXPECT_EQ(rotation.GetKey(0).value, Quaternionf(0.5f, 0, 0, 0));
}

TEST(ClipCurveEditing, ExtractingARangeCutsAndShifts)
{
    const AnimationCurve source = Curve({{0, 0}, {1, 1}, {2, 2}, {3, 3}});
    struct Case
    {
        float from, to;
        std::vector<float> times;
    };
    for (const Case& c : {Case{0.5f, 2.5f, {0, 0.5f, 1.5f, 2}}, Case{0.5f, 2.0f, {0, 0.5f, 1.5f}},
                          // Clamped to the keys, but shifted by the requested start.
                          Case{-1.0f, 1.0f, {1, 2}}})
    {
        AnimationCurve cut;
        ASSERT_TRUE(Zemra::ExtractCurveRange(source, cut, c.from, c.to)) << c.from << ".." << c.to;
        EXPECT_EQ(Times(cut), c.times) << c.from << ".." << c.to;
    }
    AnimationCurve untouched = Ramp(0, 7, 1, 7);
    EXPECT_FALSE(Zemra::ExtractCurveRange(source, untouched, 1.0f, 1.0005f));
    EXPECT_FALSE(Zemra::ExtractCurveRange(Curve({{0, 1}}), untouched, 0.0f, 1.0f));
    // A stored curve whose first key lies after its last has no range to cut.
    AnimationCurve reversed;
    for (float t : {3.0f, 1.0f, 2.0f, 0.0f})
        reversed.GetKeys().push_back(Keyframe<float>(t, t));
    EXPECT_FALSE(Zemra::ExtractCurveRange(reversed, untouched, 0.5f, 2.5f));
    EXPECT_EQ(Times(untouched), (std::vector<float>{0, 1}));
}

TEST(ClipCurveEditing, LoopFramesCloseTheCurve)
{
    AnimationCurve curve = Curve({{0, 4}, {1, 6}});
    Zemra::AddLoopFrame(curve, 1.0f + 1.0f / 30.0f);
    ASSERT_EQ(curve.GetKeyCount(), 3);
    EXPECT_FLOAT_EQ(curve.GetKey(2).time, 1.0f + 1.0f / 30.0f);
    EXPECT_EQ(curve.GetKey(2).value, 4.0f);

    // A loop key on the far side of the key before it is negated back.
    AnimationCurveQuaternion rotation;
    rotation.AddKey(Keyframe<Quaternionf>(0, Quaternionf(0, 0, 0, -1)));
    rotation.AddKey(Keyframe<Quaternionf>(1, Quaternionf(0, 0, 0, 1)));
    Zemra::AddLoopFrame(rotation, 2.0f);
    Zemra::EnsureQuaternionContinuity(rotation);
    EXPECT_EQ(rotation.GetKey(2).value, Quaternionf(0, 0, 0, 1));
}
} // namespace

TEST_F(AnimationClipsTest, ARangeCopyTakesEveryCurveKindAndNothingElse)
{
    Zemra::AnimationClip* source = NewClip("source");
    source->SetSampleRate(30.0f);
    const AnimationCurve curve = Ramp(0, 0, 1, 1);
    source->SetCurve("", ClassID(Transform), 0, "m_LocalRotation.w", &curve);
    source->SetCurve("", ClassID(Transform), 0, "m_LocalPosition.x", &curve);
    source->SetCurve("", ClassID(Transform), 0, "m_LocalScale.x", &curve);
    source->SetCurve("Arm", ClassID(AnimatedFields), 7, "m_Speed", &curve);
    // One key yields nothing and is not copied.
    const AnimationCurve single = Curve({{0, 1}});
    source->SetCurve("", ClassID(AnimatedFields), 0, "m_Flag", &single);

    Zemra::AnimationClip* copy = NewClip("copy");
    Zemra::CopyAnimationClipRange(*source, *copy, true, 0.0f, 1.0f);
    EXPECT_EQ(copy->GetRotationCurves().size(), 1u);
    EXPECT_EQ(copy->GetPositionCurves().size(), 1u);
    EXPECT_EQ(copy->GetScaleCurves().size(), 1u);
    ASSERT_EQ(copy->GetFloatCurves().size(), 1u);
    const Zemra::FloatCurve& speed = copy->GetFloatCurves()[0];
    EXPECT_EQ(speed.path, "Arm");
    EXPECT_EQ(speed.attribute, "m_Speed");
    EXPECT_EQ(speed.script.GetInstanceID(), 7);
    ASSERT_EQ(speed.curve.GetKeyCount(), 3);
    EXPECT_FLOAT_EQ(speed.curve.GetKey(2).time, 1.0f + 1.0f / 30.0f);
    EXPECT_EQ(speed.curve.GetKey(2).value, speed.curve.GetKey(0).value);
}
