// The stored forms of clips (with compressed rotation curves) and of Animation components.

#include "Runtime/Animation/Clips/CompressedAnimationCurve.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/SerializedFile/SerializeUtility.h"
#include "testing/LogCapture.h"
#include "testing/animation-clips/AnimationClipsFixture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace AnimationTesting;
using Zemra::AnimationClip;

namespace
{
template <class Record> std::vector<uint8_t> WriteRecord(Record& record)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    WriteTransfer transfer;
    transfer.SetOutput(&sink);
    record.Transfer(transfer);
    EXPECT_TRUE(transfer.CompleteWriting());
    return bytes;
}

Zemra::QuaternionCurve RotationCurve(std::initializer_list<Keyframe<Quaternionf>> keys)
{
    Zemra::QuaternionCurve record;
    record.path = "Arm";
    for (const auto& key : keys)
        record.curve.AddKey(key);
    return record;
}

uint32_t Word(const std::vector<uint8_t>& bytes)
{
    uint32_t word = 0;
    std::memcpy(&word, bytes.data(), 4);
    return word;
}

TEST(CompressedRotationCurve, PacksTimesValuesAndSlopesAsDocumented)
{
    const Quaternionf identity(0, 0, 0, 1);
    Zemra::QuaternionCurve source =
        RotationCurve({Keyframe<Quaternionf>(0.0f, identity), Keyframe<Quaternionf>(0.5f, identity),
                       Keyframe<Quaternionf>(1.0f, identity)});
    source.curve.SetPostWrapMode(AnimationCurve::kWrapModeLoop);
    Zemra::CompressedAnimationCurve packed;
    packed.Compress(source);

    EXPECT_EQ(packed.m_Times.m_NumItems, 3u);
    EXPECT_EQ(packed.m_Times.m_BitSize, 6);
    EXPECT_EQ(packed.m_Times.m_Data, (std::vector<uint8_t>{0x80, 0x2C, 0x03}));
    ASSERT_EQ(packed.m_Values.m_Data.size(), 12u);
    EXPECT_EQ(Word(packed.m_Values.m_Data), 0x7FDFF7FBu);
    // Out-slopes equal to in-slopes are left out: 12 values of 6 bits.
    EXPECT_EQ(packed.m_Slopes.m_NumItems, 12u);
    EXPECT_EQ(packed.m_Slopes.m_Data.size(), 9u);
    EXPECT_EQ(packed.m_PostInfinity, 1);
    EXPECT_EQ(packed.m_Path, "Arm");

    Zemra::QuaternionCurve decoded;
    packed.Decompress(decoded);
    ASSERT_EQ(decoded.curve.GetKeyCount(), 3);
    EXPECT_EQ(decoded.curve.GetKey(1).time, 0.5f);
    const Quaternionf value = decoded.curve.GetKey(0).value;
    EXPECT_NEAR(value.x, -0.0019569f, 1e-6f);
    EXPECT_NEAR(value.y, -0.00097752f, 1e-7f);
    EXPECT_NEAR(value.w, 0.9999971f, 1e-6f);
    // Equal slopes all decode to the start of their range.
    EXPECT_EQ(decoded.curve.GetKey(2).outSlope, Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(decoded.curve.GetPostWrapMode(), AnimationCurve::kWrapModeLoop);
    EXPECT_EQ(decoded.path, "Arm");

    // One differing out-slope stores both halves.
    source.curve.GetKey(1).outSlope = Quaternionf(1, 0, 0, 0);
    packed.Compress(source);
    EXPECT_EQ(packed.m_Slopes.m_NumItems, 24u);
    EXPECT_EQ(packed.m_Slopes.m_Data.size(), 18u);
    packed.Decompress(decoded);
    EXPECT_EQ(decoded.curve.GetKey(1).outSlope, Quaternionf(1, 0, 0, 0));
    EXPECT_EQ(decoded.curve.GetKey(1).inSlope, Quaternionf(0, 0, 0, 0));
}

TEST(CompressedRotationCurve, EmptyAndShortRecords)
{
    Zemra::QuaternionCurve empty;
    Zemra::CompressedAnimationCurve packed;
    packed.Compress(empty);
    EXPECT_EQ(packed.m_Times.m_NumItems, 0u);
    EXPECT_EQ(packed.m_Times.m_BitSize, 0);
    EXPECT_TRUE(packed.m_Values.m_Data.empty());
    EXPECT_EQ(packed.m_Slopes.m_Start, std::numeric_limits<float>::infinity());
    EXPECT_EQ(packed.m_Slopes.m_Range, -std::numeric_limits<float>::infinity());
    // name "m_Path", three vectors without data, two wrap codes
    EXPECT_EQ(WriteRecord(packed).size(), 4u + (4 + 4 + 4) + (4 + 4) + (4 + 4 + 4 + 4 + 4) + 8);

    // Counts that promise more than the bytes hold decode only what is there.
    packed.m_Times.m_NumItems = 1000000;
    packed.m_Values.m_NumItems = 1000000;
    packed.m_Values.m_Data.assign(8, 0);
    Zemra::QuaternionCurve decoded;
    packed.Decompress(decoded);
    EXPECT_EQ(decoded.curve.GetKeyCount(), 2);
}

bool EqualBytes(Object& a, Object& b)
{
    std::vector<uint8_t> first, second;
    WriteObjectToVector(a, first, 0);
    WriteObjectToVector(b, second, 0);
    return first == second;
}
} // namespace

