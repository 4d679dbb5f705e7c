// The clip's curve editing through SetCurve, its range and length, and what it tells its
// users and states.

#include "Runtime/SerializedFile/SerializeUtility.h"
#include "testing/LogCapture.h"
#include "testing/animation-clips/AnimationClipsFixture.h"

#include <gtest/gtest.h>

using namespace AnimationTesting;
using Zemra::AnimationClip;

namespace
{
constexpr int32_t kRectTransform = 224;

TEST_F(AnimationClipsTest, SetCurveSortsPropertiesIntoTheirCurveLists)
{
    AnimationClip* clip = NewClip("walk");
    const AnimationCurve curve = Ramp(0.0f, 1.0f, 1.0f, 2.0f);
    clip->SetCurve("Arm", ClassID(Transform), 0, "m_LocalRotation.w", &curve);
    clip->SetCurve("Arm", ClassID(Transform), 0, "localPosition.y", &curve);
    clip->SetCurve("Arm", kRectTransform, 0, "m_LocalScale.z", &curve);
    // RectTransform positions are plain float curves.
    clip->SetCurve("Arm", kRectTransform, 0, "m_LocalPosition.x", &curve);
    clip->SetCurve("", ClassID(AnimatedFields), 0, "m_Speed", &curve);
    // Two float curves that differ only in script stay two.
    clip->SetCurve("", ClassID(MonoBehaviour), 10, "m_Speed", &curve);
    clip->SetCurve("", ClassID(MonoBehaviour), 12, "m_Speed", &curve);

    ASSERT_EQ(clip->GetRotationCurves().size(), 1u);
    const auto& rotation = clip->GetRotationCurves()[0].curve;
    ASSERT_EQ(rotation.GetKeyCount(), 2);
    EXPECT_EQ(rotation.GetKey(1).value, Quaternionf(0, 0, 0, 2));
    ASSERT_EQ(clip->GetPositionCurves().size(), 1u);
    EXPECT_EQ(clip->GetPositionCurves()[0].curve.GetKey(0).value, Vector3f(0, 1, 0));
    ASSERT_EQ(clip->GetScaleCurves().size(), 1u);
    EXPECT_EQ(clip->GetScaleCurves()[0].curve.GetKey(1).value, Vector3f(0, 0, 2));
    ASSERT_EQ(clip->GetFloatCurves().size(), 4u);
    EXPECT_EQ(clip->GetFloatCurves()[0].classID, kRectTransform);
    EXPECT_EQ(clip->GetFloatCurves()[0].attribute, "m_LocalPosition.x");
    EXPECT_EQ(clip->GetFloatCurves()[2].script.GetInstanceID(), 10);
    EXPECT_EQ(clip->GetFloatCurves()[3].script.GetInstanceID(), 12);

    // Setting the same float property again replaces its curve.
    const AnimationCurve other = Ramp(0.0f, 5.0f, 2.0f, 6.0f);
    clip->SetCurve("", ClassID(AnimatedFields), 0, "m_Speed", &other);
    EXPECT_EQ(clip->GetFloatCurves().size(), 4u);
    EXPECT_EQ(clip->GetFloatCurves()[1].curve.GetKey(1).time, 2.0f);
}

TEST_F(AnimationClipsTest, SetCurveRefusalsAndRemovals)
{
    AnimationClip* clip = NewClip("walk");
    const AnimationCurve curve = Ramp(0.0f, 0.0f, 1.0f, 1.0f);
    LogCapture log;

    clip->SetCurve("", ClassID(Transform), 0, "m_LocalRotation.q", &curve);
    EXPECT_TRUE(log.Contains(
        LogModeError, "Can't assign curve because m_LocalRotation.q is not a valid Transform property."));
    ASSERT_EQ(clip->GetRotationCurves().size(), 1u) << "the record for the path stays";
    EXPECT_EQ(clip->GetRotationCurves()[0].curve.GetKeyCount(), 0);

    clip->SetCurve("", -1, 0, "m_Speed", &curve);
    EXPECT_TRUE(
        log.Contains(LogModeError, "Can't assign curve because the type does not inherit from Component."));

    clip->SetCurve("", ClassID(Transform), 0, "m_LocalPosition.x", &curve);
    clip->SetCurve("", ClassID(Transform), 0, "m_LocalPosition.x", nullptr);
    EXPECT_TRUE(log.Contains(LogModeError,
                             "Can't remove individual position animation curve m_LocalPosition.x you "
                             "must remove the entire animation curve with m_LocalPosition."));
    EXPECT_EQ(clip->GetPositionCurves().size(), 1u);
    clip->SetCurve("", ClassID(Transform), 0, "m_LocalPosition", nullptr);
    EXPECT_TRUE(clip->GetPositionCurves().empty());

    clip->SetCurve("", ClassID(Transform), 0, "localRotation.x", nullptr);
    EXPECT_TRUE(log.Contains(LogModeError,
                             "Can't remove individual animation rotation curve localRotation.x you "
                             "must remove the entire animation curve with m_LocalRotation."));
    clip->SetCurve("", ClassID(Transform), 0, "m_LocalScale.y", nullptr);
    EXPECT_TRUE(log.Contains(LogModeError,
                             "Can't remove individual scale animation curve m_LocalScale.y you must "
                             "remove the entire animation curve with m_LocalScale."));

    clip->SetAnimationType(AnimationClip::kGeneric);
    log.Clear();
    clip->SetCurve("", ClassID(Transform), 0, "localPosition.x", &curve);
    EXPECT_TRUE(log.Contains(LogModeError,
                             "Can't use AnimationClip::SetCurve at Runtime on non Legacy AnimationClips"));
    EXPECT_TRUE(clip->GetPositionCurves().empty());
}

TEST_F(AnimationClipsTest, SetCurveRefusalsNameTheClip)
{
    AnimationClip* clip = NewClip("walk");
    const AnimationCurve curve = Ramp(0.0f, 0.0f, 1.0f, 1.0f);
    LogCapture log;
    clip->SetCurve("", ClassID(Transform), 0, "m_LocalRotation.q", &curve);
    clip->SetCurve("", -1, 0, "m_Speed", &curve);
    clip->SetCurve("", ClassID(Transform), 0, "m_LocalScale.y", nullptr);
    clip->SetAnimationType(AnimationClip::kGeneric);
    clip->SetCurve("", ClassID(Transform), 0, "localPosition.x", &curve);
    const std::vector<CapturedLogEntry> entries = log.Entries();
    ASSERT_EQ(entries.size(), 4u);
    for (const CapturedLogEntry& entry : entries)
        EXPECT_EQ(entry.instanceId, clip->GetInstanceID()) << entry.text;
}

TEST_F(AnimationClipsTest, RangeCoversCurvesObjectKeysAndEvents)
{
    AnimationClip* empty = NewClip("empty");
    EXPECT_EQ(empty->GetRange(), std::make_pair(0.0f, 1.0f));

    AnimationClip* keys = NewClip("keys");
    keys->GetPPtrCurves().emplace_back();
    keys->GetPPtrCurves()[0].curve = {{0.0f, PPtr<Object>()}, {1.0f, PPtr<Object>()}};
    keys->ClipWasModified(false);
    EXPECT_FLOAT_EQ(keys->GetRange().second, 1.0f + 1.0f / 60.0f);

    AnimationClip* events = NewClip("events");
    const AnimationCurve curve = Ramp(0.0f, 0.0f, 1.0f, 1.0f);
    events->SetCurve("", ClassID(AnimatedFields), 0, "m_Speed", &curve);
    events->GetEvents().emplace_back();
    events->GetEvents().back().time = 2.0f;
    events->ClipWasModified(false);
    EXPECT_EQ(events->GetRange(), std::make_pair(0.0f, 2.0f));

    // A legacy clip's length is the end of its range, not its span.
    AnimationClip* late = NewClip("late");
    const AnimationCurve lateCurve = Ramp(0.5f, 0.0f, 2.0f, 1.0f);
    late->SetCurve("", ClassID(AnimatedFields), 0, "m_Speed", &lateCurve);
    EXPECT_EQ(late->GetLength(), 2.0f);
}

TEST_F(AnimationClipsTest, AnUnknownAnimationTypeBecomesLegacyAndLosesItsMuscleClip)
{
    AnimationClip* clip = NewClip("odd");
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*clip, bytes, 0);
    ASSERT_NE(clip->GetMuscleClip(), nullptr) << "writing made the default muscle clip";
    clip->SetAnimationType(7);
    clip->CheckConsistency();
    EXPECT_EQ(clip->GetAnimationType(), AnimationClip::kLegacy);
    EXPECT_EQ(clip->GetMuscleClip(), nullptr);
}

TEST_F(AnimationClipsTest, ChangingOrDestroyingAClipReachesItsStates)
{
    Zemra::GameObject* go = NewObject("Root");
    auto* animation = Add<Zemra::Animation>(go);
    AnimationClip* clip = NewPositionClip("move", 0.0f, 1.0f);
    animation->AddClip(clip, "move", Zemra::Animation::kNoFirstFrame, Zemra::Animation::kNoLastFrame, false);
    Zemra::AnimationState* state = animation->GetState("move");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->GetLength(), 1.0f);

    const AnimationCurve longer = Ramp(0.0f, 0.0f, 3.0f, 1.0f);
    clip->SetCurve("", ClassID(Transform), 0, "localPosition.x", &longer);
    EXPECT_EQ(state->GetLength(), 3.0f);

    (void)animation->Play("move", Zemra::Animation::kStopSameLayer);
    DeleteObject(clip);
    EXPECT_EQ(state->GetClip(), nullptr);
    EXPECT_EQ(animation->GetState("move"), state) << "the state stays in its component";
    Frame(0.5);
    EXPECT_EQ(X(go), 0.0f) << "a state without its clip moves nothing";
}
} // namespace
