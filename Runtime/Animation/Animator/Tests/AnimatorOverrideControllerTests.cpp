#include "Runtime/Animation/Animator/AnimationSetBindings.h"
#include "Runtime/Animation/Animator/AnimatorController.h"
#include "Runtime/Animation/Animator/AnimatorOverrideController.h"
#include "Runtime/Animation/Animator/AnimatorStartup.h"
#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Serialize/TypeTree.h"
#include "testing/object-model/ObjectModelFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace Zemra;

using AnimatorTesting::AnimatorStandIn;

class OverrideControllerTest : public ObjectModelTest
{
protected:
    void ProvideAreas() override
    {
        RegisterAnimatorStartup();
        ProvideClassImplementation(ClassID(TextMesh), &AnimatorStandIn::RegisterClass,
                                   &AnimatorTesting::RegisterAnimatorStandInMessages);
    }
    StartupLevel TopLevel() const override { return StartupLevel::GameCode; }
    AnimationClip* NewClip()
    {
        auto* clip = static_cast<AnimationClip*>(Create(ClassID(AnimationClip)));
        clip->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return clip;
    }
    // A loaded controller (an empty constant) playing the clips.
    AnimatorController* NewBase(std::vector<AnimationClip*> clips)
    {
        auto* base = static_cast<AnimatorController*>(Create(ClassID(AnimatorController)));
        for (AnimationClip* clip : clips)
            base->GetClipList().push_back(PPtr<AnimationClip>(clip));
        AnimatorTesting::WriteObject(*base);
        base->AwakeAfterLoad(kDidLoadFromDisk);
        return base;
    }
    AnimatorOverrideController* NewOverride()
    {
        return static_cast<AnimatorOverrideController*>(Create(ClassID(AnimatorOverrideController)));
    }
};

TEST_F(OverrideControllerTest, OverridesReplaceClips)
{
    AnimationClip* a = NewClip();
    AnimationClip* b = NewClip();
    AnimationClip* c = NewClip();
    AnimationClip* x = NewClip();
    AnimationClip* y = NewClip();
    AnimatorOverrideController* override = NewOverride();
    override->SetController(NewBase({a, b, c}));
    const PPtr<AnimationClip> missing(12345);
    override->GetOverrides() = {{PPtr<AnimationClip>(a), PPtr<AnimationClip>(x)},
                                {PPtr<AnimationClip>(c), missing},
                                {PPtr<AnimationClip>(a), PPtr<AnimationClip>(y)}};
    using Clips = RuntimeAnimatorController::Clips;
    EXPECT_EQ(override->GetAnimationClips(),
              (Clips{PPtr<AnimationClip>(x), PPtr<AnimationClip>(b), PPtr<AnimationClip>(c)}))
        << "the first pair of a clip wins; a missing override is not played";
    const Clips clips = override->GetAnimationClips();
    ASSERT_EQ(override->GetAnimationClipCount(), clips.size());
    for (size_t i = 0; i < clips.size(); ++i)
        EXPECT_EQ(override->GetAnimationClip(i), clips[i]) << "a clip by index is the list's entry " << i;
    EXPECT_EQ(override->GetDependentClips(),
              (Clips{PPtr<AnimationClip>(x), PPtr<AnimationClip>(b), missing}));
    EXPECT_NE(override->GetAsset(), nullptr);

    AnimationSetBindings* bindings = override->GetAnimationSetBindings();
    ASSERT_NE(bindings, nullptr);
    EXPECT_EQ(bindings->m_AnimationSet->m_ClipCount, 3u);
    EXPECT_EQ(override->GetAnimationSetBindings(), bindings) << "built once";

    // A watched clip changes: the animators are told, the bindings dropped and rebuilt on demand.
    auto* user = static_cast<AnimatorStandIn*>(Create(ClassID(TextMesh)));
    override->GetUserList().Add(user->node);
    x->ClipWasModified(false);
    EXPECT_EQ(user->notices, 1);
    EXPECT_NE(override->GetAnimationSetBindings(), nullptr);
}

TEST_F(OverrideControllerTest, WithoutABaseControllerTheBindingsRequestEmptiesTheOverrides)
{
    AnimationClip* a = NewClip();
    AnimationClip* x = NewClip();
    AnimatorOverrideController* override = NewOverride();
    override->GetOverrides() = {{PPtr<AnimationClip>(a), PPtr<AnimationClip>(x)}};
    EXPECT_EQ(override->GetAsset(), nullptr);
    EXPECT_EQ(override->GetAnimationClipCount(), 0u);
    EXPECT_EQ(override->StringFromID(1), "");
    EXPECT_EQ(override->GetOverrides().size(), 1u) << "nothing asked for the bindings yet";
    EXPECT_EQ(override->GetAnimationSetBindings(), nullptr);
    EXPECT_TRUE(override->GetOverrides().empty());

    // A base controller given later plays its own clips.
    override->SetController(NewBase({a}));
    ASSERT_NE(override->GetAnimationSetBindings(), nullptr);
    EXPECT_EQ(override->GetAnimationClips()[0], PPtr<AnimationClip>(a));
}

TEST_F(OverrideControllerTest, StoredFormAndBaseChanges)
{
    AnimationClip* a = NewClip();
    AnimationClip* x = NewClip();
    AnimatorController* base = NewBase({a});
    AnimatorOverrideController* override = NewOverride();
    override->SetController(base);
    override->GetOverrides() = {{PPtr<AnimationClip>(a), PPtr<AnimationClip>(x)}};
    const std::vector<uint8_t> bytes = AnimatorTesting::WriteObject(*override);
    AnimatorOverrideController* copy = NewOverride();
    AnimatorTesting::ReadObject(*copy, bytes);
    copy->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(copy->GetController(), PPtr<RuntimeAnimatorController>(base));
    ASSERT_EQ(copy->GetOverrides().size(), 1u);
    EXPECT_EQ(copy->GetOverrides()[0].m_OverrideClip, PPtr<AnimationClip>(x));

    // The base controller changes: the copy drops its bindings.
    ASSERT_NE(copy->GetAnimationSetBindings(), nullptr);
    base->NotifyUsers(kOnDidModifyAnimatorController);
    auto* user = static_cast<AnimatorStandIn*>(Create(ClassID(TextMesh)));
    copy->GetUserList().Add(user->node);
    copy->GetAnimationSetBindings();
    base->NotifyUsers(kOnDidModifyAnimatorController);
    EXPECT_EQ(user->notices, 1) << "its own animators hear of it before the bindings go";

    TypeTree root;
    TypeTreeTransfer transfer(0, root, nullptr, 0);
    transfer.BeginNode("Base", "AnimatorOverrideController", copy, 0);
    copy->TransferTypeTree(transfer);
    transfer.EndNode();
    ASSERT_EQ(root.m_Children.size(), 3u);
    EXPECT_EQ(root.m_Children[1]->m_Type, "PPtr<RuntimeAnimatorController>");
    EXPECT_EQ(root.m_Children[2]->m_Children[0]->m_Children[1]->m_Type, "AnimationClipOverride");
}
} // namespace