TEST_F(AnimationClipsTest, AClipReadsBackWhatItWrote)
{
    AnimationClip* clip = NewClip("walk");
    const AnimationCurve curve = Ramp(0, 1, 1, 2);
    clip->SetCurve("Arm", ClassID(Transform), 0, "m_LocalRotation.w", &curve);
    clip->SetCurve("Arm", ClassID(Transform), 0, "m_LocalPosition.y", &curve);
    clip->SetCurve("", ClassID(Transform), 0, "m_LocalScale.z", &curve);
    clip->SetCurve("", ClassID(AnimatedFields), 0, "m_Speed", &curve);
    clip->GetPPtrCurves().emplace_back();
    clip->GetPPtrCurves()[0].curve = {{0.25f, PPtr<Object>(clip->GetInstanceID())}};
    clip->GetEvents().emplace_back();
    clip->GetEvents()[0].functionName = "Step";
    clip->GetEvents()[0].data = "left";
    clip->GetEvents()[0].floatParameter = 0.5f;
    clip->GetGenericBindings().resize(3);
    clip->SetWrapMode(Zemra::AnimationState::kLoop);
    clip->SetSampleRate(30.0f);

    AnimationClip* copy = NewClip("");
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*clip, bytes, 0);
    ReadObjectFromVector(*copy, bytes, 0);
    EXPECT_TRUE(EqualBytes(*clip, *copy));
    EXPECT_STREQ(copy->GetName(), "walk");
    EXPECT_EQ(copy->GetRotationCurves()[0].curve.GetKey(1).value, Quaternionf(0, 0, 0, 2));
    EXPECT_EQ(copy->GetFloatCurves()[0].classID, ClassID(AnimatedFields));
    EXPECT_EQ(copy->GetEvents()[0].data, "left");
    EXPECT_EQ(copy->GetSampleRate(), 30.0f);
    ASSERT_NE(copy->GetMuscleClip(), nullptr);
    EXPECT_EQ(copy->GetMuscleClip()->m_StopTime, 1.0f);

    // The binding constant: 4 + 20 bytes per binding.
    std::vector<uint8_t> fewer;
    clip->GetGenericBindings().resize(1);
    WriteObjectToVector(*clip, fewer, 0);
    EXPECT_EQ(bytes.size() - fewer.size(), 40u);
}

TEST_F(AnimationClipsTest, ACompressedClipStoresOnlyItsCompressedRotations)
{
    AnimationClip* clip = NewClip("turn");
    const AnimationCurve curve = Ramp(-0.5f, 1, 1, 1);
    clip->SetCurve("A", ClassID(Transform), 0, "m_LocalRotation.w", &curve);
    clip->SetCurve("B", ClassID(Transform), 0, "m_LocalRotation.w", &curve);
    clip->SetCompressed(true);
    std::vector<uint8_t> bytes;
    {
        LogCapture log;
        WriteObjectToVector(*clip, bytes, 0);
        EXPECT_EQ(log.Count(), 1u) << "the negative-time message comes once per write";
        EXPECT_TRUE(log.Contains(LogModeLog, "Animation Clip turn contains negative time keys."));
    }
    // Name "turn" (4 + 4 bytes), type, two flags and their pad, then an empty rotation list.
    uint32_t storedRotations = 1;
    std::memcpy(&storedRotations, bytes.data() + 16, 4);
    EXPECT_EQ(storedRotations, 0u);

    AnimationClip* copy = NewClip("");
    ReadObjectFromVector(*copy, bytes, 0);
    ASSERT_EQ(copy->GetRotationCurves().size(), 2u);
    EXPECT_EQ(copy->GetRotationCurves()[1].path, "B");
    const auto& keys = copy->GetRotationCurves()[0].curve;
    ASSERT_EQ(keys.GetKeyCount(), 2);
    EXPECT_EQ(keys.GetKey(0).time, 0.0f) << "negative times come back shifted";
    EXPECT_FLOAT_EQ(keys.GetKey(1).time, 1.5f);

    // Without the flag, stored compressed curves are ignored: the plain list is read.
    clip->SetCompressed(false);
    WriteObjectToVector(*clip, bytes, 0);
    ReadObjectFromVector(*copy, bytes, 0);
    EXPECT_EQ(copy->GetRotationCurves()[0].curve.GetKey(0).time, -0.5f);
}

