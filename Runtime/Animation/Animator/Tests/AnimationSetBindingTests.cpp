#include "Runtime/Animation/Animator/AnimationSetBindings.h"
#include "Runtime/Animation/Animator/AnimatorController.h"
#include "Runtime/Animation/Animator/AnimatorStartup.h"
#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/Animation/kinemot/NodeInputRegistry.h"
#include "testing/kinemot-blobs/BlobBuilder.h"
#include "testing/object-model/ObjectModelFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using namespace Zemra;

GenericBinding TransformBinding(uint32_t path, uint32_t kind)
{
    GenericBinding b;
    b.path = path;
    b.attribute = kind;
    b.classID = 4;
    return b;
}

GenericBinding Float(uint32_t attribute, uint16_t classID = 114, uint8_t customType = 0)
{
    GenericBinding b;
    b.attribute = attribute;
    b.classID = classID;
    b.customType = customType;
    return b;
}

class AnimationSetBindingTest : public ObjectModelTest
{
protected:
    void ProvideAreas() override { RegisterAnimatorStartup(); }
    StartupLevel TopLevel() const override { return StartupLevel::GameCode; }
    void TearDown() override
    {
        for (AnimationClip* clip : m_Clips)
            DeleteObject(clip);
        ObjectModelTest::TearDown();
    }

    // A clip whose muscle data holds `sampled` animated curves (one dense frame of zeros) and the
    // constant curves given, bound in order by `bindings`.
    AnimationClip* NewClip(const std::vector<GenericBinding>& bindings, uint32_t sampled,
                           const std::vector<float>& constants)
    {
        auto* clip = CreateObjectFromCode<AnimationClip>(kMemAnimation);
        m_Clips.push_back(clip);
        clip->SetAnimationType(AnimationClip::kGeneric);
        kinemot::ClipMuscleConstant constant;
        constant.m_Clip =
            blob.MakeClip({}, 0,
                          sampled ? std::vector<std::vector<float>>{std::vector<float>(sampled, 0.f)}
                                  : std::vector<std::vector<float>>{},
                          30.f, 0.f, constants);
        EXPECT_TRUE(clip->SetMuscleClip(constant, bindings));
        EXPECT_NE(clip->GetRuntimeAsset(), nullptr);
        return clip;
    }

    kinemot::ControllerConstant* Controller(uint32_t layers)
    {
        kinemot::ControllerConstant* c = blob.New<kinemot::ControllerConstant>();
        std::vector<kinemot::LayerConstant*> list;
        for (uint32_t l = 0; l < layers; ++l)
            list.push_back(blob.New<kinemot::LayerConstant>());
        blob.SetPointerArray(c->m_LayerCount, c->m_LayerArray, list);
        c->m_Values = blob.Values({{"Speed", kinemot::kFloatType}});
        return c;
    }

    kinemot::testing::BlobBuilder blob;
    kinemot::memory::KinemotAllocator heap{kMemAnimation};
    std::vector<AnimationClip*> m_Clips;
};