TEST_F(AnimationClipsTest, TheClipTypeTreeListsItsSeventeenFields)
{
    AnimationClip* clip = NewClip("any");
    TypeTree tree;
    BuildTypeTree(*clip, tree, 0);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "AnimationClip");
    EXPECT_EQ(tree.m_Version, 4);
    std::vector<std::string> names;
    for (const auto& child : tree.m_Children)
        names.push_back(child->m_Name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"m_Name", "m_AnimationType", "m_Compressed", "m_UseHighQualityCurve",
                                        "m_RotationCurves", "m_CompressedRotationCurves", "m_PositionCurves",
                                        "m_ScaleCurves", "m_FloatCurves", "m_PPtrCurves", "m_SampleRate",
                                        "m_WrapMode", "m_Bounds", "m_MuscleClipSize", "m_MuscleClip",
                                        "m_ClipBindingConstant", "m_Events"}));
    const TypeTree* muscle = FindChildByPath(tree, "m_MuscleClip");
    ASSERT_NE(muscle, nullptr);
    EXPECT_EQ(muscle->m_Version, 2);
    EXPECT_NE(muscle->m_Children.back()->m_MetaFlag & kAlignBytesFlag, 0) << "aligned after m_HeightFromFeet";
    const TypeTree* key = FindChildByPath(tree, "m_PositionCurves.Array.data.curve.m_Curve.Array.data.value");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->m_Type, "Vector3f");
    EXPECT_NE(key->m_MetaFlag & kLocalTransformValueMask, 0);
    const TypeTree* curve = FindChildByPath(tree, "m_FloatCurves.Array.data.curve");
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->m_Version, 2);
    const TypeTree* binding = FindChildByPath(tree, "m_ClipBindingConstant.genericBindings.Array.data");
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->m_ByteSize, 20);
}

TEST_F(AnimationClipsTest, TheAnimationComponentStoredForm)
{
    Zemra::GameObject* go = NewObject("Root");
    auto* animation = Add<Zemra::Animation>(go);
    AnimationClip* clip = NewPositionClip("move", 0, 1);
    animation->SetClip(clip);
    animation->AddClip(clip, "move", Zemra::Animation::kNoFirstFrame, Zemra::Animation::kNoLastFrame, false);
    animation->SetWrapMode(Zemra::AnimationState::kLoop);
    animation->SetCullingType(3);

    std::vector<uint8_t> bytes;
    WriteObjectToVector(*animation, bytes, 0);
    // After the behaviour's game object and enabled byte: the default clip, one clip, the wrap
    // mode, two flag bytes and their pad, the culling type.
    EXPECT_EQ(bytes.size(), (8u + 4u) + 8u + (4u + 8u) + 4u + 4u + 4u);

    // A loose component: reading names Root's game object, whose list it does not join.
    auto* copy = static_cast<Zemra::Animation*>(Create(ClassID(Animation)));
    ReadObjectFromVector(*copy, bytes, 0);
    EXPECT_EQ(copy->GetClip(), clip);
    ASSERT_EQ(copy->GetClips().size(), 1u);
    EXPECT_EQ(copy->GetWrapMode(), Zemra::AnimationState::kLoop);
    EXPECT_TRUE(copy->GetPlayAutomatically());
    EXPECT_EQ(copy->GetCullingType(), Zemra::Animation::kBasedOnRenderers) << "3 is read as 1";

    TypeTree tree;
    BuildTypeTree(*animation, tree, 0);
    EXPECT_EQ(tree.m_Version, 3);
    const TypeTree* clips = FindChildByPath(tree, "m_Animations");
    ASSERT_NE(clips, nullptr);
    EXPECT_EQ(clips->m_MetaFlag & kSimpleEditorMask, kSimpleEditorMask);
}