TEST_F(AnimationSetBindingTest, MergesTheClipsBindings)
{
    const uint32_t speed = kinemot::CRC32("Speed");
    // Clip A: position of path 7 animated, position of path 9 constant (1, 2, 3), a float.
    AnimationClip* a =
        NewClip({TransformBinding(7, 1), Float(55), TransformBinding(9, 1)}, 4, {1.f, 2.f, 3.f});
    // Clip B: path 9 constant with the same value, path 8 rotation constant, the speed parameter
    // and a muscle curve, which takes no value yet moves the curve offset.
    AnimationClip* b =
        NewClip({Float(1, 95, 8), Float(speed, 95), TransformBinding(9, 1), TransformBinding(8, 2)}, 2,
                {1.f, 2.f, 3.f, 0.f, 0.f, 0.f, 1.f});
    AnimationSetBindings* bindings = CreateAnimationSetBindings(
        Controller(2), {PPtr<AnimationClip>(a), PPtr<AnimationClip>(), PPtr<AnimationClip>(b)}, heap);
    ASSERT_NE(bindings, nullptr);
    // Varying transform bindings first: path 7; then the constant ones in merged order:
    // positions before rotations.
    ASSERT_EQ(bindings->m_TransformBindings.size(), 3u);
    EXPECT_EQ(bindings->m_VaryingTransformCount, 1u);
    EXPECT_EQ(bindings->m_TransformBindings[0].m_Path, 7u);
    EXPECT_EQ(bindings->m_TransformBindings[1].m_Path, 9u);
    EXPECT_EQ(bindings->m_TransformBindings[2].m_Kind, 2);
    EXPECT_EQ(bindings->m_ConstantValues, (std::vector<float>{1.f, 2.f, 3.f, 0.f, 0.f, 0.f, 1.f}));
    ASSERT_EQ(bindings->m_FloatBindings.size(), 2u) << "the muscle curve gets no value";

    const kinemot::animation::AnimationSet& set = *bindings->m_AnimationSet;
    EXPECT_EQ(set.m_IntegerStride, 4);
    EXPECT_EQ(set.m_ClipArray[1].m_Clip, nullptr) << "a missing clip leaves its entry empty";
    // Clip A's maps: position 0 (path 7) at curve 0, position 1 (path 9) at curve 5.
    const kinemot::animation::AnimationSetClip& clipA = set.m_ClipArray[0];
    EXPECT_EQ(clipA.m_Bindings[kinemot::animation::kBindPosition][0], 0);
    EXPECT_EQ(clipA.m_Bindings[kinemot::animation::kBindPosition][1], 4);
    EXPECT_EQ(clipA.m_Bindings[kinemot::animation::kBindQuaternion][0], -1);
    EXPECT_EQ(clipA.m_BoundCurveCount, 4) << "up to the last varying curve";
    // Clip B: the muscle curve moves the offset by one; the speed float at 1.
    const kinemot::animation::AnimationSetClip& clipB = set.m_ClipArray[2];
    EXPECT_EQ(clipB.m_Bindings[kinemot::animation::kBindPosition][1], 2);
    EXPECT_EQ(clipB.m_Bindings[kinemot::animation::kBindQuaternion][0], 5);

    const kinemot::ValueArrayConstant& values = *set.m_ArrayCopy16;
    ASSERT_EQ(values.m_Count, 5u);
    EXPECT_EQ(values.m_ValueArray[0].m_Type, uint32_t(kinemot::kFloatType));
    EXPECT_EQ(values.m_ValueArray[4].m_Type, uint32_t(kinemot::kQuaternionType));
    EXPECT_EQ(values.m_ValueArray[4].m_Index, 0u);
    const uint32_t speedFloat = bindings->m_FloatBindings[0].attribute == speed ? 0u : 1u;
    EXPECT_EQ(set.m_ValueIndex[0], int32_t(speedFloat)) << "the parameter is driven by its curve";
    EXPECT_EQ(set.m_GravityWeightIndex, -1);
    ASSERT_NE(set.m_LayerMasks[1], nullptr);
    EXPECT_EQ(set.m_LayerMasks[1]->m_PositionValues[1], 1)
        << "an empty skeleton mask lets everything through";
    DestroyAnimationSetBindings(bindings, heap);
    EXPECT_EQ(CreateAnimationSetBindings(nullptr, {}, heap), nullptr);
}

TEST_F(AnimationSetBindingTest, ConstantsThatDifferBecomeVarying)
{
    AnimationClip* a = NewClip({TransformBinding(9, 1)}, 0, {1.f, 2.f, 3.f});
    AnimationClip* b = NewClip({TransformBinding(9, 1)}, 0, {1.f, 2.f, 4.f});
    AnimationClip* c = NewClip({TransformBinding(5, 3)}, 3, {});
    AnimationSetBindings* bindings = CreateAnimationSetBindings(
        Controller(1), {PPtr<AnimationClip>(a), PPtr<AnimationClip>(b), PPtr<AnimationClip>(c)}, heap);
    EXPECT_EQ(bindings->m_VaryingTransformCount, 2u);
    EXPECT_TRUE(bindings->m_ConstantValues.empty());
    DestroyAnimationSetBindings(bindings, heap);
}

TEST_F(AnimationSetBindingTest, TheControllerRebuildsItsSetWhenAClipChanges)
{
    AnimationClip* clip = NewClip({Float(55)}, 1, {});
    auto* controller = static_cast<AnimatorController*>(Create(ClassID(AnimatorController)));
    controller->GetClipList() = {PPtr<AnimationClip>(clip)};
    AnimatorTesting::WriteObject(*controller);
    controller->AwakeAfterLoad(kDidLoadFromDisk);
    AnimationSetBindings* before = controller->GetAnimationSetBindings();
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->m_AnimationSet->m_ClipArray[0].m_Clip, clip->GetRuntimeAsset());

    // The clip drops its muscle data: the set must not keep pointing into it.
    clip->ClipWasModified(true);
    AnimationSetBindings* after = controller->GetAnimationSetBindings();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->m_AnimationSet->m_ClipArray[0].m_Clip, nullptr);
}
} // namespace
